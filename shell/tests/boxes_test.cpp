// The boxes, key readers and text helpers, and the colour scheme, on the headless console.
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/prompt.h"
#include "common/console_kit.h"
#include "common/ini.h"
#include "common/screen.h"
#include "platform/console/headless.h"
#include "shell/boxes.h"
#include "shell/colours.h"
#include "shell/links.h"
#include "shell/state.h"
#include "shell/tests/editor_fixture.h"

namespace stdfs = std::filesystem;
using namespace zol;
using namespace zol::shell;
using zol::console::HeadlessBackend;

namespace {

// Runs each test on the fixture's headless screen with date format 7 (dd-mm-yyyy, as the dates
// below show), the numeric keypad off and an empty logbook.
class Boxes : public shell::testing::HeadlessScreen {
 protected:
  void SetUp() override {
    HeadlessScreen::SetUp();
    settings.DateFormatCode = 7;
    settings.NumericKeypad = 0;
    qsoCount = 0;
  }
  // Scans all 36 shown rows, so a text is found wherever a box placed it.
  bool screenHas(const std::string& text) {
    for (int r = 1; r <= 36; ++r)
      if (con->shownRow(r).find(text) != std::string::npos) return true;
    return false;
  }
  // The logbook of QSOs dated 2024-01-05 ... for the date range.
  void logbookOf(int count) {
    qsoCount = count;
    links.qsoDate = [](std::int32_t n) { return n == 1 ? std::string("20240105") : std::string("20241231"); };
  }
};

}  // namespace

// A message box holds no tick off of its own (the tick goes on under it); a hold-off set
// before it lasts while it waits and ends with it.
TEST_F(Boxes, MessageBoxesLeaveTheTickGoingAndEndAHoldOff) {
  // Starting at -1 makes a script step that never ran fail the comparison with 0.
  std::int64_t during = -1;
  script->then([&] { during = loop.tickHoldOff; }).keys("\r");
  EXPECT_EQ(prompt::message("Dupe/QSL checking is now ON.", 0, " Dupe/QSL checking"), mb::IDOK);
  EXPECT_EQ(during, 0);
  // A hold-off set before the box is still 1234 while it waits and is 0 once the box returns.
  loop.tickHoldOff = 1234;
  script->then([&] { during = loop.tickHoldOff; }).keys("\r");
  EXPECT_EQ(prompt::message("Dupe/QSL checking is now OFF.", 0, " Dupe/QSL checking"), mb::IDOK);
  EXPECT_EQ(during, 1234);
  EXPECT_EQ(loop.tickHoldOff, 0);

  // With a splash box up, the error box must replace it: the check wants the error title shown and
  // "Working" gone.
  SplashBoxShow(0, 1, 32766, 32766, "Working", "", "", 2, 0);
  bool errorShown = false;
  script->then([&] { errorShown = screenHas("Win-ZOL* ERROR!") && !screenHas("Working"); }).keys("\r");
  prompt::error("Unable to open the file.");
  EXPECT_TRUE(errorShown);
  EXPECT_EQ(loop.tickHoldOff, 0);

  bool paused = false;
  loop.fullScreenMenu = 0;
  // After five idle polls PAUSEBOX must have taken the screen (fullScreenMenu set) and hidden the
  // cursor; both are restored when it returns.
  script->pause(5).then([&] { paused = loop.fullScreenMenu != 0 && !con->cursor().visible; }).keys("\r");
  PAUSEBOX();
  EXPECT_TRUE(paused);
  EXPECT_EQ(loop.fullScreenMenu, 0);
  EXPECT_TRUE(con->cursor().visible);
}

TEST_F(Boxes, DateRangeConvertsAndRemembersWhatWasTyped) {
  logbookOf(40);
  // Both answers are 11-character buffers; a date comes back as yyyymmdd padded with three blanks.
  std::string start(11, ' '), end(11, ' ');
  bool proposed = false;
  script->then([&] {
    proposed = screenHas("STARTING DATE (first QSO in log: 05-01-2024) :") && screenHas("05-01-2024") &&
               screenHas("31-12-2024") && screenHas("Range of QSO DATES (DD-MM-YYYY)");
  });
  // Tab moves to the end field and Enter accepts, so "1-2-2024" in dd-mm-yyyy becomes "20240201
  // ".
  script->keys("1-2-2024\t3-4-2024\r");
  ASKDATERANGE(start, end);
  EXPECT_TRUE(proposed);
  EXPECT_EQ(start, "20240201   ");
  EXPECT_EQ(end, "20240403   ");
  EXPECT_EQ(loop.cancelFlag, 0);

  // The second time the dates typed the first time are proposed.
  bool remembered = false;
  // The display text typed last time is proposed again as it stood, so Enter alone gives the same
  // dates.
  script->then([&] { remembered = screenHas("1-2-2024") && screenHas("3-4-2024"); }).keys("\r");
  ASKDATERANGE(start, end);
  EXPECT_TRUE(remembered);
  EXPECT_EQ(start, "20240201   ");

  // An erased first field gives the logbook's first and last dates.
  script->key("Home").key("Del").key("Del").key("Del").key("Del").key("Del").key("Del").key("Del").key("Del").keys("\r");
  ASKDATERANGE(start, end);
  EXPECT_EQ(start, "20240105   ");
  EXPECT_EQ(end, "20241231   ");

  // A date that cannot be read is reported and asked again; Esc cancels.
  bool reported = false;
  // 31-2-2024 is refused with a report, Enter closes the report, and Esc on the asked-again box
  // sets cancelFlag to -1 and leaves the dates unchanged.
  script->keys("31-2-2024\r").then([&] { reported = screenHas("is not a date"); }).keys("\r").keys("\x1b");
  ASKDATERANGE(start, end);
  EXPECT_TRUE(reported);
  EXPECT_EQ(loop.cancelFlag, -1);
  EXPECT_EQ(start, "20240105   ");
}

TEST_F(Boxes, QsoRangeIsClampedToTheLogbook) {
  qsoCount = 50;
  struct Case {
    const char* typed;
    std::int32_t start, end;
  };
  // Worked cases: 0 and 999 clamp to 1 and 50; 40 and 10 are swapped; 2.6 rounds to 3; the 13
  // digits are cut to 1234567890 and clamped to 50.
  const Case cases[] = {
      {"3\t7\r", 3, 7},          // typing replaces the proposed numbers
      {"0\t999\r", 1, 50},       // outside the logbook
      {"40\t10\r", 10, 40},      // the wrong way round
      {"abc\t-5\r", 1, 1},       // not numbers
      {"2.6\t1234567890123\r", 3, 50},  // rounded; the end read from 10 characters
  };
  for (const Case& c : cases) {
    std::int32_t start = -1, end = -1;
    script->keys(c.typed);
    ASKQSORANGE(start, end);
    EXPECT_EQ(start, c.start) << c.typed;
    EXPECT_EQ(end, c.end) << c.typed;
  }
  // The first field erased: nothing changes, nothing is cancelled.
  std::int32_t start = 7, end = 9;
  // Backspace empties the first field; Enter then keeps both numbers and sets no cancel.
  script->key("Backspace").keys("\r");
  ASKQSORANGE(start, end);
  EXPECT_EQ(start, 7);
  EXPECT_EQ(end, 9);
  EXPECT_EQ(loop.cancelFlag, 0);
  // Esc alone cancels the box.
  script->keys("\x1b");
  ASKQSORANGE(start, end);
  EXPECT_EQ(loop.cancelFlag, -1);
}

TEST_F(Boxes, WaitKeySetsActionCodeOrCancel) {
  // F12 gives -999 and F1 gives 1901 in ActionCode.
  script->key("F12");
  WAITKEY();
  EXPECT_EQ(editor.ActionCode, -999);
  script->key("F1");
  WAITKEY();
  EXPECT_EQ(editor.ActionCode, 1901);
  // The click is ignored while WAITKEY waits, and "x" leaves ActionCode at 3; mouse input is on
  // again afterwards.
  script->click(5, 5).keys("x");  // mouse events are off while it waits
  editor.ActionCode = 3;
  WAITKEY();
  EXPECT_EQ(editor.ActionCode, 3);
  EXPECT_TRUE(con->mouseEnabled());
  script->keys("\x1b");
  WAITKEY();
  EXPECT_EQ(loop.cancelFlag, -1);
}

TEST_F(Boxes, ReadKeyNoWait) {
  // With no key waiting it returns an empty string at once.
  EXPECT_EQ(READKEYNOWAIT(), "");
  script->keys("a").key("F2").key("KP*").key("KP5");
  EXPECT_EQ(READKEYNOWAIT(), "a");
  // An extended key comes back as a NUL followed by its scan code, 0x3C for F2; keypad keys read
  // as their plain characters while NumericKeypad is 0.
  EXPECT_EQ(READKEYNOWAIT(), std::string("\0\x3c", 2));
  EXPECT_EQ(READKEYNOWAIT(), "*");
  EXPECT_EQ(READKEYNOWAIT(), "5");
  // Keypad keys as keyer keys.
  settings.NumericKeypad = -1;
  // With the keypad setting on and keyer set, KP0 and KP9 come back as single high characters,
  // while KP* and an ordinary digit stay as typed.
  keyer = true;
  script->key("KP0").key("KP9").key("KP*").keys("7");
  EXPECT_EQ(READKEYNOWAIT(), "\xF6");
  EXPECT_EQ(READKEYNOWAIT(), "\xFF");
  EXPECT_EQ(READKEYNOWAIT(), "*");  // not the zero character
  EXPECT_EQ(READKEYNOWAIT(), "7");
  // The mouse: a right click is Esc, a left click on a key name that key.
  con->write(36, 1, " <F10> Done  <PgDn> More ", 31);
  editor.ActionCode = 77;
  // Each click takes two reads, and the second gives the key: the right click is Esc, column 3
  // falls in "<F10>" (scan 0x44), column 15 in "<PgDn>" (scan 0x51), and row 20 hits no key name.
  script->click(10, 10, console::BUTTON_RIGHT).click(36, 3).click(36, 15).click(20, 20);
  EXPECT_EQ(READKEYNOWAIT(), "");  // the press
  EXPECT_EQ(READKEYNOWAIT(), "\x1b");
  READKEYNOWAIT();
  EXPECT_EQ(READKEYNOWAIT(), std::string("\0\x44", 2));
  READKEYNOWAIT();
  EXPECT_EQ(READKEYNOWAIT(), std::string("\0\x51", 2));
  READKEYNOWAIT();
  EXPECT_EQ(READKEYNOWAIT(), "");
  EXPECT_EQ(editor.ActionCode, 77);  // kept
}

TEST_F(Boxes, BandAndModePopups) {
  struct Case {
    const char* current;
    const char* checkedCaption;
  };
  // The current band's caption must carry character 7 within the three characters before it; ""
  // and "ALL" both mark ALL BANDS.
  const Case cases[] = {{"6", "6 Meters"}, {"2", "2 Meters"}, {"", "ALL BANDS"}, {"ALL", "ALL BANDS"}, {"160", "160 Meters"}};
  for (const Case& c : cases) {
    bool checked = false;
    script->then([&] {
      for (int r = 1; r <= 36; ++r) {
        const std::string row = con->shownRow(r);
        const auto at = row.find(std::string(" ") + c.checkedCaption);
        if (at != std::string::npos && at >= 3 && row.substr(at - 3, 3).find('\x07') != std::string::npos) checked = true;
      }
    });
    script->keys("\x1b");
    // Starting at "x" shows that Esc writes the current band back rather than leaving the answer
    // alone.
    std::string chosen = "x";
    PICKBAND(c.current, chosen);
    EXPECT_TRUE(checked) << c.current;
    EXPECT_EQ(chosen, c.current);  // nothing chosen
  }
  std::string chosen;
  // The cursor starts at the list's top, not on the current band, so two Downs from 160 reach 40.
  script->key("Down").key("Down").keys("\r");  // 160, 80, 40
  PICKBAND("20", chosen);
  EXPECT_EQ(chosen, "40");
  script->key("End").keys("\r");
  PICKBAND("20", chosen);
  EXPECT_EQ(chosen, "ALL");

  // A letter picks the entry it starts: "o" gives Other and "m" gives MIXED; Esc gives back the
  // current mode.
  script->keys("o");
  PICKMODE("CW", chosen);
  EXPECT_EQ(chosen, "Other");
  script->keys("m");
  PICKMODE("phone", chosen);
  EXPECT_EQ(chosen, "MIXED");
  script->keys("\x1b");
  PICKMODE("CW", chosen);
  EXPECT_EQ(chosen, "CW");
}

TEST_F(Boxes, PartialCallsign) {
  editor.returnField = 5;
  bool proposed = false;
  script->pause(5).then([&] { proposed = screenHas("Enter a CALLSIGN to edit:") && screenHas("Edit - Find PARTIAL CALLSIGN"); });
  // The typed call is stored upper case, the screen switches to edit by call, and ActionCode
  // becomes returnField (5).
  script->keys("dl1\r");
  ASKPARTIALCALL();
  EXPECT_TRUE(proposed);
  EXPECT_EQ(answers.lastPartialCall, "DL1");
  EXPECT_EQ(loop.ScreenState, SCREEN_EDIT_BY_CALL);
  EXPECT_EQ(editor.ActionCode, 5);

  loop.ScreenState = SCREEN_LOGGING;
  loop.tickHoldOff = 77;
  loop.cancelFlag = -1;
  bool remembered = false;
  // The remembered call is proposed padded to 12 characters; Esc keeps the logging screen, clears
  // the hold-off and the cancel flag.
  script->pause(5).then([&] { remembered = screenHas("DL1         "); }).keys("\x1b");
  ASKPARTIALCALL();
  EXPECT_TRUE(remembered);
  EXPECT_EQ(loop.ScreenState, SCREEN_LOGGING);
  EXPECT_EQ(editor.ActionCode, 5);
  EXPECT_EQ(loop.tickHoldOff, 0);
  EXPECT_EQ(loop.cancelFlag, 0);  // cleared first; the cancel only goes back to the field
}

TEST_F(Boxes, TextHelpers) {
  // The bounds may come in either order: 15 clamps to 10 and 0 to 1.
  EXPECT_EQ(CLAMPINT(15, 10, 1), 10);
  EXPECT_EQ(CLAMPINT(0, 10, 1), 1);
  EXPECT_EQ(CLAMPINT(5, 1, 10), 5);
  // A backspace deletes the character before it, one at the start deletes nothing, and a NUL ends
  // the text.
  EXPECT_EQ(APPLYBACKSPACES("CQ\bX"), "CX");
  EXPECT_EQ(APPLYBACKSPACES("\bA"), "A");
  EXPECT_EQ(APPLYBACKSPACES(std::string("AB\0CD", 5)), "AB");
  std::string text = "A\tB\x01";
  // Tab and character 1 become blanks in the argument itself as well as in the result.
  EXPECT_EQ(BLANKCONTROLS(text), "A B ");
  EXPECT_EQ(text, "A B ");
}

TEST_F(Boxes, ClearScreenAndTitleFrame) {
  // CLEARSCREEN leaves cell (20,40) at attribute 112, sets the text colour to the main colour 30,
  // and hides the cursor.
  DERIVECOLORSCHEME(30, 159);
  CLEARSCREEN();
  EXPECT_EQ(con->cell(20, 40).attr, 112);
  EXPECT_EQ(con->textColour(), 30);
  EXPECT_FALSE(con->cursor().visible);

  settings.MyCall = "N0CALL";
  qsoCount = 12;
  lastLogCallsign = "W1AW        ";
  loop.contestMode = -1;
  // Row 3 shows the count at column 3 and the last call without its trailing blanks; "Last QSO =
  // W1AW" has 15 characters, so it runs from column 64 to 78.
  DRAWTITLEFRAME();
  EXPECT_EQ(con->text(3, 3, 19), "Entries In Log = 12");
  const std::string last = "Last QSO = W1AW";
  EXPECT_EQ(con->text(3, 79 - static_cast<int>(last.size()), static_cast<int>(last.size())), last);
  const std::string title = " N0CALL Amateur Radio Logbook ";
  // The 30-character title starts at column 41 - 15 = 26 and is drawn in the box colour 159.
  EXPECT_EQ(con->text(2, 41 - static_cast<int>(title.size()) / 2, static_cast<int>(title.size())), title);
  EXPECT_EQ(con->cell(2, 41).attr, 159);
  // In contest mode, row 36 starts with a 16-character label followed by a line character.
  EXPECT_EQ(con->text(36, 1, 16), "\xB1 CONTEST MODE \xB1");
  EXPECT_EQ(static_cast<unsigned char>(con->text(36, 17, 1)[0]), 0xC4);
  loop.contestMode = 0;
}

// ---- colours ---------------------------------------------------------------------------

TEST_F(Boxes, ColourDerivation) {
  struct Case {
    int main, box, edit, highlight;
  };
  // Each case is main, box, expected edit colour and expected highlight colour; main 31 with box
  // 159 gives edit 15 and highlight 79, main 30 gives edit 31.
  const Case cases[] = {
      {31, 159, 15, 79}, {30, 159, 31, 79}, {31, 79, 15, 112}, {112, 79, 31, 7},
      {71, 159, 31, 112}, {79, 159, 31, 112}, {112, 159, 31, 79},
  };
  for (const Case& c : cases) {
    DERIVECOLORSCHEME(c.main, c.box);
    EXPECT_EQ(colours.editColor, c.edit) << c.main << "/" << c.box;
    EXPECT_EQ(colours.highlightColor, c.highlight) << c.main << "/" << c.box;
    EXPECT_EQ(colours.mainColorCopyA, c.main);
    EXPECT_EQ(colours.mainColorCopyB, c.main);
    EXPECT_EQ(colours.warningColor, 12);
    EXPECT_EQ(colours.noticeColor, 14);
  }
  // Box 159 is background 9 times 16 plus foreground 15, so boxBackground stays 9.
  DERIVECOLORSCHEME(255, 159);
  EXPECT_EQ(colours.mainForeground, 15);
  EXPECT_EQ(colours.mainBackground, 0);
  EXPECT_EQ(colours.boxBackground, 9);
  // A value that is no attribute is taken by its low byte.
  DERIVECOLORSCHEME(13882323, -1);
  EXPECT_EQ(colours.mainColor, 13882323 & 0xFF);
  EXPECT_EQ(colours.boxColor, 255);
  colours.statusBarColor = 5;
  // A false third argument leaves statusBarColor as it was.
  DERIVECOLORSCHEME(31, 159, false);
  EXPECT_EQ(colours.statusBarColor, 5);
}

