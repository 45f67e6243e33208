// The Screen family of the support library.
#include <algorithm>
#include <array>
#include <utility>

#include "common/basic.h"
#include "common/console_kit.h"
#include "common/console_kit_internal.h"
#include "common/screen.h"

namespace zol {

namespace con = zol::console;

namespace {
constexpr unsigned char TL = 218, TR = 191, BL = 192, BR = 217, H = 196, V = 179;
constexpr int BAR_TOP = 15, BAR_LEFT = 14, BAR_WIDTH = 54, BAR_CELLS = 44;
}  // namespace

void MHPRNTNT(const std::string& text, int row, int col, int colour) { con::current().write(row, col, text, colour); }

// Corners are put in order by swapping and then clamped to 1..COLS and 1..ROWS, so a box partly
// off screen is squashed against the edge rather than skipped. The frame needs at least two
// columns and two rows; the title and the shadow are drawn whether or not it is.
void BOX(const std::string& title, int firstCol, int lastCol, int firstRow, int lastRow, int colour, int secondColour) {
  con::Console& c = con::current();
  if (firstCol > lastCol) std::swap(firstCol, lastCol);
  if (firstRow > lastRow) std::swap(firstRow, lastRow);
  firstCol = std::clamp(firstCol, 1, con::COLS);
  lastCol = std::clamp(lastCol, 1, con::COLS);
  firstRow = std::clamp(firstRow, 1, con::ROWS);
  lastRow = std::clamp(lastRow, 1, con::ROWS);
  const int width = lastCol - firstCol + 1;
  // The fill comes first so that the border characters written next land on cells that already
  // have the box colour.
  c.fill(firstRow, firstCol, lastRow, lastCol, colour);
  if (width >= 2 && lastRow > firstRow) {
    // The rule is width-2 long, so with the two corners each top and bottom line spans exactly
    // width columns.
    const std::string rule(static_cast<std::size_t>(width - 2), static_cast<char>(H));
    c.write(firstRow, firstCol, std::string(1, static_cast<char>(TL)) + rule + std::string(1, static_cast<char>(TR)), colour);
    c.write(lastRow, firstCol, std::string(1, static_cast<char>(BL)) + rule + std::string(1, static_cast<char>(BR)), colour);
    for (int r = firstRow + 1; r < lastRow; ++r) {
      c.write(r, firstCol, std::string(1, static_cast<char>(V)), colour);
      c.write(r, lastCol, std::string(1, static_cast<char>(V)), colour);
    }
  }
  const std::string t = TRIM(title);
  if (!t.empty() && width > 4) {
    std::string shown = " " + t + " ";
    // The title gets one space on each side and is cut to width-2 so it cannot cover a corner;
    // e.g. width 20 and a 6-letter title give 8 characters starting at firstCol+6.
    if (static_cast<int>(shown.size()) > width - 2) shown = shown.substr(0, static_cast<std::size_t>(width - 2));
    c.write(firstRow, firstCol + (width - static_cast<int>(shown.size())) / 2, shown, colour);
  }
  if (secondColour > 0) {  // a shadow right of and below the frame
    for (int r = firstRow + 1; r <= lastRow + 1 && r <= con::ROWS; ++r) {
      // On rows of the box the shadow takes the two columns right of lastCol; on the row below it
      // starts two columns in from firstCol. Parts past the screen edge fail the checks and are
      // skipped.
      const int from = r <= lastRow ? lastCol + 1 : firstCol + 2;
      const int to = std::min(lastCol + 2, con::COLS);
      if (from <= to) c.recolour(r, from, to - from + 1, secondColour);
    }
  }
}

// Unlike BOX, this only puts the corners in order and passes them on unclamped.
void FILLIT(int firstCol, int lastCol, int firstRow, int lastRow, int colour) {
  if (firstCol > lastCol) std::swap(firstCol, lastCol);
  if (firstRow > lastRow) std::swap(firstRow, lastRow);
  con::current().fill(firstRow, firstCol, lastRow, lastCol, colour);
}

void SETCOLOR(int row, int col, int count, int colour) { con::current().recolour(row, col, count, colour); }

void PLOCATE(int row, int col) { con::current().setCursor(row, col); }

namespace {

// The screen under the progress bar's box and its shadow, kept from its first drawing
// until BARGRAPHHIDE.
struct UnderBar {
  // The rectangle is the bar's box (rows BAR_TOP..BAR_TOP+4, columns BAR_LEFT..BAR_LEFT+53) plus
  // its shadow: one more row and two more columns, 6 by 56 cells.
  static constexpr int TOP = BAR_TOP, LEFT = BAR_LEFT, BOTTOM = BAR_TOP + 5, RIGHT = BAR_LEFT + BAR_WIDTH + 1;
  bool held = false;
  // The page the cells were read from, so BARGRAPHHIDE restores them only on that same page.
  int page = 0;
  std::array<con::Cell, (BOTTOM - TOP + 1) * (RIGHT - LEFT + 1)> cells{};
};
UnderBar underBar;

// Cells are stored row by row in the same order BARGRAPHHIDE walks them, so index i stands for the
// same row and column in both.
void keepUnderBar() {
  const con::Console& c = con::current();
  underBar.held = true;
  underBar.page = c.activePage();
  std::size_t i = 0;
  for (int row = UnderBar::TOP; row <= UnderBar::BOTTOM; ++row)
    for (int col = UnderBar::LEFT; col <= UnderBar::RIGHT; ++col) underBar.cells[i++] = c.cell(row, col);
}

// On the first drawing the background is saved and the boxed frame drawn; later calls only rewrite
// the caption border, the cells and the percentage.
void drawBar(std::int32_t total, std::int32_t done, const std::string& caption, bool first) {
  con::Console& c = con::current();
  const int right = BAR_LEFT + BAR_WIDTH - 1;
  if (first) {
    keepUnderBar();
    BOX("", BAR_LEFT, right, BAR_TOP, BAR_TOP + 4, kit::BODY, kit::SHADOW);
  }
  // The caption in the top border, written with the border in one piece: the screen may
  // be brought up to date between two writes while the bar moves.
  std::string border(static_cast<std::size_t>(BAR_WIDTH - 2), static_cast<char>(H));
  std::string t = " " + TRIM(caption) + " ";
  if (static_cast<int>(t.size()) > BAR_WIDTH - 2) t = t.substr(0, static_cast<std::size_t>(BAR_WIDTH - 2));
  // The index is (54 - size)/2 - 1 because the border starts one column right of BAR_LEFT; e.g.
  // caption "Copy" makes t 6 long, placed at index 23, which is column BAR_LEFT+24, centred in the
  // 54-wide box.
  if (!TRIM(caption).empty()) border.replace(static_cast<std::size_t>((BAR_WIDTH - static_cast<int>(t.size())) / 2 - 1), t.size(), t);
  c.write(BAR_TOP, BAR_LEFT + 1, border, kit::BODY);
  // A total of zero or less counts as complete, which also avoids a zero divisor; the clamp keeps
  // a done past total, or a negative done, inside 0..1.
  double part = total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 1.0;
  part = std::clamp(part, 0.0, 1.0);
  // Rounded to the nearest of 44 cells: 1 of 3 gives 14.67 + 0.5, so 15 filled and 29 empty, while
  // the percentage truncates to 33%.
  const int filled = static_cast<int>(part * BAR_CELLS + 0.5);
  c.write(BAR_TOP + 2, BAR_LEFT + 3, std::string(static_cast<std::size_t>(filled), '\xDB'), kit::TITLE);
  c.write(BAR_TOP + 2, BAR_LEFT + 3 + filled, std::string(static_cast<std::size_t>(BAR_CELLS - filled), '\xB0'), kit::BODY);
  c.write(BAR_TOP + 2, BAR_LEFT + 4 + BAR_CELLS, PADLEFT(std::to_string(static_cast<int>(part * 100)) + "%", 4), kit::BODY);
  // Only the first drawing and the final step flush; steps between them appear at the console's
  // next flush.
  if (first || done >= total) c.flush();
}

}  // namespace

// A nonzero firstCall draws the box; it is then zeroed so the caller's next call only moves the
// bar.
void BARGRAPH(std::int32_t total, std::int32_t done, const std::string& caption, std::int16_t& firstCall) {
  drawBar(total, done, caption, firstCall != 0);
  firstCall = 0;
}

void BARGRAPH(std::int32_t total, std::int32_t done, const std::string& caption, std::int32_t& firstCall) {
  drawBar(total, done, caption, firstCall != 0);
  firstCall = 0;
}

void BARGRAPHHIDE() {
  // held is cleared before anything else, so a second call with no new bar does nothing; if the
  // active page has changed, the saved cells are dropped without being drawn.
  if (!std::exchange(underBar.held, false)) return;
  con::Console& c = con::current();
  if (c.activePage() != underBar.page) return;
  std::size_t i = 0;
  for (int row = UnderBar::TOP; row <= UnderBar::BOTTOM; ++row)
    for (int col = UnderBar::LEFT; col <= UnderBar::RIGHT; ++col, ++i)
      c.write(row, col, std::string(1, static_cast<char>(underBar.cells[i].ch)), underBar.cells[i].attr);
  c.flush();
}

void WAGONWHEEL(int row, int col) {
  static constexpr char wheel[4] = {'|', '/', '-', '\\'};
  // The step lives in the shared kit state, so every call, at any row and column, advances the
  // same wheel and wraps after the fourth character.
  int& step = kit::state().wheelStep;
  con::current().write(row, col, std::string(1, wheel[step]), 0);
  step = (step + 1) % 4;
  con::current().flush();
}

void SPLASHBOX(const std::string& title, const std::string& line1, const std::string& line2) {
  SplashBoxShow(0, 1, 32766, 32766, title, line1, line2);
}

void INFOSPLASH(const std::string& version) {
  SplashBoxShow(40, 1, 32766, 32766, "Win-ZOL*", "Version " + TRIM(version), "Amateur radio logbook for Linux");
}

int COLORMAIN(int index) {
  static constexpr std::array<int, 28> palette = {
      31,  30,  27,  23,  15,  14,  11,  10,  7,   47,  46,  63,  48,  79,
      78,  95,  94,  111, 110, 112, 113, 116, 127, 143, 159, 176, 224, 240};
  const int n = static_cast<int>(palette.size());
  // Indices count from 1 and wrap both ways: 1 gives the first entry, 29 the first again, 0 the
  // last; the extra + n lifts a negative remainder back into range.
  return palette[static_cast<std::size_t>(((index - 1) % n + n) % n)];
}

int COLORBOX(int index) {
  static constexpr std::array<int, 12> palette = {159, 31, 79, 112, 47, 63, 95, 111, 143, 176, 224, 240};
  const int n = static_cast<int>(palette.size());
  return palette[static_cast<std::size_t>(((index - 1) % n + n) % n)];
}

void MAINMENUDRAW() { drawMenuBar(); }
void MAINMENUERASE(std::int32_t) { eraseMenuBar(); }
void MOUSEHOURGLASS() { con::current().setBusyPointer(true); }
void MOUSEARROW() { con::current().setBusyPointer(false); }
// Reports -1 while the pointer is on the menu bar and 0 otherwise.
int MOUSEOVERMENU() { return pointerOnMenuBar() ? -1 : 0; }
int MOUSEABOVEMENU() { return 0; }

// Reads the clicked row from the composed screen and, when the click falls on a key name in angle
// brackets, stores that key's code; on any miss actionCode is left unchanged.
void GETMOUSEKEY(int col, int row, std::int32_t& actionCode) {
  if (row < 1 || row > con::ROWS || col < 1 || col > con::COLS) return;
  const con::Page shown = con::current().composed();
  std::string line;
  for (int c = 1; c <= con::COLS; ++c) line.push_back(static_cast<char>(shown.at(row, c).ch));
  const std::size_t at = static_cast<std::size_t>(col - 1);
  // The key name in angle brackets around the click.
  std::size_t open = std::string::npos;
  // Scans left from the clicked column, itself included, for the nearest '<'; a '>' met first,
  // other than at the click, means the click lies outside any name.
  for (std::size_t i = at + 1; i-- > 0;) {
    if (line[i] == '<') {
      open = i;
      break;
    }
    if (line[i] == '>' && i != at) return;
  }
  if (open == std::string::npos) return;
  const std::size_t close = line.find('>', open + 1);
  // The '>' must be at or right of the click and at most 12 columns past '<', so names run to 11
  // characters; e.g. a click anywhere on "<PgDn>" yields PGDN.
  if (close == std::string::npos || close < at || close - open > 12) return;
  const std::string name = UCASE(line.substr(open + 1, close - open - 1));
  // An arrow picture: the arrow clicked on.
  const unsigned char under = static_cast<unsigned char>(line[at]);
  // An arrow character under the pointer is checked before the name; its codes equal those of UP,
  // DOWN, RIGHT and LEFT in the table below.
  switch (under) {
    case 24: actionCode = 72; return;
    case 25: actionCode = 80; return;
    case 26: actionCode = 77; return;
    case 27: actionCode = 75; return;
    default: break;
  }
  static const std::pair<const char*, int> keys[] = {
      {"F1", 1900}, {"F2", 1800}, {"F3", 1700}, {"F4", 1600}, {"F5", 1500}, {"F6", 1400},
      {"F7", 1300}, {"F8", 1200}, {"F9", 1100}, {"F10", 1000}, {"F11", 900}, {"F12", 800},
      {"ESC", 9000}, {"PGUP", 500}, {"PGDN", 600}, {"HOME", 71}, {"UP", 72}, {"LEFT", 75},
      {"RIGHT", 77}, {"END", 79}, {"DOWN", 80},
  };
  // Names are compared after UCASE, so "Esc" matches ESC; a name not in the table leaves
  // actionCode untouched.
  for (const auto& [text, code] : keys) {
    if (name == text) {
      actionCode = code;
      return;
    }
  }
}

}  // namespace zol
