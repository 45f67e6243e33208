// Setup items chosen from the menu bar on a real terminal, with the keyboard and with the
// mouse: the box is answered, the setting lands in WIN-ZOL.INI and the logging screen
// works with it at once. Skipped where tmux is not installed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "program_session.h"

namespace stdfs = std::filesystem;

namespace {

// Generous waits: the suite may run beside others on a busy machine, under sanitizers.
constexpr int SLOW = 30000;

class SetupMenu : public zol::testing::ProgramSession {
 protected:
  SetupMenu() : ProgramSession("zol-menus-e2e") {}

  // A first start in UTC with a new logbook, up to the logging screen.
  void startLogging() {
    start(programCommand(home, "", "TZ=UTC") + "; sleep 60");
    ASSERT_NO_FATAL_FAILURE(firstStart(SLOW));
  }

  std::string ini() {
    std::ifstream in(home / "WIN-ZOL.INI", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  // The hours of the UTC clock and of the local time beside it on row 2 ("...HH:MM:SSz
  // (HH:MM:SS)"); false while the clock is not shown.
  bool clockHours(int& utc, int& local) {
    const std::string line = row(2);
    const std::size_t z = line.find("z (");
    if (z == std::string::npos || z < 8 || line.size() < z + 5) return false;
    return std::sscanf(line.c_str() + z - 8, "%2d", &utc) == 1 && std::sscanf(line.c_str() + z + 3, "%2d", &local) == 1;
  }

  // Types `text` into the input box over what it proposes.
  void replaceAndEnter(const std::string& text) {
    keys("End");
    for (int i = 0; i < 12; ++i) keys("BSpace");
    bytes(text);  // as raw bytes: a leading "-" would read as an option of send-keys
    keys("Enter");
  }

  void clickOn(const std::string& text) {
    ASSERT_TRUE(waitForText(text, true, SLOW)) << screen();
    const auto [r, c] = find(text);
    click(r, c + 1);
  }

  // The time difference typed in is written and the clock shows UTC that far from the
  // local time.
  void expectTimeDifference(int hours) {
    ASSERT_TRUE(waitForText("Enter TIME DIFFERENCE (Hours from UTC):", true, SLOW)) << screen();
    replaceAndEnter(std::to_string(hours));
    ASSERT_TRUE(waitFor([&] { return ini().find("timediff=" + std::to_string(hours)) != std::string::npos; }, SLOW))
        << ini();
    EXPECT_NE(ini().find("Auto UTC=OFF"), std::string::npos) << ini();
    int utc = -1, local = -1;
    EXPECT_TRUE(waitFor([&] { return clockHours(utc, local) && utc == (local + hours + 24) % 24; }, SLOW))
        << row(2);
  }
};

}  // namespace

TEST_F(SetupMenu, TimeDifferenceChosenWithTheKeyboard) {
  startLogging();
  keys("M-s");  // Setup
  ASSERT_TRUE(waitForText("Options...", true, SLOW)) << screen();
  keys("End");    // Options..., the last item
  keys("Enter");
  ASSERT_TRUE(waitForText("Time Difference for Clock", true, SLOW)) << screen();
  keys("Down");   // Time Difference for Clock
  keys("Enter");
  ASSERT_TRUE(waitForText("Manual Time Difference", true, SLOW)) << screen();
  keys("Down");
  keys("Enter");
  expectTimeDifference(3);
}

TEST_F(SetupMenu, TimeDifferenceChosenWithTheMouse) {
  startLogging();
  // The menu bar may come a moment after the logging screen's frame.
  ASSERT_TRUE(waitFor([&] { return find("Setup").first == 1; }, SLOW)) << screen();
  const auto bar = find("Setup");
  click(1, bar.second + 1);
  clickOn("Options...");
  clickOn("Time Difference for Clock");
  clickOn("Manual Time Difference");
  expectTimeDifference(-5);
}
