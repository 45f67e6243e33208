#include "shell/fieldeditor.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "common/basic.h"
#include "common/clipboard.h"
#include "common/console_kit.h"
#include "platform/clipboard/clipboard.h"
#include "shell/tests/editor_fixture.h"

namespace zol::shell {

void PrintTo(const FieldEnd& end, std::ostream* os) { *os << "{key " << end.key << ", field " << end.field << "}"; }

namespace {

using testing::HeadlessScreen;
using Form = KeyAction::Form;

class FieldEditor : public HeadlessScreen {};

struct ExitCase {
  std::string key;
  Form form;
  int code;
};

// Every key that ends a field, as the logging screen receives it.
const std::vector<ExitCase>& exitKeys() {
  static const std::vector<ExitCase> cases = [] {
    std::vector<ExitCase> c = {
        {"Enter", Form::Add, 1},        {"Down", Form::Add, 1},          {"Tab", Form::Add, 1},
        {"Up", Form::Add, -1},          {"Shift+Tab", Form::Add, -1},    {"PgUp", Form::Add, 500},
        {"PgDn", Form::Add, 600},       {"F1", Form::Add, 1900},         {"F2", Form::Add, 1800},
        {"F3", Form::Add, 1700},        {"F4", Form::Add, 1600},         {"F5", Form::Add, 1500},
        {"F6", Form::Add, 1400},        {"F7", Form::Add, 1300},         {"F8", Form::Add, 1200},
        {"F9", Form::Add, 1100},        {"F10", Form::Add, 1000},        {"F11", Form::Add, 900},
        {"F12", Form::Add, 800},        {"Ctrl+S", Form::Add, 1900},     {"Esc", Form::Add, 9000},
        {"Ctrl+A", Form::Add, 7300},    {"Ctrl+M", Form::Add, 7400},     {"Ctrl+H", Form::Add, 7500},
        {"Ctrl+O", Form::Add, 8200},    {"Ctrl+P", Form::Bare, 8210},    {"Ctrl+I", Form::Bare, 8215},
        {"Ctrl+Enter", Form::Bare, 8217}, {"Ctrl+B", Form::Bare, 8218},  {"Ctrl+Q", Form::Add, 8235},
        {"Ctrl+G", Form::Add, 8270},    {"Ctrl+T", Form::Add, 8300},     {"Ctrl+R", Form::Add, 8400},
        {"Ctrl+W", Form::Add, 8435},    {"Ctrl+K", Form::Add, 8500},     {"Ctrl+F", Form::Add, 8550},
        {"Ctrl+L", Form::Add, 8575},    {"Ctrl+E", Form::Add, 8600},     {"Ctrl+D", Form::Add, 8700},
        {"Alt+Q", Form::Bare, 720},     {"Alt+B", Form::Bare, 723},      {"Alt+M", Form::Bare, 724},
        {"Alt+P", Form::Bare, 725},     {"Alt+R", Form::Bare, 727},      {"Alt+Z", Form::Bare, 728},
        {"Alt+D", Form::Bare, 732},     {"Alt+G", Form::Bare, 734},      {"Alt+W", Form::Bare, 744},
        {"Alt+X", Form::Bare, 745},
        // Keys that share a number with another key.
        {"Ctrl+Y", Form::Bare, 725},    {"Alt+=", Form::Add, 1},         {"Alt+T", Form::Add, 8300},
        {"Alt+I", Form::Add, 8435},     {"Alt+]", Form::Add, 9000},
    };
    for (int n = 1; n <= 10; ++n) c.push_back({"Ctrl+F" + std::to_string(n), Form::Set, 8000 + n});
    const char* digits[] = {"Ctrl+1", "Ctrl+2", "Ctrl+3", "Ctrl+4", "Ctrl+5", "Ctrl+6",
                            "Ctrl+7", "Ctrl+8", "Ctrl+9", "Ctrl+0", "Ctrl+-"};
    for (int i = 0; i < 11; ++i) c.push_back({digits[i], Form::Set, 5001 + i});
    return c;
  }();
  return cases;
}

TEST_F(FieldEditor, EveryExitKeyGivesItsActionCodeInEveryField) {
  for (int field = 1; field <= 28; ++field) {
    for (const ExitCase& c : exitKeys()) {
      editor.ActionCode = field;
      script->key(c.key);
      edit("DL1ABC");
      const int expected = c.form == Form::Add ? field + c.code : c.code;
      ASSERT_EQ(editor.ActionCode, expected) << c.key << " in field " << field;
      const int expectedReturn = c.key == "Ctrl+Enter" ? 0 : field;
      ASSERT_EQ(editor.returnField, expectedReturn) << c.key << " in field " << field;
    }
  }
}

// The ending names the key even where its code plus the field is another key's code
// (Ctrl-O in field 17 makes 8217, the code of Ctrl-Enter).
TEST_F(FieldEditor, EveryExitKeyEndsTheFieldWithItsKeyAndField) {
  for (int field = 1; field <= 28; ++field) {
    for (const ExitCase& c : exitKeys()) {
      editor.ActionCode = field;
      script->key(c.key);
      edit("DL1ABC");
      FieldEnd expected{c.code, field};
      if (c.form == Form::Set)
        expected = c.code > exitcode::CTRL_FN ? FieldEnd{exitcode::CTRL_FN, c.code - exitcode::CTRL_FN}
                                               : FieldEnd{exitcode::KEYER, c.code - exitcode::KEYER};
      ASSERT_EQ(fieldEnd(), expected) << c.key << " in field " << field;
    }
  }
}

TEST(ActionCode, DecodesByRangeAndEncodesBack) {
  namespace ex = exitcode;
  const std::pair<std::int32_t, FieldEnd> cases[] = {
      {-1, {ex::STAY, -1}},        {0, {ex::STAY, 0}},           {7, {ex::STAY, 7}},
      {29, {ex::STAY, 29}},        {500, {ex::STAY, 500}},       {520, {ex::PGUP, 20}},
      {601, {ex::PGDN, 1}},        {705, {ex::NO_ACTION, 5}},    {720, {ex::ALT_Q, 0}},
      {726, {ex::ALT_P, 1}},       {760, {ex::ALT_X, 15}},       {805, {ex::F12, 5}},
      {1201, {ex::fKey(8), 1}},    {1900, {ex::fKey(2), 100}},   {2500, {ex::fKey(1), 600}},
      {5000, {ex::KEYER, 0}},      {5011, {ex::KEYER, 11}},      {6001, {ex::SPOT_TUNED, 0}},
      {7002, {ex::AWARD_PANE, 2}}, {7005, {ex::KEYER, 2005}},    {7300, {ex::KEYER, 2300}},
      {7301, {ex::CTRL_A, 1}},     {8003, {ex::ctrlFKey(0), 3}}, {8200, {ex::CTRL_FN, 200}},
      {8209, {ex::CTRL_O, 9}},     {8217, {ex::CTRL_J, 0}},      {8220, {ex::CTRL_B, 2}},
      {8435, {ex::UNKNOWN, 8435}}, {8601, {ex::CTRL_E, 1}},      {9000, {ex::CTRL_D, 300}},
      {9001, {ex::REDRAW, 0}},     {9005, {ex::ESC, 5}},
  };
  for (const auto& [code, end] : cases) {
    EXPECT_EQ(decodeActionCode(code), end) << code;
    EXPECT_EQ(encodeActionCode(end), code) << code;
  }
}

// Once the program has set ActionCode, the field's own ending no longer counts.
TEST_F(FieldEditor, ACodeSetAfterTheFieldIsReadByItsRange) {
  editor.ActionCode = 1;
  script->key("Esc");
  edit("");
  EXPECT_EQ(editor.ActionCode, 9001);
  EXPECT_EQ(fieldEnd(), (FieldEnd{exitcode::ESC, 1}));  // not the redraw request 9001
  editor.ActionCode = 12;
  EXPECT_EQ(fieldEnd(), (FieldEnd{exitcode::STAY, 12}));
  editor.ActionCode = 8217;
  EXPECT_EQ(fieldEnd(), (FieldEnd{exitcode::CTRL_J, 0}));
}

TEST_F(FieldEditor, KeypadKeysAreKeyerKeysOnlyWithTheOptionAndAKeyer) {
  const std::pair<const char*, int> pads[] = {{"KP0", 5000}, {"KP1", 5001}, {"KP5", 5005}, {"KP9", 5009},
                                              {"KP*", 5010}, {"KP+", 5011}, {"KP-", 5013}, {"KP.", 5014},
                                              {"KP/", 5015}};
  settings.NumericKeypad = -1;
  keyer = true;
  for (const auto& [key, code] : pads) {
    editor.ActionCode = 7;
    script->key(key);
    edit("");
    EXPECT_EQ(editor.ActionCode, code) << key;
  }
  // Without a keyer the keypad types.
  keyer = false;
  editor.ActionCode = 7;
  script->key("KP1").key("Enter");
  EXPECT_EQ(edit(""), "1");
  EXPECT_EQ(editor.ActionCode, 8);
}

TEST_F(FieldEditor, KeysThatNeedALoggedQsoAreIgnoredOnAnEmptyLogbook) {
  qsoCount = 0;
  for (const char* key : {"Ctrl+R", "Ctrl+W", "Ctrl+F", "Ctrl+L", "Ctrl+E"}) {
    editor.ActionCode = 3;
    script->key(key).key("Enter");
    edit("");
    EXPECT_EQ(editor.ActionCode, 4) << key;
  }
}

TEST_F(FieldEditor, CtrlMAndCtrlHAreEnterAndBackspaceOffTheLoggingScreen) {
  loop.ScreenState = SCREEN_NOTEPAD_EDIT;
  editor.ActionCode = 2;
  script->key("Ctrl+M");
  edit("x");
  EXPECT_EQ(editor.ActionCode, 3);
  editor.ActionCode = 2;
  script->key("End").key("Ctrl+H").key("Enter");
  EXPECT_EQ(edit("AB"), "A ");
}

TEST_F(FieldEditor, AltWithAMenuLetterAsksForTheMenuUnlessALoggedQsoIsEdited) {
  for (const char* key : {"Alt+F", "Alt+E", "Alt+O", "Alt+V", "Alt+C", "Alt+A", "Alt+S", "Alt+H"}) {
    loop.menuRequest = 0;
    editor.ActionCode = 4;
    script->key(key);
    edit("x");
    EXPECT_NE(loop.menuRequest, 0) << key;
    EXPECT_EQ(editor.ActionCode, 4) << key;
  }
  // Editing a logged QSO: Alt-E and Alt-O fall through to the keys of their numbers.
  qsoEdit.editByNumber = -1;
  loop.menuRequest = 0;
  editor.ActionCode = 4;
  script->key("Alt+E");
  edit("x");
  EXPECT_EQ(editor.ActionCode, 4 + 8400);
  editor.ActionCode = 4;
  script->key("Alt+O").key("Enter");
  EXPECT_EQ(edit("DL1ABC"), "      ");  // cut
  EXPECT_EQ(loop.menuRequest, 0);
}

TEST_F(FieldEditor, ContestModeLeavesOnOtherAltKeys) {
  loop.contestMode = -1;
  editor.ActionCode = 6;
  script->key("Alt+Q");
  edit("x");
  EXPECT_EQ(editor.ActionCode, 6);
  script->key("Alt+1");
  edit("x");
  EXPECT_EQ(editor.ActionCode, 5001);
  // A logged QSO edited in a contest: the menu letters that open no menu act by number.
  qsoEdit.editByNumber = -1;
  editor.ActionCode = 6;
  script->key("Alt+E");
  edit("x");
  EXPECT_EQ(editor.ActionCode, 6 + 8400);
  editor.ActionCode = 6;
  script->key("Alt+O").key("Enter");
  EXPECT_EQ(edit("DL1ABC"), "      ");  // cut
}

TEST_F(FieldEditor, InsertAndOverwrite) {
  editor.ActionCode = 1;
  script->keys("X").key("Enter");
  EXPECT_EQ(edit("DL1ABC"), "XL1ABC");
  script->key("Ins").keys("X").key("Enter");
  EXPECT_EQ(edit("DL1ABC      "), "XDL1ABC");
  EXPECT_TRUE(editor.insertMode);  // kept for the next field
  script->key("End").keys("/P").key("Enter");
  EXPECT_EQ(edit("DL1ABC      "), "DL1ABC/P");
  script->key("Ins").key("Right").key("Right").keys("Z").key("Enter");
  EXPECT_EQ(edit("DL1ABC"), "DLZABC");
}

TEST_F(FieldEditor, FirstKeyReplacesTheWholeLineWhenEraseWholeLineIsOn) {
  settings.keyboardAction = -1;
  script->keys("K").key("Enter");
  EXPECT_EQ(edit("DL1ABC"), "K     ");
  script->key("Home").keys("K").key("Enter");
  EXPECT_EQ(edit("DL1ABC"), "KL1ABC");
  script->key("Right").key("Left").keys("K").key("Enter");
  EXPECT_EQ(edit("DL1ABC"), "KL1ABC");
  // Insert as the first key forces overwrite mode and keeps the text.
  editor.insertMode = true;
  script->key("Ins").keys("K").key("Enter");
  EXPECT_EQ(edit("DL1ABC"), "KL1ABC");
  EXPECT_FALSE(editor.insertMode);
  // Leaving the field at once keeps the text.
  script->key("Enter");
  EXPECT_EQ(edit("DL1ABC"), "DL1ABC");
  // A negative column starts after the text without the rule.
  script->keys("X").key("Enter");
  std::string text = "DL1ABC  ";
  EDITFIELD(5, -10, text);
  EXPECT_EQ(text, "DL1ABCX");
}

TEST_F(FieldEditor, TypingPastTheFieldShowsTheOverflowMarker) {
  editor.editHighlight = true;
  script->keys("DL1ABCDEFGHIJ");
  script->then([&] {
    EXPECT_EQ(shown(5, 10, 13), "DL1ABCDEFGHI\x11");
    EXPECT_EQ(con->shownAttr(5, 10), colours.editColor);
  });
  script->key("Enter");
  EXPECT_EQ(edit(std::string(12, ' ')), "DL1ABCDEFGHI");
  EXPECT_EQ(shown(5, 10, 13), "DL1ABCDEFGHI ");
  EXPECT_EQ(con->shownAttr(5, 10), colours.mainColor);

  // Inserting into a full field keeps the field as it is and shows the marker.
  editor.insertMode = true;
  script->key("Home").keys("X");
  script->then([&] { EXPECT_EQ(shown(5, 10, 7), "DL1ABC\x11"); });
  script->key("Enter");
  EXPECT_EQ(edit("DL1ABC"), "DL1ABC");
  script->key("Home").keys("X").key("Enter");
  EXPECT_EQ(edit("DL1AB "), "XDL1AB");
  editor.insertMode = false;

  // An empty text takes up to 79 characters; so does a longer one.
  script->keys(std::string(85, 'a')).key("Enter");
  EXPECT_EQ(edit(""), std::string(79, 'a'));
  script->key("End").keys("bb").key("Enter");
  EXPECT_EQ(edit(std::string(100, 'a')), std::string(78, 'a') + "b");
}

// A highlighted field whose text grows past the width it came with (an empty command
// line, a whole-line field) shows each character as it is typed, the last of a burst too.
TEST_F(FieldEditor, AHighlightedFieldShowsATextThatGrowsPastItsWidth) {
  struct Case {
    const char* what;
    bool wholeLine;
    std::string before, keys, shown;
  };
  const Case cases[] = {
      {"empty field", false, "", "WXYZ", "WXYZ "},
      {"whole line after End", true, "AB", "\x01" "CDE", "ABCDE "},
  };
  editor.editHighlight = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    editor.editWholeLine = c.wholeLine;
    con->write(5, 10, std::string(20, ' '));
    std::string during;
    for (const char ch : c.keys) {
      if (ch == '\x01') script->key("End");
      else script->keys(std::string(1, ch));
    }
    script->then([&] { during = shown(5, 10, static_cast<int>(c.shown.size())); });
    script->key("Esc");
    (void)edit(c.before);
    EXPECT_EQ(during, c.shown);
  }
}

// A field that can grow (one that came empty, a whole line) shows its text within its
// columns, which end before the last one: on a screen as wide as the console that is the
// frame's edge (the data terminal's command line has the 68 columns 12 to 79). A longer
// text scrolls, the cursor's place in view whether typed, pasted or moved to; a field
// that is left shows its start again. Nothing is lost: the text comes back whole.
TEST_F(FieldEditor, AGrowingFieldScrollsWithinItsColumnsAndKeepsOffTheFramesEdge) {
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  const std::string command = (letters + letters).substr(0, 76);
  struct Case {
    const char* what;
    int column;
    bool highlight, wholeLine, paste;
    std::string before, typed;
  };
  const Case cases[] = {
      {"the command line, typed", 12, true, false, false, "", command},
      {"the command line, pasted, then End", 12, true, false, true, "", command},
      {"a field further right, not highlighted", 50, false, false, false, "", command.substr(0, 40)},
      {"a whole line with a text, typed after it", 30, true, true, false, "NOTE", " " + command.substr(0, 60)},
      {"typed one past the most it takes", 12, true, false, false, "", (letters + letters).substr(0, 80)},
  };
  const int row = 29;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int window = 79 - c.column + 1;
    editor.editHighlight = c.highlight;
    editor.editWholeLine = c.wholeLine;
    con->write(row, 1, "\xBA" + std::string(78, ' ') + "\xBA");
    const std::string whole = (c.before + c.typed).substr(0, 79);
    const bool full = (c.before + c.typed).size() > 79;
    std::string atEnd, atStart;
    int endColumn = 0, startColumn = 0;
    if (!c.before.empty()) script->key("End");
    if (c.paste) {
      ASSERT_EQ(TEXTTOCLIPBOARD(c.typed), 1);
      script->key("Ctrl+V").key("End");
    } else {
      script->keys(c.typed);
    }
    script->then([&] {
      atEnd = con->shownRow(row);
      endColumn = con->cursor().col;
    });
    script->key("Home").then([&] {
      atStart = con->shownRow(row);
      startColumn = con->cursor().col;
    });
    script->key("Enter");
    EXPECT_EQ(edit(c.before, row, c.column), whole);
    // At the end: the text's last characters, then the cursor's place (or the marker of a
    // full field) in the last of the columns.
    const std::string end = full ? RIGHT(whole, window - 1) + "\x11" : RIGHT(whole, window - 1) + " ";
    EXPECT_EQ(atEnd.substr(static_cast<std::size_t>(c.column - 1), static_cast<std::size_t>(window)), end);
    EXPECT_EQ(endColumn, full ? 78 : 79);  // on the last character kept, or after the text
    EXPECT_EQ(atStart.substr(static_cast<std::size_t>(c.column - 1), static_cast<std::size_t>(window)),
              whole.substr(0, static_cast<std::size_t>(window)));
    EXPECT_EQ(startColumn, c.column);
    const std::string left = con->shownRow(row);
    EXPECT_EQ(left.substr(static_cast<std::size_t>(c.column - 1), static_cast<std::size_t>(window)),
              whole.substr(0, static_cast<std::size_t>(window)));
    for (const std::string& shownRow : {atEnd, atStart, left}) {
      EXPECT_EQ(shownRow.front(), '\xBA');
      EXPECT_EQ(shownRow.back(), '\xBA');
    }
  }
}

// Typing past the end of a whole-line field (a notepad line) goes on in the next line,
// the character that found no room in the first: none is lost, also after End.
TEST_F(FieldEditor, AWholeLineFieldEndsWhenTypingPassesItsEnd) {
  struct Case {
    const char* what;
    std::string before, keys, first, next;
  };
  const Case cases[] = {
      {"typed to the end", "", std::string(80, 'n') + "x", std::string(79, 'n'), "nx"},
      {"typed after End", std::string(79, 'o'), "\x01yz", std::string(79, 'o'), "yz"},
  };
  editor.editWholeLine = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    editor.ActionCode = 3;
    for (const char ch : c.keys) {
      if (ch == '\x01') script->key("End");
      else script->keys(std::string(1, ch));
    }
    script->key("Enter");
    EXPECT_EQ(edit(c.before), c.first);
    EXPECT_EQ(editor.ActionCode, 4);
    editor.ActionCode = 4;
    EXPECT_EQ(edit(""), c.next);
    EXPECT_EQ(editor.ActionCode, 5);
  }
}

struct MaskCase {
  const char* name;
  bool date, time, iota;
  const char* format;
  const char* before;
  const char* keys;
  const char* after;
};

TEST_F(FieldEditor, DateTimeAndIotaMasks) {
  const MaskCase cases[] = {
      {"date overwrite", true, false, false, "dd-mm-yyyy", "14-12-2026", "01012027", "01-01-2027"},
      {"date typed with separators", true, false, false, "dd-mm-yyyy", "14-12-2026", "02/03.2027", "02-03-2027"},
      {"date from empty", true, false, false, "dd-mm-yyyy", "", "24122026", "24-12-2026"},
      {"date with month name", true, false, false, "dd-mmm-yy", "14-DEC-26", "01JAN27", "01-JAN-27"},
      {"year first", true, false, false, "yyyy-mm-dd", "2026-12-14", "20270102", "2027-01-02"},
      {"format without dashes", true, false, false, "dd/mm/yyyy", "14/12/2026", "01/01", "01/01/2026"},
      {"time keeps the seconds at zero", false, true, false, "", "12:34:56", "1345", "13:45:00"},
      {"time typed with colon", false, true, false, "", "12:34:56", "09:15", "09:15:00"},
      {"time from empty", false, true, false, "", "", "2359", "23:59:00"},
      {"iota typed without dash", false, false, true, "", "", "EU123", "EU-123"},
      {"iota typed with dash", false, false, true, "", "", "EU-123", "EU-123"},
      {"iota typed with a blank", false, false, true, "", "", "EU 005", "EU-005"},
      {"iota typed with a slash", false, false, true, "", "", "EU/005", "EU-005"},
      {"iota typed with a point", false, false, true, "", "", "EU.005", "EU-005"},
      {"iota overtyped with a blank", false, false, true, "", "OC-123", "EU 005", "EU-005"},
  };
  for (const MaskCase& c : cases) {
    editor.editDateMask = c.date;
    editor.editTimeMask = c.time;
    editor.editIotaMask = c.iota;
    settings.DateFormatName = c.format;
    script->keys(c.keys).key("Enter");
    EXPECT_EQ(RTRIM(edit(c.before)), c.after) << c.name;
    EXPECT_FALSE(editor.editDateMask || editor.editTimeMask || editor.editIotaMask) << c.name;
  }
  // The cursor steps over the separators in both directions.
  editor.editTimeMask = true;
  script->key("Right").key("Right").keys("7").key("Left").key("Left").keys("0").key("Enter");
  EXPECT_EQ(edit("12:34:56"), "10:74:56");
  // Del over an IOTA reference leaves no separator standing beside another: a field
  // emptied that way holds the separator alone, which the logging screen takes for blank.
  const std::pair<int, const char*> iotaDeletes[] = {{1, "U -05"}, {2, "  -5"}, {6, "  -"}};
  for (const auto& [count, after] : iotaDeletes) {
    editor.editIotaMask = true;
    for (int i = 0; i < count; ++i) script->key("Del");
    script->key("Enter");
    EXPECT_EQ(RTRIM(edit("EU-005")), after) << count << " x Del";
  }
  // Del in a date or time field leaves it as it was and asks to be entered again.
  editor.editTimeMask = true;
  editor.ActionCode = 19;
  script->key("Del");
  EXPECT_EQ(edit("12:34:56"), "12:34:56");
  EXPECT_EQ(editor.ActionCode, 19);
}

TEST_F(FieldEditor, Capitalisation) {
  const std::pair<int, const char*> modes[] = {{0, "john smith"}, {1, "John Smith"}, {2, "JOHN SMITH"}, {3, "John smith"}};
  for (const auto& [mode, expected] : modes) {
    settings.capitalizeMode = static_cast<std::int16_t>(mode);
    script->keys("john smith").key("Enter");
    EXPECT_EQ(edit(""), expected) << mode;
  }
  settings.capitalizeMode = 0;
  editor.editUpperCase = true;
  script->keys("dl1abc").key("Enter");
  EXPECT_EQ(edit(""), "DL1ABC");
  EXPECT_FALSE(editor.editUpperCase);
}

TEST_F(FieldEditor, LeftAndBackspaceAtTheStartLeaveTheField) {
  for (const char* key : {"Left", "Backspace"}) {
    editor.ActionCode = 9;
    script->key(key);
    EXPECT_EQ(edit("599"), "599");
    EXPECT_EQ(editor.ActionCode, 9) << key;
  }
  script->key("End").key("Backspace").key("Home").key("Del").key("Enter");
  EXPECT_EQ(edit("5991"), "99  ");
}

// Whether the operator typed in the field: a character (also one that leaves the text as
// it was), a deletion, a cut or a paste; moving through the text types nothing.
TEST_F(FieldEditor, TheFieldTellsWhetherTheOperatorTypedInIt) {
  ASSERT_EQ(TEXTTOCLIPBOARD("57"), 1);
  struct Case { std::vector<const char*> keys; bool typed; const char* text; };
  const std::vector<Case> cases = {
      {{}, false, "599"},
      {{"Right", "End", "Home", "Left"}, false, "599"},  // Left at the start ends the field
      {{"5"}, true, "599"},
      {{"End", "Backspace"}, true, "59 "},
      {{"Del"}, true, "99 "},
      {{"Ctrl+V"}, true, "579"},
      {{"Shift+Del"}, true, "   "},
  };
  for (const Case& c : cases) {
    for (const char* key : c.keys) script->key(key);
    if (c.keys.empty() || std::string(c.keys.back()) != "Left") script->key("Enter");
    EXPECT_EQ(edit("599"), c.text) << c.keys.size();
    EXPECT_EQ(editor.fieldTyped, c.typed) << c.text;
    EXPECT_EQ(editor.fieldDepth, 0);
  }
}

// A text the program puts in place of the field's own while the operator has typed
// nothing there (the default report of the rig's new mode) is shown, highlighted as the
// field is, and is what the field gives back; once something is typed it is dropped.
TEST_F(FieldEditor, ATextPutInPlaceOfAnUntouchedFieldIsShownAndGivenBack) {
  editor.editHighlight = true;
  struct Case { const char* before; const char* after; const char* text; };  // typed before, after it came
  const Case cases[] = {{"", "", "59"}, {"", "7", "79"}, {"5", "", "599"}, {"", "Right", "59"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.before) + "|" + c.after);
    std::string shownThen;
    int depthThen = 0;
    script->keys(c.before);
    script->then([&] {
      depthThen = editor.fieldDepth;
      editor.untypedText = "59";
    });
    script->then([&] { shownThen = shown(5, 10, 3); });
    if (std::string(c.after) == "Right") script->key("Right");
    else script->keys(c.after);
    script->key("Enter");
    EXPECT_EQ(RTRIM(edit("599")), c.text);
    EXPECT_EQ(depthThen, 1);
    EXPECT_EQ(shownThen, *c.before ? "599" : "59 ");
    EXPECT_FALSE(editor.untypedText);
  }
  // Drawn as the edited field is drawn.
  script->then([&] { editor.untypedText = "59"; }).then([&] { EXPECT_EQ(con->shownAttr(5, 10), colours.editColor); });
  script->key("Enter");
  edit("599");
}

TEST(ReportTypedBehind, AWholeReportTakesTheDefaultsPlaceAndAPartCompletesIt) {
  struct Case { const char* held; const char* text; const char* kept; };
  const Case cases[] = {
      {"599", "599579 KW", "579 KW"},  // its parts apart
      {"599", "599599 KW", "599 KW"},  // the default again at its start
      {"599", "599599", "599"},
      {"599", "599 KW", "599 KW"},     // after a blank: completed
      {"599", "599KW", "599KW"},       // one part
      {"599", "599123", "599123"},
      {"599", "599", "599"},
      {"599 CT", "599 CT579 CT", "579 CT"},
      {"5NN", "5nn5nn 100", "5nn 100"},  // upper and lower case alike
      {"599", "579 KW", "579 KW"},     // the default edited first: as it stands
      {"", "579 KW", "579 KW"},
      {"599", "599579 KW  ", "579 KW  "},
  };
  for (const Case& c : cases) EXPECT_EQ(reportTypedBehind(c.held, c.text), c.kept) << c.held << " / " << c.text;
}

TEST_F(FieldEditor, PasteTakesTheFirstLineWhateverTheLineEndsAndBlanksControls) {
  struct Case {
    const char* clip;
    const char* pasted;
    const char* rest;
  };
  const Case cases[] = {
      {"DL1ABC\nK1XYZ", "DL1ABC", "K1XYZ"},
      {"DL1ABC\r\nK1XYZ\r\n", "DL1ABC", "K1XYZ\n"},  // the clipboard holds line feeds
      {"DL1ABC\rK1XYZ", "DL1ABC", "K1XYZ"},
      {"JOHN\tSMITH\x01", "JOHN SMITH ", ""},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(TEXTTOCLIPBOARD(c.clip), 1);
    script->key("Ctrl+V").key("Enter");
    EXPECT_EQ(edit(""), c.pasted) << c.clip;
    EXPECT_EQ(editor.pasteRemainder, std::string(c.rest)) << c.clip;
    EXPECT_FALSE(editor.pasteContinues);
  }
  // Overwrite replaces as many characters and puts the cursor first; insert moves it on.
  TEXTTOCLIPBOARD("XY");
  script->key("Shift+Ins").keys("Z").key("Enter");
  EXPECT_EQ(edit("ABCDE"), "ZYCDE");
  editor.insertMode = true;
  script->key("Right").key("Shift+Ins").keys("Z").key("Enter");
  EXPECT_EQ(edit("ABCDE     "), "AXZYBCDE");
  // An empty clipboard leaves the field alone.
  clipboard::reset();
  script->key("Ctrl+V").key("Enter");
  EXPECT_EQ(edit("ABC"), "ABC");
}

TEST_F(FieldEditor, APasteOfSeveralLinesGoesOnInTheNextFieldsOfABlock) {
  editor.lineBlock = LineBlock{};
  TEXTTOCLIPBOARD("line one\nline two\nline three");
  std::vector<std::string> lines(4);
  editor.ActionCode = 1;
  script->key("Ctrl+V");
  EDITFIELD(29, 1, lines[0]);
  EXPECT_EQ(editor.ActionCode, 2);
  EXPECT_TRUE(editor.pendingPaste);
  EDITFIELD(30, 1, lines[1]);
  EXPECT_EQ(editor.ActionCode, 3);
  // The last line stays in its field and editing goes on there.
  script->keys("!").key("Enter");
  EDITFIELD(31, 1, lines[2]);
  EXPECT_EQ(lines[0], "line one");
  EXPECT_EQ(lines[1], "line two");
  EXPECT_EQ(lines[2], "!ine three");
  EXPECT_FALSE(editor.pasteContinues);
  EXPECT_FALSE(editor.pendingPaste);
  EXPECT_EQ(editor.ActionCode, 4);
}

TEST_F(FieldEditor, CopyAndCut) {
  script->key("Ctrl+C").key("Enter");
  EXPECT_EQ(edit("DL1ABC"), "DL1ABC");
  std::string clip;
  TEXTFROMCLIPBOARD(clip);
  EXPECT_EQ(clip, "DL1ABC");

  script->key("Shift+Del").keys("K1").key("Enter");
  EXPECT_EQ(edit("W1AW"), "K1  ");
  TEXTFROMCLIPBOARD(clip);
  EXPECT_EQ(clip, "W1AW");

  // The Edit menu's requests act before the first key.
  editor.pendingCopy = true;
  script->key("Enter");
  edit("G4XYZ");
  TEXTFROMCLIPBOARD(clip);
  EXPECT_EQ(clip, "G4XYZ");
  EXPECT_FALSE(editor.pendingCopy);

  // In a block the whole block is copied and cleared.
  bool cleared = false;
  editor.lineBlock = LineBlock{[] { return std::string("one\r\ntwo\r\n"); }, [&] { cleared = true; }, false};
  script->key("Ctrl+X").key("Enter");
  edit("one");
  TEXTFROMCLIPBOARD(clip);
  EXPECT_EQ(clip, "one\ntwo\n");
  EXPECT_TRUE(cleared);
}

TEST_F(FieldEditor, APressReturnsAtOnceAndTheReleaseIsReadInTheNextCall) {
  editor.ActionCode = 1;
  script->mouse({8, 10, console::MouseAction::Press, console::BUTTON_LEFT, 0});
  edit("x");
  EXPECT_TRUE(editor.mouseButtonDown);
  EXPECT_EQ(editor.ActionCode, 1);
  script->mouse({8, 10, console::MouseAction::Release, console::BUTTON_LEFT, 0});
  edit("x");
  EXPECT_FALSE(editor.mouseButtonDown);
  EXPECT_EQ(editor.ActionCode, 5);  // row 8, column 10: the CITY field
}

TEST_F(FieldEditor, ThePointerOnTheMenuBarAsksForTheMenu) {
  defineMenuBar();
  drawMenuBar();
  editor.ActionCode = 4;
  script->mouse({1, 3, console::MouseAction::Move, console::BUTTON_NONE, 0});
  edit("x");
  EXPECT_EQ(loop.ScreenState, SCREEN_MENU);
  EXPECT_NE(loop.menuRequest, 0);
  EXPECT_EQ(editor.ActionCode, 4);
}

TEST_F(FieldEditor, ARightClickOnAQslFieldOffersTheQslLetters) {
  editor.ActionCode = 13;
  script->mouse({18, 12, console::MouseAction::Release, console::BUTTON_RIGHT, 0}).keys("B").key("Enter");
  EXPECT_EQ(edit("P"), "B");
  EXPECT_EQ(editor.returnField, 0);
  EXPECT_EQ(editor.ActionCode, 14);
}

TEST_F(FieldEditor, ARightClickElsewhereOpensTheLoggingPopup) {
  editor.ActionCode = 3;
  script->mouse({5, 15, console::MouseAction::Release, console::BUTTON_RIGHT, 0}).key("Enter");  // the first item: Save QSO
  edit("599");
  EXPECT_EQ(editor.ActionCode, 1903);
}

}  // namespace
}  // namespace zol::shell
