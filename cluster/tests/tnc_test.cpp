// The packet TNC on a serial port, with a peer on a pseudo-terminal: spots read from the
// port in the background, the terminal's typed lines, macros and wake-up, and a spot
// announced through it. The port is the one the station's set-up opened, as at start-up
// and from the Setup menu.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "cluster/cluster.h"
#include "cluster/state.h"
#include "cluster/tests/spot_fixture.h"
#include "common/basic.h"
#include "platform/console/headless.h"
#include "shell/state.h"
#include "station/state.h"
#include "station/station.h"
#include "testsupport/pty_pair.h"

namespace zol::cluster {
namespace {

using testing::dxLine;

class TncLink : public testing::SpotTest {
 protected:
  void SetUp() override {
    SpotTest::SetUp();
    writeIni("[Serial Devices]\r\nCOM3=" + tnc.devicePath() + "\r\n");
    station::devices.TncOn = -1;
    auto& d = station::devices.DeviceTable[station::TNC];
    d.type = "ON";
    d.com = "3";
    d.baud = "9600";
    d.data = "8";
    d.parity = "N";
    d.stop = "1";
    station::devices.TncPortFile = station::reservePortFile();
    std::int16_t device = station::TNC;
    station::OPENCOMPORT(device);
  }
  // What the TNC's peer has been sent, read until it holds `text` or 2 s have passed.
  bool peerGot(const std::string& text) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (received.find(text) == std::string::npos && std::chrono::steady_clock::now() < end) received += tnc.read(20);
    return received.find(text) != std::string::npos;
  }
  zol::testing::PtyPair tnc;
  std::string received;
};

TEST_F(TncLink, SpotsComeInTheBackgroundAndTheTerminalSendsWithoutEcho) {
  cluster::settings.ControlCWakeup = -1;
  shell::settings.BottomWindowMode = 1;
  shell::loop.ScreenState = shell::SCREEN_LOGGING;
  ASSERT_TRUE(tnc.write(dxLine("W3LPL", "14025.0", "JA1XYZ", "CW 599") + dxLine("K1TTT", "7003.5", "DL1ABC", "up 2")));
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (cluster::settings.SpotCount < 2 && std::chrono::steady_clock::now() < end) {
    DATATERMINAL();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(cluster::settings.SpotCount, 2);
  EXPECT_NE(shown().find("DL1ABC"), std::string::npos);  // in the bottom window
  EXPECT_TRUE(peerGot("\x03\x03\x03"));  // the wake-up at the first call

  // The foreground terminal: typed lines and a macro.
  folder.write("5.KEY", "sh/wwv<CR>\r\n");
  script->keys("sh/dx 5\r").key("F5").keys("bye").key("Enter").key("Esc");
  shell::loop.ScreenState = shell::SCREEN_DATA_TERMINAL;
  DATATERMINAL();
  EXPECT_TRUE(peerGot("sh/dx 5\r")) << received;
  EXPECT_TRUE(peerGot("sh/wwv\r")) << received;
  EXPECT_TRUE(peerGot("bye\r")) << ::testing::PrintToString(received);
  EXPECT_EQ(terminal.history[8], "sh/dx 5");
  // Nothing sent to the TNC is shown as a line sent over telnet.
  EXPECT_EQ(terminal.scrollBack.find(">>>"), std::string::npos);

  // A spot announced goes out with CR.
  sendSpotCommand(spotCommand("7.003.50", "DL1ABC", "up 2"));
  EXPECT_TRUE(peerGot("DX 7003.5 DL1ABC up 2\r")) << received;
  EXPECT_TRUE(prompts.errors.empty());
}

}  // namespace
}  // namespace zol::cluster
