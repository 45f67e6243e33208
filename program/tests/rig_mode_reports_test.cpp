// The rig's mode on the logging screen brings the default reports of that mode, as a mode
// typed or taken from the band plan does: a rig on a pseudo-terminal, polled as the tick
// polls it, with the program wired as at start-up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/basic.h"
#include "common/qso_record.h"
#include "common/screen.h"
#include "contest/state.h"
#include "logbook/state.h"
#include "logscreen/logscreen.h"
#include "logscreen/state.h"
#include "shell/state.h"
#include "station/tests/station_fixture.h"

namespace zol::program {
namespace {

using logbook::screenQso;
using zol::testing::RigSimulator;

class RigModeReports : public zol::testing::StationTest {
 protected:
  void SetUp() override {
    StationTest::SetUp();
    setUpRig("TS-590");
    wireProgram();
    openRig();
    shell::loop.ScreenState = shell::SCREEN_LOGGING;
    shell::settings.autoLogging = -1;
    logbook::defaultReports.sentDigi = "599";
    logbook::defaultReports.sentPhone = "59";
  }
};

TEST_F(RigModeReports, TheDefaultReportsFollowTheRigsMode) {
  RigSimulator rig(pty, RigSimulator::Protocol::Text);
  struct Step {
    int rigMode;            // the rig's own code (text protocol: 1 LSB, 2 USB, 3 CW)
    const char* mode;       // as the QSO takes it
    const char* typedSent;  // a sent report the operator typed before (nullptr: none)
    const char* sent;
    const char* rcvd;
    const char* shown;      // in the MODE field
    int field = 1;          // the field the operator is in
    const char* inField = nullptr;  // typed there and not yet in the QSO
  };
  // A report field the operator is in keeps what was typed there, which goes into the QSO
  // when it is left; one left untouched takes the default of the new mode as any other
  // report does, and the field editor is given it. In the MODE field the rig's mode is not
  // drawn (the field's editor is given it), and the reports follow it.
  const std::vector<Step> steps = {
      {3, "CW", nullptr, "599", "599", "CW"},  // the first reading after the start: the QSO had none
      {2, "USB", nullptr, "59", "59", "USB"},
      {3, "CW", nullptr, "599", "599", "CW", 3},  // in REPORT RCVD, untouched
      {1, "LSB", nullptr, "59", "59", "LSB"},
      {3, "CW", nullptr, "599", "599", "CW", 2},  // in REPORT SENT, untouched
      {2, "USB", nullptr, "59", "59", "USB"},
      {3, "CW", nullptr, "599", "59", "CW", 3, "55"},  // "55" being typed in REPORT RCVD
      {2, "USB", nullptr, "59", "59", "USB"},
      {3, "CW", "57", "57", "599", "CW"},        // a typed report stays
      {2, "USB", nullptr, "57", "59", "CW", 9},  // in MODE: not drawn, but reported
  };
  struct Place {
    int field, row, column;
  };
  const Place places[] = {{2, 4, 15}, {3, 5, 15}, {9, 13, 8}};
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.mode) + " in field " + std::to_string(s.field));
    if (s.typedSent) {  // typed, and the field left: the field shows it
      screenQso().set(qso::reportSent, s.typedSent);
      logscreen::screen.SentReportTyped = true;
      MHPRNTNT(PADRIGHT(s.typedSent, 10), 4, 15, 0);
    }
    for (const Place& p : places)
      if (s.inField && p.field == s.field) MHPRNTNT(PADRIGHT(s.inField, 5), p.row, p.column, 0);
    const auto shown = [&](int field, const char* value) { return s.inField && s.field == field ? s.inField : value; };
    shell::editor.ActionCode = s.field;
    shell::editor.fieldDepth = s.field > 1 ? 1 : 0;
    shell::editor.fieldTyped = s.inField != nullptr;
    logscreen::screen.ReportEditDepth = s.field == 2 || s.field == 3 ? 1 : 0;
    logscreen::screen.ReportEditIsSent = s.field == 2;
    shell::editor.untypedText.reset();
    rig.setMode(s.rigMode);
    ASSERT_TRUE(pollUntil([&] { return screenQso().get(qso::mode) == s.mode; })) << screenQso().get(qso::mode);
    EXPECT_EQ(screenQso().get(qso::reportSent), s.sent);
    EXPECT_EQ(screenQso().get(qso::reportRcvd), s.rcvd);
    EXPECT_EQ(TRIM(text(4, 15, 10)), shown(2, s.sent));  // REPORT SENT
    EXPECT_EQ(TRIM(text(5, 15, 10)), shown(3, s.rcvd));  // REPORT RCVD
    EXPECT_EQ(TRIM(text(13, 8, 5)), s.shown);
    // The field editor of an untouched report goes on with the new default.
    const bool untouchedReport = (s.field == 2 || s.field == 3) && !s.inField;
    EXPECT_EQ(shell::editor.untypedText.value_or("-"), untouchedReport ? (s.field == 2 ? s.sent : s.rcvd) : "-");
  }

  // In a contest whose received report comes first (on row 4), that report being typed
  // stays; the report sent takes the default on its row of the contest layout. Under a
  // box opened from the report, the report stays as it is, not typed or typed.
  shell::loop.contestMode = -1;
  contest::definition.RcvdExchangeFirst = -1;
  logscreen::screen.SentReportTyped = false;
  screenQso().set(qso::reportRcvd, "599");  // as it was left in CW
  MHPRNTNT(PADRIGHT(screenQso().get(qso::reportRcvd), 10), 4, 15, 0);  // the contest layout's rows
  MHPRNTNT(PADRIGHT(screenQso().get(qso::reportSent), 10), 7, 15, 0);
  shell::editor.ActionCode = 2;
  shell::editor.fieldDepth = 1;
  shell::editor.fieldTyped = true;  // the exchange received being typed
  logscreen::screen.ReportEditDepth = 1;
  logscreen::screen.ReportEditIsSent = false;
  shell::editor.untypedText.reset();
  rig.setMode(1);
  ASSERT_TRUE(pollUntil([&] { return screenQso().get(qso::mode) == "LSB"; })) << screenQso().get(qso::mode);
  EXPECT_EQ(screenQso().get(qso::reportSent), "59");
  EXPECT_EQ(screenQso().get(qso::reportRcvd), "599");
  EXPECT_EQ(TRIM(text(7, 15, 10)), "59");   // the report sent's row in a contest
  EXPECT_EQ(TRIM(text(4, 15, 10)), "599");  // the report received first
  EXPECT_FALSE(shell::editor.untypedText);
  shell::editor.fieldDepth = 2;  // a box over the report, with a field of its own
  shell::editor.fieldTyped = false;
  rig.setMode(2);
  ASSERT_TRUE(pollUntil([&] { return screenQso().get(qso::mode) == "USB"; })) << screenQso().get(qso::mode);
  EXPECT_EQ(screenQso().get(qso::reportSent), "59");
  EXPECT_EQ(screenQso().get(qso::reportRcvd), "599");  // as the field under the box holds it
  EXPECT_FALSE(shell::editor.untypedText);
  shell::loop.contestMode = 0;
  contest::definition.RcvdExchangeFirst = 0;
  shell::editor.fieldDepth = 0;
  shell::editor.fieldTyped = false;
  logscreen::screen.ReportEditDepth = 0;
}

// On the logging screen itself: the callsign entered, the cursor stands in REPORT SENT (or
// one field on, in REPORT RCVD) over the default of CW when the rig turns to USB. Left
// untouched, the field takes the default of USB, on the screen and in the QSO it gives
// back when it is left; typed, also the text it held, it stays as typed.
TEST_F(RigModeReports, AnUntouchedReportTheCursorIsInTakesTheNewModesDefault) {
  RigSimulator rig(pty, RigSimulator::Protocol::Text);
  struct Case {
    int field;           // REPORT SENT (2) or REPORT RCVD (3)
    const char* typed;   // typed there before the rig turns (nullptr: nothing)
    const char* sent;
    const char* rcvd;
  };
  const Case cases[] = {
      {2, nullptr, "59", "59"},
      {3, nullptr, "59", "59"},
      {2, "599", "599", "59"},  // the default typed again is the operator's report
      {3, "579", "59", "579"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.field) + " " + (c.typed ? c.typed : "untouched"));
    rig.setMode(3);
    ASSERT_TRUE(pollUntil([&] { return screenQso().get(qso::mode) == "CW"; }));
    logscreen::screen = logscreen::LogScreenState{};  // a new QSO, in CW
    shell::editor.ActionCode = 9001;
    const int row = c.field == 2 ? 4 : 5;
    std::string shownThen;
    script->then([&] { ASSERT_EQ(screenQso().get(qso::reportSent), "599"); });
    script->click(row, 15);
    if (c.typed) script->keys(c.typed);
    script->then([&] {
      rig.setMode(2);
      ASSERT_TRUE(pollUntil([&] { return screenQso().get(qso::mode) == "USB"; }));
    });
    script->then([&] { shownThen = TRIM(text(row, 15, 10)); });
    script->key("Enter");
    script->then([] { shell::loop.quitFlag = -1; });
    logscreen::LOGSCREEN();
    shell::loop.quitFlag = 0;
    EXPECT_EQ(screenQso().get(qso::reportSent), c.sent);
    EXPECT_EQ(screenQso().get(qso::reportRcvd), c.rcvd);
    EXPECT_EQ(shownThen, c.field == 2 ? c.sent : c.rcvd);  // the field being edited shows it
    EXPECT_EQ(logscreen::screen.SentReportTyped, c.typed && c.field == 2);
    EXPECT_EQ(logscreen::screen.RcvdReportTyped, c.typed && c.field == 3);
  }
}

}  // namespace
}  // namespace zol::program
