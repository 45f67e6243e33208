// The logging screen on the headless console: where its fields stand, what each mode
// draws, and how the keys move the cursor through the fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/basic.h"
#include "common/files.h"
#include "logbook/logfiles.h"
#include "logscreen/logscreen.h"
#include "logbook/state.h"
#include "logscreen/mousemap.h"
#include "shell/state.h"
#include "program/tests/program_fixture.h"
#include "program/winmain.h"

namespace zol::logscreen {
namespace {

class LogScreen : public program::testing::Program {
 protected:
  void SetUp() override {
    Program::SetUp();
    ASSERT_TRUE(initProgramFolder());  // the reference libraries the identification reads
    program::wireProgram();
    writeIni("[General]\r\nMycall=Q1ABC\r\n");
    shell::settings.ProgramUtc = DATETOSERIAL("20261214") + TIMETOSERIAL("134530");
    shell::settings.DateFormatCode = 7;
  }
  void open(const std::string& name) {
    logbook::book.LogFolder = home() + "Logs/";
    logbook::book.LogName = name;
    logbook::SETLOGBOOK(-1);
  }
  QsoRecord& qso() { return logbook::book.QsoBuffer[logbook::screenSlot]; }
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

TEST_F(LogScreenKeys, KeysWithoutAScreenYetReturnToTheirField) {
  std::vector<int> fields;
  script_->key("Tab");
  script_->key("Alt+W");  // a web page of the callsign: not part of this build
  script_->then([&] { fields.push_back(fieldAtCursor()); });
  script_->key("Ctrl+F3");
  script_->then([&] { fields.push_back(fieldAtCursor()); });
  runUntilDone();
  EXPECT_EQ(fields, (std::vector<int>{2, 2}));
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

}  // namespace
}  // namespace zol::logscreen
