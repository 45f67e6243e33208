#include "converter/console_helpers.h"

#include <algorithm>
#include <cstdlib>

#include "common/basic.h"
#include "common/clipboard.h"
#include "common/console_kit.h"
#include "common/dialogs.h"
#include "common/msgbox.h"
#include "converter/state.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"

namespace zol::converter {

namespace {

namespace con = console;

const std::string FIELD_SEP(1, '\0');

bool leftRelease(const InputEvent& e) {
  return e.isMouse() && e.mouse.action == con::MouseAction::Release && e.mouse.button == con::BUTTON_LEFT;
}

// The key legends, in the order they are looked for.
void buildKeyLegends() {
  if (!screen.keyLegends.empty()) return;
  const std::string up(1, '\x18'), down(1, '\x19');
  screen.keyLegends = {
      {"Hom", 71},  {"<" + up + down, 72}, {down + "> ", 80}, {"Del", 83},   {"Tab", 9},    {"PgU", 500},
      {"PgD", 600}, {"<H", 4000},          {"rl-R", 8400},     {"rl-T", 8300}, {"Esc", 9000}, {"<0", 9990},
      {"<1", 9991}, {"<2", 9992},          {"<3", 9993},       {"<4", 8050},   {"End", 79},   {"<W", 8100},
      {"<X", 8200}, {"<Z", 8250},          {"<L", 7000},       {"<B", 300},    {"<E", 6000},  {"<T", 8300},
      {"<K", 3000}, {"<J", 8400},          {"<G", 8000}};
  // Three places kept free in the table: their code is the field number of the first
  // use, less one.
  for (int i = 0; i < 3; ++i) screen.keyLegends.emplace_back("ABC", screen.actionCode - 1);
}

// Writes the characters of `text` at (row, col), keeping each cell's colour.
void writeKeepingColours(const std::string& text, int row, int col) {
  con::Console& c = con::current();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int at = col + static_cast<int>(i);
    if (at > con::COLS) break;
    c.write(row, at, text.substr(i, 1), c.cell(row, at).attr);
  }
}

}  // namespace

void PRINTAT(const std::string& text, int row, int col, int colour) {
  if (row < 1 || row > con::ROWS || col < 1 || col > con::COLS) return;
  if (colour > 0) con::current().recolour(row, col, static_cast<int>(text.size()), colour);
  writeKeepingColours(text, row, col);
}

void KEYBARCLICK() {
  buildKeyLegends();
  const con::Console& c = con::current();
  const int row = c.mouseRow();
  if (row < 1 || row > con::ROWS) return;
  const int from = std::max(1, c.mouseCol() - 2);
  const int to = std::min(con::COLS, c.mouseCol() + 3);
  if (to < from) return;
  const std::string around = c.text(row, from, to - from + 1);
  for (const auto& [label, code] : screen.keyLegends) {
    if (around.find(label) != std::string::npos) {
      screen.actionCode += code;
      return;
    }
  }
  for (int n = 12; n >= 1; --n) {
    if (around.find("F" + std::to_string(n)) != std::string::npos) {
      screen.actionCode += 2000 - 100 * n;
      return;
    }
  }
}

void LINEEDIT(int row, int col, std::string& text) {
  con::Console& c = con::current();
  std::size_t maximum = text.size();
  if (screen.autoAdvance || maximum == 0 || maximum > 78) maximum = 79;
  const bool cursorAfter = col <= 0;
  col = std::max(1, std::abs(col));
  text = RTRIM(text);
  if (screen.upperCase) text = UCASE(text);
  PRINTAT(text, row, col, 0);
  const std::int32_t entry = screen.actionCode;
  std::size_t cursor = cursorAfter ? text.size() : 0;
  bool insert = false;
  std::size_t shown = text.size();
  c.showCursor(true);
  c.setCursorSize(100);

  bool done = false;
  std::int32_t base = 0;
  auto finish = [&](std::int32_t b) {
    base = b;
    done = true;
  };
  while (!done) {
    c.setCursor(row, col + static_cast<int>(std::min<std::size_t>(cursor, con::COLS - col)));
    const InputEvent e = c.wait();
    if (c.shuttingDown()) {
      finish(edit::ESCAPE);
      break;
    }
    bool changed = false;
    int key = -1;
    if (e.isMouse()) {
      if (!leftRelease(e)) continue;
      key = 0;
    } else if (!e.isKey()) {
      continue;
    }
    if (key == 0) {
      if (screen.actionCode == entry) KEYBARCLICK();
      if (screen.actionCode == edit::ESCAPE) {
        screen.actionCode = 0;
        finish(edit::ESCAPE);
      } else {
        finish(0);
      }
      break;
    }
    const con::KeyEvent& k = e.key;
    if (!k.extended() && k.ch >= 32) {
      // A printable character, inserted or typed over.
      if (insert || cursor >= text.size()) text.insert(cursor, 1, static_cast<char>(k.ch));
      else text[cursor] = static_cast<char>(k.ch);
      ++cursor;
      changed = true;
    } else {
      const int m = k.extended() ? k.scan : k.ch;
      if (k.extended()) {
        switch (m) {
          case 18: case 24: case 30: case 31: case 33: case 35: case 46: case 47:
            if (k.alt()) {  // Alt with a menu letter
              finish(edit::ESCAPE);
              continue;
            }
            break;
          default: break;
        }
        if (m >= 2 && m <= 12 && k.alt()) {  // Alt with a digit: the field number gives way
          screen.actionCode = 0;
          finish(4999 + m);
          continue;
        }
        if (m == con::SC_TAB) {  // Shift-Tab
          finish(edit::PREVIOUS);
          continue;
        }
      }
      switch (m) {
        case 13: finish(edit::NEXT); break;
        case 80: finish(edit::NEXT); break;
        case 9: finish(k.shift() ? edit::PREVIOUS : edit::NEXT); break;
        case 72: finish(edit::PREVIOUS); break;
        case 27: finish(edit::ESCAPE); break;
        case 73: finish(edit::PAGE_UP); break;
        case 81: finish(edit::PAGE_DOWN); break;
        case 87: finish(900); break;
        case 88: finish(800); break;
        case 19: finish(edit::F1); break;  // Ctrl-S saves as F1 does
        case 11: finish(8500); break;
        case 18: finish(8400); break;
        case 20: finish(8300); break;
        case 3: TEXTTOCLIPBOARD(text); break;
        case 24:
          TEXTTOCLIPBOARD(text);
          text.clear();
          cursor = 0;
          changed = true;
          break;
        case 22: {
          std::string pasted;
          if (TEXTFROMCLIPBOARD(pasted)) {
            const std::size_t end = pasted.find('\r');
            if (end != std::string::npos) pasted.resize(end);
            if (const std::size_t lf = pasted.find('\n'); lf != std::string::npos) pasted.resize(lf);
            text = pasted.substr(0, maximum);
            cursor = 0;
            changed = true;
          }
          break;
        }
        case 71: cursor = 0; break;
        case 79: cursor = text.size(); break;
        case 75: if (cursor > 0) --cursor; break;
        case 77: if (cursor < text.size()) ++cursor; break;
        case 83:
          if (cursor < text.size()) {
            text.erase(cursor, 1);
            changed = true;
          }
          break;
        case 8:
          if (cursor > 0) {
            text.erase(--cursor, 1);
            changed = true;
          }
          break;
        case 82:
          insert = !insert;
          c.setCursorSize(insert ? 25 : 100);
          break;
        default:
          if (k.extended() && m >= 59 && m <= 68) finish(edit::F1 - 100 * (m - 59));
          else if (m >= 16 && m <= 58) finish(m + 400);
          break;
      }
    }
    if (changed) {
      if (screen.upperCase) text = UCASE(text);
      if (text.size() > maximum) {
        if (screen.autoAdvance && !(k.extended() && k.scan == 79)) {
          text.resize(maximum);
          finish(edit::NEXT);
        } else {
          text.resize(maximum);
          cursor = std::min(cursor, maximum);
          c.beep();
        }
      }
      PRINTAT(PADRIGHT(text, std::max(shown, text.size())), row, col, 0);
      shown = text.size();
    }
  }
  screen.actionCode += base;
  screen.upperCase = false;
  c.setCursorSize(25);
}

void CHOOSEROW(int first, int step, int last, int& current, int& key, int& overshoot) {
  con::Console& c = con::current();
  if (step < 1) step = 1;
  const bool digits = (last - first) / step <= 9;
  overshoot = 0;
  key = 0;
  for (;;) {
    const InputEvent e = c.wait();
    if (c.shuttingDown()) {
      key = 27;
      return;
    }
    int k = 0;
    if (e.isKey()) {
      const con::KeyEvent& ke = e.key;
      if (!ke.extended()) {
        k = ke.ch;
        if (digits && k >= '1' && k <= '9') {
          const int row = first + step * (k - '1');
          if (row <= last) {
            current = row;
            key = 13;
            return;
          }
        }
        if (k != 13 && k != 27 && k != 9 && k != 8) {
          key = -k;
          return;
        }
      } else {
        k = ke.scan;
        if (k == con::SC_HOME) current = first;
        if (k == con::SC_END) current = last;
      }
    } else if (leftRelease(e)) {
      screen.actionCode = 0;
      KEYBARCLICK();
      const std::int32_t m = screen.actionCode;
      const int row = e.mouse.row;
      if (m == 500) k = 73;
      else if (m == 600) k = 81;
      else if (m >= 9000) k = 27;
      else if (m >= 1000 && m <= 1900) k = 68 - (m - 1000) / 100;
      else if (m == 900) k = 87;
      else if (m == 800) k = 88;
      else if (m > 0 && m < 256) k = m;
      else if (row < first) k = 72;
      else if (row > last) k = 80;
      else if (row == screen.lastClickRow) k = 13;
      else if ((row - first) % step == 0) {
        screen.lastClickRow = row;
        current = row;
        key = 0;
        return;
      } else {
        continue;
      }
      if (k == 13) screen.lastClickRow = 0;
    } else {
      continue;
    }
    int wanted = current;
    switch (k) {
      case 80: case 9: wanted = current + step; break;
      case 72: wanted = current - step; break;
      case 81: wanted = current + (last - first + 1); break;
      case 73: wanted = current - (last - first + 1); break;
      default: break;
    }
    current = std::clamp(wanted, first, last);
    overshoot = wanted - current;
    key = k;
    return;
  }
}

int MESSAGEBOX(const std::string& text, int style, const std::string& title) {
  return prompt::message(text, style, title);
}

void ERRORBOX(const std::string& text) { prompt::error(text); }

int readOneKey() {
  con::Console& c = con::current();
  for (;;) {
    const InputEvent e = c.wait();
    if (c.shuttingDown()) return 27;
    if (e.isKey()) return e.key.extended() ? -static_cast<int>(e.key.scan) : e.key.ch;
    if (leftRelease(e)) return 0;
  }
}

// ---- the boxes ---------------------------------------------------------------------

namespace {

class ConverterPrompts final : public PromptService {
 public:
  void error(const std::string& text) override { ConsoleMessageBox(text, 0, "ERROR!", mb::ICON_STOP); }

  // A box given no title of its own carries the program's name and version.
  int message(const std::string& text, int style, const std::string& title) override {
    return ConsoleMessageBox(text, style, TRIM(title).empty() ? std::string(MESSAGE_TITLE) : title, mb::ICON_NONE);
  }

  Answer ask(const std::string& question, int style, int icon, bool yesFocused) override {
    std::int16_t cancelled = 0;
    std::int16_t answer = yesFocused ? -1 : 0;
    GETANSWER(question, style, icon, cancelled, answer);
    if (cancelled) return Answer::Cancel;
    return answer ? Answer::Yes : Answer::No;
  }

  std::optional<std::string> input(const std::string& title, const std::string& prompt,
                                   const std::string& start) override {
    const std::string titled = title.find('\0') == std::string::npos ? title + FIELD_SEP + "OK" + FIELD_SEP + "CANCEL" : title;
    const std::string answer = ConsoleInputBox(titled, prompt, start);
    if (ConsoleInputBoxCancel()) return std::nullopt;
    return answer;
  }

  int choose(const std::string& prompt, const std::string& title, const std::vector<std::string>& items) override {
    const std::int64_t position = VALINT(ConsoleListBox(items, prompt, title));
    return position >= 1 && position <= static_cast<std::int64_t>(items.size()) ? static_cast<int>(position) : 0;
  }
};

}  // namespace

PromptService& converterPrompts() {
  static ConverterPrompts boxes;
  return boxes;
}

}  // namespace zol::converter
