// The station's keyer calls, wired at start-up to the keyer library, against a simulated
// WinKey: the port comes from [Serial Devices], and what the keyer reports reaches the
// main thread only through the station's mailbox, which the tick empties.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <string>
#include <thread>

#include "station/state.h"
#include "station/station.h"
#include "testsupport/program_test.h"
#include "winkey_emulator.h"

namespace zol::program {
namespace {

using namespace std::chrono_literals;

class KeyerWiring : public zol::testing::ProgramTest {};

// Runs the tick's part of the mailbox until `done` holds (at most two seconds).
template <typename Done>
bool takeStatusUntil(Done done) {
  for (int i = 0; i < 200; ++i) {
    station::WINKEYTAKESTATUS();
    if (done()) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

TEST_F(KeyerWiring, TheKeyerOnTheConfiguredDeviceReportsThroughTheMailbox) {
  std::uint8_t version = 0;
  EXPECT_EQ(station::wkOpen(version, 5), -9);  // not wired: not open

  zol::testing::WinKeyEmulator keyer;
  writeIni("[Serial Devices]\r\nCOM5=" + keyer.devicePath() + "\r\n");
  wireProgram();
  ASSERT_EQ(station::wkSetCallback(), 0);
  ASSERT_EQ(station::wkOpen(version, 5), 0);
  EXPECT_EQ(version, 23);
  EXPECT_EQ(station::wkOpen(version, 5), -8);

  ASSERT_EQ(station::wkSetupSpeedPot(5, 60, 255), 0);
  ASSERT_TRUE(keyer.waitForTranscriptEnding(std::string("\x05\x05\x3C\xFF")));
  station::WINKEYTAKESTATUS();  // the mailbox learns that the pot counts
  keyer.setPot(15);
  keyer.sendToHost("\x8F");  // the pot turned to 20 WPM
  ASSERT_TRUE(takeStatusUntil([] { return station::keyer.KeyerSpeed == 20; }));
  EXPECT_EQ(station::keyer.WinKeyNewSpeed, -1);
  EXPECT_EQ(station::wkGetPot(), 20);

  keyer.sendToHost("R");
  ASSERT_TRUE(takeStatusUntil([] { return station::keyer.WinKeyEcho == 'R'; }));

  ASSERT_EQ(station::wkWpm(24), 0);
  ASSERT_EQ(station::wkChar('T'), 0);
  ASSERT_TRUE(keyer.waitForTranscriptEnding("T"));
  EXPECT_EQ(keyer.speed(), 24);
  EXPECT_EQ(station::wkXoff(), 0);
  EXPECT_EQ(station::wkClose(), 0);
  ASSERT_TRUE(keyer.waitForTranscriptEnding(std::string("\x00\x03", 2)));
  EXPECT_EQ(station::wkClose(), -9);
}

}  // namespace
}  // namespace zol::program
