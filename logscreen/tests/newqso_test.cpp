// Between QSOs: the question whether the rig goes back to where it was before a spot, the
// defaults a new QSO starts with, and what every refresh of the screen puts right.
#include <gtest/gtest.h>

#include <string>

#include "cluster/state.h"
#include "common/basic.h"
#include "common/screen.h"
#include "contest/state.h"
#include "logscreen/logscreen.h"
#include "logscreen/state.h"
#include "logscreen/tests/logscreen_fixture.h"
#include "shell/state.h"
#include "station/state.h"

namespace zol::logscreen {
namespace {

class NewQso : public testing::LoggingScreenTest {
 protected:
  void SetUp() override {
    LoggingScreenTest::SetUp();
    writeLogbook("MYLOG", {});
    openOnScreen();
  }
  // The spot's QSO saved, the next pass asks to tune the rig back to 14.025 CW, and the
  // operator says yes.
  void goBackWithTheRig() {
    screen.keepScreenQso = 0;
    screen.QsyPending = true;
    screen.QsyPendingFrequency = "14.025";
    screen.QsyPendingMode = "CW";
    station::rig.RigConnected = -1;
    script_->key("y");
    STARTNEWQSO();
  }
  // The logbook's defaults for a new QSO: TRACK, INFO and the QSL letters.
  static void logbookDefaults() {
    logbook::defaultReports.track = "DIPOLE";
    logbook::defaultReports.info = "FIELD DAY";
    logbook::defaultReports.qslSent = "B";
    logbook::defaultReports.qslRcvd = "N";
  }
};

// A spot was worked from 14.025; the QSO before it (K1XYZ on 7.025) waits in the pounce
// slot. The next new QSO asks to go back only with a rig connected.
TEST_F(NewQso, TheRigGoesBackToTheQsoBeforeTheSpotWhenTheOperatorSaysSo) {
  struct Case {
    bool rig; const char* key; bool asked; const char* call; bool kept; bool stillPending;
    bool cancelLeft = false;  // an earlier box (a look-up's login) was cancelled
    bool saved = true;        // the spot's QSO was saved (else it is still on the screen)
  };
  const Case cases[] = {
      {true, "y", true, "K1XYZ", true, false},   // the QSO before the spot comes back
      {true, "n", true, "", false, false},       // a new QSO, nothing to ask any more
      {true, "n", true, "", false, false, true},  // the answer counts, not the earlier Cancel
      {true, "Esc", true, "", false, false},     // as No: the QSO logged does not come back
      {true, "Esc", true, "DL1SPOT", true, true, false, false},  // the spot's QSO in progress stays, as does the question
      {false, nullptr, false, "", false, true},  // no rig: no question, it waits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rig ? "rig " : "no rig ") + (c.key ? c.key : "") + (c.saved ? " saved" : ""));
    QsoRecord& before = logbook::slotQso(logbook::pounceSaveSlot);
    before.blank();
    before.set(qso::callsign, "K1XYZ");
    before.set(qso::frequency, "7.025");
    qso().blank();
    qso().set(qso::callsign, "DL1SPOT");
    qso().set(qso::frequency, "14.025");
    screen.keepScreenQso = c.saved ? 0 : -1;
    screen.QsyPending = true;
    screen.QsyPendingFrequency = "7.025";
    screen.QsyPendingMode = "CW";
    station::rig.RigConnected = c.rig ? -1 : 0;
    shell::loop.cancelFlag = c.cancelLeft ? -1 : 0;
    std::string asked;
    if (c.key) script_->then([&] { asked = shown(); }).key(c.key);
    STARTNEWQSO();
    EXPECT_EQ(asked.find(" QSY rig to 7.025") != std::string::npos, c.asked) << asked;
    EXPECT_EQ(qso().get(qso::callsign), c.call);
    EXPECT_EQ(screen.keepScreenQso != 0, c.kept);
    EXPECT_EQ(screen.QsyPending, c.stillPending);
  }
}

// The QSO of a spot logged with F1: the question to tune the rig back stands over the
// screen as the save left it (the logbook's count, the QSO among the last QSOs, "Logged @",
// and a new QSO). Esc there is No: the QSO logged does not come back as a new one to be
// logged again, and F4 asks no more.
TEST_F(NewQso, TheQsyQuestionAfterASpotsQsoIsLoggedStandsOverTheNextQso) {
  shell::settings.autoLogging = -1;
  qso().blank();
  qso().set(qso::callsign, "A71IJ");
  qso().set(qso::frequency, "18.090.00");
  qso().set(qso::mode, "CW");
  logscreen::Run.currentCall = "A71IJ";
  screen.keepScreenQso = -1;
  std::string asked, afterEsc, afterF4;
  script_->then([&] {  // the spot taken over, the rig on its frequency
    screen.QsyPending = true;
    screen.QsyPendingFrequency = "7.025.00";
    screen.QsyPendingMode = "CW";
    station::rig.RigConnected = -1;
  });
  script_->key("F1");
  script_->then([&] { asked = shown(); });
  script_->key("Esc");
  script_->then([&] { afterEsc = shown(); });
  script_->key("F1").key("F4");
  script_->then([&] { afterF4 = shown(); });
  script_->then([] { shell::loop.quitFlag = -1; });
  LOGSCREEN();
  shell::loop.quitFlag = 0;
  station::rig.RigConnected = 0;
  EXPECT_NE(asked.find(" QSY rig to 7.025.00"), std::string::npos) << asked;
  EXPECT_NE(asked.find(" QSOs: 1 "), std::string::npos) << asked;
  EXPECT_NE(asked.find("Logged @ 13:45: A71IJ"), std::string::npos) << asked;
  EXPECT_EQ(asked.find("Log QSO Number"), std::string::npos) << asked;
  EXPECT_NE(asked.find("A71IJ", asked.find("Logged @") + 30), std::string::npos) << asked;  // among the last QSOs
  EXPECT_EQ(afterEsc.find("QSY rig to"), std::string::npos) << afterEsc;
  EXPECT_EQ(TRIM(text(2, 12, 12)), "");
  EXPECT_EQ(afterF4.find("QSY rig to"), std::string::npos) << afterF4;
  EXPECT_FALSE(screen.QsyPending);
  EXPECT_EQ(logbook::book.QsoCount, 1);  // logged once
}

TEST_F(NewQso, ANewQsoTakesTheDefaultsAndKeepsAPowerOnScreen) {
  logbook::defaultReports.power = "500";
  logbookDefaults();
  struct Case { const char* power; const char* after; };
  for (const Case& c : {Case{"5", "5"}, Case{"", "500"}}) {
    qso().blank();
    for (auto f : {qso::callsign, qso::name, qso::country, qso::grid, qso::qslVia, qso::trackField})
      qso().set(f, "OLD");
    qso().set(qso::power, c.power);
    qso().set(qso::lotwSent, "Y");
    qso().set(qso::noteNumber, "17");
    qso().set(qso::serialSent, "004");  // of a contest switched off
    screen.keepScreenQso = 0;
    STARTNEWQSO();
    EXPECT_EQ(qso().get(qso::power), c.after);
    for (auto f : {qso::callsign, qso::name, qso::country, qso::grid, qso::qslVia}) EXPECT_EQ(qso().get(f), "");
    EXPECT_EQ(qso().get(qso::trackField), "DIPOLE");
    EXPECT_EQ(qso().get(qso::infoField), "FIELD DAY");
    EXPECT_EQ(qso().get(qso::qslSent) + qso().get(qso::qslRcvd), "BN");
    EXPECT_EQ(qso().get(qso::lotwSent) + qso().get(qso::lotwRcvd), "NN");
    EXPECT_EQ(qso().get(qso::noteNumber), "0");
    EXPECT_EQ(qso().get(qso::serialSent), "");
  }
  // In a contest the contest's name and exchanges take the places of the defaults.
  shell::loop.contestMode = -1;
  contest::definition.ContestName = "TEST CONTEST";
  contest::definition.DefaultSentExchange = "599 %N";
  contest::definition.DefaultRcvdExchange = "599";
  screen.keepScreenQso = 0;
  STARTNEWQSO();
  EXPECT_EQ(qso().get(qso::trackField), "");
  EXPECT_EQ(qso().get(qso::infoField), "TEST CONTEST");
  EXPECT_EQ(qso().get(qso::reportRcvd), "599");
}

// Each refresh shows the contest serial with at least three digits and puts the zone, the
// county and the other fields the screen shows right.
TEST_F(NewQso, ARefreshShowsTheSerialAndCleansTheFields) {
  shell::loop.contestMode = -1;
  contest::definition.SerialNumbersSent = -1;
  struct Case { std::int32_t serial; const char* shown; };
  for (const Case& c : {Case{7, "007"}, Case{999, "999"}, Case{1000, "1000"}, Case{12345, "2345"}}) {
    contest::multipliers.NextSerial = c.serial;
    REFRESHLOGSCREEN();
    EXPECT_EQ(screen.SerialText, c.shown);
    EXPECT_EQ(RTRIM(text(8, 2, 20)), "SERIAL NUMBER \x10" + std::string(c.shown));
    EXPECT_EQ(qso().get(qso::serialSent), c.shown);
  }
  shell::loop.contestMode = 0;
  contest::multipliers.NextSerial = 0;
  // A zone typed as "3/4" or "3-4" keeps the two characters of its field.
  struct Zone { const char *typed, *stored; };
  for (const Zone& z : {Zone{"3/4", "3 "}, Zone{"3-4", "3 "}, Zone{"/5", " 5"}}) {
    qso().set(qso::cqZone, z.typed);
    qso().set(qso::county, std::string("Hart\x01" "ford"));
    REFRESHLOGSCREEN();
    EXPECT_EQ(std::string(qso().raw(qso::cqZone)), z.stored);
    EXPECT_EQ(qso().get(qso::county), "Hart ford");
  }
}

// The QSO on the screen set aside and the spot of `call` on 7.025 CW picked, as the
// cluster window leaves them; then the next pass of the logging screen takes it over.
void takeOverSpot(const std::string& call) {
  logbook::slotQso(logbook::pounceSaveSlot) = logbook::screenQso();
  QsoRecord& spot = logbook::slotQso(logbook::scratchSlot);
  spot.blank();
  spot.set(qso::callsign, call);
  spot.set(qso::frequency, "7.025");
  spot.set(qso::mode, "CW");
  cluster::spots.SpotPicked = -1;
  STARTNEWQSO();
}

// A spot taken over while another station's QSO is on the screen: the spot's station is
// identified afresh, nothing of the station before stays with it (its look-up fields, QSL
// and LoTW letters, TRACK, INFO, note, the contest multiplier), and the QSO starts now
// with the defaults a new QSO gets.
TEST_F(NewQso, ASpotTakenOverIsAStationOfItsOwnStartingNow) {
  logbookDefaults();
  contest::definition.ContestName = "TEST CONTEST";
  struct Case { int contest; const char *track, *info; };
  const Case cases[] = {{0, "DIPOLE", "FIELD DAY"}, {-1, "", "TEST CONTEST"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.contest ? "contest" : "logging");
    shell::loop.contestMode = static_cast<std::int16_t>(c.contest);
    // A contest whose multiplier (a section) is typed into TRACK.
    contest::definition.multAny = static_cast<std::int16_t>(c.contest);
    qso().blank();
    struct Field { qso::Field field; const char* value; };
    const Field before[] = {{qso::callsign, "K1XYZ"}, {qso::cqZone, "05"},   {qso::name, "BOB"},
                            {qso::state, "CT"},       {qso::grid, "FN31PR"}, {qso::county, "Hartford"},
                            {qso::qslVia, "W1MGR"},   {qso::frequency, "14.025"}, {qso::noteNumber, "7"},
                            {qso::mode, "PSK3"},      {qso::modeExt, "1"},   {qso::qslSent, "Y"},
                            {qso::qslRcvd, "Y"},      {qso::lotwSent, "Y"},  {qso::lotwRcvd, "Y"},
                            {qso::trackField, "CT"},  {qso::infoField, "SKED WITH BOB"}};
    for (const Field& f : before) qso().set(f.field, f.value);
    contest::multipliers.MultKey = c.contest ? "CT" : "";
    if (c.contest) {
      // CT was new: the notice says so, and the spot's partial redraw leaves it be.
      contest::multipliers.MultiplierCount = 1;
      MHPRNTNT(" NEW MULTIPLIER! ", 7, 27, 0);
      shell::loop.PartialRedraw = true;
    }
    screen.keepScreenQso = -1;
    screen.stampTaken = -1;
    screen.qsoStartStamp = shell::settings.ProgramUtc - 600.0 / 86400;  // ten minutes ago
    takeOverSpot("VP8XYZ");
    EXPECT_EQ(qso().get(qso::callsign), "VP8XYZ");
    EXPECT_EQ(qso().get(qso::country), "Falkland Islands");
    EXPECT_EQ(qso().get(qso::cqZone), "13");
    for (qso::Field f : {qso::name, qso::state, qso::grid, qso::county, qso::qslVia}) EXPECT_EQ(qso().get(f), "");
    EXPECT_EQ(qso().get(qso::timeOn), "134530");
    EXPECT_EQ(text(3, 52, 20), "QSO Start: 13:45:30z");
    EXPECT_EQ(qso().fullMode(), "CW");           // the spot's mode, nothing of PSK31 behind it
    EXPECT_EQ(qso().get(qso::noteNumber), "0");  // the note written for the station before is not its
    EXPECT_EQ(qso().get(qso::qslSent) + qso().get(qso::qslRcvd), "BN");
    EXPECT_EQ(qso().get(qso::lotwSent) + qso().get(qso::lotwRcvd), "NN");
    EXPECT_EQ(qso().get(qso::trackField), c.track);
    EXPECT_EQ(qso().get(qso::infoField), c.info);
    EXPECT_EQ(TRIM(contest::multipliers.MultKey), "");  // nor the multiplier of the station before
    if (c.contest) EXPECT_EQ(text(7, 27, 17), std::string(17, ' '));  // nor its notice
    // The QSO before, to go back to, as it was.
    const QsoRecord& aside = logbook::slotQso(logbook::pounceSaveSlot);
    for (const Field& f : before) EXPECT_EQ(aside.get(f.field), f.value);
  }
}

// The reports typed for the station before a picked spot are not the spot station's: its
// QSO gets the reports a new QSO gets, the default reports of its mode (none where there
// is no default) or the contest's exchanges.
TEST_F(NewQso, ASpotTakenOverDropsTheReportsTypedForTheStationBefore) {
  struct Case { int contest; const char* digiDefault; const char* sent; const char* rcvd; };
  const Case cases[] = {{0, "", "", ""}, {0, "599", "599", "599"}, {-1, "", "5NN 001", "5NN"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.contest ? "contest " : "") + c.digiDefault);
    shell::loop.contestMode = static_cast<std::int16_t>(c.contest);
    contest::definition.DefaultSentExchange = c.contest ? "5NN 001" : "";
    contest::definition.DefaultRcvdExchange = c.contest ? "5NN" : "";
    logbook::defaultReports.sentDigi = c.digiDefault;
    qso().blank();
    qso().set(qso::callsign, "K1XYZ");
    qso().set(qso::reportSent, "579 CT");
    qso().set(qso::reportRcvd, "559 MA");
    screen.SentReportTyped = screen.RcvdReportTyped = true;
    screen.keepScreenQso = -1;
    takeOverSpot("VP8XYZ");
    EXPECT_EQ(qso().get(qso::callsign), "VP8XYZ");
    EXPECT_EQ(qso().get(qso::reportSent), c.sent);
    EXPECT_EQ(qso().get(qso::reportRcvd), c.rcvd);
    EXPECT_EQ(logbook::slotQso(logbook::pounceSaveSlot).get(qso::reportRcvd), "559 MA");  // kept with its QSO
  }
}

// The QSO set aside for a spot comes back, once the spot is logged and the rig goes back,
// as it was: with the reports typed for it, not with the default reports of its mode, with
// the start it had, not the spot's, and with its typed mode and a time still to correct.
TEST_F(NewQso, TheQsoBroughtBackAfterASpotKeepsItsTypedReportsAndItsStart) {
  logbook::defaultReports.sentDigi = "599";
  qso().blank();
  qso().set(qso::callsign, "K1XYZ");
  qso().set(qso::frequency, "14.025");
  qso().set(qso::mode, "CW");
  qso().set(qso::reportSent, "579");
  qso().set(qso::reportRcvd, "559");
  qso().set(qso::qslSent, "Y");
  screen.SentReportTyped = screen.RcvdReportTyped = screen.ModeTyped = true;
  screen.BadTimeOff = "25:99";  // typed, not yet corrected
  screen.keepScreenQso = -1;
  screen.stampTaken = -1;
  const double started = shell::settings.ProgramUtc - 600.0 / 86400;  // ten minutes ago
  screen.qsoStartStamp = started;
  takeOverSpot("VP8XYZ");
  ASSERT_EQ(qso().get(qso::reportSent), "599");  // the spot's QSO has the default reports
  ASSERT_NE(screen.qsoStartStamp, started);       // and starts now
  ASSERT_FALSE(screen.ModeTyped);                 // with the spot's mode, not one typed
  ASSERT_EQ(screen.BadTimeOff, "");
  goBackWithTheRig();  // the spot's QSO was saved
  EXPECT_EQ(qso().get(qso::callsign), "K1XYZ");
  EXPECT_EQ(qso().get(qso::reportSent), "579");
  EXPECT_EQ(qso().get(qso::reportRcvd), "559");
  EXPECT_EQ(qso().get(qso::qslSent), "Y");
  EXPECT_TRUE(screen.ModeTyped);
  EXPECT_EQ(screen.BadTimeOff, "25:99");  // still to be corrected before it is saved
  EXPECT_EQ(screen.qsoStartStamp, started);  // the time on the save gives it
  EXPECT_NE(screen.stampTaken, 0);
}

// In a contest whose multiplier (a section) is typed into TRACK: a spot is worked while
// the QSO with K1XYZ, whose CT is still needed, waits. When it comes back with the rig, the
// screen says again that CT is a new multiplier, and the line of the QSO last logged gives
// the spot's time, not the start of the QSO brought back.
TEST_F(NewQso, TheQsoBroughtBackInAContestShowsItsNewMultiplierAndTheSpotsLoggedTime) {
  shell::loop.contestMode = -1;
  contest::definition.multAny = -1;
  contest::definition.MultiplierKinds = 1;
  contest::multipliers.MultiplierNames = {"", "CT", "EMA"};
  contest::multipliers.WorkedMultipliers = {"", "1", "1"};
  contest::multipliers.MultiplierCount = 2;
  qso().blank();
  qso().set(qso::callsign, "K1XYZ");
  qso().set(qso::frequency, "14.025");
  qso().set(qso::mode, "CW");
  qso().set(qso::trackField, "CT");
  contest::multipliers.MultKey = "CT";
  screen.keepScreenQso = -1;
  screen.stampTaken = 0;  // a contest QSO is stamped when it is logged
  screen.qsoStartStamp = shell::settings.ProgramUtc - 600.0 / 86400;  // of the QSO logged before it
  takeOverSpot("VP8XYZ");
  ASSERT_EQ(text(7, 27, 17), std::string(17, ' '));  // the spot's station has no section yet
  QsoRecord spotLogged = qso();                       // logged, as the save leaves it
  ASSERT_TRUE(logbook::SAVEQSO(spotLogged, 1));
  screen.LastSavedCall = "VP8XYZ";
  screen.LastSavedLogged = true;
  screen.LastSavedLogbook = logbook::book.LogFolder + logbook::book.LogName;
  screen.LastSavedNumber = 1;
  screen.LastSavedDate = spotLogged.get(qso::qsoDate);
  screen.LastSavedTimeOn = spotLogged.get(qso::timeOn);
  screen.LastSavedStart = shell::settings.ProgramUtc;
  goBackWithTheRig();
  ASSERT_EQ(qso().get(qso::callsign), "K1XYZ");
  EXPECT_EQ(TRIM(contest::multipliers.MultKey), "CT");
  EXPECT_EQ(text(7, 27, 17), " NEW MULTIPLIER! ");
  EXPECT_EQ(TRIM(text(4, 52, 27)), "Logged @ 13:45: VP8XYZ");
}

}  // namespace
}  // namespace zol::logscreen
