/*
 * Gives the award screens one way to read the console and one set of shared screens. waitInput
 * turns keys, right clicks and clicks on key names into Input. The update menu and the grid read
 * through waitInput, the main menu and the pager read keys through shell::LISTKEY, and the form
 * reads through shell::EDITFIELD. Each screen leaves once shell::loop.quitFlag is set, either by
 * testing it or through the Esc that waitInput then returns. CoveredArea saves screen cells when
 * built and writes them back when destroyed.
 */
#include "awards/colours.h"
#include "awards/screen_kit.h"

#include <algorithm>

#include "common/basic.h"
#include "common/console_kit.h"
#include "common/dates.h"
#include "common/files.h"
#include "common/prompt.h"
#include "common/radio.h"
#include "common/screen.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "shell/fieldeditor.h"
#include "shell/listkey.h"
#include "shell/state.h"

namespace zol::awards {

namespace {


Input keyInput(int ch, int scan = 0) {
  Input in;
  in.ch = ch;
  in.scan = scan;
  return in;
}

// A click on a key name of the screen ("<F1>", "<Esc>") is that key.
std::optional<Input> keyOfClick(int row, int col) {
  std::int32_t code = 0;
  GETMOUSEKEY(col, row, code);
  if (code == 0) return std::nullopt;
  if (code >= 9000) return keyInput(27);
  // Codes 1000 to 1900 become function keys by hundreds: 1900 gives scan 58 + 1 = 59, which
  // fKey(1) matches, and 1000 gives 68, fKey(10).
  if (code >= 1000 && code <= 1900) return keyInput(0, 58 + (2000 - code) / 100);
  if (code == 500) return keyInput(0, console::SC_PGUP);
  if (code == 600) return keyInput(0, console::SC_PGDN);
  // Codes below 100 pass through as scan codes; any other code left, such as 700 or 1950, is no
  // key.
  if (code < 100) return keyInput(0, code);
  return std::nullopt;
}

}  // namespace

// Loops past presses, moves and other events, because only key events and mouse releases end the
// wait. A right release is Esc, a release on a key name becomes that key, and any other release is
// a click at its cell. The quit flag is tested at every turn, so a screen waiting here leaves as
// on Esc.
Input waitInput() {
  auto& con = console::current();
  for (;;) {
    if (shell::loop.quitFlag) return keyInput(27);
    const console::InputEvent e = con.wait();
    if (e.isKey()) return keyInput(e.key.ch, e.key.extended() ? e.key.scan : 0);
    if (!e.isMouse() || e.mouse.action != console::MouseAction::Release) continue;
    if (e.mouse.button == console::BUTTON_RIGHT) return keyInput(27);
    if (const auto key = keyOfClick(e.mouse.row, e.mouse.col)) return *key;
    Input in;
    in.click = true;
    in.row = e.mouse.row;
    in.col = e.mouse.col;
    return in;
  }
}

std::string labelled(const std::string& label, const std::string& value) {
  return label + shell::settings.PointerMark + value;
}

std::string arrows() { return "<\x18\x19>"; }

// Saves cells row by row, left to right, over inclusive bounds; the destructor walks the same
// order, so cells_[i] goes back to the cell it came from.
CoveredArea::CoveredArea(int top, int left, int bottom, int right) : top_(top), left_(left), bottom_(bottom), right_(right) {
  const console::Console& c = console::current();
  for (int r = top_; r <= bottom_; ++r)
    for (int col = left_; col <= right_; ++col) {
      const console::Cell cell = c.cell(r, col);
      cells_.emplace_back(cell.ch, cell.attr);
    }
}

CoveredArea::~CoveredArea() {
  console::Console& c = console::current();
  std::size_t i = 0;
  for (int r = top_; r <= bottom_; ++r)
    for (int col = left_; col <= right_; ++col, ++i)
      c.write(r, col, std::string(1, static_cast<char>(cells_[i].first)), cells_[i].second);
  c.flush();
}

void blankScreen(int colour) { FILLIT(1, 80, 1, 36, colour); }

std::string num(std::int64_t n) { return STR(n); }

std::string shownDate(std::string_view stored) { return DATEFORMAT(stored, shell::settings.DateFormatCode); }

void showSlotDate(std::string_view stored, std::string& field) {
  std::string date = TRIM(stored);
  // Six characters or fewer, a blank slot among them, leave the field as it was.
  if (date.size() <= 6) return;
  // A date with a dash is read as MM-DD-YY: "03-15-87" becomes "19" + "87" + "03" + "15", that is
  // "19870315".
  if (date.find('-') != std::string::npos) date = "19" + MID(date, 7, 2) + MID(date, 1, 2) + MID(date, 4, 2);
  field = shownDate(date);
}

std::string slotFormDate(std::string_view stored) {
  std::string field = shell::settings.DateFormatName;
  showSlotDate(stored, field);
  return field;
}

// ---- main menu -------------------------------------------------------------------------

void runMenu(const MenuScreen& menu, int& currentRow, const std::function<void(int item)>& run) {
  // The texts are asked for before the screen is drawn, once a drawing: asking may load
  // an award's index, whose bar the fresh screen then covers.
  std::vector<std::string> items;
  // Items sit two rows apart from firstRow. With highlightItems the current item takes the
  // highlight colour; otherwise it takes the box colour and the rest the main colour, swapped when
  // boxColourItems is set.
  const auto drawItems = [&] {
    for (std::size_t i = 0; i < items.size(); ++i) {
      const int row = menu.firstRow + 2 * static_cast<int>(i);
      const bool current = row == currentRow;
      const int colour = menu.highlightItems ? (current ? highlightColour() : mainColour())
                         : current != menu.boxColourItems ? boxColour()
                                                          : mainColour();
      MHPRNTNT(PADRIGHT(items[i], static_cast<std::size_t>(menu.itemWidth)), row, menu.itemCol, colour);
    }
    return static_cast<int>(items.size());
  };
  // Asks for the texts again and repaints everything, so the item count it returns may change
  // after each action.
  const auto draw = [&] {
    items = menu.items();
    CursorOff();
    blankScreen(menu.fill ? menu.fill() : mainColour());
    const int boxes = menu.boxColourItems ? boxColour() : mainColour();
    BOX("", 1, 80, 1, menu.frameBottom, boxes, 0);
    BOX("", 4, 76, menu.innerTop, menu.innerBottom, boxes, 0);
    MHPRNTNT(menu.title, menu.titleRow, menu.titleCol, boxColour());
    BOX("", 9, 71, menu.footTop, menu.footBottom, boxes, 0);
    MHPRNTNT(menu.award, menu.awardRow, menu.awardCol, boxes);
    for (const auto& n : menu.notes) MHPRNTNT(n.live ? n.live() : n.text, n.row, n.col, mainColour());
    MHPRNTNT("<Esc>  EXIT", menu.escRow, menu.escCol, mainColour());
    return drawItems();
  };
  int count = draw();
  // A row outside the items falls back to firstRow + 2, the second item: with firstRow 8 and four
  // items the valid rows are 8 to 14.
  if (currentRow < menu.firstRow || currentRow > menu.firstRow + 2 * (count - 1)) currentRow = menu.firstRow + 2;
  // Repaints the items because draw coloured them by the row held before this check.
  drawItems();
  while (!shell::loop.quitFlag) {
    std::int16_t row = static_cast<std::int16_t>(currentRow), key = 0, overflow = 0;
    shell::LISTKEY(menu.firstRow, 2, menu.firstRow + 2 * (count - 1), row, key, overflow);
    currentRow = row;
    if (key == 27) return;
    int item = 0;
    // Key 59 picks item 1, 60 item 2, up to 58 + count; Enter picks the item under the cursor, so
    // row 12 with firstRow 8 gives (12 - 8) / 2 + 1 = 3. Other keys only repaint.
    if (key >= 59 && key < 59 + count) item = key - 58;
    else if (key == 13) item = (currentRow - menu.firstRow) / 2 + 1;
    if (item == 0) {
      drawItems();
      continue;
    }
    // Moves the cursor onto the chosen item so that it stays highlighted when the action returns.
    currentRow = menu.firstRow + 2 * (item - 1);
    drawItems();
    run(item);
    count = draw();
  }
}

// ---- update menu -----------------------------------------------------------------------

UpdateMenuScreen updateMenuOf(const UpdateMenuTexts& t) {
  UpdateMenuScreen m;
  m.title = " Update " + t.name + " Records ";
  m.titleCol = 30;
  m.lines = {{4, 21, "Select one of " + t.ways + " ways to update your " + t.name + " records:"},
             {6, 7, "<F1> Auto --- Win-ZOL* scans your logbook and automatically updates"},
             {7, 21, t.autoWhat},
             {8, 21, t.autoAll},
             {10, 7, "<F2> Manual - " + t.manual}};
  // Editor lines start at row 12, the first at column 7 beside its key label and the rest at
  // column 21; with three lines the erase lands on row 16 and Esc on row 20.
  int row = 12;
  for (std::size_t i = 0; i < t.edit.size(); ++i, ++row) m.lines.push_back({row, i == 0 ? 7 : 21, t.edit[i]});
  const int erase = row + 1;
  m.lines.push_back({erase, 7, "<F4> Erase -- Erases all your " + t.name + " entries in case"});
  m.lines.push_back({erase + 1, 21, t.rebuild});
  m.lines.push_back({erase + 4, 7, "<Esc> ------- Return to Menu"});
  // Index k answers k + 1 in runUpdateMenu, so row 12, the first editor line, answers 3; index 4
  // is Esc.
  m.keyRows = {6, 10, 12, erase, erase + 4};
  return m;
}

int runUpdateMenu(const UpdateMenuScreen& menu) {
  CursorOff();
  BOX("", 1, 80, 1, 25, menu.frame ? menu.frame() : mainColour(), 0);
  BOX("", 4, 76, 2, 23, mainColour(), 0);
  MHPRNTNT(menu.title, 2, menu.titleCol, boxColour());
  for (const auto& l : menu.lines) MHPRNTNT(l.text, l.row, l.col, mainColour());
  for (;;) {
    const Input in = waitInput();
    if (in.click) {
      if (in.col < 6 || in.col > 9) continue;
      for (int k = 0; k < 5; ++k)
        if (in.row == menu.keyRows[static_cast<std::size_t>(k)]) return k < 4 ? k + 1 : 0;
      continue;
    }
    if (in.esc()) return 0;
    for (int k = 1; k <= 4; ++k)
      if (in.fKey(k)) return k;
  }
}

bool eraseAwardFiles(const std::string& question, const std::vector<std::string>& paths) {
  // No and Cancel both return false with nothing touched.
  if (prompt::ask(question, mb::YESNOCANCEL, mb::ICONQUESTION, false) != Answer::Yes) return false;
  bool all = true;
  for (const std::string& p : paths) {
    // Missing files count as gone; a failed move is told and the remaining files are still tried.
    if (MHFILEEXISTS(p) != 0 && !DELETETORECYCLEBIN(p)) {
      prompt::error("Could not move " + p + " to the trash.");
      all = false;
    }
  }
  return all;
}

// ---- pager -----------------------------------------------------------------------------

void runPager(PagerScreen& p) {
  const int rows = p.lastRow - p.firstRow + 1;
  // top is 0-based and items 1-based, so the page starts at item top + 1; hidden items take no
  // row, and next is the last item looked at, where PgDn continues.
  const auto shownFrom = [&](std::int32_t top, std::int32_t& next) {
    std::vector<std::pair<std::int32_t, std::string>> page;
    std::int32_t i = top + 1;
    while (i <= p.count && static_cast<int>(page.size()) < rows) {
      if (auto l = p.line(i)) page.emplace_back(i, *l);
      ++i;
    }
    next = i - 1;
    return page;
  };
  // The start of the last full page.
  const auto lastPageTop = [&] {
    // Counts shown items back from the end until a page is full, so k stops just before that page.
    // With count 40, 34 rows and nothing hidden, k ends at 6 and items 7 to 40 fill the page.
    std::int32_t k = p.count;
    int shown = 0;
    while (k >= 1 && shown < rows) {
      if (p.line(k)) ++shown;
      --k;
    }
    return std::max<std::int32_t>(k, 0);
  };
  const int lineColour = p.boxColourLines ? boxColour() : mainColour();
  const int headColour = p.highlightHeading ? highlightColour() : p.boxColourLines ? mainColour() : boxColour();
  if (p.box) BOX("", 1, 80, 1, 36, lineColour, 0);
  else blankScreen(mainColour());
  for (std::size_t r = 0; r < p.header.size(); ++r)
    MHPRNTNT(PADRIGHT(p.header[r], 80), static_cast<int>(r) + 1, 1, headColour);
  MHPRNTNT(PADRIGHT(p.footer, 80), 36, 1, headColour);
  CursorOff();
  std::int32_t top = 0;
  std::vector<std::int32_t> starts;
  for (;;) {
    // Held at each turn between 0 and either count - lastTopGap or the start of the last full
    // page, so no key pages past the end.
    top = std::clamp<std::int32_t>(top, 0, p.lastTopGap > 0 ? std::max(p.count - p.lastTopGap, 0) : lastPageTop());
    // The page starts kept for PgUp lie before this page: after End, a line on or a page
    // that could not move, PgUp still goes back, never on.
    while (!starts.empty() && starts.back() >= top) starts.pop_back();
    std::int32_t next = 0;
    const auto page = shownFrom(top, next);
    // Rows past a short page are written blank so the lines of a longer page before it do not
    // stay.
    for (int r = 0; r < rows; ++r)
      MHPRNTNT(r < static_cast<int>(page.size()) ? PADRIGHT(page[static_cast<std::size_t>(r)].second, 80)
                                                 : std::string(80, ' '),
               p.firstRow + r, 1, lineColour);
    std::int16_t cur = static_cast<std::int16_t>(p.firstRow), key = 0, overflow = 0;
    shell::LISTKEY(p.firstRow, 1, p.lastRow, cur, key, overflow);
    if (key == 27 || shell::loop.quitFlag) return;
    // callerKey is asked first, so a key it takes never reaches extraKey.
    if (p.callerKey && p.callerKey(key)) return;
    if (p.extraKey && p.extraKey(key, top)) continue;
    const auto pageOn = [&] {
      starts.push_back(top);
      // Only the filtered lists cap the history, dropping the oldest start past 25.
      if (p.byPageStarts && starts.size() > 25) starts.erase(starts.begin());
      top = next;
    };
    const auto pageBack = [&] {
      if (starts.empty()) {
        top = 0;
        return;
      }
      top = starts.back();
      starts.pop_back();
    };
    switch (key) {
      case console::SC_HOME: top = 0, starts.clear(); break;
      case console::SC_END: top = p.endAtGap ? std::max(p.count - p.lastTopGap, 0) : lastPageTop(); break;
      case console::SC_PGDN:
      // -32, a typed blank under the negated-code rule, pages on as PgDn does.
      case -32: pageOn(); break;
      case console::SC_PGUP:
        // By a fixed step where the list has one; else back to where the page that PgDn
        // left began, so that a page with hidden items comes back as it was; otherwise 33
        // lines back.
        if (p.pageUpBy > 0) top -= p.pageUpBy;
        else if (p.byPageStarts || !starts.empty()) pageBack();
        else top -= rows - 1;
        break;
      case console::SC_UP:
      case console::SC_LEFT: {
        if (p.byPageStarts) {
          pageBack();
          break;
        }
        // Steps back over hidden items to the nearest shown one at or before top and puts it
        // first: with top 10 and item 10 shown, top becomes 9 and item 10 heads the page.
        std::int32_t k = top;
        while (k >= 1 && !p.line(k)) --k;
        top = std::max<std::int32_t>(k - 1, 0);
        break;
      }
      case console::SC_DOWN:
      case console::SC_RIGHT:
        // The first shown item becomes top, so the page's second line moves to the head.
        if (!p.byPageStarts && !page.empty()) top = page.front().first;
        break;
      default:
        if (p.otherKeysPageOn) pageOn();
        else if (p.otherKeysStepOn && !page.empty()) top = page.front().first;
        break;
    }
  }
}

// ---- form ------------------------------------------------------------------------------

FormExit editForm(std::vector<FormField>& fields, int& current, bool pagingStays, bool noDelete) {
  return editForm(fields, current, FormRules{pagingStays, noDelete});
}

FormExit editForm(std::vector<FormField>& fields, int& current, const FormRules& rules) {
  const int n = static_cast<int>(fields.size());
  for (;;) {
    if (current < 1 || current > n) current = 1;
    FormField& f = fields[static_cast<std::size_t>(current - 1)];
    std::string text = PADRIGHT(*f.text, static_cast<std::size_t>(f.width));
    // ActionCode holds the field number going in and is read back after the edit as the end code
    // decoded below.
    shell::editor.ActionCode = current;
    shell::editor.editUpperCase = f.upper;
    shell::editor.editDateMask = f.dateMask;
    shell::editor.editHighlight = true;
    shell::editor.editWholeLine = false;
    shell::EDITFIELD(f.row, f.col, text);
    shell::editor.editHighlight = false;
    *f.text = f.upper ? UCASE(RTRIM(text)) : RTRIM(text);
    if (f.after) f.after();
    int code = rules.remap ? rules.remap(shell::editor.ActionCode) : shell::editor.ActionCode;
    // Checked after the text is stored, so an edit cut off by a menu request or by closing is
    // kept.
    if (shell::loop.menuRequest || shell::loop.quitFlag) return FormExit::Leave;
    // End codes: 1 to n pick a field, n + 1 wraps to field 1 and 0 to the last; above 1900 + n
    // leaves; 1901 to 1900 + n saves from that field; 1601 to 1900 deletes; 601 to 1600 and 501 to
    // 600 page, or with pagingStays go to field code - 600 or code - 500. With 5 fields, 1903
    // saves with current 3 and 1906 leaves.
    if (code >= 1 && code <= n) {
      current = code;
    } else if (code == n + 1) {
      current = 1;
    } else if (code == 0) {
      current = n;
    } else if (code > 1900 + n) {
      return FormExit::Leave;
    } else if (code > 1900) {
      current = code - 1900;
      return FormExit::Save;
    } else if (code > 1600) {
      if (rules.noDelete) current = 1;
      else return FormExit::Delete;
    } else if (code > 600) {
      if (!rules.pagingStays) return FormExit::PageDown;
      current = std::clamp(code - 600, 1, n);
    } else if (code > 500) {
      if (!rules.pagingStays) return FormExit::PageUp;
      current = std::clamp(code - 500, 1, n);
    } else if (rules.othersLeave) {
      return FormExit::Leave;
    } else {
      current = 1;
    }
  }
}

bool typedDateReads(const std::string& typed) {
  std::string stored;
  // The untouched format pattern counts as no date and passes.
  if (IEQUALS(TRIM(typed), TRIM(shell::settings.DateFormatName))) return true;
  if (GETFORMDATE(typed, stored, shell::settings.DateFormatCode)) return true;
  prompt::error("The date " + TRIM(typed) + " is not a valid date.\\nPlease type it as " +
                TRIM(shell::settings.DateFormatName) + " before you save the record.");
  return false;
}

void editRecords(const RecordEditor& e, std::int32_t n) {
  for (;;) {
    // Fields are built again for each record shown; saves and rejected dates keep the same fields.
    std::vector<FormField> fields = e.show(n);
    int current = 1;
    for (bool same = true; same;) {
      switch (editForm(fields, current)) {
        case FormExit::Save:
          if (e.dateField > 0 && e.dateField <= static_cast<int>(fields.size()) &&
              !typedDateReads(*fields[static_cast<std::size_t>(e.dateField - 1)].text)) {
            current = e.dateField;
            break;
          }
          if (!e.save(n)) return;
          current = 1;
          break;
        case FormExit::Delete:
          current = 1;
          // Any answer but yes keeps the record and goes back to field 1.
          if (prompt::yes(e.deleteQuestion, mb::OK, 0)) {
            e.remove(n);
            return;
          }
          break;
        case FormExit::PageDown:
          // Clamped to 1 to count, so paging past either end shows the same record again.
          n = std::min(n + 1, e.count());
          same = false;
          break;
        case FormExit::PageUp:
          n = std::max(n - 1, 1);
          same = false;
          break;
        case FormExit::Leave: return;
      }
    }
  }
}

// ---- band and mode grid ----------------------------------------------------------------

void drawGrid(const GridScreen& g) {
  BOX("", g.left, g.right, g.top, g.bottom, mainColour(), 0);
  MHPRNTNT(std::string(61, '\xC4'), g.top + 2, g.left + 1, mainColour());
  // Band columns are 5 wide from left + 6, and column b shows BANDDISPLAY(12 - b): column 1 holds
  // band 11, column 11 band 1.
  for (int b = 1; b <= 11; ++b) {
    const int col = g.left + 1 + 5 * b;
    MHPRNTNT("\xB3 " + BANDDISPLAY(12 - b), g.top + 1, col, mainColour());
    MHPRNTNT("\xC5", g.top + 2, col, mainColour());
  }
  for (int m = 1; m <= 3; ++m) {
    MHPRNTNT(g.modes[static_cast<std::size_t>(m - 1)], g.top + 2 + m, g.left + 1, mainColour());
    for (int b = 1; b <= 11; ++b)
      MHPRNTNT(std::string("\xB3 ") + g.letter(m, b), g.top + 2 + m, g.left + 1 + 5 * b, mainColour());
  }
}

bool chooseCell(const GridScreen& g, int& band, int& mode) {
  for (;;) {
    band = std::clamp(band, 1, 11);
    mode = std::clamp(mode, 1, 3);
    CursorOn();
    PLOCATE(g.top + 2 + mode, g.left + 3 + 5 * band);
    const Input in = waitInput();
    if (in.click) {
      // Turns the column back into a band: with left 9, the letter of band 11 at column 67 gives
      // (70 - 67) / 5 + 1 = 1, so b = 11, and column 17 gives 53 / 5 + 1 = 11, so b = 1.
      const int b = 12 - ((g.left + 61 - in.col) / 5 + 1);
      const int m = in.row - g.top - 2;
      if (in.col >= g.left + 1 && in.col <= g.left + 61 && b >= 1 && b <= 11 && m >= 1 && m <= 3) {
        band = b;
        mode = m;
        return true;
      }
      // Without escClick, only a click below the box leaves.
      if (g.escClick ? g.escClick(in.row, in.col) : in.row > g.bottom) return false;
      continue;
    }
    if (in.esc()) return false;
    if (in.enter() || in.fKey(1)) return true;
    // Moves past the first or last band are held at 1 and 11 by the clamp at the top of the loop:
    // Up from PHONE of band 11 lands on Other of band 11.
    if (in.is(console::SC_UP) && --mode < 1) mode = 3, ++band;
    else if (in.is(console::SC_DOWN) && ++mode > 3) mode = 1, --band;
    else if (in.is(console::SC_LEFT)) --band;
    else if (in.is(console::SC_RIGHT)) ++band;
  }
}

}  // namespace zol::awards
