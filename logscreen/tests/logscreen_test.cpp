// The logging screen on the headless console: where its fields stand, what each mode
// draws, and how the keys move the cursor through the fields.
#include <gtest/gtest.h>

#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "cluster/state.h"
#include "common/basic.h"
#include "common/files.h"
#include "contest/state.h"
#include "logbook/logfiles.h"
#include "logbook/states.h"
#include "logscreen/fkeys.h"
#include "logscreen/identifystation.h"
#include "logscreen/logscreen.h"
#include "logbook/state.h"
#include "logscreen/mousemap.h"
#include "logscreen/state.h"
#include "lookup/state.h"
#include "shell/state.h"
#include "station/state.h"
#include "logscreen/tests/logscreen_fixture.h"
#include "program/tests/program_fixture.h"
#include "program/winmain.h"

namespace zol::logscreen {
namespace {

class LogScreen : public testing::LoggingScreenTest {
 protected:
  void open(const std::string& name) {
    logbook::book.LogFolder = home() + "Logs/";
    logbook::book.LogName = name;
    logbook::SETLOGBOOK(-1);
  }
  void fill() {
    const qso::Field fields[] = {qso::callsign, qso::reportSent, qso::reportRcvd, qso::name, qso::qth,
                                 qso::state, qso::country, qso::frequency, qso::power, qso::trackField,
                                 qso::infoField, qso::qslVia, qso::wpxPrefix, qso::grid, qso::dxccPrefix,
                                 qso::iota, qso::tenTen, qso::county, qso::operatorCall};
    char c = 'A';
    for (qso::Field f : fields) qso().set(f, std::string(qso::width(f), c++));
    qso().set(qso::mode, "RTTY");
    qso().set(qso::modeExt, "X");
    qso().set(qso::qslSent, "Y");
    qso().set(qso::qslRcvd, "N");
    qso().set(qso::lotwSent, "Y");
    qso().set(qso::lotwRcvd, "N");
    qso().set(qso::cqZone, "14");
    qso().set(qso::qsoDate, "20261201");
    qso().set(qso::timeOn, "120000");
    qso().set(qso::timeOff, "121500");
  }
  void draw() {
    DRAWLOGSCREEN();
    DRAWQSOFIELDS();
  }
  std::pair<int, int> cursor() const { return {console::current().cursor().row, console::current().cursor().col}; }
};

TEST_F(LogScreen, EveryFieldStandsWhereItIsEditedAndClicked) {
  fill();
  shell::qsoEdit.editByNumber = -1;
  shell::qsoEdit.editInProgress = -1;
  shell::qsoEdit.editQsoNumber = 1;
  shell::settings.autoLogging = 0;
  draw();
  const std::string mode = "RTTYX";
  const auto& cells = logscreen::loggingFieldCells();
  for (int field = 1; field <= 28; ++field) {
    const ScreenFieldPlace place = fieldPlace(field);
    SCOPED_TRACE(field);
    EXPECT_EQ(text(place.row, place.column - 1, 1), "\x10");  // the separator before the value
    EXPECT_EQ(text(place.row, place.column - 2, 1), " ");
    // A click on the value edits that field.
    const auto& cell = cells[static_cast<std::size_t>(field)];
    EXPECT_EQ(cell.row, place.row);
    EXPECT_LE(cell.firstCol, place.column);
    EXPECT_GE(cell.lastCol, place.column);
  }
  EXPECT_EQ(text(2, 12, 12), std::string(12, 'A'));
  EXPECT_EQ(text(13, 8, 5), mode);
  EXPECT_EQ(text(12, 34, 10), "01-12-2026");
  EXPECT_EQ(text(13, 37, 8), "12:00:00");
  EXPECT_EQ(text(14, 37, 8), "12:15:00");
  EXPECT_EQ(text(19, 62, 9), std::string(9, 'S'));
}

TEST_F(LogScreen, LogbookNameAlwaysEndsAtColumn61) {
  for (const std::string name : {"A", "MYLOG", "FIELDDAY2026"}) {
    logbook::book.LogName = name;
    DRAWLOGHEADER();
    const int column = 52 - static_cast<int>(name.size());
    EXPECT_EQ(text(34, column, 10), " LOGBOOK: ");
    EXPECT_EQ(text(34, column + 10, static_cast<int>(name.size()) + 1), name + " ");
    EXPECT_EQ(column + 10 + static_cast<int>(name.size()) - 1, 61);
  }
}

TEST_F(LogScreen, DateAndTimeLinesOnlyInManualLogging) {
  shell::settings.autoLogging = -1;
  draw();
  EXPECT_EQ(row(12).find("DATE"), std::string::npos);
  EXPECT_EQ(row(13).find("TIME ON"), std::string::npos);

  // Manual logging fills an empty date from the program clock, time off as time on.
  shell::settings.autoLogging = 0;
  draw();
  EXPECT_EQ(qso().get(qso::qsoDate), "20261214");
  EXPECT_EQ(qso().get(qso::timeOn), "134530");
  EXPECT_EQ(qso().get(qso::timeOff), "134530");
  EXPECT_EQ(text(12, 28, 17), "DATE \x10" "14-12-2026 ");
  EXPECT_EQ(text(13, 28, 17), "TIME ON \x10" "13:45:30");

  // A start stamped after the end of the QSO before (a callsign entered in automatic
  // logging) ends there too; a later end stays.
  const double start = shell::settings.ProgramUtc;
  struct Case { double end; const char* timeOff; };
  for (const Case& c : {Case{start - 60.0 / 86400, "134530"}, Case{0, "134530"}, Case{start + 90.0 / 86400, "134700"}}) {
    logscreen::screen.qsoStartStamp = start;
    logscreen::screen.qsoEndStamp = c.end;
    STAMPQSOTIME();
    EXPECT_EQ(qso().get(qso::timeOn), "134530");
    EXPECT_EQ(qso().get(qso::timeOff), c.timeOff);
  }
}

TEST_F(LogScreen, HiddenLotwFieldsAndTheContestPage) {
  shell::settings.HideLotw = -1;
  draw();
  EXPECT_EQ(row(19).find("LoTW"), std::string::npos);
  EXPECT_NE(row(18).find("QSL SENT"), std::string::npos);

  shell::settings.HideLotw = 0;
  shell::loop.contestMode = -1;
  shell::settings.autoLogging = -1;
  draw();
  for (int r = 16; r <= 19; ++r) EXPECT_EQ(TRIM(text(r, 1, 49)), "") << r;
  EXPECT_EQ(row(12).find("WPX"), std::string::npos);
  EXPECT_NE(row(3).find(" CONTEST / DX   QSO #"), std::string::npos);
  EXPECT_NE(row(7).find("REPORT SENT"), std::string::npos);
  EXPECT_NE(row(11).find("DXCC: "), std::string::npos);

  // In manual logging row 3 says so whole: the contest's QSO number stands beside its
  // "QSO #" only.
  shell::settings.autoLogging = 0;
  draw();
  EXPECT_NE(row(3).find(" Function: MANUAL LOGGING    "), std::string::npos) << row(3);
}

// The exchange rows of a contest: the received report first when the contest asks for
// it (the multiplier line below it), the serial sent in the sent report's %N, and the
// Ten-Ten contest's own sent line.
TEST_F(LogScreen, TheContestRowsOfTheExchange) {
  shell::loop.contestMode = -1;
  shell::settings.autoLogging = -1;
  contest::definition.MultiplierLabel = "PREFIX";
  contest::multipliers.MultKey = "DL1";
  contest::definition.TenTenSent = "1234 JOHN CT";
  struct Case { bool rcvdFirst; const char* name; int rcvdRow, multRow; bool tenTenLine; };
  for (const Case& c : {Case{false, "CQ WPX", 5, 4, false}, Case{true, "Ten-Ten Contest", 4, 5, true}}) {
    SCOPED_TRACE(c.name);
    contest::definition.RcvdExchangeFirst = c.rcvdFirst ? -1 : 0;
    contest::definition.ContestName = c.name;
    qso().set(qso::reportSent, "599 %N");
    qso().set(qso::reportRcvd, "599 77");
    qso().set(qso::serialSent, "012");
    draw();
    EXPECT_EQ(RTRIM(text(c.rcvdRow, 2, 30)), "REPORT RCVD \x10" "599 77");
    EXPECT_EQ(RTRIM(text(c.multRow, 2, 30)), "PREFIX \x10" "DL1");
    EXPECT_EQ(RTRIM(text(7, 2, 30)), "REPORT SENT \x10" "599 012");
    EXPECT_EQ(qso().get(qso::reportSent), "599 012");
    EXPECT_EQ(RTRIM(text(8, 2, 40)) == "TEN-TEN SENT \x10" "1234 JOHN CT", c.tenTenLine) << row(8);
  }
}

// Row 7 names what F5 does: the country and QTH again for a callsign of two or more
// characters, else the QSL-manager look-up where its database is set up.
TEST_F(LogScreen, TheF5LineFollowsTheCallsignAndTheManagerDatabase) {
  struct Case { const char* call; bool golist; const char* line; };
  const Case cases[] = {
      {"", true, " GOLIST QSL Mgr Lookup  <F5> "},  {"K", true, " GOLIST QSL Mgr Lookup  <F5> "},
      {"K1", true, " Update Country / QTH   <F5> "},  {"", false, ""},
      {"K", false, ""},                                {"K1", false, " Update Country / QTH   <F5> "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.call) + (c.golist ? " golist" : ""));
    lookup::callbook.GolistAvailable = c.golist ? -1 : 0;
    qso().set(qso::callsign, c.call);
    draw();
    EXPECT_EQ(RTRIM(text(7, 51, 29)), RTRIM(std::string(c.line)));
  }
}

TEST_F(LogScreen, ADeletedQsoUnderEditOffersToRestoreIt) {
  fill();
  qso().setDeleted(true);
  shell::qsoEdit.editByNumber = -1;
  shell::qsoEdit.editInProgress = -1;
  shell::qsoEdit.editQsoNumber = 1;
  draw();
  EXPECT_EQ(text(1, 9, 15), " -QSO DELETED- ");
  EXPECT_EQ(text(6, 52, 27), "RESTORE QSO To Log     <F4>");
  EXPECT_NE(shown().find("EDIT IN PROGRESS"), std::string::npos);
}

TEST_F(LogScreen, AnEditedQsoIsListedInItsBoxBelowAnAwardPanel) {
  fill();
  qso().set(qso::grid, "");
  lookup::result.grid = "FN31PR";  // the look-up's grid is longer than the QSO's
  shell::qsoEdit.editByNumber = -1;
  shell::qsoEdit.editInProgress = -1;
  shell::qsoEdit.editQsoNumber = 7;
  shell::settings.BottomWindowMode = 5;  // the last 12 QSOs would take the whole lower page
  shell::settings.AwardView = 2;
  draw();
  EXPECT_NE(row(28).find("Edit QSO:"), std::string::npos);
  EXPECT_EQ(text(30, 1, 10), "QSO  CALL/");
  EXPECT_EQ(text(32, 6, 12), std::string(12, 'A'));
  EXPECT_EQ(TRIM(text(35, 1, 6)), "7");
  // While the box stands below, the DXCC panel shows the edited QSO; the settings stay.
  EXPECT_EQ(text(20, 2, 19), " DXCC - QSL STATUS ");
  EXPECT_EQ(text(26, 52, 21), "Grid Square  = FN31pr");
  EXPECT_EQ(shell::settings.BottomWindowMode, 5);
  EXPECT_EQ(shell::settings.AwardView, 2);
}

class LogScreenKeys : public LogScreen {
 protected:
  void SetUp() override {
    LogScreen::SetUp();
    open("MYLOG");
    shell::loop.ScreenState = shell::SCREEN_LOGGING;
    shell::loop.loggingScreenShown = -1;
    shell::editor.ActionCode = 9001;
  }
  // Records the field the cursor stands in at each of the next waits.
  void recordFields(int presses, const char* key, std::vector<int>& fields) {
    for (int i = 0; i < presses; ++i) {
      script_->key(key);
      script_->then([this, &fields] { fields.push_back(fieldAtCursor()); });
    }
  }
  int fieldAtCursor() const {
    const auto [r, c] = cursor();
    for (int field = 1; field <= 28; ++field) {
      const ScreenFieldPlace place = fieldPlace(field);
      if (place.row == r && place.column == c) return field;
    }
    return 0;
  }
  void runUntilDone() {
    script_->then([] { shell::loop.quitFlag = -1; });
    LOGSCREEN();
  }
};

TEST_F(LogScreenKeys, EnterWalksTheFieldsOfAutomaticLogging) {
  std::vector<int> fields;
  recordFields(23, "Enter", fields);
  runUntilDone();
  const std::vector<int> expected = {2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                     14, 15, 16, 17, 21, 22, 23, 24, 25, 26, 27};
  EXPECT_EQ(fields, expected);
}

TEST_F(LogScreenKeys, EnterOnTheLastFieldComesBackToTheCallsign) {
  std::vector<int> fields;
  recordFields(1, "Up", fields);     // from the callsign field up to the last one
  recordFields(1, "Enter", fields);  // 28 is skipped outside an edit
  runUntilDone();
  EXPECT_EQ(fields, (std::vector<int>{27, 1}));
}

TEST_F(LogScreenKeys, HiddenLotwFieldsAreSteppedOver) {
  shell::settings.HideLotw = -1;
  shell::settings.autoLogging = 0;
  std::vector<int> fields;
  script_->click(18, 36);  // into MGR
  recordFields(1, "Enter", fields);
  runUntilDone();
  EXPECT_EQ(fields, std::vector<int>{18});  // manual logging: on to DATE

  shell::loop.quitFlag = 0;
  shell::settings.autoLogging = -1;
  fields.clear();
  script_->click(12, 58);  // into WPX
  recordFields(1, "Up", fields);
  runUntilDone();
  EXPECT_EQ(fields, std::vector<int>{15});  // automatic logging: back to MGR
}

TEST_F(LogScreenKeys, ContestModeUpFromTheCallsignLandsOnTimeOff) {
  shell::loop.contestMode = -1;
  shell::settings.autoLogging = 0;
  std::vector<int> fields;
  recordFields(1, "Up", fields);
  runUntilDone();
  EXPECT_EQ(fields, std::vector<int>{20});
}

TEST_F(LogScreenKeys, F1SavesFromAnyFieldAndStartsANewQso) {
  script_->keys("w1aw").key("Tab");
  script_->click(12, 15).keys("14.025");  // FREQUENCY
  script_->click(13, 10).keys("cw");      // MODE
  script_->click(4, 16).keys("579").key("Tab").key("Tab").key("Tab");  // to CITY (field 5)
  script_->key("F1");
  std::vector<int> fields;
  script_->then([&] { fields.push_back(fieldAtCursor()); });
  runUntilDone();
  EXPECT_EQ(logbook::book.QsoCount, 1);
  logbook::READQSO(1);
  EXPECT_EQ(logbook::book.QsoBuffer[logbook::fileSlot].get(qso::callsign), "W1AW");
  EXPECT_EQ(logbook::book.QsoBuffer[logbook::fileSlot].get(qso::reportSent), "579");
  EXPECT_EQ(logbook::book.QsoBuffer[logbook::fileSlot].get(qso::qsoDate), "20261214");
  EXPECT_EQ(fields, std::vector<int>{1});
  EXPECT_EQ(TRIM(qso().get(qso::callsign)), "");
  EXPECT_NE(row(4).find("Logged @ 13:45: W1AW"), std::string::npos) << shown();
  EXPECT_NE(row(34).find(" QSOs: 1 "), std::string::npos);
}

// Typing into a frequency or mode that holds a value replaces it, whatever the keyboard
// setting ("Type over each character" would leave "702550" and "CWB").
TEST_F(LogScreenKeys, ANewFrequencyOrModeReplacesTheOldOne) {
  for (int keyboardAction : {0, -1}) {
    SCOPED_TRACE(keyboardAction);
    shell::settings.keyboardAction = static_cast<std::int16_t>(keyboardAction);
    qso().blank();
    script_->keys("w1aw");
    for (int i = 0; i < 7; ++i) script_->key("Enter");  // to FREQUENCY
    script_->keys("14.250").key("Enter").keys("ssb").key("Enter");
    script_->key("Up").key("Up");  // back to FREQUENCY
    script_->keys("7025").key("Enter").keys("cw").key("Enter");
    runUntilDone();
    shell::loop.quitFlag = 0;
    EXPECT_EQ(qso().get(qso::frequency), "7025");
    EXPECT_EQ(qso().fullMode(), "CW");
    EXPECT_EQ(shell::settings.keyboardAction, keyboardAction);  // the setting is left as it was
  }
}

// The callsign DEBUG puts the rig's commands on the top line as soon as it is typed, and
// no longer once the screen is cleared.
TEST_F(LogScreenKeys, TheDebugCallsignShowsTheRigCommandsUntilItGoes) {
  std::int16_t typed = 0, cleared = -1;
  script_->keys("debug").key("Enter");
  script_->then([&] { typed = station::rig.RigDebug; });
  script_->key("F4");
  script_->then([&] { cleared = station::rig.RigDebug; });
  runUntilDone();
  EXPECT_EQ(typed, -1);
  EXPECT_EQ(cleared, 0);
}

// Manual logging: a typed date or time that does not exist stays on the screen and the
// save is refused, instead of the clock's date and time going into the logbook.
TEST_F(LogScreenKeys, AnImpossibleTypedDateOrTimeIsNotSaved) {
  shell::settings.autoLogging = 0;
  std::string afterDate, afterTime;
  script_->keys("w1aw").key("Tab");
  script_->click(12, 15).keys("14.025");
  script_->click(13, 10).keys("cw");
  script_->click(12, 34).keys("31-02-2026").key("F1");
  script_->then([&] { afterDate = shown(); });
  script_->key("Enter");  // the error box
  script_->keys("14-12-2026");  // the cursor is back in DATE
  script_->click(13, 37).keys("25:99").key("F1");
  script_->then([&] { afterTime = shown(); });
  script_->key("Enter");
  script_->keys("13:50").key("F1");
  runUntilDone();
  EXPECT_NE(afterDate.find("The date 31-02-2026 is not a valid date."), std::string::npos) << afterDate;
  EXPECT_NE(afterTime.find("The time 25:99:00 is not a valid time."), std::string::npos) << afterTime;
  EXPECT_NE(afterTime.find("DATE \x10" "14-12-2026"), std::string::npos);
  ASSERT_EQ(logbook::book.QsoCount, 1);
  logbook::READQSO(1);
  EXPECT_EQ(logbook::book.QsoBuffer[logbook::fileSlot].get(qso::qsoDate), "20261214");
  EXPECT_EQ(logbook::book.QsoBuffer[logbook::fileSlot].get(qso::timeOn), "135000");
}

// A new callsign starts from a clean identification: "CQ" after a call keeps nothing of
// that call's entity, zone, prefix or heading.
TEST_F(LogScreenKeys, ANewCallsignForgetsTheIdentificationOfTheOneBefore) {
  std::string identified, forgotten;
  script_->keys("ja1abc").key("Enter");
  script_->then([&] { identified = shown(); });
  script_->key("Up").keys("cq    ").key("Enter");
  script_->then([&] { forgotten = shown(); });
  runUntilDone();
  EXPECT_NE(identified.find("Japan"), std::string::npos) << identified;
  EXPECT_NE(identified.find("Beam Heading = "), std::string::npos);
  EXPECT_EQ(qso().get(qso::callsign), "CQ");
  for (qso::Field f : {qso::country, qso::dxccPrefix, qso::cqZone, qso::wpxPrefix}) EXPECT_EQ(qso().get(f), "") << f;
  EXPECT_EQ(forgotten.find("Japan"), std::string::npos) << forgotten;
  EXPECT_EQ(forgotten.find("Beam Heading"), std::string::npos) << forgotten;
}

// In a contest, a key whose screen or box is left again (F7 with no call to list, F7's
// list left with Esc, the notepad left with Esc) gives back the DXCC line of the station
// on the screen as it stood, below the needed multipliers as below the DXCC status.
TEST_F(LogScreenKeys, TheContestsDxccLineStaysAfterAKeyRedrawsTheScreen) {
  writeLogbook("DXLOG", {"DL1ABC"});
  open("DXLOG");
  shell::loop.contestMode = -1;
  struct Case {
    const char* how;
    const char* call;
    std::vector<const char*> keys;
    bool neededMultipliers;  // the lower screen lists them (else the DXCC status)
  };
  const Case cases[] = {
      {"F7, no call holds it", "dl9zz", {"F7"}, true},
      {"F7, the list left with Esc", "dl1ab", {"F7", "Esc"}, true},
      {"F6, the notepad left with Esc", "dl1ab", {"F6", "Esc"}, true},
      {"F7, no call holds it", "dl9zz", {"F7"}, false},
      {"F6, the notepad left with Esc", "dl1ab", {"F6", "Esc"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.how) + (c.neededMultipliers ? ", needed multipliers" : ", DXCC status"));
    shell::settings.BottomWindowMode = c.neededMultipliers ? 4 : 3;
    shell::settings.AwardView = c.neededMultipliers ? 6 : 1;
    qso().blank();
    screen.keepScreenQso = 0;
    shell::loop.quitFlag = 0;
    shell::editor.ActionCode = 9001;
    std::string before, after;
    script_->keys(c.call).key("Enter");
    script_->then([&] { before = text(11, 51, 29); });
    for (const char* k : c.keys) script_->key(k);
    script_->then([&] { after = text(11, 51, 29); });
    runUntilDone();
    EXPECT_EQ(before, " DXCC: Fed. Rep. of Germany  ");
    EXPECT_EQ(after, before);
    EXPECT_EQ(TRIM(qso().get(qso::callsign)), UCASE(c.call));
  }
}

// The beam heading line beside the fields (in a contest, and in the award views from VUCC
// on) stays as it stood when a key's box or screen is left again and the page is drawn
// anew: it went, with the station still on the screen, until the call was typed again.
TEST_F(LogScreenKeys, TheBeamHeadingLineStaysAfterAKeyRedrawsTheScreen) {
  writeLogbook("DXLOG", {"DL1ABC"});
  open("DXLOG");
  struct Case {
    const char* how;
    bool contest;
    int view;  // the award view (6: the contest's needed multipliers)
    std::vector<const char*> keys;
  };
  const Case cases[] = {
      {"F7, no call holds it", true, 6, {"F7"}},
      {"F7, the list left with Esc", true, 6, {"F7", "Esc"}},
      {"F6, the notepad left with Esc", true, 6, {"F6", "Esc"}},
      {"F6, the notepad left with Esc", false, 4, {"F6", "Esc"}},
      {"F7, the label box left with Esc", false, 4, {"F7", "Esc"}},
      {"F6, the notepad left with Esc", false, 5, {"F6", "Esc"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.how) + (c.contest ? ", contest" : ", award view ") + (c.contest ? "" : std::to_string(c.view)));
    shell::loop.contestMode = c.contest ? -1 : 0;
    shell::settings.BottomWindowMode = c.contest ? 4 : 3;
    shell::settings.AwardView = static_cast<std::int16_t>(c.view);
    qso().blank();
    screen.keepScreenQso = 0;
    shell::loop.quitFlag = 0;
    shell::editor.ActionCode = 9001;
    const int row = c.contest ? 10 : 11;
    std::string before, after;
    script_->keys(c.contest && c.keys.size() == 1 ? "dl9zz" : "dl1ab").key("Enter");
    script_->then([&] { before = text(row, 51, 29); });
    for (const char* k : c.keys) script_->key(k);
    script_->then([&] { after = text(row, 51, 29); });
    runUntilDone();
    EXPECT_NE(before.find("Beam Heading = "), std::string::npos) << before;
    EXPECT_EQ(after, before);
  }
  shell::loop.contestMode = 0;
}

// Every key does its own command from every field: a key's code plus a high field
// number lands in another key's range (Ctrl-F from field 26 read as Ctrl-L).
TEST_F(LogScreenKeys, ControlKeysDoTheirOwnCommandFromEveryField) {
  writeLogbook("MYLOG", {"W1AW"});
  open("MYLOG");
  struct Case { int field; const char* key; int screen; };
  const Case cases[] = {
      {1, "Ctrl+F", shell::SCREEN_SEARCH},   {26, "Ctrl+F", shell::SCREEN_SEARCH},
      {27, "Ctrl+F", shell::SCREEN_SEARCH},  {1, "Ctrl+L", shell::SCREEN_LOG_VIEWER},
      {26, "Ctrl+L", shell::SCREEN_LOG_VIEWER}, {27, "Ctrl+W", shell::SCREEN_LOG_VIEWER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.field) + " " + c.key);
    shell::loop.ScreenState = shell::SCREEN_LOGGING;
    shell::editor.ActionCode = 9001;
    const ScreenFieldPlace place = fieldPlace(c.field);
    script_->click(place.row, place.column).key(c.key);
    LOGSCREEN();
    EXPECT_EQ(shell::loop.ScreenState, c.screen);
  }
}

// No key does nothing: one whose command is still to come says so, from any field.
TEST_F(LogScreenKeys, KeysStillToComeSaySo) {
  struct Case { const char* key; const char* told; };
  const Case cases[] = {{"F12", "Rotator Control"}, {"Ctrl+J", "Dupe/QSL checking is now OFF."}};
  station::rig.RotatorOn = -1;
  std::vector<std::string> told;
  std::vector<int> fields;
  for (const Case& c : cases) {
    script_->click(9, 12).key(c.key);  // from STATE, field 6
    script_->then([&] { told.push_back(shown()); });
    script_->key("Enter");
    script_->then([&] { fields.push_back(fieldAtCursor()); });
  }
  runUntilDone();
  ASSERT_EQ(told.size(), std::size(cases));
  for (std::size_t i = 0; i < told.size(); ++i) EXPECT_NE(told[i].find(cases[i].told), std::string::npos) << told[i];
  EXPECT_EQ(fields, (std::vector<int>{6, 1}));  // Ctrl-J ends in the callsign field
}

// F6 opens the notepad of the QSO on the screen, once it has a callsign.
TEST_F(LogScreenKeys, F6OpensTheNotepad) {
  std::string refused, opened;
  script_->key("F6");
  script_->then([&] { refused = shown(); });
  script_->key("Enter");
  script_->keys("w1aw").key("Tab").key("F6");
  script_->then([&] { opened = shown(); });
  script_->key("Esc");
  runUntilDone();
  EXPECT_NE(refused.find("Must enter CALLSIGN first."), std::string::npos) << refused;
  EXPECT_NE(opened.find("NOTEPAD"), std::string::npos) << opened;
}

// The prior QSOs of a callsign shown with Ctrl-R, their station pasted with Enter (or the
// list left with Esc), as after Enter in CALLSIGN: the next key acts at once, an F-key, a
// command key or a letter typed.
TEST_F(LogScreenKeys, TheKeyAfterThePriorQsosActsAtOnce) {
  writeLogbook("PRIOR", {"W1AW"});
  struct Case {
    const char* how;
    const char* shown;     // the list shown by this key after the call (Enter or Ctrl+R)
    const char* leave;     // and left with this one
    const char* next;      // the key that must act
    std::function<bool(const std::string&)> acted;
  };
  const auto shows = [](const char* text) { return [text](const std::string& screen) { return screen.find(text) != std::string::npos; }; };
  const Case cases[] = {
      {"Ctrl+R, pasted, F6", "Ctrl+R", "Enter", "F6", shows("NOTEPAD")},
      {"Ctrl+R, pasted, F3", "Ctrl+R", "Enter", "F3", shows("Edit: NET or Roundtable QSOs")},
      {"Ctrl+R, left, F6", "Ctrl+R", "Esc", "F6", shows("NOTEPAD")},
      {"Ctrl+R, pasted, a letter", "Ctrl+R", "Enter", "x", [this](const std::string&) { return text(2, 12, 1) == "X"; }},
      {"F9, pasted, F6", "F9", "Enter", "F6", shows("NOTEPAD")},
      {"Enter, pasted, F6", "Enter", "Enter", "F6", shows("NOTEPAD")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    open("PRIOR");
    qso().blank();
    screen.keepScreenQso = 0;
    shell::loop.quitFlag = 0;
    shell::editor.ActionCode = 9001;
    std::string after;
    script_->keys("w1aw").key(c.shown).key(c.leave).key(c.next);
    script_->then([&] { after = shown(); });
    script_->key("Esc");
    runUntilDone();
    script_->clearScript();
    EXPECT_TRUE(c.acted(after)) << after;
  }
}

// A QSO that lands on the screen (a prior QSO pasted from the list, however the list came
// up, or a spot picked) brings its station's own country, heading and distance to the
// panel and to the rotator: nothing of the station identified before it stays there.
TEST_F(LogScreenKeys, AStationLandingOnTheScreenTakesItsOwnHeading) {
  const auto logged = [](const char* call, const char* prefix, const char* country, const char* zone, const char* wpx) {
    QsoRecord q;
    q.set(qso::qsoDate, "20261201");
    q.set(qso::timeOn, "120000");
    q.set(qso::callsign, call);
    q.set(qso::dxccPrefix, prefix);
    q.set(qso::country, country);
    q.set(qso::cqZone, zone);
    q.set(qso::wpxPrefix, wpx);
    q.set(qso::frequency, "14.025");
    q.set(qso::mode, "CW");
    q.set(qso::qslSent, "P");
    q.set(qso::qslRcvd, "N");
    q.set(qso::lotwSent, "N");
    q.set(qso::lotwRcvd, "N");
    return q.write();
  };
  std::ofstream(home() + "Logs/PRIOR.LOG", std::ios::binary)
      << logged("DL1ABC", "DL", "Fed. Rep. of Germany", "14", "DL1") + logged("W1AW", "K", "United States", "05", "W1");
  // The headings each station has on its own.
  const auto headingOf = [this](const char* call) {
    qso().blank();
    qso().set(qso::callsign, call);
    IDENTIFYSTATION(call, IDENTIFY_NORMAL);
    return logbook::found.HeadingDegrees;
  };
  const std::int16_t germany = headingOf("DL1ABC"), usa = headingOf("W1AW");
  ASSERT_NE(germany, usa);

  struct Case {
    const char* how;
    std::vector<const char*> keys;  // after W1AW is typed in the QSO after DL1ABC's
    bool details = false;           // "Prior QSO View" "Details": Enter pastes at the page
    bool spot = false;              // W1AW a spot picked instead
  };
  const Case cases[] = {
      {"Enter, list left with Esc", {"Enter", "Esc"}},
      {"Enter, pasted", {"Enter", "Enter"}},
      {"Ctrl+R, pasted", {"Ctrl+R", "Enter"}},
      {"Tab, list left, Ctrl+R later, pasted", {"Tab", "Esc", "Ctrl+R", "Enter"}},
      {"Tab, list left, F9 later, pasted", {"Tab", "Esc", "F9", "Enter"}},
      {"Ctrl+R, pasted from the details", {"Ctrl+R", "Enter"}, true},
      {"a spot picked", {}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    open("PRIOR");
    qso().blank();
    screen.keepScreenQso = 0;
    shell::loop.quitFlag = 0;
    shell::editor.ActionCode = 9001;
    shell::settings.PriorQsoDetails = c.details ? -1 : 0;
    std::int16_t before = 0;
    script_->keys("dl1abc").key("Enter").key("Esc");
    script_->then([&] { before = logbook::found.HeadingDegrees; });
    if (!c.spot) {
      script_->key("F4").keys("w1aw");  // the next QSO
      for (const char* key : c.keys) script_->key(key);
    }
    runUntilDone();
    script_->clearScript();
    if (c.spot) {
      QsoRecord& spot = logbook::slotQso(logbook::scratchSlot);
      spot.blank();
      spot.set(qso::callsign, "W1AW");
      spot.set(qso::frequency, "14.030");
      spot.setFullMode("CW");
      logbook::slotQso(logbook::pounceSaveSlot) = qso();
      cluster::spots.SpotPicked = -1;
      shell::loop.quitFlag = 0;
      actionSpotClick();
    }
    EXPECT_EQ(before, germany);
    EXPECT_EQ(qso().get(qso::callsign), "W1AW");
    EXPECT_EQ(qso().get(qso::country), "United States");
    EXPECT_EQ(logbook::found.HeadingDegrees, usa);  // where F1 of the rotator turns
    EXPECT_EQ(text(21, 52, 20), "W1AW - United States") << shown();
    EXPECT_NE(shown().find("Beam Heading = " + std::to_string(usa) + "\xF8"), std::string::npos) << shown();
  }
}

// A note saved with F1 for a QSO still to be logged is kept, and its box gives the bottom
// of the screen back (its "Hit <F1> to UPDATE" line no longer stands there); the QSO
// stays on the screen.
TEST_F(LogScreenKeys, ASavedNoteGivesTheScreenBack) {
  std::string before, editing, after;
  script_->keys("w1aw").key("Tab");
  script_->then([&] { before = shown(); });
  script_->key("F6");
  script_->keys("Met at the hamfest");
  script_->then([&] { editing = shown(); });
  script_->key("F1");
  script_->then([&] { after = shown(); });
  script_->key("Esc");
  runUntilDone();
  EXPECT_NE(editing.find("Hit <F1> to UPDATE"), std::string::npos) << editing;
  EXPECT_EQ(after.find("Hit <F1> to UPDATE"), std::string::npos) << after;
  EXPECT_EQ(after.find("Met at the hamfest"), std::string::npos) << after;
  EXPECT_NE(after.find("CALLSIGN \x10W1AW"), std::string::npos) << after;
  EXPECT_GE(logbook::screenQso().noteRecordNumber(), 1);
}

TEST_F(LogScreenKeys, KeysWithoutAScreenYetReturnToTheirField) {
  std::vector<int> fields;
  std::string box;
  script_->key("Tab");
  script_->key("Ctrl+D");  // the spot box
  script_->then([&] { box = shown(); });
  script_->key("Esc");     // left without sending
  script_->then([&] { fields.push_back(fieldAtCursor()); });
  script_->key("Ctrl+F3");  // a terminal macro without a TNC: nothing to do
  script_->then([&] { fields.push_back(fieldAtCursor()); });
  runUntilDone();
  EXPECT_EQ(fields, (std::vector<int>{2, 2}));
  EXPECT_NE(box.find("Send DX SPOT"), std::string::npos) << box;
}

TEST_F(LogScreenKeys, F10ReadsTheRigOrShowsItsMemoriesAndWithoutARigOnlyReturns) {
  std::vector<int> fields;
  std::vector<std::string> screens;
  script_->key("Tab");
  script_->key("F10");  // no rig: nothing but the cursor's return
  script_->then([&] {
    fields.push_back(fieldAtCursor());
    screens.push_back(shown());
    station::devices.RigOn = -1;
    station::rig.ManualPolling = -1;  // the rig's description: read on request
  });
  script_->key("F10");  // read at once (no port: nothing comes)
  script_->then([&] {
    screens.push_back(shown());
    fields.push_back(fieldAtCursor());
    station::rig.ManualPolling = 0;
    shell::settings.autoLogging = -1;
  });
  script_->key("F10");  // the memory screen
  script_->then([&] { screens.push_back(shown()); });
  script_->key("Esc");
  script_->then([&] { fields.push_back(fieldAtCursor()); });
  runUntilDone();
  EXPECT_EQ(fields, (std::vector<int>{2, 2, 2}));
  ASSERT_EQ(screens.size(), 3u);
  EXPECT_EQ(screens[0].find("not part of this version"), std::string::npos) << screens[0];
  EXPECT_EQ(screens[1].find("not part of this version"), std::string::npos) << screens[1];
  EXPECT_NE(screens[2].find("<F2>  = Recall"), std::string::npos) << screens[2];
}

// A screen opened by a key has fields of its own (the label address, a memory's comment);
// when it closes, the cursor goes back to the field the key was pressed in.
TEST_F(LogScreenKeys, ScreensOpenedByAKeyGiveTheCursorBackToItsField) {
  struct Case { const char* key; std::vector<const char*> inside; };
  const Case cases[] = {
      {"F7", {"Esc"}},                  // the label screen, left at its address
      {"F10", {"F1", "Enter", "Esc"}},  // the rig's memories: one saved with its comment
  };
  shell::settings.autoLogging = -1;
  std::vector<int> fields;
  script_->keys("k1abc").key("Tab").click(12, 13).keys("14.025").key("Enter");
  script_->then([] { station::devices.RigOn = -1; });
  for (const Case& c : cases) {
    script_->click(7, 8).key(c.key);  // pressed in NAME
    for (const char* key : c.inside) script_->key(key);
    script_->then([&] { fields.push_back(fieldAtCursor()); });
  }
  runUntilDone();
  EXPECT_EQ(fields, (std::vector<int>{4, 4}));
}

TEST_F(LogScreenKeys, ClearingTheScreenShowsTheCallAsLastHeard) {
  script_->keys("k1abc").key("Tab");
  script_->key("F4");
  std::vector<int> fields;
  script_->then([&] { fields.push_back(fieldAtCursor()); });
  runUntilDone();
  EXPECT_EQ(fields, std::vector<int>{1});
  EXPECT_EQ(TRIM(qso().get(qso::callsign)), "");
  EXPECT_EQ(logbook::book.QsoCount, 0);
  EXPECT_NE(row(4).find("Last Heard: K1ABC"), std::string::npos) << shown();
}

// The QSO in progress shows its start and the number it is to be logged under where the
// frame has its function and operator lines; once its callsign is gone (cut away, or a
// short one cleared off) the frame's own lines stand there again.
TEST_F(LogScreenKeys, TheQsoStartLinesLeaveWithTheCallsign) {
  struct Case { const char* call; std::vector<const char*> keys; };
  const Case cases[] = {
      {"k1abc", {"Up", "Ctrl+X", "Enter"}},  // cut in the callsign field
      {"k1", {"F4"}},                        // too short to be heard: the clear leaves no line
  };
  logbook::book.CurrentOperator = "Q1ABC";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    shell::loop.quitFlag = 0;
    shell::editor.ActionCode = 9001;
    screen.keepScreenQso = 0;
    std::string started, after;
    script_->keys(c.call).key("Tab");
    script_->then([&] { started = text(3, 52, 10); });
    for (const char* key : c.keys) script_->key(key);
    script_->then([&] { after = text(3, 51, 29) + "|" + text(4, 51, 29) + "|" + text(10, 51, 29); });
    runUntilDone();
    script_->clearScript();
    EXPECT_EQ(started, "QSO Start:");
    EXPECT_EQ(after, " Function: AUTOMATIC LOGGING | Operator: Q1ABC             | Periodic ID Timer <Ctrl-T>  ");
  }
}

// Another logbook chosen on the status line is shown as the File menu's Open shows it:
// its own last QSOs and the number the next QSO takes, nothing of the one before.
TEST_F(LogScreenKeys, ALogbookChosenOnTheStatusLineIsShownWholly) {
  script_->keys("w1aw").key("Tab");
  script_->click(12, 15).keys("14.025");
  script_->click(13, 10).keys("cw").key("F1").keys("k1abc").key("Tab");
  std::string before, after;
  script_->then([&] { before = shown(); });
  script_->click(34, 56).keys(std::string(12, '\b') + "OTHER\r");
  script_->then([&] {
    after = shown();
    shell::loop.quitFlag = -1;
  });
  while (program::MAINLOOPPASS()) {
  }
  ASSERT_NE(before.find("W1AW"), std::string::npos) << before;
  EXPECT_EQ(logbook::book.LogName, "OTHER");
  EXPECT_NE(after.find(" LOGBOOK: OTHER "), std::string::npos) << after;
  EXPECT_EQ(after.find("W1AW"), std::string::npos) << after;  // the last QSOs of MYLOG
  EXPECT_NE(after.find("Log QSO Number 1 "), std::string::npos) << after;
}

// "Logged @" names the QSO last saved in the logbook on the screen: another logbook
// opened shows no such line, while the station last heard on the air stays named.
TEST_F(LogScreenKeys, AnotherLogbookOpenedShowsNoQsoLoggedInTheOneBefore) {
  struct Case { const char* how; const char* line; bool stays; };
  const Case cases[] = {{"F1", "Logged @ 13:45: W1AW", false}, {"F4", "Last Heard: W1AW  14.025", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    shell::loop.quitFlag = 0;
    shell::editor.ActionCode = 9001;
    open("MYLOG");
    script_->keys("w1aw").key("Tab");
    script_->click(12, 15).keys("14.025");
    script_->click(13, 10).keys("cw").key(c.how);
    std::string before, after;
    script_->then([&] { before = text(4, 52, 27); });
    script_->click(34, 56).keys(std::string(12, '\b') + "OTHER\r");
    script_->then([&] {
      after = text(4, 52, 27);
      shell::loop.quitFlag = -1;
    });
    while (program::MAINLOOPPASS()) {
    }
    script_->clearScript();
    EXPECT_EQ(logbook::book.LogName, "OTHER");
    EXPECT_EQ(TRIM(before), c.line);
    if (c.stays) EXPECT_EQ(TRIM(after), c.line);
    else EXPECT_EQ(after.rfind("Operator:", 0), 0u) << after;  // the frame's line
  }
}

// A logged QSO of another station opened by callsign and left again: the status panel
// shows the station of the QSO in progress, not the one edited meanwhile.
TEST_F(LogScreenKeys, TheQsoInProgressIsIdentifiedAgainAfterAnEditByCallsign) {
  script_->keys("dl1abc").key("Tab");
  script_->click(12, 15).keys("14.025");
  script_->click(13, 10).keys("cw").key("F1").keys("k1abc").key("Tab");
  std::string before, editing, after;
  script_->then([&] { before = row(21); });
  script_->key("Ctrl+E").pause(5).keys("dl1abc").key("Enter");
  script_->then([&] { editing = row(21); }).key("Esc");
  script_->then([&] {
    after = row(21);
    shell::loop.quitFlag = -1;
  });
  while (program::MAINLOOPPASS()) {
  }
  EXPECT_NE(before.find("K1ABC - United States"), std::string::npos) << before;
  EXPECT_NE(editing.find("DL1ABC - Fed. Rep. of German"), std::string::npos) << editing;
  EXPECT_NE(after.find("K1ABC - United States"), std::string::npos) << after;
  EXPECT_EQ(TRIM(qso().get(qso::callsign)), "K1ABC");
  EXPECT_EQ(qso().get(qso::country), "United States");
}

// Another operator chosen, on the status line or from the Operation menu: the operator
// line of the frame names the one the status line and the next QSO carry.
TEST_F(LogScreenKeys, TheOperatorLineFollowsAnotherOperatorChosen) {
  writeIni("[General]\r\nMycall=Q1ABC\r\n[Operators]\r\nCall01=[NEW OPERATOR]\r\nCall02=Q1ABC\r\nCall03=Q2OP\r\n");
  struct Case { const char* how; std::function<void()> choose; };
  const Case cases[] = {{"status line", [this] { script_->click(34, 5); }},
                        {"Operation menu", [this] { script_->key("Alt+O").key("Up").key("Enter"); }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    // The operator the logbook's last QSO named, taken at its opening.
    qso().set(qso::operatorCall, "Q2OP");
    logbook::book.CurrentOperator = "Q2OP";
    shell::loop.quitFlag = 0;
    shell::editor.ActionCode = 9001;
    c.choose();
    script_->key("Up").key("Enter");  // from Q2OP up to Q1ABC
    std::string frame, status;
    script_->then([&] {
      frame = text(4, 51, 29);
      status = row(34);
      shell::loop.quitFlag = -1;
    });
    while (program::MAINLOOPPASS()) {
    }
    script_->clearScript();
    EXPECT_EQ(qso().get(qso::operatorCall), "Q1ABC");
    EXPECT_EQ(frame, PADRIGHT(" Operator: Q1ABC", 29));
    EXPECT_NE(status.find(" OPERATOR: Q1ABC "), std::string::npos) << status;
  }
}

// Whatever identified another station while the logging screen was away (a search that
// fills fields from the callbook, a label's look-up), the screen comes back with the
// station of the QSO in progress in its panel.
TEST_F(LogScreenKeys, TheQsoInProgressIsIdentifiedAgainWhenTheScreenComesBack) {
  script_->keys("k1abc").key("Tab");
  runUntilDone();
  shell::loop.quitFlag = 0;
  logbook::found.QuietIdentify = true;  // another station's identification, the QSO left alone
  IDENTIFYSTATION("DL1ABC", IDENTIFY_NORMAL);
  logbook::found.QuietIdentify = false;
  ASSERT_EQ(logbook::found.CurrentCountry, "Fed. Rep. of Germany");
  std::string panel;
  script_->then([&] { panel = row(21); });
  shell::editor.ActionCode = 9001;
  runUntilDone();
  EXPECT_NE(panel.find("K1ABC - United States"), std::string::npos) << panel;
  EXPECT_EQ(qso().get(qso::country), "United States");

  // The position of a grid typed stays that of the grid, also for a call of no entity.
  qso().set(qso::callsign, "Q1AAA");
  qso().clear(qso::dxccPrefix);
  qso().clear(qso::country);
  qso().set(qso::grid, "PM95");
  logbook::GRIDTOLATLON("PM95");
  const std::string latitude = logbook::found.TargetLatitude, longitude = logbook::found.TargetLongitude;
  logbook::found.QuietIdentify = true;
  IDENTIFYSTATION("DL1ABC", IDENTIFY_NORMAL);
  logbook::found.QuietIdentify = false;
  shell::loop.quitFlag = 0;
  shell::editor.ActionCode = 9001;
  runUntilDone();
  EXPECT_EQ(logbook::found.TargetLatitude, latitude);
  EXPECT_EQ(logbook::found.TargetLongitude, longitude);
}

}  // namespace
}  // namespace zol::logscreen
