// The rig on the logging screen of the real program: WIN-ZOL runs in tmux with COM1 mapped
// to a pseudo-terminal whose other side a simulated rig with a text CAT protocol answers.
// The frequency turned on the rig shows on the logging screen within a poll interval.
// Skipped where tmux is not installed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "program_session.h"
#include "station/tests/rig_simulator.h"
#include "testsupport/pty_pair.h"

namespace {

using Clock = std::chrono::steady_clock;

class RigOnScreen : public zol::testing::ProgramSession {
 protected:
  RigOnScreen() : ProgramSession("zol-rig-e2e") {}

  // Starts the program with a TS-590 as Rig 1 on COM1, which is the pseudo-terminal.
  void startWithTheRigOn(const zol::testing::PtyPair& pty) {
    std::filesystem::create_directories(home / "Rigs");
    std::filesystem::copy_file(std::string(ZOL_SOURCE_DIR) + "/data/Rigs/TS-590.RIG", home / "Rigs" / "TS-590.RIG");
    std::ofstream(home / "WIN-ZOL.INI") << "[Serial Devices]\r\nCOM1=" << pty.devicePath()
                                        << "\r\n[Rig1]\r\ntype=TS-590\r\ncom=1\r\nbaud=9600\r\n";
    start(programCommand(home, "") + "; sleep 60");
    ASSERT_NO_FATAL_FAILURE(firstStart());
  }
};

TEST_F(RigOnScreen, TheRigsFrequencyAndModeFollowTheRig) {
  zol::testing::PtyPair pty;
  zol::testing::RigSimulator rig(pty, zol::testing::RigSimulator::Protocol::Text);
  rig.setFrequency(7074000);
  rig.setMode(2);  // USB
  ASSERT_NO_FATAL_FAILURE(startWithTheRigOn(pty));
  ASSERT_TRUE(waitForText("7.074.00")) << screen();
  EXPECT_NE(row(13).find("USB"), std::string::npos) << screen();

  // One poll interval (half a second) and 100 ms after the rig turned, the screen shows it.
  rig.setFrequency(14250000);
  const auto turned = Clock::now();
  ASSERT_TRUE(waitFor([&] { return screen().find("14.250.00") != std::string::npos; }, 3000)) << screen();
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - turned).count();
  EXPECT_LT(took, 500 + 100 + 150) << "capture-pane itself takes some";
  std::printf("the turned frequency showed after %lld ms\n", static_cast<long long>(took));
}

// With the rig polled, F1 saves the QSO with the frequency the poll wrote (the program's
// own form, tens of hertz and all) and the rig's mode.
TEST_F(RigOnScreen, F1SavesTheQsoWithThePolledFrequencyAndMode) {
  zol::testing::PtyPair pty;
  zol::testing::RigSimulator rig(pty, zol::testing::RigSimulator::Protocol::Text);
  rig.setFrequency(14250300);
  rig.setMode(2);  // USB
  ASSERT_NO_FATAL_FAILURE(startWithTheRigOn(pty));
  ASSERT_TRUE(waitForText("14.250.30")) << screen();
  type("w1aw");
  keys("F1");
  ASSERT_TRUE(waitForText(" QSOs: 1 ")) << screen();
  EXPECT_EQ(screen().find("is not a number"), std::string::npos) << screen();
  const std::string log = zol::testing::readFile(home / "Logs" / "MYLOG.LOG");
  ASSERT_EQ(log.size(), 292u);
  EXPECT_EQ(log.substr(20, 12), "W1AW        ");
  EXPECT_EQ(log.substr(186, 9), "14.250.30");  // the frequency
  EXPECT_EQ(log.substr(195, 4), "USB ");       // the mode
}

}  // namespace
