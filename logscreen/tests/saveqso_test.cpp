// Saving the QSO on the logging screen: what a refused save leaves alone, what a real one
// sets off (the award files, the counters, the contest serial, the TRACK default), an
// edited QSO saved in place, and the QSO-rate figure.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "awards/awards.h"
#include "awards/qsl.h"
#include "awards/was.h"
#include "common/basic.h"
#include "common/files.h"
#include "common/timing.h"
#include "contest/state.h"
#include "logbook/logfiles.h"
#include "logbook/state.h"
#include "logscreen/identifystation.h"
#include "logscreen/logscreen.h"
#include "logscreen/logscreen_internal.h"
#include "logscreen/saveqso.h"
#include "logscreen/state.h"
#include "logtools/logtools.h"
#include "program/menucommand.h"
#include "program/state.h"
#include "program/tests/program_fixture.h"
#include "program/tick.h"
#include "program/winmain.h"
#include "shell/state.h"

namespace zol::logscreen {
namespace {

class SaveQso : public program::testing::Program {
 protected:
  void SetUp() override {
    Program::SetUp();
    ASSERT_TRUE(initProgramFolder());
    program::wireProgram();
    writeIni("[General]\r\nMycall=Q1ABC\r\n");
    shell::settings.SettingsPath = home() + "WIN-ZOL.INI";
    shell::settings.ProgramUtc = DATETOSERIAL("20261214") + TIMETOSERIAL("134530");
    shell::settings.DateFormatCode = 7;
    shell::settings.autoLogging = -1;
    logbook::book.LogFolder = home() + "Logs/";
    logbook::book.LogName = "MYLOG";
    logbook::SETLOGBOOK(-1);
    shell::loop.ScreenState = shell::SCREEN_LOGGING;
  }
  QsoRecord& qso() { return logbook::screenQso(); }
  // A QSO on the screen as the operator left it, ready for F1.
  void onScreen(const std::string& call, const std::string& freq = "14.025", const std::string& mode = "CW") {
    qso().blank();
    qso().set(qso::callsign, call);
    qso().set(qso::frequency, freq);
    qso().setFullMode(mode);
    qso().set(qso::qslSent, "N");
    qso().set(qso::qslRcvd, "N");
    qso().set(qso::lotwSent, "N");
    qso().set(qso::lotwRcvd, "N");
    logscreen::Run.currentCall = call;
    logscreen::screen.keepScreenQso = -1;
  }
  // DL1ABC logged, DL2XYZ of the same entity on the screen, the cursor from field 3.
  void logOneGermanAndShowAnother() {
    onScreen("DL1ABC");
    qso().set(qso::dxccPrefix, "DL");
    pressF1();
    ASSERT_EQ(logbook::book.QsoCount, 1);
    onScreen("DL2XYZ");
    qso().set(qso::dxccPrefix, "DL");
    shell::editor.returnField = 3;
  }
  void pressF1(int field = 1) {
    shell::editor.ActionCode = static_cast<std::int16_t>(1900 + field);
    actionSave();
  }
  std::string awardFile(const std::string& ext) {
    std::ifstream in(home() + "Awards/MYLOG" + ext, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  awards::AwardRecord wasRecord(const std::string& state) {
    const std::string bytes = awardFile(".WAS");
    const auto at = static_cast<std::size_t>(awards::wasStateOf(state + " ") - 1) * awards::AwardRecord::SIZE;
    return at + awards::AwardRecord::SIZE <= bytes.size() ? awards::AwardRecord::read(bytes.substr(at, awards::AwardRecord::SIZE)) : awards::AwardRecord();
  }
  bool dxccHolds(const std::string& call) { return awardFile(".DXC").find(PADRIGHT(call, 12)) != std::string::npos; }
  // The DXCC slot of an entity, mode class and band.
  awards::AwardSlot dxccSlot(const std::string& key, int mode, int band) {
    const std::string bytes = awardFile(".DXC");
    for (std::size_t at = 0; at + awards::AwardRecord::SIZE <= bytes.size(); at += awards::AwardRecord::SIZE) {
      const awards::AwardRecord r = awards::AwardRecord::read(bytes.substr(at, awards::AwardRecord::SIZE));
      if (r.key() == key) return r.slot(mode, band);
    }
    ADD_FAILURE() << "no DXCC record " << key;
    return awards::AwardSlot();
  }
  // Logged QSO n on the screen for an edit, as Edit Log puts it there.
  void editLogged(std::int32_t n) {
    logbook::READQSO(n);
    qso() = logbook::book.QsoBuffer[logbook::fileSlot];
    logscreen::Run.currentCall = qso().get(qso::callsign);
    shell::qsoEdit.editByNumber = shell::qsoEdit.editInProgress = -1;
    shell::qsoEdit.editQsoNumber = n;
    shell::settings.autoLogging = 0;
  }
};

TEST_F(SaveQso, ARealSaveEntersTheAwardsAndStartsTheNextQso) {
  onScreen("W1AW");
  qso().set(qso::state, "MA");
  qso().set(qso::cqZone, "05");
  qso().set(qso::dxccPrefix, "K");
  pressF1();
  ASSERT_EQ(logbook::book.QsoCount, 1);
  EXPECT_EQ(logbook::book.LastSavedQso.get(qso::callsign), "W1AW");
  EXPECT_EQ(logbook::book.LastSavedQso.get(qso::qsoDate), "20261214");
  EXPECT_EQ(logbook::book.LastSavedQso.get(qso::timeOn), "134530");
  EXPECT_EQ(wasRecord("MA").slot(2, 5).get(awards::slot::callsign), "W1AW");
  EXPECT_TRUE(dxccHolds("W1AW"));
  EXPECT_EQ(logscreen::screen.RateSaves.size(), 1u);
  EXPECT_EQ(logscreen::screen.LastSavedCall, "W1AW");
  EXPECT_TRUE(logscreen::screen.LastSavedLogged);
  EXPECT_EQ(logscreen::screen.keepScreenQso, 0);
  EXPECT_TRUE(logscreen::Run.nextOuterPass);
  EXPECT_EQ(logbook::book.CallIndex[1].bandCode(), GETBAND("14.025", "CW").bandLetter[0]);
}

// A save that was refused or not written changes nothing but the message: no award,
// no counter, no serial number, and the QSO stays on the screen to be completed.
TEST_F(SaveQso, ARefusedSaveKeepsTheQsoAndTouchesNothingElse) {
  shell::loop.contestMode = -1;
  contest::multipliers.NextSerial = 7;
  logscreen::screen.SerialText = "007";
  shell::settings.PromptFreq = -1;
  struct Case { const char* what; const char* freq; const char* mode; const char* told; int field; };
  const Case cases[] = {
      {"no mode", "14.025", "", "Please enter the MODE of this QSO before you log it.", 9},
      {"unknown mode", "14.025", "XYZ", "is not a mode Win-ZOL* knows.", 9},
      {"no frequency", "", "CW", "Please enter the FREQUENCY of this QSO before you log it.", 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    onScreen("W1AW", c.freq, c.mode);
    qso().set(qso::state, "MA");
    const std::string was = awardFile(".WAS");
    std::string told;
    script->then([&] { told = shown(); });
    script->key("Enter");  // the error box
    pressF1();
    EXPECT_NE(told.find(c.told), std::string::npos) << told;
    EXPECT_EQ(logbook::book.QsoCount, 0);
    EXPECT_EQ(qso().get(qso::callsign), "W1AW");
    EXPECT_EQ(awardFile(".WAS"), was);
    EXPECT_EQ(logscreen::screen.RateSaves.size(), 0u);
    EXPECT_EQ(contest::multipliers.NextSerial, 7);
    EXPECT_EQ(logscreen::screen.LastSavedCall, "");
    EXPECT_NE(logscreen::screen.keepScreenQso, 0);
    EXPECT_FALSE(logscreen::Run.nextOuterPass);
    EXPECT_EQ(shell::editor.ActionCode, c.field);  // the cursor waits where the QSO needs it
  }
}

TEST_F(SaveQso, ShortCallsignsAreRefusedAndCqIsSaved) {
  onScreen("K1");
  pressF1(5);
  EXPECT_EQ(logbook::book.QsoCount, 0);
  EXPECT_EQ(shell::editor.ActionCode, 1);

  // "CQ" carries the QSL SENT "-" of a QSO that counts for no award.
  onScreen("CQ");
  qso().set(qso::qslSent, "-");
  qso().set(qso::dxccPrefix, "K");
  pressF1();
  EXPECT_EQ(logbook::book.QsoCount, 1);
  EXPECT_FALSE(dxccHolds("CQ"));
}

TEST_F(SaveQso, F7InAContestListsTheCallsHoldingThePartialCall) {
  shell::loop.contestMode = -1;
  for (const char* call : {"W1AW", "K1ABC", "N1AW"}) {
    onScreen(call);
    pressF1();
  }
  ASSERT_EQ(logbook::book.QsoCount, 3);
  onScreen("1AW");
  std::string list;
  script->then([&] { list = shown(); });
  script->key("Down");
  script->key("Enter");  // the second match
  shell::editor.returnField = 1;
  actionCallMatches();
  EXPECT_NE(list.find("Possible Callsign Matches:"), std::string::npos) << list;
  EXPECT_NE(list.find("W1AW"), std::string::npos) << list;
  EXPECT_EQ(list.find("K1ABC"), std::string::npos) << list;
  EXPECT_EQ(TRIM(qso().get(qso::callsign)), "N1AW");
  EXPECT_EQ(logscreen::Run.currentCall, "N1AW");
  EXPECT_TRUE(logscreen::Run.newCallPending);  // checked and identified at the next pass
  EXPECT_EQ(shell::editor.ActionCode, 1);
}

// The country of the partial call typed is not the chosen station's: it goes with the
// pick, and the next pass identifies the station anew.
TEST_F(SaveQso, F7sPickForgetsTheCountryOfThePartialCall) {
  shell::loop.contestMode = -1;
  onScreen("F/DL1ABC");
  pressF1();
  ASSERT_EQ(logbook::book.QsoCount, 1);
  onScreen("DL1AB");
  logscreen::IDENTIFYSTATION("DL1AB", logscreen::IDENTIFY_NORMAL);
  ASSERT_EQ(qso().get(qso::dxccPrefix), "DL");
  script->key("Enter");
  shell::editor.returnField = 1;
  actionCallMatches();
  ASSERT_EQ(TRIM(qso().get(qso::callsign)), "F/DL1ABC");
  EXPECT_EQ(qso().get(qso::dxccPrefix), "");
  EXPECT_EQ(qso().get(qso::country), "");
  EXPECT_EQ(qso().get(qso::wpxPrefix), "");
  logscreen::IDENTIFYSTATION(logscreen::Run.currentCall, logscreen::IDENTIFY_NORMAL);
  EXPECT_EQ(qso().get(qso::dxccPrefix), "F");
}

TEST_F(SaveQso, TheAwardPaneOpensTheAwardForTheScreenQsoWhenItHasTheField) {
  logOneGermanAndShowAnother();
  // No state on the screen: the WAS click only returns the cursor.
  actionAwardPane(7002);
  EXPECT_EQ(shell::editor.ActionCode, 3);
  EXPECT_TRUE(script->scriptDone());
  // The DXCC click: the record editor of the QSO's entity, then back to the field.
  std::string editor;
  script->then([&] { editor = shown(); });
  script->key("Esc");
  actionAwardPane(7001);
  EXPECT_TRUE(script->scriptDone());
  EXPECT_NE(editor.find(" / DXCC: DL"), std::string::npos) << editor;
  EXPECT_EQ(shell::editor.ActionCode, 3);
  EXPECT_EQ(awards::files.awardFromLogScreen, 0);
}

// While the award editor opened from the award pane is on the screen, a click on a line
// of the last QSOs below it opens nothing, and a click above row 21 ends it as Esc does.
TEST_F(SaveQso, AClickBesideTheAwardPaneEditorOpensNoQsoAndOneAboveEndsIt) {
  shell::settings.AwardView = 1;
  shell::settings.BottomWindowMode = 3;  // the last six QSOs, the only one on row 28
  logOneGermanAndShowAnother();
  std::string afterPaneClick;
  script->click(28, 10).then([&] { afterPaneClick = shown(); }).click(10, 10);
  actionAwardPane(7001);
  EXPECT_TRUE(script->scriptDone());
  EXPECT_NE(afterPaneClick.find(" / DXCC: DL"), std::string::npos) << afterPaneClick;
  EXPECT_EQ(shell::qsoEdit.editFromPane, 0);
  EXPECT_EQ(shell::loop.ScreenState, shell::SCREEN_LOGGING);
  EXPECT_EQ(TRIM(qso().get(qso::callsign)), "DL2XYZ");
  EXPECT_EQ(shell::editor.ActionCode, 3);
  EXPECT_FALSE(logscreen::screen.AwardPaneViewShown);
}

TEST_F(SaveQso, ContestSerialAdvancesOnlyWithASave) {
  shell::loop.contestMode = -1;
  contest::multipliers.NextSerial = 7;
  logscreen::screen.SerialText = "007";
  onScreen("W1AW");
  pressF1();
  ASSERT_EQ(logbook::book.QsoCount, 1);
  EXPECT_EQ(logbook::book.LastSavedQso.get(qso::serialSent), "007");
  EXPECT_EQ(contest::multipliers.NextSerial, 8);
}

// In a contest, a save after a change of mode puts the mode's default reports into a QSO
// whose sent report is shorter than the contest's sent exchange; a sent report as long as
// the exchange, the mode of the save before, or reports the operator typed (the exchange
// received) are left alone.
TEST_F(SaveQso, ContestReportsFollowAChangeOfMode) {
  shell::loop.contestMode = -1;
  contest::definition.DefaultSentExchange = "599 05";
  logbook::defaultReports.sentDigi = "599";
  logbook::defaultReports.sentPhone = "59";
  struct Case { const char* call; const char* mode; const char* sent; const char* saved; bool typed = false; };
  const Case cases[] = {
      {"W1AW", "CW", "5", "5"},           // the first contest save: its mode is the one remembered
      {"K1ABC", "SSB", "5", "59"},        // another mode: the phone report
      {"K2ABC", "SSB", "5", "5"},         // the same mode again
      {"K3ABC", "RTTY", "5", "599"},      // a digital mode
      {"K4ABC", "CW", "599 14", "599 14"},  // a whole exchange typed stays
      {"K5ABC", "SSB", "59 7", "59 7", true},  // typed reports stay
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    onScreen(c.call, "14.025", c.mode);
    qso().set(qso::reportSent, c.sent);
    qso().set(qso::reportRcvd, c.sent);
    logscreen::screen.SentReportTyped = logscreen::screen.RcvdReportTyped = c.typed;
    pressF1();
    EXPECT_EQ(logbook::book.LastSavedQso.get(qso::reportSent), c.saved);
    EXPECT_EQ(logbook::book.LastSavedQso.get(qso::reportRcvd), c.saved);
  }
}

// An edited QSO is written over its own record, the index marks it, the counters and the
// screen stay, and when its entity changed it leaves the old entity's DXCC record.
TEST_F(SaveQso, AnEditedQsoIsSavedInPlaceAndLeavesItsOldEntity) {
  onScreen("W1AW");
  qso().set(qso::dxccPrefix, "K");
  pressF1();
  onScreen("W1BB", "7.025");  // another band: a slot of its own
  qso().set(qso::dxccPrefix, "K");
  pressF1();
  ASSERT_EQ(logbook::book.QsoCount, 2);
  ASSERT_TRUE(dxccHolds("W1AW"));

  logbook::READQSO(1);
  qso() = logbook::book.QsoBuffer[logbook::fileSlot];
  logscreen::Run.currentCall = "W1AW";
  shell::qsoEdit.editByNumber = shell::qsoEdit.editInProgress = -1;
  shell::qsoEdit.editQsoNumber = 1;
  shell::settings.autoLogging = 0;
  // The prefix field changed to another entity.
  qso().set(qso::dxccPrefix, "VE");
  qso().set(qso::country, "Canada");
  logscreen::Run.nextOuterPass = false;
  pressF1(23);
  EXPECT_EQ(logbook::book.QsoCount, 2);
  logbook::READQSO(1);
  EXPECT_EQ(logbook::book.QsoBuffer[logbook::fileSlot].get(qso::dxccPrefix), "VE");
  EXPECT_EQ(logbook::book.QsoBuffer[logbook::fileSlot].get(qso::timeOn), "134530");
  EXPECT_EQ(logbook::book.CallIndex[1].mark(), '*');
  EXPECT_EQ(logscreen::screen.RateSaves.size(), 2u);
  EXPECT_EQ(shell::editor.ActionCode, 23);  // back to the field F1 was pressed in
  // W1AW is now under VE only; W1BB stays under K.
  const std::string dxc = awardFile(".DXC");
  EXPECT_EQ(dxc.find(PADRIGHT("W1AW", 12)), dxc.rfind(PADRIGHT("W1AW", 12)));
  EXPECT_TRUE(dxccHolds("W1BB"));
  EXPECT_TRUE(dxccHolds("W1AW"));
}

// An edit that changes the callsign, the date or the entity of a logged QSO takes it out
// of the one slot it held and enters it anew; the other QSOs of that station on that
// day keep their slots.
TEST_F(SaveQso, AnEditLeavesItsOldSlotExactlyOnce) {
  for (const auto& [freq, mode] : {std::pair{"7.010", "CW"}, {"14.010", "CW"}, {"14.200", "SSB"}}) {
    onScreen("G4AA", freq, mode);
    qso().set(qso::dxccPrefix, "G");
    qso().set(qso::country, "England");
    pressF1();
  }
  ASSERT_EQ(logbook::book.QsoCount, 3);
  ASSERT_EQ(dxccSlot("G", 2, 3).get(awards::slot::qsoDate), "20261214");

  // QSO 1 moves to another date.
  editLogged(1);
  qso().set(qso::qsoDate, "20261210");
  pressF1(18);
  EXPECT_EQ(dxccSlot("G", 2, 3).get(awards::slot::callsign), "G4AA");
  EXPECT_EQ(dxccSlot("G", 2, 3).get(awards::slot::qsoDate), "20261210");
  EXPECT_EQ(dxccSlot("G", 2, 5).get(awards::slot::qsoDate), "20261214");
  EXPECT_EQ(dxccSlot("G", 1, 5).get(awards::slot::qsoDate), "20261214");

  // QSO 2 was another station.
  editLogged(2);
  qso().set(qso::callsign, "G4BB");
  logscreen::Run.currentCall = "G4BB";
  pressF1(1);
  EXPECT_EQ(dxccSlot("G", 2, 5).get(awards::slot::callsign), "G4BB");
  EXPECT_EQ(dxccSlot("G", 1, 5).get(awards::slot::callsign), "G4AA");
  EXPECT_EQ(dxccSlot("G", 2, 3).get(awards::slot::callsign), "G4AA");

  // QSO 3 was in Scotland.
  editLogged(3);
  qso().set(qso::dxccPrefix, "GM");
  qso().set(qso::country, "Scotland");
  pressF1(23);
  EXPECT_FALSE(dxccSlot("G", 1, 5).hasCall());
  EXPECT_EQ(dxccSlot("GM", 1, 5).get(awards::slot::callsign), "G4AA");
  EXPECT_EQ(dxccSlot("G", 2, 5).get(awards::slot::callsign), "G4BB");
  EXPECT_EQ(dxccSlot("G", 2, 3).get(awards::slot::callsign), "G4AA");

  // A new QSO marked not to count takes no other QSO out.
  onScreen("G4AA", "14.010", "CW");
  qso().set(qso::dxccPrefix, "G");
  qso().set(qso::qslSent, "-");
  shell::qsoEdit.editInProgress = shell::qsoEdit.editByNumber = 0;
  shell::settings.autoLogging = -1;
  pressF1();
  EXPECT_EQ(dxccSlot("G", 2, 5).get(awards::slot::callsign), "G4BB");
}

// The DXCC slot of an edited QSO says what the QSO says now: a card taken back or a report
// corrected replaces what was entered, while an edit of anything the slot does not hold
// leaves the slot (and a check mark set on it by hand) alone.
TEST_F(SaveQso, AnEditedCardOrReportIsWhatTheDxccSlotHolds) {
  onScreen("JA1AA");
  qso().set(qso::dxccPrefix, "JA");
  qso().set(qso::reportRcvd, "599");
  qso().set(qso::qslSent, "Y");
  qso().set(qso::qslRcvd, "C");
  pressF1();
  ASSERT_EQ(dxccSlot("JA", 2, 5).letter(), 'C');

  editLogged(1);
  qso().set(qso::qslRcvd, "N");
  pressF1(20);
  const char taken = awards::dxccStatus(qso());
  ASSERT_NE(taken, 'C');
  EXPECT_EQ(dxccSlot("JA", 2, 5).get(awards::slot::callsign), "JA1AA");
  EXPECT_EQ(dxccSlot("JA", 2, 5).letter(), taken);

  editLogged(1);
  qso().set(qso::reportRcvd, "579");
  pressF1(3);
  EXPECT_EQ(dxccSlot("JA", 2, 5).get(awards::slot::report), "579");

  // The operator checks the slot by hand; a new name keeps it checked.
  std::string dxc = awardFile(".DXC");
  const std::size_t at = dxc.find(PADRIGHT("JA1AA", 12));
  ASSERT_NE(at, std::string::npos);
  dxc[at + 24] = awards::CHECK_CHAR;
  std::ofstream(home() + "Awards/MYLOG.DXC", std::ios::binary) << dxc;
  editLogged(1);
  qso().set(qso::name, "Taro");
  pressF1(4);
  EXPECT_EQ(dxccSlot("JA", 2, 5).check(), awards::CHECK_CHAR);
}

// Maritime and aeronautical mobile stations are logged with no entity, and the awards
// pass them over; a call changed to /MM loses the entity it had.
TEST_F(SaveQso, MaritimeMobileIsLoggedWithoutAnEntity) {
  for (const char* call : {"G4ABC/MM", "DL1ABC/AM"}) {
    onScreen(std::string(call).substr(0, std::string(call).find('/')));
    IDENTIFYSTATION(logscreen::Run.currentCall, IDENTIFY_NORMAL);
    ASSERT_FALSE(qso().get(qso::dxccPrefix).empty()) << call;
    qso().set(qso::callsign, call);
    logscreen::Run.currentCall = call;
    IDENTIFYSTATION(call, IDENTIFY_NORMAL);
    pressF1();
    logbook::READQSO(logbook::book.QsoCount);
    const QsoRecord& logged = logbook::book.QsoBuffer[logbook::fileSlot];
    EXPECT_EQ(logged.get(qso::callsign), call);
    EXPECT_EQ(logged.get(qso::dxccPrefix), "") << call;
    EXPECT_EQ(logged.get(qso::country), "") << call;
    EXPECT_FALSE(dxccHolds(call)) << call;
  }
  // Mobile and portable keep the entity.
  onScreen("G4ABC/P");
  IDENTIFYSTATION("G4ABC/P", IDENTIFY_NORMAL);
  EXPECT_EQ(qso().get(qso::dxccPrefix), "G");
}

// With KeepTrackInfo on, the TRACK text saved becomes the default. In contest mode TRACK
// holds the QSO's multiplier, which is no default for the QSOs after the contest.
TEST_F(SaveQso, KeptTrackTextBecomesTheDefault) {
  struct Case { int keep; int contest; const char* call; const char* kept; const char* stored; };
  const Case cases[] = {{0, 0, "W1AA", "", "<missing>"}, {-1, 0, "W1BB", "BEAM", "BEAM"}, {-1, -1, "W1CC", "", "BEAM"}};  // the INI as the save before left it
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    shell::settings.KeepTrackInfo = static_cast<std::int16_t>(c.keep);
    shell::loop.contestMode = static_cast<std::int16_t>(c.contest);
    logbook::defaultReports.track = "";
    onScreen(c.call);
    qso().set(qso::trackField, c.contest ? "DL" : "BEAM");
    pressF1();
    EXPECT_EQ(logbook::defaultReports.track, c.kept);
    EXPECT_EQ(ini("Default Reports", "Track"), c.stored);
  }
}

TEST_F(SaveQso, RateOverTheLastTenSaves) {
  const double hour = 1.0 / 24;
  // Ten saves leave the rate empty; the eleventh shows ten QSOs in the hour as 11.
  for (int i = 0; i <= 10; ++i) {
    noteSaveForRate({45000.0 + i * hour / 10, 0, "", "", ""});
    if (i < 10) {
      EXPECT_EQ(logscreen::screen.RateText, "") << i;
    }
  }
  EXPECT_EQ(logscreen::screen.RateText, " 11");
  struct Case { double hours; const char* figure; };
  const Case cases[] = {{1.0, " 11"}, {0.5, " 21"}, {2.0, " 6"}, {10.0, " 2"}, {0.0, ""}};
  for (const Case& c : cases) EXPECT_EQ(rateFigure(45000.0 + c.hours * hour, 45000.0), c.figure) << c.hours;
}

// After File > Restore logbook, row 4 names the QSO last logged only where the restored
// logbook holds it: a backup made before it was logged brings a logbook without it.
TEST_F(SaveQso, TheLastQsoLoggedIsNamedAfterARestoreOnlyWhereTheLogbookHoldsIt) {
  onScreen("W1AW");
  pressF1();
  for (const bool backupHoldsIt : {false, true}) {
    SCOPED_TRACE(backupHoldsIt ? "backup made after the QSO" : "backup made before the QSO");
    bool keepMenus = false;
    const std::string archive = home() + (backupHoldsIt ? "AFTER.ZIP" : "BEFORE.ZIP");
    const std::string offered(std::string("MYLOG.ZIP").size(), '\b');  // the dialogs offer MYLOG.ZIP
    const auto backup = [&] {
      script->keys(offered + archive).key("Enter").key("Enter");  // and the result box
      ASSERT_TRUE(program::FILEMENUCOMMAND(204, keepMenus));
    };
    if (!backupHoldsIt) backup();
    onScreen("EI5ZZ");
    pressF1();
    if (backupHoldsIt) backup();
    REFRESHLOGSCREEN();
    const std::string logged = text(4, 52, 27);
    script->keys(offered + archive).key("Enter").keys("y").key("Enter").keys("n");  // restore; result box; no settings
    ASSERT_TRUE(program::FILEMENUCOMMAND(205, keepMenus));
    ASSERT_EQ(logbook::book.LogName, "MYLOG");
    REFRESHLOGSCREEN();
    EXPECT_EQ(TRIM(logged), "Logged @ 13:45: EI5ZZ");
    if (backupHoldsIt) EXPECT_EQ(text(4, 52, 27), logged);
    else EXPECT_EQ(text(4, 52, 27).find("EI5ZZ"), std::string::npos) << text(4, 52, 27);
  }
}

// The contest block of a logbook opened after another shows nothing of the one before:
// no rate, and the time since the last QSO counted from the opening; its first save is the
// first of its own rate.
TEST_F(SaveQso, AnotherLogbookOpenedStartsItsOwnRateAndTimeSinceTheLastQso) {
  shell::loop.contestMode = -1;
  shell::loop.loggingScreenShown = -1;
  const double start = clock::localSerial();
  const double minute = 1.0 / (24 * 60);
  for (int i = 0; i < 11; ++i) {
    clock::setFixed(start + i * minute);
    onScreen("K1A" + std::string(1, static_cast<char>('A' + i)));
    pressF1();
  }
  ASSERT_EQ(logbook::book.QsoCount, 11);
  ASSERT_NE(TRIM(logscreen::screen.RateText), "");
  const auto contestBlock = [&] {
    // The tick draws the block at the clock's redraw, in its band display phase.
    for (int i = 0; i < 8 && program::Tick.phase != 4; ++i) program::BACKGROUNDTICK();
    program::Tick.clockCountdown = 0;
    program::BACKGROUNDTICK();
    return text(13, 68, 8) + "|" + text(14, 69, 4);  // after "SINCE LAST QSO:" and "RATE:"
  };
  const std::string before = contestBlock();
  EXPECT_EQ(before, "00:00:00|  61");

  clock::setFixed(start + 30 * minute);
  logbook::book.LogName = "NEWLOG";
  logbook::SETLOGBOOK(-1);
  ASSERT_EQ(logbook::book.QsoCount, 0);
  EXPECT_EQ(contestBlock(), "00:00:00|    ");
  onScreen("K1XYZ");
  pressF1();
  EXPECT_EQ(logscreen::screen.RateSaves.size(), 1u);
  EXPECT_EQ(logscreen::screen.RateText, "");
}

// What is done to the logbook in use keeps row 4 and the contest block on the QSOs it
// holds: a sort that moves the QSO last logged to another number still names it, and a
// rename of the logbook keeps its rate, its time since the last QSO and "Logged @", where
// they went as for another logbook.
TEST_F(SaveQso, ASortOrARenameOfTheLogbookInUseKeepsItsLastQsoAndRate) {
  shell::loop.contestMode = -1;
  shell::loop.loggingScreenShown = -1;
  const double start = clock::localSerial();
  const double minute = 1.0 / (24 * 60);
  const auto contestBlock = [&] {
    shell::loop.tickHoldOff = 0;  // as after the page's own redraw
    for (int i = 0; i < 8 && program::Tick.phase != 4; ++i) program::BACKGROUNDTICK();
    program::Tick.clockCountdown = 0;
    program::BACKGROUNDTICK();
    return text(13, 68, 8) + "|" + text(14, 69, 4);  // after "SINCE LAST QSO:" and "RATE:"
  };
  struct Case {
    const char* what;
    const char* logbook;
    std::function<void()> done;
  };
  bool keepMenus = false;
  const Case cases[] = {
      {"sorted by callsign", "SORTED",
       [&] {
         logbook::book.LogSortField = 1;
         shell::loop.ScreenState = shell::SCREEN_SORT_REBUILD;
         script->keys("n").keys("y").key("Enter");  // no seconds, forward order, the closing box
         logtools::SORTLOG();
         shell::loop.ScreenState = shell::SCREEN_LOGGING;
       }},
      {"renamed", "RENAMED",
       [&] {
         script->keys("LATER").key("Enter");
         ASSERT_TRUE(program::FILEMENUCOMMAND(220, keepMenus));
         ASSERT_EQ(logbook::book.LogName, "LATER");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    logbook::book.LogName = c.logbook;
    logbook::SETLOGBOOK(-1);
    for (int i = 0; i < 12; ++i) {
      clock::setFixed(start + i * minute);
      // The last one logged (EI5ZZ) is the first by its callsign.
      onScreen(i < 11 ? "K1A" + std::string(1, static_cast<char>('A' + i)) : "EI5ZZ");
      pressF1();
    }
    ASSERT_EQ(logbook::book.QsoCount, 12);
    clock::setFixed(start + 16 * minute);
    REFRESHLOGSCREEN();
    const std::string logged = text(4, 52, 27);
    const std::string block = contestBlock();
    ASSERT_EQ(TRIM(logged).substr(0, 9), "Logged @ ");
    ASSERT_NE(logged.find("EI5ZZ"), std::string::npos);
    ASSERT_EQ(block, "00:05:00|  61");
    c.done();
    REFRESHLOGSCREEN();
    EXPECT_EQ(text(4, 52, 27), logged);
    EXPECT_EQ(contestBlock(), block);
  }
}

// File > Restore logbook of the logbook in use: the contest rate and the time since the
// last QSO count only the QSOs logged in this run that the restored logbook holds, the
// time counted from the last of them, or from the restore when it holds none.
TEST_F(SaveQso, ARestoreOfTheLogbookInUseLeavesTheRateOnlyTheQsosItHolds) {
  shell::loop.contestMode = -1;
  shell::loop.loggingScreenShown = -1;
  const double start = clock::localSerial();
  const double minute = 1.0 / (24 * 60);
  const auto contestBlock = [&] {
    shell::loop.tickHoldOff = 0;
    for (int i = 0; i < 8 && program::Tick.phase != 4; ++i) program::BACKGROUNDTICK();
    program::Tick.clockCountdown = 0;
    program::BACKGROUNDTICK();
    return text(13, 68, 8) + "|" + text(14, 69, 4);  // after "SINCE LAST QSO:" and "RATE:"
  };
  struct Case {
    const char* what;
    const char* logbook;
    int backedUpAfter;  // QSOs of the run logged when the backup was made
    const char* block;  // at 20 minutes, the restore made at 18
  };
  const Case cases[] = {
      {"the backup holds every QSO of the run", "ALLIN", 12, "00:09:00|  61"},
      {"the backup holds the first six", "SIXIN", 6, "00:15:00|    "},
      {"the backup holds none of them", "NONEIN", 0, "00:02:00|    "},
  };
  bool keepMenus = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    logbook::book.LogName = c.logbook;
    logbook::SETLOGBOOK(-1);
    const std::string archive = home() + c.logbook + ".ZIP";
    const std::string offered(std::string(c.logbook).size() + 4, '\b');  // the dialogs offer <logbook>.ZIP
    const auto backup = [&] {
      script->keys(offered + archive).key("Enter").key("Enter");  // and the result box
      ASSERT_TRUE(program::FILEMENUCOMMAND(204, keepMenus));
    };
    for (int i = 0; i < 12; ++i) {
      if (i == c.backedUpAfter) backup();
      clock::setFixed(start + i * minute);
      onScreen("K1A" + std::string(1, static_cast<char>('A' + i)));
      pressF1();
    }
    if (c.backedUpAfter == 12) backup();
    ASSERT_EQ(logbook::book.QsoCount, 12);
    const double second = minute / 60;
    clock::setFixed(start + 18 * minute + second / 2);
    EXPECT_EQ(contestBlock(), "00:07:00|  61");
    script->keys(offered + archive).key("Enter").keys("y").key("Enter").keys("n");  // restore; result box; no settings
    ASSERT_TRUE(program::FILEMENUCOMMAND(205, keepMenus));
    ASSERT_EQ(logbook::book.LogName, c.logbook);
    ASSERT_EQ(logbook::book.QsoCount, c.backedUpAfter);
    REFRESHLOGSCREEN();
    (void)contestBlock();  // the tick goes on at once
    clock::setFixed(start + 20 * minute + second / 2);
    EXPECT_EQ(contestBlock(), c.block);
  }
}

}  // namespace
}  // namespace zol::logscreen
