// The rig's mode on the logging screen brings the default reports of that mode, as a mode
// typed or taken from the band plan does: a rig on a pseudo-terminal, polled as the tick
// polls it, with the program wired as at start-up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/basic.h"
#include "common/qso_record.h"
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
  };
  const std::vector<Step> steps = {
      {3, "CW", nullptr, "599", "599"},  // the first reading after the start: the QSO had none
      {2, "USB", nullptr, "59", "59"},
      {1, "LSB", nullptr, "59", "59"},
      {3, "CW", "57", "57", "599"},      // a typed report stays
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.mode);
    if (s.typedSent) {
      screenQso().set(qso::reportSent, s.typedSent);
      logscreen::screen.SentReportTyped = true;
    }
    rig.setMode(s.rigMode);
    ASSERT_TRUE(pollUntil([&] { return screenQso().get(qso::mode) == s.mode; })) << screenQso().get(qso::mode);
    EXPECT_EQ(screenQso().get(qso::reportSent), s.sent);
    EXPECT_EQ(screenQso().get(qso::reportRcvd), s.rcvd);
    EXPECT_EQ(TRIM(text(4, 15, 10)), s.sent);  // REPORT SENT
    EXPECT_EQ(TRIM(text(5, 15, 10)), s.rcvd);  // REPORT RCVD
  }
}

}  // namespace
}  // namespace zol::program
