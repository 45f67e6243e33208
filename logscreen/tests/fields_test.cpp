// The field rules of the logging screen: which fields take upper case, how the contest
// cycle moves the cursor, the default reports of each mode, and the one-letter QSL and
// LoTW flags.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cluster/state.h"
#include "common/basic.h"
#include "common/files.h"
#include "contest/state.h"
#include "logbook/logfiles.h"
#include "logbook/state.h"
#include "logscreen/entryhelpers.h"
#include "logscreen/logscreen.h"
#include "logscreen/state.h"
#include "logscreen/tests/logscreen_fixture.h"
#include "program/tests/program_fixture.h"
#include "program/winmain.h"
#include "shell/state.h"
#include "station/state.h"

namespace zol::logscreen {
namespace {

class Fields : public testing::LoggingScreenTest {
 protected:
  void SetUp() override {
    LoggingScreenTest::SetUp();
    openOnScreen();
  }
  int fieldAtCursor() const {
    const auto& c = console::current().cursor();
    for (int field = 1; field <= 28; ++field) {
      const ScreenFieldPlace place = fieldPlace(field);
      if (place.row == c.row && place.column == c.col) return field;
    }
    return 0;
  }
  void recordFields(int presses, const char* key, std::vector<int>& fields) {
    for (int i = 0; i < presses; ++i) {
      script_->key(key);
      script_->then([this, &fields] { fields.push_back(fieldAtCursor()); });
    }
  }
  void runUntilDone() {
    script_->then([] { shell::loop.quitFlag = -1; });
    LOGSCREEN();
    shell::loop.quitFlag = 0;
  }
};

TEST_F(Fields, WhichFieldsTakeUpperCase) {
  struct Case { int field; const char* typed; qso::Field target; const char* stored; };
  const Case cases[] = {
      {2, "5nn", qso::reportSent, "5NN"},     {3, "5nn", qso::reportRcvd, "5NN"},
      {4, "john", qso::name, "john"},          {5, "newtown", qso::qth, "newtown"},
      {6, "ma", qso::state, "MA"},             {15, "q2mgr", qso::qslVia, "Q2MGR"},
      {21, "q1", qso::wpxPrefix, "Q1"},        {22, "fn31pr", qso::grid, "FN31PR"},
      {25, "eu005", qso::iota, "EU-005"},      {27, "new haven", qso::county, "New Haven"},
      {11, "beam", qso::trackField, "beam"},   {12, "hello", qso::infoField, "hello"},
  };
  script_->keys("w1aw").key("Enter");
  for (const Case& c : cases) {
    const ScreenFieldPlace place = fieldPlace(c.field);
    script_->click(place.row, place.column).keys(c.typed).key("Enter");
  }
  runUntilDone();
  EXPECT_EQ(qso().get(qso::callsign), "W1AW");
  for (const Case& c : cases) EXPECT_EQ(qso().get(c.target), c.stored) << c.field;
}

// The IOTA field keeps a reference with its dash, whichever way its parts were typed
// apart or the QSO held it: the number stays whole; a field emptied is empty.
TEST_F(Fields, TheIotaFieldKeepsTheWholeReference) {
  struct Case { const char* held; const char* typed; const char* stored; };
  const Case cases[] = {
      {"", "eu 005", "EU-005"}, {"", "eu005", "EU-005"}, {"", "oc/123", "OC-123"},
      {"EU 005", "", "EU-005"},  // an imported reference, passed through
      {"EU-005", "na 046", "NA-046"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.held) + " | " + c.typed);
    qso().blank();
    qso().set(qso::callsign, "W1AW");
    qso().set(qso::iota, c.held);
    logscreen::Run.currentCall = "W1AW";
    logscreen::screen.keepScreenQso = -1;
    std::string shownThen;
    script_->click(16, 58).keys(c.typed);
    script_->then([&] { shownThen = text(16, 58, 6); });
    script_->key("Enter");
    runUntilDone();
    EXPECT_EQ(qso().get(qso::iota), c.stored);
    if (*c.typed) EXPECT_EQ(shownThen, c.stored);
  }
  // Emptied with Del: nothing is kept.
  qso().set(qso::iota, "EU-005");
  script_->click(16, 58);
  for (int i = 0; i < 6; ++i) script_->key("Del");
  script_->key("Enter");
  runUntilDone();
  EXPECT_EQ(qso().get(qso::iota), "");
}

// In contest mode the cursor goes 1, 2, 3, 4, (5), 7, 8, 9, 10, then 18 to 20 in manual
// logging, and back to 1; fields 2 to 7 stand elsewhere there, so the places are compared.
TEST_F(Fields, TheContestCycle) {
  using Place = std::pair<int, int>;
  const Place rcvd{5, 15}, sent{7, 15}, serial{8, 17}, info{10, 8}, freq{12, 13}, mode{13, 8}, power{14, 15},
      date{12, 34}, timeOn{13, 37}, timeOff{14, 37}, call{2, 12};
  struct Case { bool automatic; bool serials; std::vector<Place> places; };
  const Case cases[] = {
      {true, false, {rcvd, sent, info, freq, mode, power, call}},
      {true, true, {rcvd, sent, serial, info, freq, mode, power, call}},
      {false, false, {rcvd, sent, info, freq, mode, power, date, timeOn, timeOff, call}},
  };
  shell::loop.contestMode = -1;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.automatic) + " " + std::to_string(c.serials));
    shell::settings.autoLogging = c.automatic ? -1 : 0;
    contest::definition.SerialNumbersSent = c.serials ? -1 : 0;
    contest::multipliers.NextSerial = c.serials ? 1 : 0;
    shell::editor.ActionCode = 9001;
    std::vector<Place> places;
    script_->keys("w1aw");
    for (std::size_t i = 0; i < c.places.size(); ++i) {
      script_->key("Enter");
      script_->then([&] { places.emplace_back(console::current().cursor().row, console::current().cursor().col); });
    }
    runUntilDone();
    EXPECT_EQ(places, c.places);
  }
}

// The contest serial number has the four places the QSO keeps of it: emptied and typed
// long, it stays in them (the column after them may show the editor's mark of a full
// field) and leaves the right-hand panel beside it as it was.
TEST_F(Fields, TheSerialNumberStaysInItsFourPlaces) {
  struct Case { const char* typed; const char* stored; };  // stored: null where a full field's rule decides
  const Case cases[] = {{"1234567890123456789012345678901234567890", nullptr}, {"1234", "1234"}, {"42", "42"}, {"", ""}};
  shell::loop.contestMode = -1;
  shell::settings.autoLogging = -1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    contest::definition.SerialNumbersSent = -1;
    contest::multipliers.NextSerial = 7;
    shell::editor.ActionCode = 9001;
    std::string panel, during;
    script_->keys("w1aw").key("Enter").key("Enter").key("Enter");  // REPORT RCVD, SENT, SERIAL
    script_->then([&] { panel = text(8, 17, 64); });
    script_->key("End");
    for (int i = 0; i < 4; ++i) script_->key("Backspace");
    script_->keys(c.typed);
    script_->then([&] { during = text(8, 17, 64); });
    script_->key("Enter");
    runUntilDone();
    EXPECT_EQ(during.substr(5), panel.substr(5)) << during;
    if (c.stored) {
      EXPECT_EQ(RTRIM(during.substr(0, 4)), c.stored) << during;
      EXPECT_EQ(qso().get(qso::serialSent), c.stored);
    }
  }
}

// A contest report starts with the cursor after the default: typed behind it, the
// exchange completes it (after a blank, or one part alone); a whole report typed, its
// parts apart or the default again at its start, replaces it instead of standing behind
// it, on the screen as in the QSO, also where the default and the report together are
// longer than the field.
TEST_F(Fields, AContestReportTypedInFullReplacesItsDefault) {
  struct Case {
    const char* rcvdDefault; const char* sentDefault;
    const char* rcvdTyped; const char* sentTyped; const char* rcvd; const char* sent;
  };
  const Case cases[] = {{"599", "599", " kw", " ct", "599 KW", "599 CT"},
                        {"599", "599", "599 kw", "599 ct", "599 KW", "599 CT"},
                        {"599", "599", "kw", "ct", "599KW", "599CT"},
                        {"599", "599", "599", "", "599", "599"},
                        {"599", "599 CT", "599 1000", "599 ct", "599 1000", "599 CT"},
                        {"5NN", "599 100", "5nn 1000", "599 1000", "5NN 1000", "599 1000"},
                        {"599", "599", "579 kw", "579 ct", "579 KW", "579 CT"},  // not the default's RST
                        {"599", "599 CT", "123", "579 ct", "599123", "579 CT"},  // one part; a report too long behind
                        {"59", "59 100", "57 1000", "57 1000", "57 1000", "57 1000"},
                        {"599", "599 MA 100", " kw", "579 ct", "599 KW", "579 CT"}};  // a default filling the field
  shell::loop.contestMode = -1;
  shell::settings.autoLogging = -1;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rcvdTyped) + " / " + c.sentTyped);
    contest::definition.DefaultSentExchange = c.sentDefault;
    contest::definition.DefaultRcvdExchange = c.rcvdDefault;
    qso().blank();
    qso().set(qso::reportSent, c.sentDefault);
    qso().set(qso::reportRcvd, c.rcvdDefault);
    shell::editor.ActionCode = 9001;
    script_->keys("w1aw").key("Enter");
    script_->keys(c.rcvdTyped).key("Enter");  // REPORT RCVD
    script_->keys(c.sentTyped).key("Enter");  // REPORT SENT
    std::string shownRcvd, shownSent;
    script_->then([&] {
      const auto shownAt = [this](int field) {
        const ScreenFieldPlace place = fieldPlace(field);
        return TRIM(text(place.row, place.column, place.width));
      };
      shownRcvd = shownAt(3);
      shownSent = shownAt(2);
    });
    runUntilDone();
    EXPECT_EQ(qso().get(qso::reportRcvd), c.rcvd);
    EXPECT_EQ(qso().get(qso::reportSent), c.sent);
    EXPECT_EQ(shownRcvd, c.rcvd);
    EXPECT_EQ(shownSent, c.sent);
  }
}

// A report counts as typed when the operator typed in it, whatever the text: the reports
// the QSO on the screen started with (the last QSO's, 571 and 551, with no CW default)
// typed again are the operator's for that station, and a spot picked then does not take
// them over; left untouched they are not typed and stay as a new QSO keeps them.
TEST_F(Fields, AReportTypedAgainAsItStoodIsTyped) {
  logbook::defaultReports.sentDigi = "";
  struct Case { const char* sentTyped; const char* rcvdTyped; bool sent; bool rcvd; const char* spotSent; const char* spotRcvd; };
  const Case cases[] = {
      {"571", "551", true, true, "", ""},
      {"", "", false, false, "571", "551"},  // Enter, Enter
      {"", "5", false, true, "571", ""},     // 5 typed over 551
  };
  shell::settings.autoLogging = -1;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sentTyped) + "/" + c.rcvdTyped);
    qso().blank();
    qso().setFullMode("RTTY");
    qso().set(qso::reportSent, "571");
    qso().set(qso::reportRcvd, "551");
    // The mode follows a report sent only when its text changed.
    shell::settings.AutoModeSet = 2;
    logscreen::screen.ModeTyped = false;
    logscreen::screen.SentReportTyped = logscreen::screen.RcvdReportTyped = false;
    logscreen::screen.keepScreenQso = -1;
    shell::editor.ActionCode = 9001;
    script_->keys("k2bbb").key("Enter");
    script_->keys(c.sentTyped).key("Enter");
    script_->keys(c.rcvdTyped).key("Enter");
    runUntilDone();
    EXPECT_EQ(qso().get(qso::reportSent) + "/" + qso().get(qso::reportRcvd), "571/551");
    EXPECT_EQ(qso().fullMode(), "RTTY");
    EXPECT_EQ(logscreen::screen.SentReportTyped, c.sent);
    EXPECT_EQ(logscreen::screen.RcvdReportTyped, c.rcvd);
    // A spot of VP8ZZZ picked: its QSO has no report typed for K2BBB.
    logbook::slotQso(logbook::pounceSaveSlot) = qso();
    QsoRecord& spot = logbook::slotQso(logbook::scratchSlot);
    spot.blank();
    spot.set(qso::callsign, "VP8ZZZ");
    spot.set(qso::frequency, "14.025.00");
    spot.set(qso::mode, "CW");
    cluster::spots.SpotPicked = -1;
    STARTNEWQSO();
    EXPECT_EQ(qso().get(qso::callsign), "VP8ZZZ");
    EXPECT_EQ(qso().get(qso::reportSent), c.spotSent);
    EXPECT_EQ(qso().get(qso::reportRcvd), c.spotRcvd);
  }
}

// A contest left behind leaves nothing in normal logging: the transmitter id of a
// two-transmitter entry, the received report's place, the exchanges, the serial numbers.
TEST_F(Fields, NothingOfAContestStaysAfterContestMode) {
  contest::definition.TransmitterIdOption = -1;
  contest::definition.RcvdExchangeFirst = -1;
  contest::definition.sweepstakes = -1;
  contest::definition.separateBandModeDupes = -1;
  contest::definition.multiplierField = "STATE";
  contest::definition.multState = contest::definition.multAny = -1;
  contest::definition.DefaultSentExchange = "599 CT";
  contest::definition.DefaultRcvdExchange = "599";
  contest::multipliers.NextSerial = 12;
  contest::multipliers.MultiplierCount = 1;
  contest::multipliers.MultiplierNames = {"", "CT"};
  contest::multipliers.WorkedMultipliers = {"", "1"};
  qso().set(qso::transmitterId, "1");
  shell::loop.contestMode = 0;
  std::string screen;
  script_->then([&] { screen = shown(); });
  runUntilDone();
  EXPECT_NE(screen.find("COUNTRY \x10"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("XMTR ID"), std::string::npos) << screen;
  EXPECT_EQ(qso().get(qso::transmitterId), "");
  const contest::ContestDefinition& d = contest::definition;
  EXPECT_EQ(d.TransmitterIdOption, 0);
  EXPECT_EQ(d.RcvdExchangeFirst, 0);
  EXPECT_EQ(d.sweepstakes, 0);
  EXPECT_EQ(d.separateBandModeDupes, 0);
  EXPECT_EQ(d.multState, 0);
  EXPECT_EQ(d.multAny, 0);
  EXPECT_EQ(d.DefaultSentExchange, "");
  EXPECT_EQ(d.DefaultRcvdExchange, "");
  EXPECT_EQ(contest::multipliers.NextSerial, 0);
  EXPECT_EQ(contest::multipliers.MultiplierCount, 0);
}

TEST_F(Fields, DefaultReportsFollowTheMode) {
  logbook::defaultReports.sentDigi = "599";
  logbook::defaultReports.sentPhone = "59";
  struct Case { const char* mode; const char* report; };
  const Case cases[] = {
      {"CW", "599"},  {"RTTY", "599"}, {"FSK", "599"}, {"PSK31", "599"}, {"MFSK", "599"},
      {"SSB", "59"},  {"FM", "59"},    {"AM", "59"},   {"OLIV", ""},     {"", ""},
  };
  for (const Case& c : cases) {
    qso().blank();
    qso().setFullMode(c.mode);
    DEFAULTREPORTS(-1);
    EXPECT_EQ(qso().get(qso::reportSent), c.report) << c.mode;
    EXPECT_EQ(qso().get(qso::reportRcvd), c.report) << c.mode;
  }
  // A typed report survives a change of mode; without force an unchanged mode does nothing.
  qso().setFullMode("SSB");
  qso().set(qso::reportSent, "57");
  logscreen::screen.SentReportTyped = true;
  DEFAULTREPORTS(0);
  EXPECT_EQ(qso().get(qso::reportSent), "57");
  qso().set(qso::reportRcvd, "44");
  DEFAULTREPORTS(0);
  EXPECT_EQ(qso().get(qso::reportRcvd), "44");
  qso().setFullMode("CW");
  DEFAULTREPORTS(0);
  EXPECT_EQ(qso().get(qso::reportSent), "57");
  EXPECT_EQ(qso().get(qso::reportRcvd), "599");
  // An empty CW default leaves CW reports as they are.
  logbook::defaultReports.sentDigi = "";
  logscreen::screen.SentReportTyped = false;
  qso().setFullMode("RTTY");
  DEFAULTREPORTS(-1);
  EXPECT_EQ(qso().get(qso::reportRcvd), "599");
}

// A mode without a default report takes away the default of the mode before it, which was
// never the QSO's: FM to CW with no CW default leaves no 59 behind. A report typed, and one
// that is no default of the mode before (the last QSO's), stay.
TEST_F(Fields, AModeWithoutADefaultDropsTheDefaultOfTheModeBefore) {
  logbook::defaultReports.sentDigi = "";
  logbook::defaultReports.sentPhone = "59";
  struct Case { const char* from; const char* to; const char* sent; bool sentTyped; const char* rcvd; const char* afterSent; const char* afterRcvd; };
  const Case cases[] = {
      {"FM", "CW", "59", false, "59", "", ""},
      {"USB", "PSK31", "59", false, "59", "", ""},
      {"FM", "CW", "59", true, "59", "59", ""},     // typed
      {"FM", "CW", "57", false, "55", "57", "55"},  // the last QSO's reports, no default
      {"FM", "USB", "59", false, "59", "59", "59"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " to " + c.to);
    qso().blank();
    logscreen::screen.SentReportTyped = logscreen::screen.RcvdReportTyped = false;
    qso().setFullMode(c.from);
    DEFAULTREPORTS(-1);
    qso().set(qso::reportSent, c.sent);
    qso().set(qso::reportRcvd, c.rcvd);
    logscreen::screen.SentReportTyped = c.sentTyped;
    qso().setFullMode(c.to);
    DEFAULTREPORTS(0);
    EXPECT_EQ(qso().get(qso::reportSent), c.afterSent);
    EXPECT_EQ(qso().get(qso::reportRcvd), c.afterRcvd);
    if (!c.sentTyped) EXPECT_EQ(TRIM(text(4, 15, 10)), c.afterSent);  // drawn again
  }
}

TEST_F(Fields, QslAndLotwFlags) {
  struct Case { int field; const char* typed; const char* sent; const char* rcvd; const char* lotwSent; const char* lotwRcvd; };
  const Case cases[] = {
      {13, "y", "Y", "N", "N", "N"},  // a QSL letter is taken in upper case
      {14, "c", "N", "C", "N", "N"},
      {16, "x", "N", "N", "N", "N"},  // neither Y nor N: N
      {16, "y", "N", "N", "Y", "N"},
      {17, "y", "N", "N", "Y", "Y"},  // LoTW RCVD Y makes LoTW SENT Y
      {17, " ", "N", "N", "N", "N"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    qso().set(qso::qslSent, "N");
    qso().set(qso::qslRcvd, "N");
    qso().set(qso::lotwSent, "N");
    qso().set(qso::lotwRcvd, "N");
    logscreen::screen.keepScreenQso = -1;
    shell::editor.ActionCode = 9001;
    const ScreenFieldPlace place = fieldPlace(c.field);
    script_->click(place.row, place.column).keys(c.typed).key("Enter");
    runUntilDone();
    EXPECT_EQ(qso().get(qso::qslSent), c.sent);
    EXPECT_EQ(qso().get(qso::qslRcvd), c.rcvd);
    EXPECT_EQ(qso().get(qso::lotwSent), c.lotwSent);
    EXPECT_EQ(qso().get(qso::lotwRcvd), c.lotwRcvd);
  }
}

TEST_F(Fields, TheSentReportSetsTheModeWhenAsked) {
  shell::settings.AutoModeSet = 2;
  struct Case { const char* report; bool rig; const char* freq; const char* mode; };
  const Case cases[] = {
      {"599", false, "14.025", "CW"}, {"59", false, "7.050", "SSB"},
      {"59", true, "7.050", "LSB"},   {"59", true, "14.200", "USB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report + std::string(" ") + c.freq);
    station::devices.RigOn = c.rig ? -1 : 0;
    qso().blank();
    qso().set(qso::frequency, c.freq);
    logscreen::screen.keepScreenQso = -1;
    logscreen::screen.ModeTyped = false;
    shell::editor.ActionCode = 9001;
    script_->click(4, 15).keys(c.report).key("Enter");
    runUntilDone();
    EXPECT_EQ(qso().fullMode(), c.mode);
  }
}

// In a contest the sent report holds the whole exchange ("59 05"): its length says nothing
// of the mode, which stays as it is.
TEST_F(Fields, AContestExchangeSentLeavesTheModeAlone) {
  shell::settings.AutoModeSet = 2;
  shell::loop.contestMode = -1;
  qso().blank();
  qso().set(qso::frequency, "14.200");
  qso().set(qso::mode, "SSB");
  logscreen::screen.keepScreenQso = -1;
  logscreen::screen.ModeTyped = false;
  shell::editor.ActionCode = 9001;
  script_->click(7, 15).keys("59 05").key("Enter");
  runUntilDone();
  EXPECT_EQ(qso().get(qso::reportSent), "59 05");
  EXPECT_EQ(qso().fullMode(), "SSB");
}

// With the transmitter id option the XMTR ID field takes "0", "1" or nothing; anything
// else is stored as "0".
TEST_F(Fields, TheTransmitterIdIsZeroOneOrBlank) {
  struct Case { const char* typed; const char* stored; };
  const Case cases[] = {{"1", "1"}, {"0", "0"}, {"2", "0"}, {"-", "0"}, {"a", "0"}, {" ", ""}};
  // The field exists in contest mode only: out of it the screen clears the contest's state.
  shell::loop.contestMode = -1;
  contest::definition.TransmitterIdOption = -1;
  script_->keys("w1aw").key("Enter");
  std::vector<std::string> stored, shown;
  for (const Case& c : cases) {
    script_->click(10, 11).key("Del").keys(c.typed).key("Enter");
    script_->then([&] { stored.push_back(qso().get(qso::transmitterId)); });
    script_->then([&] { shown.push_back(TRIM(text(10, 11, 1))); });
  }
  runUntilDone();
  ASSERT_EQ(stored.size(), std::size(cases));
  ASSERT_EQ(shown.size(), std::size(cases));
  for (std::size_t i = 0; i < stored.size(); ++i) {
    EXPECT_EQ(stored[i], cases[i].stored) << cases[i].typed;
    EXPECT_EQ(shown[i], cases[i].stored) << cases[i].typed;
  }
}

// While the status panel shows an award, the award's line follows the field as it is
// typed, not only at the next redraw of the screen.
TEST_F(Fields, TheAwardLineFollowsTheFieldTyped) {
  struct Case { int view; int field; const char* typed; int row, col; std::string line; };
  const Case cases[] = {
      {3, 24, "14", 25, 52, "CQ Zone = 14"},
      {5, 21, "q9", 25, 13, "Q9 PREFIX is NEW!"},
      {5, 25, "eu005", 24, 13, "EU-005 ISLAND NEEDED!"},
      {5, 26, "1234", 23, 13, "1234 This 10-10 is NEW!"},
      {5, 27, "new haven", 22, 13, "New Haven"},
  };
  shell::settings.BottomWindowMode = 3;
  std::vector<std::string> lines;
  script_->keys("w1aw").key("Enter");
  for (const Case& c : cases) {
    script_->then([&c] { shell::settings.AwardView = static_cast<std::int16_t>(c.view); });
    const ScreenFieldPlace place = fieldPlace(c.field);
    script_->click(place.row, place.column).keys(c.typed).key("Enter");
    script_->then([this, &c, &lines] { lines.push_back(text(c.row, c.col, static_cast<int>(c.line.size()))); });
  }
  runUntilDone();
  ASSERT_EQ(lines.size(), std::size(cases));
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], cases[i].line) << cases[i].field;
}

// A new callsign over the data of another station clears it without a question and puts
// the defaults back; TRACK gets the type of the rig in use where the logbook's first
// custom label is "RIG" and the default TRACK asks for it, also while the rig does not
// answer.
TEST_F(Fields, ANewCallsignOverOldDataPutsTheRigIntoTrack) {
  logbook::book.TrackLabel = "RIG";
  logbook::defaultReports.track = "=RIG";
  station::devices.RigOn = -1;
  station::devices.CurrentRigType = "FT-1000MP MARK V";
  station::rig.RigConnected = 0;
  station::rig.RigName = "YAESU FT-1000MP";
  shell::settings.autoLogging = -1;
  qso().blank();
  qso().set(qso::qth, "NEWTOWN");
  qso().set(qso::country, "Canada");
  qso().set(qso::trackField, "BEAM");
  for (qso::Field f : {qso::qslSent, qso::qslRcvd, qso::lotwSent, qso::lotwRcvd}) qso().set(f, "Y");
  logbook::defaultReports.qslSent = "B";
  logbook::defaultReports.qslRcvd = "N";
  logscreen::screen.keepScreenQso = -1;
  shell::editor.ActionCode = 9001;
  script_->keys("w1aw").key("Enter");
  runUntilDone();
  EXPECT_EQ(qso().get(qso::qth), "");
  EXPECT_EQ(qso().get(qso::trackField), "FT-1000MP MA");
  EXPECT_EQ(qso().get(qso::qslSent) + qso().get(qso::qslRcvd), "BN");
  EXPECT_EQ(qso().get(qso::lotwSent) + qso().get(qso::lotwRcvd), "NN");
}

// A station identified by its prefix alone (a country, no QTH) is another station's data
// all the same: its name typed by the operator does not stay with the next callsign.
TEST_F(Fields, ANewCallsignClearsTheDataOfTheStationBefore) {
  shell::settings.autoLogging = -1;
  script_->keys("ja1abc").key("Enter").key("Enter").key("Enter").keys("bob").key("Enter");
  script_->key("Up").key("Up").key("Up").key("Up").keys("w1aw  ").key("Enter");
  runUntilDone();
  EXPECT_EQ(qso().get(qso::callsign), "W1AW");
  EXPECT_EQ(qso().get(qso::name), "");
  EXPECT_EQ(qso().get(qso::country), "United States");
}

}  // namespace
}  // namespace zol::logscreen
