#include "shell/fieldeditor.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "common/basic.h"
#include "common/clipboard.h"
#include "common/dialogs.h"
#include "common/screen.h"
#include "platform/console/console.h"
#include "shell/links.h"
#include "shell/state.h"

namespace zol::shell {

namespace {

using console::KeyEvent;
using Kind = KeyAction::Kind;
using Form = KeyAction::Form;

KeyAction exitWith(int code, Form form = Form::Add) {
  KeyAction a;
  a.kind = Kind::Exit;
  a.code = code;
  a.form = form;
  return a;
}

KeyAction simple(Kind kind) {
  KeyAction a;
  a.kind = kind;
  return a;
}

// Control characters and the extended keys that share their numbers.
KeyAction byNumber(int k, const KeyEvent& key, const KeyContext& c) {
  const bool ctrl = key.ctrl();
  const auto needsLog = [&](int code) { return c.logbookHasQsos ? exitWith(code) : simple(Kind::Ignore); };
  switch (k) {
    case 13: return ctrl && c.loggingScreen ? exitWith(exitcode::CTRL_M) : exitWith(exitcode::NEXT);
    case 9:
      if (ctrl) return exitWith(exitcode::CTRL_I, Form::Bare);
      return exitWith(key.shift() ? exitcode::PREVIOUS : exitcode::NEXT);
    case 8: return ctrl && c.loggingScreen ? exitWith(exitcode::CTRL_H) : simple(Kind::Backspace);
    case 10: {
      if (!ctrl) return simple(Kind::Ignore);
      KeyAction a = exitWith(exitcode::CTRL_J, Form::Bare);
      a.clearsReturnField = true;
      return a;
    }
    case 27: return exitWith(exitcode::ESC);
    case 1: return exitWith(exitcode::CTRL_A);
    case 19: return exitWith(exitcode::fKey(1));  // Ctrl-S saves as F1 does
    case 15: return exitWith(exitcode::CTRL_O);
    case 16: return exitWith(exitcode::CTRL_P, Form::Bare);
    case 2: return exitWith(exitcode::CTRL_B, Form::Bare);
    case 17: return exitWith(exitcode::CTRL_Q);
    case 7: return exitWith(exitcode::CTRL_G);
    case 20: return exitWith(exitcode::CTRL_T);
    case 18: return needsLog(exitcode::CTRL_R);
    case 23: return needsLog(exitcode::CTRL_W);
    case 11: return exitWith(exitcode::CTRL_K);
    case 6: return needsLog(exitcode::CTRL_F);
    case 12: return needsLog(exitcode::CTRL_L);
    case 5: return needsLog(exitcode::CTRL_E);
    case 4: return exitWith(exitcode::CTRL_D);
    case 3: return simple(Kind::Copy);
    case 24: return simple(Kind::Cut);
    case 22: return simple(Kind::Paste);
    case 25: return exitWith(exitcode::ALT_P, Form::Bare);  // Ctrl-Y, the number of Alt-P
    default: return simple(Kind::Ignore);
  }
}

// Alt with a letter, by the letter's scan code: the bare codes of the logging screen.
int altLetterCode(int scan) {
  switch (scan) {
    case 16: return exitcode::ALT_Q;
    case 48: return exitcode::ALT_B;
    case 50: return exitcode::ALT_M;
    case 25: return exitcode::ALT_P;
    case 19: return exitcode::ALT_R;
    case 44: return exitcode::ALT_Z;
    case 32: return exitcode::ALT_D;
    case 34: return exitcode::ALT_G;
    case 17: return exitcode::ALT_W;
    case 45: return exitcode::ALT_X;
    default: return 0;
  }
}

bool isMenuLetter(int scan) {
  switch (scan) {
    case 33: case 18: case 24: case 47: case 46: case 30: case 31: case 35: return true;  // F E O V C A S H
    default: return false;
  }
}

}  // namespace

KeyAction classifyKey(const KeyEvent& key, const KeyContext& c) {
  // The numeric keypad as the keyer's memory keys.
  if (c.keypadKeyer && c.loggingScreen && key.vk >= 96 && key.vk <= 111) {
    KeyAction a = exitWith(exitcode::KEYER_BASE - 96 + key.vk, Form::Set);
    a.immediate = true;
    return a;
  }
  if (!key.extended()) {
    if (key.ch < 32) return byNumber(key.ch, key, c);
    KeyAction a = simple(Kind::Character);
    a.ch = key.ch;
    return a;
  }

  const int scan = key.scan;
  // Ctrl (or Alt) with a key of the digit row: the keyer memories.
  if (scan >= 2 && scan <= 12) return exitWith(1 + scan + 4998, Form::Set);
  // Alt with a menu letter opens the menu unless a logged QSO is being edited; then it
  // acts as the key of its number (Alt-E as Ctrl-R, Alt-O as Ctrl-X), in a contest too.
  if (key.alt()) {
    if (isMenuLetter(scan)) {
      if (c.menuKeysOpenMenu) return simple(Kind::Menu);
    } else if (c.contestMode) {
      return simple(Kind::Leave);
    }
  }
  if (key.ctrl() && scan >= 59 && scan <= 68) return exitWith(exitcode::ctrlFKey(scan - 58), Form::Set);

  switch (scan) {
    case 59: case 60: case 61: case 62: case 63: case 64: case 65: case 66: case 67: case 68:
      return exitWith(exitcode::fKey(scan - 58));
    case 87: return exitWith(exitcode::F11);
    case 88: return exitWith(exitcode::F12);
    case 71: return simple(Kind::Home);
    case 79: return simple(Kind::End);
    case 75: return simple(Kind::Left);
    case 77: return simple(Kind::Right);
    case 72: return exitWith(exitcode::PREVIOUS);
    case 80: return exitWith(exitcode::NEXT);
    case 73: return exitWith(exitcode::PGUP);
    case 81: return exitWith(exitcode::PGDN);
    case 15: return exitWith(exitcode::PREVIOUS);  // Shift-Tab
    case 82:
      if (key.shift()) return simple(Kind::Paste);
      if (key.ctrl()) return simple(Kind::Copy);
      return simple(Kind::Insert);
    case 83: return key.shift() ? simple(Kind::Cut) : simple(Kind::Delete);
    // In a terminal a quick second Esc arrives as Alt-Esc; by number it would be Ctrl-A.
    case 1: return exitWith(exitcode::ESC);
    default: break;
  }
  if (const int bare = altLetterCode(scan)) return exitWith(bare, Form::Bare);
  if (scan < 32) return byNumber(scan, key, c);
  return simple(Kind::Ignore);
}

namespace {

bool isSeparatorChar(unsigned char ch) {
  return ch == ':' || ch == '-' || ch == '/' || ch == ';' || ch == '\\' || ch == ',' || ch == '.';
}

unsigned char upper(unsigned char ch) { return (ch >= 'a' && ch <= 'z') ? static_cast<unsigned char>(ch - 32) : ch; }

// One line of pasted text: control characters (tabs and the like) become blanks.
std::string pasteLine(std::string_view line) {
  std::string out(line);
  for (char& ch : out)
    if (static_cast<unsigned char>(ch) < 32 || ch == 127) ch = ' ';
  return out;
}

// Splits off the first line of a clipboard text; lines end at CR LF, LF or CR.
std::string takeFirstLine(std::string& text) {
  const auto end = text.find_first_of("\r\n");
  if (end == std::string::npos) {
    std::string line = std::move(text);
    text.clear();
    return line;
  }
  std::string line = text.substr(0, end);
  std::size_t next = end + 1;
  if (text[end] == '\r' && next < text.size() && text[next] == '\n') ++next;
  text.erase(0, next);
  return line;
}

// Typed straight behind a default (`heldUpper`, in upper case), a whole report: one that
// begins with the default again, or whose parts stand apart ("579 KW"). What begins with
// a blank, or is one part ("KW", a serial number), completes the default. While the
// report is being typed, a blank at its end already sets its first part apart.
bool typedInFull(const std::string& heldUpper, const std::string& typed, bool beingTyped = false) {
  const std::string report = beingTyped ? typed : RTRIM(typed);
  if (report.empty() || report[0] == ' ') return false;
  return UCASE(report).rfind(heldUpper, 0) == 0 || report.find(' ') != std::string::npos;
}

// The ending of a field by the key that ended it and the caller's base: the numbered
// keys, which set ActionCode outright, as their family and number.
FieldEnd endingOf(int key, KeyAction::Form form, std::int32_t base) {
  if (form == KeyAction::Form::Set) return decodeActionCode(key);
  return {key, static_cast<int>(base)};
}

class Editor {
 public:
  Editor(int row, int column, std::string& text) : con_(console::current()), row_(row), text_(text) {
    column_ = column;
    firstKeyReplaces_ = settings.keyboardAction != 0;
    if (column < 1) {
      column_ = std::max(1, -column);
      firstKeyReplaces_ = false;
      startAtEnd_ = true;
    }
    startAt_ = std::exchange(editor.editStartAt, 0);
    if (startAt_ > 0) firstKeyReplaces_ = false;
    retypeReplaces_ = std::exchange(editor.editRetypeReplaces, false) && startAtEnd_;
    typeOverMarks_ = std::exchange(editor.editTypeOverMarks, false);
    lastLine_ = std::exchange(editor.wholeLineLast, false);
    depth_ = ++editor.fieldDepth;
    editor.fieldTyped = false;
    editor.untypedText.reset();
  }
  // The caller reads whether the operator typed in this field; a field that this one was
  // opened from (a box over it) is still open.
  ~Editor() {
    editor.fieldDepth = depth_ - 1;
    editor.fieldTyped = typed_;
    editor.untypedText.reset();
  }
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  void run();

 private:
  struct Mask {
    bool on = false;
    bool dateOrTime = false;
    bool iota = false;
    char separator = '-';
    int first = 0, second = 0;
    bool at(int pos) const { return on && (pos == first || pos == second); }
  };

  KeyContext context() const;
  void setUp();
  void draw(int colour);
  void put(const std::string& shown, int colour);
  bool scrollToCursor();
  void placeCursor();
  std::optional<KeyEvent> nextKey();
  void handleMouse(const console::MouseEvent& m);
  void apply(const KeyAction& a);
  void typeCharacter(unsigned char ch);
  bool copyToClipboard();
  void cut();
  void paste();
  void finishPass();
  void showOverflow();
  void markTyped() { typed_ = editor.fieldTyped = true; }
  void takeUntypedText();
  void finish(const KeyAction& a) { exit_ = a; }
  void endField(const KeyAction& a);
  int length() const { return static_cast<int>(text_.size()); }

  console::Console& con_;
  int row_;
  int column_ = 1;
  std::string& text_;
  int maxPlusOne_ = 80;  // the text holds at most this minus one characters
  int width_ = 2;
  bool grows_ = false;   // the text may grow longer than the one the field came with
  int window_ = 80;      // the columns the field shows its text in, from column_
  int offset_ = 0;       // the characters of the text scrolled out of them to the left
  Mask mask_;
  int pos_ = 1;          // 1-based cursor position in the text
  int previousPos_ = 1;
  bool firstKeyReplaces_ = false;
  int mouseKey_ = 0;         // the key code of a click on a key's label
  bool startAtEnd_ = false;  // the cursor starts after the text
  bool retypeReplaces_ = false;  // ... which is a default a report may be typed behind
  std::string held_;             // that default, until something is typed in its place
  bool typeOverMarks_ = false;   // a character typed on a "?" mark blanks its run of marks
  std::string marksFront_;       // the text in front of the first mark the cursor started on
  bool typed_ = false;           // the operator typed in the field
  int depth_ = 0;                // fields open with this one
  int startAt_ = 0;          // or at this place of it
  bool overflowShown_ = false;
  bool lastLine_ = false;            // a whole-line field with no line after it
  bool lastWasMouse_ = false;
  bool advance_ = false;             // the key moves the cursor one place on
  std::optional<KeyAction> exit_;    // what ends the field
  bool leave_ = false;               // the editor returns without the normal end of a field
  bool menuStatesDue_ = false;       // a typed key asks for the menu states once it is shown
};

KeyContext Editor::context() const {
  KeyContext c;
  c.loggingScreen = loop.ScreenState == SCREEN_LOGGING;
  c.logbookHasQsos = openQsoCount() >= 1;
  c.keypadKeyer = settings.NumericKeypad != 0 && keyerActive();
  const bool editing = qsoEdit.editingLoggedQso();
  c.menuKeysOpenMenu = !editing;
  c.contestMode = loop.contestMode != 0;
  return c;
}

void Editor::setUp() {
  const int cursorSize = con_.cursor().size;
  if (editor.insertMode) {
    if (cursorSize != 25) con_.setCursorSize(25);
  } else if (cursorSize < 50) {
    con_.setCursorSize(100);
  }

  const int passed = length();
  maxPlusOne_ = passed + 1;
  if (editor.editWholeLine || maxPlusOne_ < 2 || maxPlusOne_ > 79) maxPlusOne_ = 80;
  // A field of one character is one column wide, so that its highlight leaves the
  // column after it alone (the "-" after a part of an exchange form); an empty text shows
  // two highlighted columns.
  width_ = passed > 0 ? passed : 2;
  // A field that can grow (an empty one, a whole line) keeps off the last column, the
  // right edge of the frame on every screen as wide as the console (the data terminal's
  // command line); a text longer than its columns scrolls within them. A field that cannot
  // grow keeps the place its caller gave it.
  grows_ = maxPlusOne_ - 1 > passed;
  window_ = std::max(1, (grows_ ? console::COLS - 1 : console::COLS) - column_ + 1);

  if (editor.editDateMask) {
    const std::string& name = settings.DateFormatName;
    const auto first = name.find('-');
    if (first != std::string::npos) {
      mask_.on = mask_.dateOrTime = true;
      mask_.first = static_cast<int>(first) + 1;
      const auto second = name.size() > 5 ? name.find('-', 5) : std::string::npos;
      mask_.second = second == std::string::npos ? 0 : static_cast<int>(second) + 1;
    }
  } else if (editor.editTimeMask) {
    mask_ = {true, true, false, ':', 3, 6};
  } else if (editor.editIotaMask) {
    mask_ = {true, false, true, '-', 3, 10};
  }

  text_ = RTRIM(text_);
  if (retypeReplaces_) held_ = UCASE(text_);
  // Started on the first mark, behind a word of its own ("599 " of "599 ??").
  if (typeOverMarks_ && startAt_ > 1 && text_.find('?') == static_cast<std::size_t>(startAt_ - 1)) {
    const std::string front = UCASE(text_.substr(0, static_cast<std::size_t>(startAt_ - 1)));
    if (front.back() == ' ' && !TRIM(front).empty()) marksFront_ = front;
  }
  pos_ = startAtEnd_ ? length() + 1 : startAt_ > 0 ? std::min(startAt_, length() + 1) : 1;
  previousPos_ = pos_;
  (void)scrollToCursor();
  draw(editor.editHighlight ? colours.editColor : 0);
  if (!editor.cursorFrozen) {
    con_.showCursor(true);
    con_.setCursor(row_, column_);
    editor.editorCursorColumn = column_;
  }
  editor.returnField = static_cast<std::int16_t>(editor.ActionCode < 36 ? editor.ActionCode : 1);
}

void Editor::draw(int colour) {
  // Padded to the width, never cut to it: a text grown past the width it had (a field
  // that began empty) is shown whole, its last character with it.
  const auto width = static_cast<std::size_t>(std::max(width_, length()));
  put(editor.editHighlight ? PADRIGHT(text_, width) : text_, colour);
}

// The field's text as drawn (from its first character) in the field's columns: the part
// scrolled into them. A scrolled field fills its columns, the place after the text too.
void Editor::put(const std::string& shown, int colour) {
  const std::size_t from = std::min(static_cast<std::size_t>(offset_), shown.size());
  std::string part = shown.substr(from, static_cast<std::size_t>(window_));
  if (offset_ > 0) part = PADRIGHT(part, static_cast<std::size_t>(window_));
  con_.write(row_, column_, part, colour);
}

// Scrolls a growing field so that the cursor's character is in its columns; true when it
// scrolled. A full text stays put with the cursor after it, just past its columns.
bool Editor::scrollToCursor() {
  if (!grows_) return false;
  const int at = std::max(0, std::min(pos_, maxPlusOne_ - 1) - 1);
  int offset = offset_;
  if (at < offset) offset = at;
  else if (at > offset + window_ - 1) offset = at - window_ + 1;
  if (offset == offset_) return false;
  offset_ = offset;
  return true;
}

void Editor::placeCursor() {
  if (scrollToCursor()) {
    draw(editor.editHighlight ? colours.editColor : 0);
    editor.editorCursorColumn = 0;  // placed again
  }
  const int col = std::min(column_ + pos_ - 1 - offset_, console::COLS);
  if (!editor.cursorFrozen && col != editor.editorCursorColumn && !lastWasMouse_) {
    con_.setCursor(row_, col);
    editor.editorCursorColumn = col;
  }
}

void Editor::run() {
  setUp();
  for (;;) {
    if (con_.closing()) {
      // The field ends as it stands, with no key acted on; how it ended reads as Esc, so
      // that a caller that asks how the field was left closes its box rather than going
      // back into the field (a stale ending of an earlier field could read as "stay").
      editor.end = FieldEnd{exitcode::ESC, static_cast<int>(editor.ActionCode)};
      editor.endActionCode = editor.ActionCode;
      return;
    }
    // The quit flag alone may be taken back (an exit the operator does not confirm): the
    // field leaves its ending as it was, so that the caller's next field number is not
    // read as an Esc of this one.
    if (loop.quitFlag) return;
    // A field opened from this one and closed again leaves this one the innermost.
    editor.fieldDepth = depth_;
    editor.fieldTyped = typed_;
    takeUntypedText();
    if (mask_.at(pos_)) pos_ += pos_ > previousPos_ ? 1 : -1;
    if (pos_ < 1) pos_ = 1;
    previousPos_ = pos_;
    placeCursor();

    if (const std::optional<KeyEvent> key = nextKey()) {
      apply(classifyKey(*key, context()));
      if (!exit_ && !leave_) finishPass();
      // The typed character is shown before the menu states are brought up to date: that
      // update looks at the settings and must not hold back the echo of the key.
      if (menuStatesDue_ && links.updateMenuStates) {
        con_.flush();
        links.updateMenuStates();
      }
      menuStatesDue_ = false;
    }
    if (leave_) return;
    if (exit_) {
      endField(*exit_);
      return;
    }
  }
}

// The next key, from a pending Edit menu request or from the console. Mouse events are
// handled here; they end the editor or are ignored, and give no key.
std::optional<KeyEvent> Editor::nextKey() {
  if (editor.pendingCopy) {
    editor.pendingCopy = false;
    return KeyEvent{3, 0, 0, 0};
  }
  if (editor.pendingCut) {
    editor.pendingCut = false;
    return KeyEvent{24, 0, 0, 0};
  }
  if (editor.pendingPaste) {
    editor.pendingPaste = false;
    return KeyEvent{22, 0, 0, 0};
  }
  con_.flush();
  // The pointer on the menu bar of the logging screen opens the pull-down menu.
  if (!editor.mouseButtonDown && loop.ScreenState == SCREEN_LOGGING && MOUSEOVERMENU() != 0) {
    loop.ScreenState = SCREEN_MENU;
    loop.menuRequest = TRUE_FLAG;
    editor.editorCursorColumn = 0;
    leave_ = true;
    return std::nullopt;
  }
  // Sleeps until a key, a click or a pointer move comes or the timer is due: the tick
  // keeps the clock and the other windows going, and a move comes back here to be checked
  // against the menu bar.
  if (!con_.poll(console::UNTIL_INPUT)) return std::nullopt;
  // Once the program is being closed the field ends as it stands, with no key acted on.
  if (loop.quitFlag || con_.shuttingDown()) return std::nullopt;
  // The tick that ran while the editor waited may have put a text in place of the field's:
  // the key goes to that text.
  takeUntypedText();
  const std::optional<console::InputEvent> event = con_.read();
  if (!event) return std::nullopt;
  if (event->isMouse()) {
    lastWasMouse_ = true;
    handleMouse(event->mouse);
    return std::nullopt;
  }
  if (!event->isKey()) return std::nullopt;
  lastWasMouse_ = false;
  KeyEvent key = event->key;
  if (mask_.dateOrTime && key.ch != 0 && isSeparatorChar(key.ch)) return std::nullopt;
  if (!key.extended()) {
    editor.scrollLockOn = (key.mods & console::MOD_SCROLL_LOCK) != 0;
    menuStatesDue_ = true;
    editor.mouseButtonDown = false;
  }
  return key;
}

void Editor::handleMouse(const console::MouseEvent& m) {
  if (m.action == console::MouseAction::Press) {
    // The caller enters the field again and the release is read there.
    editor.mouseButtonDown = true;
    leave_ = true;
    return;
  }
  if (m.action != console::MouseAction::Release) return;
  editor.mouseButtonDown = false;
  if (m.button == console::BUTTON_LEFT) {
    const bool addressEntry = editor.lineBlock && editor.lineBlock->addressEntry;
    if (m.row > 1 && links.fieldAtMouse) links.fieldAtMouse();
    int code = exitcode::STAY;
    if (editor.ActionCode == editor.returnField || addressEntry) {
      // The key's code counts from the field's base, as if the key had been pressed.
      std::int32_t key = 0;
      GETMOUSEKEY(m.col, m.row, key);
      mouseKey_ = key;
      editor.ActionCode += key;
      if (editor.ActionCode == exitcode::ESC) code = exitcode::ESC;
    }
    finish(exitWith(code));
    return;
  }
  if (m.button == console::BUTTON_RIGHT) {
    if (editor.returnField == 13 || editor.returnField == 14) {
      markTyped();  // the letter chosen is the operator's
      QSLCHOICEMENU(editor.returnField, text_);
      editor.returnField = 0;
      draw(editor.editHighlight ? colours.editColor : 0);
      return;
    }
    if (!(editor.lineBlock && editor.lineBlock->addressEntry)) {
      if (links.logPopupMenu) links.logPopupMenu();
      if (editor.ActionCode != editor.returnField) leave_ = true;
    }
  }
}

void Editor::apply(const KeyAction& a) {
  advance_ = false;
  switch (a.kind) {
    case Kind::Ignore:
      return;
    case Kind::Character:
      typeCharacter(a.ch);
      return;
    case Kind::Home:
      pos_ = 1;
      firstKeyReplaces_ = false;
      return;
    case Kind::End:
      pos_ = static_cast<int>(RTRIM(text_).size()) + 1;
      firstKeyReplaces_ = false;
      return;
    case Kind::Left:
      if (pos_ <= 1) finish(a);
      else --pos_;
      return;
    case Kind::Right:
      if (pos_ <= length()) ++pos_;
      firstKeyReplaces_ = false;
      return;
    case Kind::Backspace:
      if (pos_ <= 1) {
        finish(a);
        return;
      }
      markTyped();
      if (!mask_.on && pos_ - 2 < length()) {
        text_.erase(static_cast<std::size_t>(pos_ - 2), 1);
        text_ += ' ';
      }
      --pos_;
      return;
    case Kind::Delete:
      firstKeyReplaces_ = false;
      if (mask_.dateOrTime) {
        finish(a);
        return;
      }
      markTyped();
      if (pos_ <= length()) {
        text_.erase(static_cast<std::size_t>(pos_ - 1), 1);
        text_ += ' ';
      }
      return;
    case Kind::Insert:
      if (firstKeyReplaces_) {
        firstKeyReplaces_ = false;
        editor.insertMode = false;
      } else {
        editor.insertMode = !editor.insertMode;
      }
      con_.setCursorSize(editor.insertMode ? 25 : 100);
      return;
    case Kind::Copy:
      if (copyToClipboard()) firstKeyReplaces_ = false;
      return;
    case Kind::Cut:
      cut();
      return;
    case Kind::Paste:
      paste();
      return;
    case Kind::Exit:
      finish(a);
      return;
    case Kind::Menu:
      loop.menuRequest = TRUE_FLAG;
      leave_ = true;
      return;
    case Kind::Leave:
      leave_ = true;
      return;
  }
}

void Editor::typeCharacter(unsigned char ch) {
  markTyped();
  if (settings.capitalizeMode > 0) {
    if (pos_ == 1) ch = upper(ch);
    else if (settings.capitalizeMode == 1 && pos_ - 2 < length() && text_[static_cast<std::size_t>(pos_ - 2)] == ' ')
      ch = upper(ch);
  }
  // A separator typed right after the one the mask put in place is already there. An IOTA
  // reference is also written with a blank, "/" or "." between its parts (EU 005): typed
  // there, that is the separator too, and does not push the number out of the field.
  if (mask_.on && mask_.at(pos_ - 1) &&
      (ch == static_cast<unsigned char>(mask_.separator) || (mask_.iota && (ch == ' ' || ch == '/' || ch == '.'))))
    return;
  auto at = static_cast<std::size_t>(pos_ - 1);
  const auto room = static_cast<std::size_t>(maxPlusOne_ - 1);
  // A report typed in full behind its default ("599 CT" then "579 CT", or "599" then
  // "599 1000") does not fit the field: the default goes, what was typed stays. At this
  // point the report may have come as far as the default's own start ("599 " of "599 CT"),
  // or not have begun where the default fills the field: nothing can go behind it then.
  if (!held_.empty() && at >= room && at == text_.size() && UCASE(text_).rfind(held_, 0) == 0) {
    const std::string typed = text_.substr(held_.size());
    const std::string same = UCASE(typed);
    if (typedInFull(held_, typed, true) || (!typed.empty() && same[0] != ' ' && held_.rfind(same, 0) == 0) ||
        (typed.empty() && ch != ' ')) {
      text_ = typed;
      pos_ = static_cast<int>(typed.size()) + 1;
      at = typed.size();
      held_.clear();
    }
  }
  // Typed on a "?" mark: the marks that stand together there give way to what is typed.
  if (typeOverMarks_ && !mask_.on)
    for (std::size_t i = at; i < text_.size() && text_[i] == '?'; ++i) text_[i] = ' ';
  // Typed past the end of a whole-line field (a notepad line): the field ends and the
  // character is the next line's first; it is never dropped. The last line has no next
  // one: the character is refused there, as any full field refuses it.
  if (editor.editWholeLine && at >= room) {
    if (lastLine_) {
      showOverflow();
      con_.beep();
      return;
    }
    if (const auto& typed = con_.lastEvent(); typed && typed->isKey()) con_.putBack(*typed);
    finish(exitWith(exitcode::NEXT));
    return;
  }
  // Inserting into a full field would push its last character out: refuse, as typing
  // past the end does.
  if (editor.insertMode && !mask_.on && at < text_.size() && text_.size() >= room && text_[room - 1] != ' ') {
    showOverflow();
    return;
  }
  if (at > text_.size()) text_.append(at - text_.size(), ' ');
  if (editor.insertMode && !mask_.on) text_.insert(at, 1, static_cast<char>(ch));
  else if (at < text_.size()) text_[at] = static_cast<char>(ch);
  else text_ += static_cast<char>(ch);
  if (mask_.on && !mask_.iota && mask_.separator == ':' && pos_ == 5) text_ = text_.substr(0, 5) + ":00";
  // The word in front of the marks typed again on them ("599 " of "599 CT" over "599 ??"):
  // the text is being typed whole, and stands once.
  if (!marksFront_.empty() && UCASE(text_).rfind(marksFront_ + marksFront_, 0) == 0) {
    text_.erase(0, marksFront_.size());
    pos_ -= static_cast<int>(marksFront_.size());
    marksFront_.clear();
  }
  // "Erase whole line": only a character typed first replaces the text; a key that
  // leaves the field or does nothing keeps it, so moving through the fields erases none.
  if (pos_ == 1 && firstKeyReplaces_) {
    for (std::size_t i = 1; i < text_.size(); ++i) text_[i] = ' ';
    firstKeyReplaces_ = false;
  }
  advance_ = true;
}

bool Editor::copyToClipboard() {
  if (editor.lineBlock && editor.lineBlock->copyText) return TEXTTOCLIPBOARD(editor.lineBlock->copyText()) == 1;
  return TEXTTOCLIPBOARD(text_) == 1;
}

void Editor::cut() {
  if (!copyToClipboard()) return;
  markTyped();
  if (editor.lineBlock && editor.lineBlock->clear) {
    editor.lineBlock->clear();
  } else {
    text_.assign(text_.size(), ' ');
    firstKeyReplaces_ = true;
  }
  pos_ = 1;
}

void Editor::paste() {
  std::string source;
  if (editor.pasteContinues) {
    source = std::move(editor.pasteRemainder);
    editor.pasteContinues = false;
  } else if (TEXTFROMCLIPBOARD(source) != 1) {
    return;
  }
  markTyped();
  editor.pasteRemainder.clear();
  const std::string line = pasteLine(takeFirstLine(source));
  editor.pasteRemainder = std::move(source);
  const auto at = static_cast<std::size_t>(pos_ - 1);
  if (at > text_.size()) text_.append(at - text_.size(), ' ');
  if (editor.insertMode) {
    text_.insert(at, line);
    advance_ = true;
  } else {
    text_.replace(at, std::min(line.size(), text_.size() - at), line);
    pos_ = 1;
  }
  firstKeyReplaces_ = false;
  if (editor.lineBlock && !editor.pasteRemainder.empty()) {
    editor.pasteContinues = true;
    editor.pendingPaste = true;
  }
}

void Editor::finishPass() {
  if (static_cast<int>(text_.size()) > maxPlusOne_ - 1) text_.resize(static_cast<std::size_t>(maxPlusOne_ - 1));
  if (editor.editUpperCase || settings.capitalizeMode == 2) text_ = UCASE(text_);

  if (mask_.on) {
    const auto put = [&](int position) {
      if (position >= 1 && position <= length()) text_[static_cast<std::size_t>(position - 1)] = mask_.separator;
    };
    put(mask_.first);
    if (!mask_.iota) put(mask_.second);
    // A separator pushed next to the mask's own (Del pulls the text left onto it) turns
    // into a blank, so that an emptied field is left with the mask's separator alone.
    const std::string doubled(2, mask_.separator);
    for (auto at = text_.find(doubled); at != std::string::npos; at = text_.find(doubled, at)) text_[at] = ' ';
  }

  draw(editor.editHighlight ? colours.editColor : 0);
  if (advance_) {
    ++pos_;
    if (pos_ > maxPlusOne_) {
      pos_ = maxPlusOne_;
      if (editor.editWholeLine && !lastLine_) {
        finish(exitWith(exitcode::NEXT));
        return;
      }
      text_.resize(static_cast<std::size_t>(maxPlusOne_ - 1));
      showOverflow();
      pos_ = maxPlusOne_ - 1;
    }
  }
  width_ = std::max(width_, length());
  if (editor.pasteContinues) {
    con_.sleep(5);
    finish(exitWith(exitcode::NEXT));
  }
}

// A text the program put in place of the field's own, taken while the operator has typed
// nothing there: shown, and the cursor where the field started it.
void Editor::takeUntypedText() {
  if (!editor.untypedText) return;
  std::string text = RTRIM(*editor.untypedText);
  editor.untypedText.reset();
  if (typed_) return;
  if (static_cast<int>(text.size()) > maxPlusOne_ - 1) text.resize(static_cast<std::size_t>(maxPlusOne_ - 1));
  if (text != RTRIM(text_)) {
    text_ = text;
    if (retypeReplaces_) held_ = UCASE(text_);
    pos_ = previousPos_ = startAtEnd_ ? length() + 1 : 1;
    width_ = std::max(width_, length());
    offset_ = 0;
    (void)scrollToCursor();
  }
  // Drawn as the field is drawn while it is edited, also where the text stayed the same
  // and was written over the field meanwhile.
  put(PADRIGHT(text_, static_cast<std::size_t>(width_)), editor.editHighlight ? colours.editColor : 0);
  editor.editorCursorColumn = 0;  // placed again
}

// The text followed by the overflow marker (character 17).
void Editor::showOverflow() {
  // The marker stands in view, after the text's end.
  if (grows_) offset_ = std::max(offset_, length() + 1 - window_);
  put(text_ + '\x11', editor.editHighlight ? colours.editColor : 0);
  overflowShown_ = true;
  if (!editor.cursorFrozen) {
    con_.setCursor(row_, column_);
    editor.editorCursorColumn = column_;
  }
}

void Editor::endField(const KeyAction& a) {
  const std::int32_t base = editor.ActionCode;
  // A report typed in full behind the default takes its place, and the field shows so.
  // A field left scrolled shows its text from the start again.
  const bool scrolled = std::exchange(offset_, 0) > 0;
  if (!held_.empty()) {
    const std::string kept = reportTypedBehind(held_, text_);
    if (kept != text_ && !editor.editHighlight) put(PADRIGHT(kept, text_.size()), 0);
    text_ = kept;
  }
  struct Remember {  // whatever way the field ends, the key (or clicked key) is kept
    FieldEnd end;
    ~Remember() {
      editor.end = end;
      editor.endActionCode = editor.ActionCode;
    }
  } remember{endingOf(a.code != exitcode::STAY ? a.code : mouseKey_, a.form, base - mouseKey_)};
  if (!a.immediate) {
    switch (a.form) {
      case Form::Add: editor.ActionCode = base + a.code; break;
      case Form::Bare:
        editor.returnField = static_cast<std::int16_t>(base);
        editor.ActionCode = a.code;
        break;
      case Form::Set: editor.ActionCode = a.code; break;
    }
    if (a.clearsReturnField) editor.returnField = 0;
    if (editor.editHighlight) {
      if (overflowShown_) put(text_ + ' ', colours.mainColor);
      else put(PADRIGHT(text_, static_cast<std::size_t>(width_)), colours.mainColor);
    } else if (scrolled) {
      put(PADRIGHT(text_, static_cast<std::size_t>(width_)), 0);
    }
    editor.editUpperCase = editor.editDateMask = editor.editTimeMask = editor.editIotaMask = false;
  } else {
    editor.ActionCode = a.code;
  }
}

}  // namespace

std::string reportTypedBehind(const std::string& held, const std::string& text) {
  const std::string heldText = UCASE(RTRIM(held));
  if (heldText.empty() || UCASE(text).rfind(heldText, 0) != 0) return text;
  const std::string typed = text.substr(heldText.size());
  return typedInFull(heldText, typed) ? typed : text;
}

FieldEnd decodeActionCode(std::int32_t code) {
  namespace ex = exitcode;
  // The lowest code of each range and its key, in rising order; a code belongs to the
  // last range that starts at or below it.
  struct Range {
    std::int32_t low;
    int key;
  };
  static constexpr Range ranges[] = {
      {ex::PGUP + 1, ex::PGUP},       {ex::PGDN + 1, ex::PGDN},     {ex::NO_ACTION + 1, ex::NO_ACTION},
      {ex::ALT_Q, ex::ALT_Q},         {ex::ALT_B, ex::ALT_B},       {ex::ALT_M, ex::ALT_M},
      {ex::ALT_P, ex::ALT_P},         {ex::ALT_R, ex::ALT_R},       {ex::ALT_Z, ex::ALT_Z},
      {ex::ALT_D, ex::ALT_D},         {ex::ALT_G, ex::ALT_G},       {ex::ALT_W, ex::ALT_W},
      {ex::ALT_X, ex::ALT_X},         {ex::F12 + 1, ex::F12},       {ex::F11 + 1, ex::F11},
      {ex::fKey(10) + 1, ex::fKey(10)}, {ex::fKey(9) + 1, ex::fKey(9)}, {ex::fKey(8) + 1, ex::fKey(8)},
      {ex::fKey(7) + 1, ex::fKey(7)}, {ex::fKey(6) + 1, ex::fKey(6)}, {ex::fKey(5) + 1, ex::fKey(5)},
      {ex::fKey(4) + 1, ex::fKey(4)}, {ex::fKey(3) + 1, ex::fKey(3)}, {ex::fKey(2) + 1, ex::fKey(2)},
      {ex::fKey(1) + 1, ex::fKey(1)}, {ex::KEYER, ex::KEYER},       {ex::CTRL_A + 1, ex::CTRL_A},
      {ex::CTRL_M + 1, ex::CTRL_M},   {ex::CTRL_H + 1, ex::CTRL_H}, {ex::CTRL_FN + 1, ex::CTRL_FN},
      {ex::CTRL_O + 1, ex::CTRL_O},   {ex::CTRL_P, ex::CTRL_P},     {ex::CTRL_I, ex::CTRL_I},
      {ex::CTRL_J, ex::CTRL_J},       {ex::CTRL_B, ex::CTRL_B},     {ex::CTRL_Q + 1, ex::CTRL_Q},
      {ex::CTRL_G + 1, ex::CTRL_G},   {ex::CTRL_T + 1, ex::CTRL_T}, {ex::CTRL_R + 1, ex::CTRL_R},
      {ex::CTRL_W, ex::UNKNOWN},      {ex::CTRL_W + 1, ex::CTRL_W}, {ex::CTRL_K + 1, ex::CTRL_K},
      {ex::CTRL_F + 1, ex::CTRL_F},   {ex::CTRL_L + 1, ex::CTRL_L}, {ex::CTRL_E + 1, ex::CTRL_E},
      {ex::CTRL_D + 1, ex::CTRL_D},   {ex::REDRAW, ex::REDRAW},     {ex::REDRAW + 1, ex::ESC},
  };
  // Inside the keyer range, the codes the program sets for the logging screen.
  if (code == ex::SPOT_TUNED) return {ex::SPOT_TUNED, 0};
  if (code > ex::AWARD_PANE && code <= ex::AWARD_PANE + 4) return {ex::AWARD_PANE, static_cast<int>(code - ex::AWARD_PANE)};
  int key = ex::STAY;  // a field number (or a code below the first key's)
  for (const Range& r : ranges) {
    if (code < r.low) break;
    key = r.key;
  }
  if (key == ex::UNKNOWN) return {key, static_cast<int>(code)};
  return {key, static_cast<int>(code - key)};
}

std::int32_t encodeActionCode(const FieldEnd& end) {
  return end.key == exitcode::UNKNOWN ? end.field : std::int32_t{end.key} + end.field;
}

FieldEnd fieldEnd() {
  if (editor.end.key != exitcode::STAY && editor.ActionCode == editor.endActionCode) return editor.end;
  return decodeActionCode(editor.ActionCode);
}

LineBlockEdit::LineBlockEdit(LineBlock block) { editor.lineBlock = std::move(block); }

LineBlockEdit::~LineBlockEdit() {
  endPaste();
  editor.lineBlock.reset();
}

void LineBlockEdit::endPaste() {
  editor.pasteContinues = false;
  editor.pendingPaste = false;
  editor.pasteRemainder.clear();
}

void EDITFIELD(int row, int column, std::string& text) {
  Editor editor(row, column, text);
  editor.run();
}


}  // namespace zol::shell
