// A terminal that goes away (or a termination signal) ends the program from every screen
// and box as Exit does: the box closes, each screen returns, the exit routine writes the
// last frequency and rig and closes the logbook, whose lock is then free. No wait is left
// for a key that can never come, and none needs the last resort.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "cluster/state.h"
#include "common/fileio.h"
#include "platform/console/console.h"
#include "program/tests/program_fixture.h"
#include "program/winmain.h"
#include "shell/state.h"
#include "platform/portio/recording_lines.h"
#include "testsupport/pty_pair.h"

namespace zol::program {
namespace {

struct LastResortNeeded {};

struct OpenBox {
  const char* name;
  std::string ini;                                  // beside the own callsign
  std::function<void(console::HeadlessBackend&)> open;  // from the logging screen
  std::string shown;                                // on the screen once it is open
};

std::ostream& operator<<(std::ostream& out, const OpenBox& c) { return out << c.name; }

using AboutScreen = testing::Program;

class ClosedTerminal : public testing::Program, public ::testing::WithParamInterface<OpenBox> {
 protected:
  // The built-in keyer's parallel port reaches a device (the machine may have none).
  zol::portio::RecordingLines portLines_;
  // Runs the program on MYLOG, opens the box of the case and then ends the program as
  // `end` does (the terminal hangs up, or a signal asks for the end). The program must
  // end by itself within a moment: the last resort stops the run when it is needed.
  void openAndEnd(const std::function<void()>& end) {
    const OpenBox& box = GetParam();
    writeIni("[General]\r\nMycall=Q1ABC\r\nLast Frequency=7.010\r\n" + box.ini);
    writeLogbook("MYLOG", {"DL1ABC", "W1AW", "F5XYZ"});
    script_->pause(300);
    box.open(*script_);
    script_->pause(300).then([&] {
      seen = shown().find(box.shown) != std::string::npos;
      screenAtEnd = shown();
      endedAt = script_->nowMs();
      console::current().setLastResort([] { throw LastResortNeeded{}; });
      end();
    });
    script_->pause(1);  // the end is seen at once, as a signal wakes the real wait
    try {
      result = WINMAIN({"MYLOG"});
    } catch (const LastResortNeeded&) {
      lastResort = true;
    }
    took = script_->nowMs() - endedAt;
  }

  void expectEndedAsOnExit() {
    EXPECT_TRUE(seen) << GetParam().shown << " not shown:\n" << screenAtEnd;
    EXPECT_FALSE(lastResort) << "a wait did not see the end:\n" << screenAtEnd;
    EXPECT_EQ(result, EXIT_NORMAL);
    EXPECT_LT(took, 500) << "ms of waiting after the end began";
    EXPECT_NE(ini("Screen", "Window Left"), "<missing>");  // the exit routine ran
    EXPECT_FALSE(FILEISOPEN(LOGBOOK_FILE));
    // The logbook's lock is free for the next program.
    const int fd = ::open((home() + "Logs/MYLOG.LOG").c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    ::close(fd);
  }

  bool seen = false;
  bool lastResort = false;
  std::string screenAtEnd;
  std::int64_t endedAt = 0;
  std::int64_t took = 0;
  std::int32_t result = -1;
};

TEST_P(ClosedTerminal, AHangupEndsTheProgramAsExitDoes) {
  openAndEnd([&] { script_->hangup(); });
  expectEndedAsOnExit();
}

TEST_P(ClosedTerminal, ATerminationSignalEndsTheProgramAsExitDoes) {
  openAndEnd([] { console::current().requestShutdown(console::ShutdownReason::Terminate); });
  expectEndedAsOnExit();
}

// The About screen sleeps five seconds: a hang-up meanwhile cuts the sleep short.
TEST_F(AboutScreen, AHangupWhileItIsShownEndsTheProgramAtOnce) {
  writeIni("[General]\r\nMycall=Q1ABC\r\n");
  script_->pause(300).key("Alt+H").keys("a").pause(200).hangup();
  const std::int64_t start = script_->nowMs();
  EXPECT_EQ(WINMAIN({"MYLOG"}), EXIT_NORMAL);
  EXPECT_LT(script_->nowMs() - start, 1500);
  EXPECT_NE(ini("Screen", "Window Left"), "<missing>");  // the exit routine ran
}

using Keys = console::HeadlessBackend;

// The telnet client switched on (no node connected): F8 and F9 open the terminal and the
// spot window.
void telnetOn() { cluster::settings.TelnetOn = -1; }

// A rotator for station 1, on a line that opens and that nobody answers.
std::string rotatorIni() {
  static const zol::testing::PtyPair line;
  return "[Serial Devices]\r\nCOM1=" + line.devicePath() + "\r\n[Rotor1]\r\ntype=GS-232\r\ncom=1\r\n";
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, ClosedTerminal,
    ::testing::Values(
        OpenBox{"LoggingScreen", "", [](Keys&) {}, " LOGBOOK: MYLOG "},
        OpenBox{"PullDownMenu", "", [](Keys& k) { k.key("Alt+F"); }, "Open logbook"},
        OpenBox{"DiscardQuestion", "", [](Keys& k) { k.keys("k9xyz").key("Tab").pause(300).key("Alt+F").pause(300).keys("x"); },
                "DISCARD UNSAVED CHANGES"},
        OpenBox{"WorkedBeforeBox", "", [](Keys& k) { k.keys("w1aw").key("Tab"); }, "HIT ANY KEY"},
        OpenBox{"LogbookList", "", [](Keys& k) { k.key("Alt+F").keys("o"); }, "Select or TYPE NAME"},
        OpenBox{"LogViewer", "", [](Keys& k) { k.key("Ctrl+L"); }, "Viewing MYLOG"},
        OpenBox{"Search", "", [](Keys& k) { k.key("Ctrl+F"); }, "SEARCH"},
        OpenBox{"NetList", "", [](Keys& k) { k.key("F3"); }, "NET"},
        OpenBox{"Notepad", "", [](Keys& k) { k.keys("k9xyz").key("F6"); }, "NOTEPAD ENTRY"},
        OpenBox{"DataTerminal", "", [](Keys& k) { k.then(telnetOn).key("F8"); }, "TERMINAL"},
        OpenBox{"SpotWindow", "", [](Keys& k) { k.then(telnetOn).key("F9"); }, "SPOT"},
        // Boxes whose fields are asked again while the field reads as not left.
        OpenBox{"SendDxSpot", "", [](Keys& k) { k.keys("k9xyz").key("Ctrl+D"); }, "Send DX SPOT"},
        OpenBox{"DataTerminalCommand", "", [](Keys& k) { k.then(telnetOn).key("F8").pause(300).key("Esc").pause(300).key("F1"); }, "COMMAND:"},
        OpenBox{"DataTerminalFileName", "", [](Keys& k) { k.then(telnetOn).key("F8").pause(300).key("Esc").pause(300).key("F3"); },
                "Enter Filename to RECV"},
        OpenBox{"SpotWindowSendDxSpot", "", [](Keys& k) { k.then(telnetOn).key("F9").pause(300).key("F1"); }, "Send DX SPOT"},
        OpenBox{"CwKeyer", "[CW1]\r\nmodel=Built-In Keyer\r\nport=888\r\n", [](Keys& k) { k.key("Ctrl+K"); }, "KEYER"},
        OpenBox{"AwardMenu", "", [](Keys& k) { k.key("Alt+A").key("Enter"); }, "DXCC"},
        OpenBox{"SetupMenu", "", [](Keys& k) { k.key("Alt+S").key("Enter"); }, "HamQTH"},
        OpenBox{"Labels", "", [](Keys& k) { k.key("F7"); }, "LABEL"},
        // A bearing or grid refused is asked again until one is typed or the field left.
        OpenBox{"RotatorBearingRefused", rotatorIni(), [](Keys& k) { k.key("F12").pause(300).key("F3").keys("999").key("Enter"); },
                "A bearing is a number of degrees"},
        OpenBox{"RotatorGridRefused", rotatorIni(), [](Keys& k) { k.key("F12").pause(300).key("F4").keys("ZZ99AA").key("Enter"); },
                "is no grid locator"}),
    [](const ::testing::TestParamInfo<OpenBox>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zol::program
