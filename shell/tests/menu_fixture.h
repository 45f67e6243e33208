// A headless screen with a program folder of its own holding WIN-ZOL.INI, and a station
// set up as the menu tests describe it.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "shell/recentlogs.h"
#include "shell/tests/editor_fixture.h"

namespace zol::shell::testing {

// Each test gets a fresh folder under the temp directory, named by process id and test name, so
// separate tests and parallel runs never share files. WINZOL_HOME points there only for the test's
// duration.
class MenuScreen : public HeadlessScreen {
 protected:
  void SetUp() override {
    HeadlessScreen::SetUp();
    home_ = std::filesystem::temp_directory_path() /
            ("menu_test_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Removes anything left by an earlier run with the same pid and test name before the folder is
    // made again.
    std::filesystem::remove_all(home_);
    std::filesystem::create_directories(home_);
    // Saves the caller's value so TearDown can put it back. An empty saved value is taken to mean
    // the variable was unset.
    if (const char* old = std::getenv("WINZOL_HOME")) oldHome_ = old;
    setenv("WINZOL_HOME", (home_.string() + "/").c_str(), 1);
    SettingsPath = (home_ / "WIN-ZOL.INI").string();
    writeIni("[Drives]\nC=/\nD=/media/cdrom\nG=/mnt/g\n");
    // Clears the recent-logs list so entries from an earlier test do not show in menus.
    for (auto& entry : RecentLogs) entry.clear();
  }
  void TearDown() override {
    if (oldHome_.empty()) unsetenv("WINZOL_HOME");
    else setenv("WINZOL_HOME", oldHome_.c_str(), 1);
    std::filesystem::remove_all(home_);
    HeadlessScreen::TearDown();
  }
  // Binary mode writes "\n" unchanged, so the file holds exactly the given text.
  void writeIni(const std::string& text) { std::ofstream(SettingsPath, std::ios::binary) << text; }

  // Station 1: a rig and a WinKey; station 2: a rotator and a built-in keyer.
  static void setUpStations() {
    auto& t = station::DeviceTable;
    t[station::RIG1] = {"IC-7300", "1", "19200", "8", "1", "N", "0", "ON", "OFF"};
    t[station::RIG2] = {"NONE", "2", "4800", "8", "2", "N", "0", "ON", "ON"};
    t[station::TNC] = {"OFF", "4", "9600", "8", "1", "N", "", "", ""};
    t[station::ROTOR1] = {"NONE", "5", "9600", "8", "1", "N", "", "", ""};
    t[station::ROTOR2] = {"GS-232", "6", "9600", "8", "1", "N", "", "", ""};
    t[station::CW1] = {"WinKey", "3", "", "", "", "", "", "", ""};
    t[station::CW2] = {"Built-In Keyer", "", "", "", "", "", "", "", ""};
    // Index 2 belongs to station 2, the one with the rotator and the built-in keyer.
    station::RotatorOffset[2] = 15;
    station::KeyerPortAddress[2] = "890";
  }

  std::filesystem::path home_;
  std::string oldHome_;
};

}  // namespace zol::shell::testing
