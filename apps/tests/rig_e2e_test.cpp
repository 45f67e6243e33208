// The rig on the logging screen of the real program: WIN-ZOL runs in tmux with COM1 mapped
// to a pseudo-terminal whose other side a rig answers: the simulated rig with a text CAT
// protocol, or Hamlib's dummy rig behind its Kenwood front end (station/tests/
// hamlib_peer.sh). The frequency and mode of the rig follow on the logging screen, F1
// saves the QSO with them, and a frequency typed on the screen tunes the rig. Skipped
// where tmux (or Hamlib's programs) are not installed.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "common/qso_record.h"
#include "program_session.h"
#include "station/tests/rig_simulator.h"
#include "testsupport/pty_pair.h"

namespace {

using Clock = std::chrono::steady_clock;

class RigOnScreen : public zol::testing::ProgramSession {
 protected:
  RigOnScreen() : ProgramSession("zol-rig-e2e") {}

  // The shipped TS-590 description as the rig of station 1, on COM1 mapped to `port`,
  // and the program started on its logging screen.
  // `more` adds to WIN-ZOL.INI.
  void startWithTs590(const std::string& port, const std::string& baud, const std::string& more = "") {
    std::filesystem::create_directories(home / "Rigs");
    std::filesystem::copy_file(std::string(ZOL_SOURCE_DIR) + "/data/Rigs/TS-590.RIG", home / "Rigs" / "TS-590.RIG");
    std::ofstream(home / "WIN-ZOL.INI") << "[Serial Devices]\r\nCOM1=" << port << "\r\n[Rig1]\r\ntype=TS-590\r\ncom=1\r\nbaud="
                                        << baud << "\r\n" << more;
    start(programCommand(home, "") + "; sleep 60");
    ASSERT_NO_FATAL_FAILURE(firstStart());
  }
};

TEST_F(RigOnScreen, TheRigsFrequencyAndModeFollowTheRig) {
  zol::testing::PtyPair pty;
  zol::testing::RigSimulator rig(pty, zol::testing::RigSimulator::Protocol::Text);
  rig.setFrequency(7074000);
  rig.setMode(2);  // USB
  ASSERT_NO_FATAL_FAILURE(startWithTs590(pty.devicePath(), "9600"));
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

// An emptied FREQUENCY tunes nothing: no set-frequency command, no box that 0 MHz cannot
// be set; the rig's own frequency comes back into the field, with no mark of a frequency
// without a band beside it.
TEST_F(RigOnScreen, AnEmptiedFrequencyTunesNothingAndTheRigsComesBack) {
  zol::testing::PtyPair pty;
  zol::testing::RigSimulator rig(pty, zol::testing::RigSimulator::Protocol::Text);
  rig.setFrequency(7074000);
  rig.setMode(2);  // USB
  ASSERT_NO_FATAL_FAILURE(startWithTs590(pty.devicePath(), "9600"));
  ASSERT_TRUE(waitForText("7.074.00")) << screen();
  click(12, 13);
  ASSERT_TRUE(waitForCursor(12, 13)) << screen();
  rig.clearReceived();
  type(" ");
  keys("Enter");
  ASSERT_TRUE(waitForCursor(13, 8)) << screen();
  EXPECT_TRUE(waitFor([&] { return row(12).find("7.074.00") != std::string::npos; }, 3000)) << screen();
  EXPECT_EQ(row(12).find("?!?"), std::string::npos) << row(12);
  EXPECT_EQ(screen().find("cannot be set"), std::string::npos) << screen();
  EXPECT_EQ(rig.received().find("FA"), std::string::npos) << rig.received();
}

// Hamlib's dummy rig behind its Kenwood front end, for one test.
class HamlibPeer {
 public:
  explicit HamlibPeer(std::filesystem::path folder) : folder_(std::move(folder)) {
    const int status = std::system((script() + " start " + folder_.string() + " >" + folder_.string() + ".log 2>&1").c_str());
    started_ = WIFEXITED(status) ? WEXITSTATUS(status) : 1;
  }
  ~HamlibPeer() { (void)std::system((script() + " stop " + folder_.string()).c_str()); }
  HamlibPeer(const HamlibPeer&) = delete;
  HamlibPeer& operator=(const HamlibPeer&) = delete;

  // 0 started, 77 Hamlib's programs are not installed, else it failed.
  int started() const { return started_; }
  std::string log() const { return zol::testing::readFile(folder_.string() + ".log"); }
  // WIN-ZOL's end of the pseudo-terminal pair.
  std::string port() const { return (folder_ / "ours").string(); }
  // A rigctl command to the dummy ("f", "F 7030000"); its answer.
  std::string rigctl(const std::string& command) const {
    return zol::testing::TmuxSession::run(script() + " rigctl " + folder_.string() + " " + command);
  }
  void mode(const std::string& mode) const { (void)zol::testing::TmuxSession::run(script() + " mode " + folder_.string() + " " + mode); }

 private:
  static std::string script() { return "sh " + std::string(ZOL_SOURCE_DIR) + "/station/tests/hamlib_peer.sh"; }
  std::filesystem::path folder_;
  int started_ = 1;
};

// With the rig polled, F1 saves the QSO with the frequency the poll wrote (the program's
// own form, tens of hertz and all) and the rig's mode.
TEST_F(RigOnScreen, F1SavesTheQsoWithThePolledFrequencyAndMode) {
  zol::testing::PtyPair pty;
  zol::testing::RigSimulator rig(pty, zol::testing::RigSimulator::Protocol::Text);
  rig.setFrequency(14250300);
  rig.setMode(2);  // USB
  ASSERT_NO_FATAL_FAILURE(startWithTs590(pty.devicePath(), "9600"));
  ASSERT_TRUE(waitForText("14.250.30")) << screen();
  type("w1aw");
  keys("F1");
  ASSERT_TRUE(waitForText(" QSOs: 1 ")) << screen();
  EXPECT_EQ(screen().find("is not a number"), std::string::npos) << screen();
  const std::string log = zol::testing::readFile(home / "Logs" / "MYLOG.LOG");
  ASSERT_EQ(log.size(), zol::QsoRecord::SIZE);
  const zol::QsoRecord saved = zol::QsoRecord::read(log);
  EXPECT_EQ(saved.get(zol::qso::callsign), "W1AW");
  EXPECT_EQ(saved.get(zol::qso::frequency), "14.250.30");
  EXPECT_EQ(saved.get(zol::qso::mode), "USB");
}

}  // namespace

TEST_F(RigOnScreen, HamlibsDummyRigIsFollowedLoggedAndTunedFromTheScreen) {
  HamlibPeer peer(home.string() + "-hamlib");
  if (peer.started() == 77) GTEST_SKIP() << peer.log();
  ASSERT_EQ(peer.started(), 0) << peer.log();
  (void)peer.rigctl("F 14074000");
  peer.mode("USB");
  ASSERT_NO_FATAL_FAILURE(startWithTs590(peer.port(), "4800"));
  const auto modeShown = [&](const std::string& mode) {
    return waitFor([&] { return row(13).find("MODE \xE2\x96\xBA" + mode + " ") != std::string::npos; }, 4000);
  };
  ASSERT_TRUE(waitForText("14.074.00")) << screen();
  EXPECT_TRUE(modeShown("USB")) << row(13);

  // The rig turned and switched to CW, then to FSK (the dummy's RTTY), shown as FSK.
  (void)peer.rigctl("F 7030000");
  peer.mode("CW");
  EXPECT_TRUE(waitForText("7.030.00", true, 4000)) << screen();
  EXPECT_TRUE(modeShown("CW")) << row(13);
  peer.mode("RTTY");
  EXPECT_TRUE(modeShown("FSK")) << row(13);

  // A frequency typed on the screen tunes the rig.
  type("w1aw");
  keys("Tab");
  click(12, 13);
  ASSERT_TRUE(waitForCursor(12, 13)) << screen();
  type("21.074");
  keys("Enter");
  EXPECT_TRUE(waitFor([&] { return peer.rigctl("f").rfind("21074000", 0) == 0; }, 4000)) << peer.rigctl("f");
  EXPECT_TRUE(waitForText("21.074.00", true, 4000)) << screen();
  click(2, 16);  // back in the callsign field, the mode field shows the rig's mode again
  peer.mode("CW");
  EXPECT_TRUE(modeShown("CW")) << row(13);

  // F1 saves the QSO with the rig's frequency and mode.
  keys("F1");
  ASSERT_TRUE(waitForText(" QSOs: 1 ")) << screen();
  const std::string log = zol::testing::readFile(home / "Logs" / "MYLOG.LOG");
  ASSERT_EQ(log.size(), zol::QsoRecord::SIZE);
  const zol::QsoRecord saved = zol::QsoRecord::read(log);
  EXPECT_EQ(saved.get(zol::qso::callsign), "W1AW");
  EXPECT_EQ(saved.get(zol::qso::frequency), "21.074.00");
  EXPECT_EQ(saved.get(zol::qso::mode), "CW");
}

// The default reports follow the rig's mode into the report field the cursor is in while
// the operator has not typed there: the QSO is logged with the reports of the mode it is
// logged in. A mode without a default (CW with SENT Digi left empty) leaves nothing of the
// mode before it.
TEST_F(RigOnScreen, AnUntouchedReportTakesTheDefaultOfTheRigsNewMode) {
  HamlibPeer peer(home.string() + "-hamlib");
  if (peer.started() == 77) GTEST_SKIP() << peer.log();
  ASSERT_EQ(peer.started(), 0) << peer.log();
  (void)peer.rigctl("F 14025000");
  struct Case {
    const char* sentDigi;  // the CW default; phone's is 59
    const char* from;
    const char* to;
    int enters;  // after the callsign: 1 in REPORT SENT, 2 in REPORT RCVD
    const char* report;  // logged, sent and received
  };
  const Case cases[] = {
      {"599", "CW", "USB", 1, "59"},
      {"599", "CW", "USB", 2, "59"},
      {"", "FM", "CW", 1, ""},
      {"", "FM", "CW", 2, ""},
  };
  std::string sentDigi = "-";
  int logged = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " to " + c.to + " after " + std::to_string(c.enters) + " Enter");
    peer.mode(c.from);
    if (sentDigi != c.sentDigi) {  // the program started again with these defaults
      const std::string defaults = std::string("[Default Reports]\r\nSENT Digi=") + c.sentDigi + "\r\nSENT Phone=59\r\n";
      if (sentDigi == "-") {
        ASSERT_NO_FATAL_FAILURE(startWithTs590(peer.port(), "4800", defaults));
      } else {
        keys("M-f");  // Exit, with the QSO logged: no question
        ASSERT_TRUE(waitForText("Open logbook")) << screen();
        keys("x");
        ASSERT_TRUE(waitForText("PROGRAM-ENDED")) << screen();
        kill();
        std::string ini = zol::testing::readFile(home / "WIN-ZOL.INI");
        const std::string was = std::string("SENT Digi=") + sentDigi + "\r\n";
        ASSERT_NE(ini.find(was), std::string::npos) << ini;
        ini.replace(ini.find(was), was.size(), std::string("SENT Digi=") + c.sentDigi + "\r\n");
        std::ofstream(home / "WIN-ZOL.INI", std::ios::binary) << ini;
        start(programCommand(home, "MYLOG") + "; sleep 60");
        ASSERT_TRUE(waitForText(" LOGBOOK: MYLOG ")) << screen();
      }
      sentDigi = c.sentDigi;
    }
    ASSERT_TRUE(waitFor([&] { return row(13).find(std::string("MODE \xE2\x96\xBA") + c.from + " ") != std::string::npos; }, 4000))
        << row(13);
    keys("F4");
    type("k4ab" + std::string(1, static_cast<char>('a' + logged)));  // a station not worked before
    for (int i = 0; i < c.enters; ++i) keys("Enter");
    ASSERT_TRUE(waitForCursor(3 + c.enters, 15)) << screen();
    peer.mode(c.to);
    ASSERT_TRUE(waitFor([&] { return row(13).find(std::string("MODE \xE2\x96\xBA") + c.to + " ") != std::string::npos; }, 4000))
        << row(13);
    std::this_thread::sleep_for(std::chrono::seconds(1));  // the tick after the mode's
    keys("F1");
    ++logged;
    ASSERT_TRUE(waitForText(" QSOs: " + std::to_string(logged) + " ")) << screen();
    const std::string log = zol::testing::readFile(home / "Logs" / "MYLOG.LOG");
    ASSERT_EQ(log.size(), static_cast<std::size_t>(logged) * zol::QsoRecord::SIZE);
    const zol::QsoRecord saved = zol::QsoRecord::read(log.substr(log.size() - zol::QsoRecord::SIZE));
    EXPECT_EQ(saved.get(zol::qso::mode), c.to);
    EXPECT_EQ(saved.get(zol::qso::reportSent), c.report);
    EXPECT_EQ(saved.get(zol::qso::reportRcvd), c.report);
  }
}

// The cursor resting untouched in FREQUENCY or MODE while the rig is tuned or switched:
// the field shows the rig's new value, and F1 logs the QSO with it and with the reports of
// the rig's mode.
TEST_F(RigOnScreen, AFieldTheCursorRestsInLogsWhatTheRigWasSetTo) {
  HamlibPeer peer(home.string() + "-hamlib");
  if (peer.started() == 77) GTEST_SKIP() << peer.log();
  ASSERT_EQ(peer.started(), 0) << peer.log();
  (void)peer.rigctl("F 14025000");
  peer.mode("CW");
  ASSERT_NO_FATAL_FAILURE(startWithTs590(peer.port(), "4800", "[Default Reports]\r\nSENT Digi=599\r\nSENT Phone=59\r\n"));
  struct Case {
    const char* fromMode;
    int enters;             // after the callsign: 7 in FREQUENCY, 8 in MODE
    const char* rigctl;     // what the rig is set to meanwhile ("F <hz>" or "M <mode>")
    const char* frequency;  // logged
    const char* mode;
    const char* report;     // sent and received
  };
  const Case cases[] = {
      {"CW", 8, "USB", "14.025.00", "USB", "59"},
      {"CW", 7, "F 7030000", "7.030.00", "CW", "599"},
      {"FM", 8, "RTTY", "7.030.00", "FSK", "599"},
  };
  int logged = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rigctl) + " with the cursor in " + (c.enters == 7 ? "FREQUENCY" : "MODE"));
    peer.mode(c.fromMode);
    ASSERT_TRUE(waitFor([&] { return row(13).find(std::string("MODE \xE2\x96\xBA") + c.fromMode + " ") != std::string::npos; }, 4000))
        << row(13);
    keys("F4");
    type("k6m" + std::string(1, static_cast<char>('f' + logged)));
    for (int i = 0; i < c.enters; ++i) keys("Enter");
    ASSERT_TRUE(waitForCursor(c.enters == 7 ? 12 : 13, c.enters == 7 ? 13 : 8)) << screen();
    if (c.rigctl[0] == 'F') (void)peer.rigctl(c.rigctl);
    else peer.mode(c.rigctl);
    EXPECT_TRUE(waitFor([&] { return row(12).find(std::string("FREQUENCY \xE2\x96\xBA") + c.frequency) != std::string::npos &&
                                     row(13).find(std::string("MODE \xE2\x96\xBA") + c.mode) != std::string::npos; },
                        4000))
        << screen();
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    keys("F1");
    ++logged;
    ASSERT_TRUE(waitForText(" QSOs: " + std::to_string(logged) + " ")) << screen();
    const std::string log = zol::testing::readFile(home / "Logs" / "MYLOG.LOG");
    ASSERT_EQ(log.size(), static_cast<std::size_t>(logged) * zol::QsoRecord::SIZE);
    const zol::QsoRecord saved = zol::QsoRecord::read(log.substr(log.size() - zol::QsoRecord::SIZE));
    EXPECT_EQ(saved.get(zol::qso::frequency), c.frequency);
    EXPECT_EQ(saved.get(zol::qso::mode), c.mode);
    EXPECT_EQ(saved.get(zol::qso::reportSent), c.report);
    EXPECT_EQ(saved.get(zol::qso::reportRcvd), c.report);
  }
}
