// The station switch on pseudo-terminals and the simulated WinKey: the order in which the
// rig, rotator, keyer and TNC ports close and open, as the kernel sees them, and what the
// operator is shown.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "common/console_kit.h"
#include "logbook/state.h"
#include "platform/files/files.h"
#include "platform/serial/serial.h"
#include "program/menu_commands.h"
#include "shell/state.h"
#include "station/links.h"
#include "station/rotator.h"
#include "station/setup.h"
#include "station/state.h"
#include "station/station.h"
#include "testsupport/program_test.h"
#include "station/tests/rig_simulator.h"
#include "testsupport/pty_pair.h"
#include "winkey_emulator.h"
#include "platform/portio/recording_lines.h"

namespace zol::program {
namespace {

using namespace std::chrono_literals;

// The opens and closes of watched device files, in the order the kernel saw them.
class PortWatch {
 public:
  PortWatch() : fd_(::inotify_init1(IN_NONBLOCK)) {}
  ~PortWatch() { ::close(fd_); }
  void watch(const std::string& path, const std::string& name) {
    names_[::inotify_add_watch(fd_, path.c_str(), IN_OPEN | IN_CLOSE)] = name;
  }
  // What happened since the last call: "RIG1 open", "WINKEY close" ...
  std::vector<std::string> take() {
    std::this_thread::sleep_for(50ms);  // the keyer library's threads let go of the port
    std::vector<std::string> events;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;) {
      for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
        events.push_back(names_[e->wd] + ((e->mask & IN_OPEN) ? " open" : " close"));
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      }
    }
    return events;
  }

 private:
  int fd_;
  std::map<int, std::string> names_;
};

// Whether `wanted` appears in `events` in this order (other events may stand between).
bool inOrder(const std::vector<std::string>& events, const std::vector<std::string>& wanted) {
  auto at = events.begin();
  for (const std::string& w : wanted) {
    at = std::find(at, events.end(), w);
    if (at == events.end()) return false;
    ++at;
  }
  return true;
}

std::string joined(const std::vector<std::string>& events) {
  std::string all;
  for (const std::string& e : events) all += e + ", ";
  return all;
}

class StationSwitch : public zol::testing::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    std::string rigFile;
    ASSERT_TRUE(fs::readAll(std::string(ZOL_SOURCE_DIR) + "/data/Rigs/TS-590.RIG", rigFile));
    folder.write("Rigs/TS-590.RIG", rigFile);
    ASSERT_TRUE(fs::readAll(std::string(ZOL_SOURCE_DIR) + "/data/Rigs/NONE.RIG", rigFile));
    folder.write("Rigs/NONE.RIG", rigFile);
    folder.write("Rotors/TESTROT.ROT", "TESTROT\r\n");
    ASSERT_TRUE(fs::readAll(std::string(ZOL_SOURCE_DIR) + "/data/Rotors/DCU-1.ROT", rigFile));
    folder.write("Rotors/DCU-1.ROT", rigFile);
  }
  // A device of the table on a port: COM n mapped to `path` in [Serial Devices].
  void device(int d, const std::string& type, int com) {
    auto& s = station::devices.DeviceTable[static_cast<std::size_t>(d)];
    s.type = type;
    s.com = std::to_string(com);
    s.baud = "9600";
    s.data = "8";
    s.stop = "1";
    s.parity = "N";
    s.dtr = s.rts = "ON";
  }
  std::string splashShown;  // what the screen showed while the menus were built
  void watchSplash() {
    station::links.buildMenus = [this] { splashShown = shown(); };
  }
};

TEST_F(StationSwitch, PortsCloseAndOpenInTheOrderOfTheSwitch) {
  zol::portio::RecordingLines parallelPort;  // station 2's keyer port reaches a device
  zol::testing::WinKeyEmulator winKey;
  zol::testing::PtyPair rig1, rotor2, tnc;
  writeIni("[Serial Devices]\r\nCOM1=" + rig1.devicePath() + "\r\nCOM3=" + tnc.devicePath() + "\r\nCOM4=" +
           rotor2.devicePath() + "\r\nCOM5=" + winKey.devicePath() + "\r\n");
  wireProgram();
  watchSplash();
  auto& d = station::devices;
  device(station::RIG1, "TS-590", 1);
  device(station::RIG2, "NONE", 0);
  device(station::TNC, "ON", 3);
  device(station::ROTOR1, "NONE", 0);
  device(station::ROTOR2, "TESTROT", 4);
  device(station::CW1, "WinKey", 5);
  device(station::CW2, "Built-In Keyer", 0);
  d.KeyerPortAddress[2] = "&H0378";
  d.TncOn = -1;
  d.CurrentStation = 1;
  d.StationTwoFlag = 0;
  d.KeyerPortChoice = station::CW1;
  station::LOADRIGFILE(folder / "Rigs/TS-590.RIG");
  station::REOPENPORTS();
  station::WINKEYKEYER(999);
  ASSERT_TRUE(station::winKey.opened);

  PortWatch ports;
  ports.watch(rig1.devicePath(), "RIG1");
  ports.watch(rotor2.devicePath(), "ROTOR2");
  ports.watch(winKey.devicePath(), "WINKEY");
  ports.watch(tnc.devicePath(), "TNC");

  station::SELECTSTATION();
  const std::vector<std::string> toTwo = ports.take();
  EXPECT_TRUE(inOrder(toTwo, {"RIG1 close", "WINKEY close", "ROTOR2 open", "TNC close", "TNC open"})) << joined(toTwo);
  EXPECT_EQ(std::count(toTwo.begin(), toTwo.end(), "WINKEY open"), 0) << joined(toTwo);
  EXPECT_EQ(d.CurrentStation, 2);
  EXPECT_EQ(d.KeyerPortChoice, 2);
  EXPECT_EQ(d.WinKeyInUse, 0);
  EXPECT_NE(splashShown.find("STATION #2 selected"), std::string::npos);
  EXPECT_NE(splashShown.find("(KEYER)"), std::string::npos);
  EXPECT_EQ(shell::loop.tickHoldOff, 0);

  station::SELECTSTATION();
  const std::vector<std::string> toOne = ports.take();
  EXPECT_TRUE(inOrder(toOne, {"WINKEY open", "RIG1 open", "TNC close", "TNC open"})) << joined(toOne);
  // Station 1 has no rotator: station 2's lets its port go.
  EXPECT_EQ(std::count(toOne.begin(), toOne.end(), "ROTOR2 close"), 1) << joined(toOne);
  EXPECT_EQ(d.CurrentStation, 1);
  EXPECT_EQ(d.KeyerPortChoice, station::CW1);
  EXPECT_EQ(d.WinKeyInUse, -1);
  EXPECT_TRUE(prompts.errors.empty()) << joined(prompts.errors);
  ASSERT_EQ(station::wkClose(), 0);
}

TEST_F(StationSwitch, AStationWithOnlyARotatorOrWithNothing) {
  zol::testing::PtyPair rig1, rotor2;
  writeIni("[Serial Devices]\r\nCOM1=" + rig1.devicePath() + "\r\nCOM4=" + rotor2.devicePath() + "\r\n");
  wireProgram();
  watchSplash();
  auto& d = station::devices;
  device(station::RIG1, "TS-590", 1);
  device(station::RIG2, "NONE", 0);
  device(station::ROTOR2, "NONE", 4);
  d.CurrentStation = 1;
  station::LOADRIGFILE(folder / "Rigs/TS-590.RIG");
  station::REOPENPORTS();
  PortWatch ports;
  ports.watch(rig1.devicePath(), "RIG1");

  station::poll.needsInit = false;  // the poll went through its start

  // Nothing on station 2: the rig link of station 1 is reset instead.
  station::SELECTSTATION();
  EXPECT_EQ(ports.take(), (std::vector<std::string>{"RIG1 close", "RIG1 open"}));
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0], "CAT/rig control for the TS-590 was reset.");
  EXPECT_EQ(prompts.messageTitles[0], "CAT/rig reset performed");
  EXPECT_EQ(d.CurrentStation, 1);
  EXPECT_TRUE(station::poll.needsInit);  // the rig is identified and initialised anew

  // A rotator alone is a station to switch to; without a rig or keyer it says so.
  device(station::ROTOR2, "TESTROT", 4);
  station::SELECTSTATION();
  EXPECT_EQ(d.CurrentStation, 2);
  EXPECT_NE(splashShown.find("STATION #2 selected"), std::string::npos) << splashShown;
  EXPECT_NE(splashShown.find("(No rig)"), std::string::npos) << splashShown;
  EXPECT_EQ(d.KeyerPortChoice, 0);
  EXPECT_EQ(d.RotorDevice, station::ROTOR2);
  EXPECT_EQ(station::rig.RotatorOn, -1);
  EXPECT_EQ(d.RigOn, 0);
}

// The station switched to is announced long enough to be read; a key typed meanwhile
// takes the box away and is kept for the screen after it.
TEST_F(StationSwitch, TheSelectedStationStaysUpToBeRead) {
  zol::testing::PtyPair rig1;
  writeIni("[Serial Devices]\r\nCOM1=" + rig1.devicePath() + "\r\n");
  wireProgram();
  device(station::RIG1, "TS-590", 1);
  device(station::RIG2, "NONE", 0);
  device(station::ROTOR2, "TESTROT", 4);
  station::devices.CurrentStation = 1;
  station::LOADRIGFILE(folder / "Rigs/TS-590.RIG");
  station::REOPENPORTS();
  for (const bool typed : {false, true}) {
    SCOPED_TRACE(typed ? "a key typed" : "no key");
    std::string later;
    if (typed) script->pause(300).keys("x");
    else script->pause(1000).then([&] { later = shown(); });
    station::SELECTSTATION();
    if (!typed) EXPECT_NE(later.find("STATION #2 selected"), std::string::npos) << later;  // still up after a second
    EXPECT_FALSE(SplashBoxShown());
    EXPECT_EQ(ConsoleKeyWaiting(), typed);
    script->clearScript();
    while (ConsoleKeyWaiting()) (void)ConsoleINKEY();
  }
}

TEST_F(StationSwitch, PickingTheKeyerAndTheRotatorPortLeavesTheRigPolled) {
  // The rig on COM1 with the rotator beside it, the built-in keyer on COM2's modem lines.
  zol::testing::PtyPair rigPort, keyerPort;
  zol::testing::WinKeyEmulator winKey;
  writeIni("[Serial Devices]\r\nCOM1=" + rigPort.devicePath() + "\r\nCOM2=" + keyerPort.devicePath() + "\r\nCOM5=" +
           winKey.devicePath() + "\r\n");
  wireProgram();
  zol::testing::RigSimulator rig(rigPort, zol::testing::RigSimulator::Protocol::Text);
  rig.setFrequency(7030000);
  auto& d = station::devices;
  device(station::RIG1, "TS-590", 1);
  device(station::ROTOR1, "DCU-1", 1);
  device(station::CW1, "Built-In Keyer", 5);
  d.KeyerPortAddress[1] = "&H02FC";
  d.KeyerPortChoice = 1;
  d.CurrentStation = 1;
  d.RigOn = -1;
  shell::loop.ScreenState = shell::SCREEN_LOGGING;
  shell::settings.autoLogging = -1;
  station::LOADRIGFILE(folder / "Rigs/TS-590.RIG");
  station::LOADROTORFILE(folder / "Rotors/DCU-1.ROT");
  station::REOPENPORTS();
  const auto polledTo = [&](const std::string& shown) {
    for (int i = 0; i < 80; ++i) {
      station::POLLRIG();
      if (logbook::screenQso().get(qso::frequency) == shown) return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  };
  ASSERT_TRUE(polledTo("7.030.00")) << logbook::screenQso().get(qso::frequency);
  // The rotator talks through the rig's port.
  station::ROTATORDRIVE(90);
  for (int i = 0; i < 40 && rig.received().find("AP1090;AM1;") == std::string::npos; ++i) std::this_thread::sleep_for(25ms);
  EXPECT_NE(rig.received().find("AP1090;AM1;"), std::string::npos) << rig.received();

  // A WinKey for station 1 (on COM5), then the rotator's COM1 picked again.
  MenuOutcome outcome;
  prompts.choices = {3, 5};
  ASSERT_TRUE(STATIONMENUCOMMAND(3001, outcome));
  EXPECT_EQ(d.KeyerPortChoice, station::CW1);
  prompts.choices = {1};
  ASSERT_TRUE(STATIONMENUCOMMAND(2202, outcome));

  // The rig's port is still open and polled; the keyer's COM2 is free again.
  rig.setFrequency(14025000);
  EXPECT_TRUE(polledTo("14.025.00")) << logbook::screenQso().get(qso::frequency);
  EXPECT_EQ(station::rig.RigPortUnavailable, 0);
  serial::Port keyerSide, rigSide;
  EXPECT_EQ(keyerSide.open(keyerPort.devicePath()), serial::OpenStatus::Opened);
  EXPECT_EQ(rigSide.open(rigPort.devicePath()), serial::OpenStatus::Busy);
  EXPECT_TRUE(prompts.errors.empty()) << joined(prompts.errors);
}

}  // namespace
}  // namespace zol::program
