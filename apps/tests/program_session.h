// The real program on a real terminal: a test that runs win-zol in tmux at 80x36 from a
// fresh program folder of its own, which goes again when the test ends. Skipped where
// tmux is not installed.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "testsupport/tmux_session.h"

namespace zol::testing {

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class ProgramSession : public ::testing::Test, public TmuxSession {
 protected:
  explicit ProgramSession(const std::string& socketName) : TmuxSession(socketName) {}
  std::filesystem::path home;  // the program folder

  void SetUp() override {
    if (!available()) GTEST_SKIP() << "tmux is not installed";
    home = std::filesystem::temp_directory_path() /
           (socket() + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
  }
  void TearDown() override {
    kill();
    std::error_code ignored;
    for (int i = 0; i < 20 && !home.empty() && std::filesystem::exists(home); ++i) {
      std::filesystem::remove_all(home, ignored);  // the program may still be ending
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }

  // The first start from an empty program folder: the own callsign Q1ABC is given and the
  // logbook MYLOG created, which the logging screen then shows. `ms` bounds each wait.
  void firstStart(int ms = 8000) {
    ASSERT_TRUE(waitForText("Enter your CALLSIGN:", true, ms)) << screen();
    type("q1abc");
    keys("Enter");
    ASSERT_TRUE(waitForText("Select or TYPE NAME of a Win-ZOL* LOGBOOK", true, ms)) << screen();
    type("MYLOG");
    keys("Enter");
    ASSERT_TRUE(waitForText(" LOGBOOK: MYLOG ", true, ms)) << screen();
  }

  // A contest start shows the contest set-up: left with Esc, the set-up kept for the logbook.
  // The shipped contest set-up, used as an operator does the first time: its sent exchange
  // completed where the "?" marks stand (the box about them leaves the cursor there).
  void useContestSetup(const std::string& sent = "599 CT") {
    ASSERT_TRUE(waitForText("Win-ZOL* CONTEST SETUP")) << screen();
    keys("Escape");
    ASSERT_TRUE(waitForText("Use and save contest setup for")) << screen();
    keys("y");
    ASSERT_TRUE(waitForText("is not complete")) << screen();
    keys("Enter");
    type(sent);
    keys("Escape");
    ASSERT_TRUE(waitForText("Use and save contest setup for")) << screen();
    keys("y");
  }

  // The shell command that starts win-zol with `args` from `folder`, its trash in the
  // folder too; `env` goes before it (e.g. "TZ=UTC"). When the program ends the pane
  // shows PROGRAM-ENDED and stays.
  static std::string programCommand(const std::filesystem::path& folder, const std::string& args,
                                    const std::string& env = "") {
    return (env.empty() ? "" : env + " ") + "WINZOL_HOME=" + folder.string() +
           " XDG_DATA_HOME=" + (folder / "xdg").string() + " TERM=tmux-256color " + std::string(WIN_ZOL) +
           (args.empty() ? "" : " " + args) + "; echo PROGRAM-ENDED";
  }
};

}  // namespace zol::testing
