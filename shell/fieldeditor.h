// The one-line field editor that every screen uses, and the ActionCodes with which a
// field ends.
//
// The caller sets ActionCode to its base value (on the logging screen the field number)
// and calls EDITFIELD; the editor keeps how the field ended as a FieldEnd (fieldEnd(),
// shell/fieldend.h) and, for the callers that keep the integer, the key that ends the
// field adds its exit code to ActionCode, sets it to a bare code (returnField then holds
// the base), or sets it outright:
//
//   Enter, Down, Tab 1     Up, Shift-Tab -1     PgUp 500   PgDn 600
//   F1..F10 1900..1000     F11 900  F12 800     Ctrl-S 1900 (as F1)     Esc 9000
//   Ctrl-A 7300  Ctrl-M 7400  Ctrl-H 7500 (logging screen)              Ctrl-O 8200
//   Ctrl-Q 8235  Ctrl-G 8270  Ctrl-T 8300  Ctrl-R 8400  Ctrl-W 8435  Ctrl-K 8500
//   Ctrl-F 8550  Ctrl-L 8575  Ctrl-E 8600  Ctrl-D 8700 (R, W, F, L, E need a QSO in the log)
//   bare: Ctrl-P 8210  Ctrl-I 8215  Ctrl-J 8217 (returnField 0)  Ctrl-B 8218
//         Alt-Q 720  Alt-B 723  Alt-M 724  Alt-P 725 (and Ctrl-Y)  Alt-R 727  Alt-Z 728
//         Alt-D 732  Alt-G 734  Alt-W 744  Alt-X 745
//   set:  Ctrl-F1..F10 8001..8010   Ctrl-1..9, 0, "-" 5001..5011
//         keypad keys as keyer keys 5000..5015 (keypad 0-9, * + separator - . /)
// Keys are matched by number, so Ctrl-Y acts as Alt-P and Alt-=, Alt-T, Alt-U, Alt-I,
// Alt-], Alt-E, Alt-O act as Enter, Ctrl-T, Ctrl-V, Ctrl-W, Esc, Ctrl-R, Ctrl-X.
#pragma once

#include <cstdint>
#include <string>

#include "platform/console/keys.h"
#include "shell/fieldend.h"
#include "shell/state.h"

namespace zol::shell {

// What the editor knows about its surroundings when it decides what a key does.
struct KeyContext {
  bool loggingScreen = true;     // ScreenState is the logging screen
  bool logbookHasQsos = true;
  bool keypadKeyer = false;      // "Numeric Keypad" ON and a keyer active for the station
  bool menuKeysOpenMenu = true;  // no logged QSO is being edited
  bool contestMode = false;
};

// What a key does in the field editor.
struct KeyAction {
  enum class Kind {
    Ignore,
    Character,   // `ch` is typed
    Home, End, Left, Right, Backspace, Delete, Insert,
    Copy, Cut, Paste,
    Exit,        // the field ends with `code` in the form `form`
    Menu,        // the pull-down menu is asked for; the editor returns at once
    Leave,       // the editor returns at once, ActionCode unchanged
  };
  enum class Form {
    Add,   // ActionCode += code
    Bare,  // returnField = base, ActionCode = code
    Set,   // ActionCode = code
  };
  Kind kind = Kind::Ignore;
  unsigned char ch = 0;
  Form form = Form::Add;
  int code = 0;
  bool clearsReturnField = false;  // Ctrl-J
  bool immediate = false;          // returns without the normal end of a field (keypad keyer keys)
  bool operator==(const KeyAction&) const = default;
};


// The meaning of one key. Masks are not looked at here (the editor drops the separator
// characters of date and time masks before it asks).
KeyAction classifyKey(const console::KeyEvent& key, const KeyContext& context);

// Edits `text` in place at (row, column) of the console until a key or click ends the
// field; see the table above for ActionCode. A column below 1 starts with the cursor after
// the text at column |column| (and without the first-key-replaces rule). On return the
// text is the edited text (right-trimmed when the field started).
void EDITFIELD(int row, int column, std::string& text);

// While it lives, the first key typed in a field replaces the whole text, whatever the
// keyboard setting: a number, a code or a memory typed over part of the one shown
// ("7025" over "14.250", "0" over "360", "CW" over "SSB") would leave its tail behind.
class FirstKeyReplaces {
 public:
  FirstKeyReplaces() : saved_(settings.keyboardAction) { settings.keyboardAction = -1; }
  ~FirstKeyReplaces() { settings.keyboardAction = saved_; }
  FirstKeyReplaces(const FirstKeyReplaces&) = delete;
  FirstKeyReplaces& operator=(const FirstKeyReplaces&) = delete;

 private:
  std::int16_t saved_;
};

// What a report field keeps of `text`, typed behind the field's default `held` with the
// cursor starting after it: a whole report typed straight behind the default, one that
// begins with the default again or whose parts stand apart ("579 KW" behind "599"), takes
// its place; anything else completes it (" KW" or "KW" gives "599 KW" or "599KW"). Upper
// and lower case count alike.
std::string reportTypedBehind(const std::string& held, const std::string& text);

// While it lives, the fields edited are the lines of one block (a note, a label's
// address): Copy and Cut take the whole block, and a paste of several lines goes on in
// the field of the next line. The block's caller edits its lines one after the other and
// calls endPaste() when a paste would go past its last line.
class LineBlockEdit {
 public:
  explicit LineBlockEdit(LineBlock block);
  ~LineBlockEdit();
  LineBlockEdit(const LineBlockEdit&) = delete;
  LineBlockEdit& operator=(const LineBlockEdit&) = delete;
  // What a paste still holds is dropped: the block has no line left for it.
  static void endPaste();
};

}  // namespace zol::shell
