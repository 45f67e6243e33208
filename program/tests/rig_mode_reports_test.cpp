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
  // A field the operator is in keeps what it shows, which goes into the QSO when it is
  // left: the rig's mode does not replace the report or the mode typed there, neither in
  // the QSO nor on the screen.
  const std::vector<Step> steps = {
      {3, "CW", nullptr, "599", "599", "CW"},  // the first reading after the start: the QSO had none
      {2, "USB", nullptr, "59", "59", "USB"},
      {3, "CW", nullptr, "599", "59", "CW", 3},  // in REPORT RCVD
      {1, "LSB", nullptr, "59", "59", "LSB"},
      {3, "CW", nullptr, "59", "599", "CW", 2},  // in REPORT SENT
      {2, "USB", nullptr, "59", "59", "USB"},
      {3, "CW", nullptr, "599", "59", "CW", 3, "55"},  // "55" being typed in REPORT RCVD
      {2, "USB", nullptr, "59", "59", "USB"},
      {3, "CW", "57", "57", "599", "CW"},        // a typed report stays
      {2, "USB", nullptr, "57", "599", "CW", 9},  // in MODE: neither shown nor reported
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
    rig.setMode(s.rigMode);
    ASSERT_TRUE(pollUntil([&] { return screenQso().get(qso::mode) == s.mode; })) << screenQso().get(qso::mode);
    EXPECT_EQ(screenQso().get(qso::reportSent), s.sent);
    EXPECT_EQ(screenQso().get(qso::reportRcvd), s.rcvd);
    EXPECT_EQ(TRIM(text(4, 15, 10)), shown(2, s.sent));  // REPORT SENT
    EXPECT_EQ(TRIM(text(5, 15, 10)), shown(3, s.rcvd));  // REPORT RCVD
    EXPECT_EQ(TRIM(text(13, 8, 5)), s.shown);
  }

  // In a contest whose received report comes first, that report is edited in field 2.
  shell::loop.contestMode = -1;
  contest::definition.RcvdExchangeFirst = -1;
  logscreen::screen.SentReportTyped = false;
  MHPRNTNT(PADRIGHT(screenQso().get(qso::reportRcvd), 10), 4, 15, 0);  // the contest layout's rows
  MHPRNTNT(PADRIGHT(screenQso().get(qso::reportSent), 10), 7, 15, 0);
  shell::editor.ActionCode = 2;
  rig.setMode(1);
  ASSERT_TRUE(pollUntil([&] { return screenQso().get(qso::mode) == "LSB"; })) << screenQso().get(qso::mode);
  EXPECT_EQ(screenQso().get(qso::reportSent), "59");
  EXPECT_EQ(screenQso().get(qso::reportRcvd), "599");
  EXPECT_EQ(TRIM(text(7, 15, 10)), "59");   // the report sent's row in a contest
  EXPECT_EQ(TRIM(text(4, 15, 10)), "599");  // the report received first
  shell::loop.contestMode = 0;
  contest::definition.RcvdExchangeFirst = 0;
}

}  // namespace
}  // namespace zol::program
