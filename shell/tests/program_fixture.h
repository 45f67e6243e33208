// The whole program on the headless console: a program folder of its own, every shared
// state back to the start, the clock set, and a script of keys for WINMAIN or a screen.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "cluster/state.h"
#include "common/console_kit.h"
#include "common/dates.h"
#include "common/fileio.h"
#include "common/ini.h"
#include "common/timing.h"
#include "contest/state.h"
#include "logbook/state.h"
#include "logtools/state.h"
#include "lookup/state.h"
#include "platform/console/headless.h"
#include "shell/recentlogs.h"
#include "shell/state.h"
#include "station/state.h"

namespace zol::shell::testing {

// Runs whole-program tests on a HeadlessBackend that serves as both console and key script, in a
// per-test folder that also holds the XDG data directory.
class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = std::filesystem::temp_directory_path() /
            ("program_test_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(home_);
    std::filesystem::create_directories(home_ / "Logs");
    ::setenv("WINZOL_HOME", (home_.string() + "/").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home_ / "xdg").c_str(), 1);  // the trash stays in the test folder
    // script_ keeps a raw pointer taken before ownership moves into console::install. It stays
    // valid until console::uninstall in TearDown.
    auto backend = std::make_unique<console::HeadlessBackend>();
    script_ = backend.get();
    console::install(std::move(backend));
    resetConsoleKit();
    // Every shared state is reset in each SetUp, so settings, logbooks and open files from one
    // test never reach the next.
    resetAll();
    // A frozen clock makes every timestamp the program writes the same on each run.
    clock::setFixed(DATETOSERIAL("20261214") + TIMETOSERIAL("134530"));
    SettingsPath = home() + "WIN-ZOL.INI";
  }
  void TearDown() override {
    // Fails the test when the program asked for more input than the script held, which would
    // otherwise show up only as odd screens.
    EXPECT_EQ(script_->starvedReads(), 0) << "the program waited for keys the script did not give";
    // Files are closed before the folder is removed, and the console is uninstalled before the
    // clock is reset.
    CLOSEALLFILES();
    console::uninstall();
    clock::reset();
    std::filesystem::remove_all(home_);
  }

  static void resetAll() {
    resetSettingsState();
    resetMainState();
    resetBoxState();
    resetEditorState();
    logbook::resetState();
    logbook::resetLocationState();
    logbook::resetLogfileState();
    logbook::resetLogScreenState();
    cluster::resetState();
    station::resetState();
    contest::resetState();
    contest::resetSetupState();
    logtools::resetState();
    lookup::resetState();
    for (auto& entry : RecentLogs) entry.clear();
    // Closes files here as well, so resetAll can be called between steps within one test.
    CLOSEALLFILES();
  }

  // Ends in a slash, so callers append file names directly, the same form given to WINZOL_HOME.
  std::string home() const { return home_.string() + "/"; }
  void writeIni(const std::string& text) { std::ofstream(home() + "WIN-ZOL.INI", std::ios::binary) << text; }
  std::string ini(const std::string& section, const std::string& key) {
    // "<missing>" tells an absent key apart from one stored empty.
    return GETINI(home() + "WIN-ZOL.INI", section, key, "<missing>");
  }
  // A logbook of blank QSOs with these callsigns (a leading "*" marks a deleted QSO).
  void writeLogbook(const std::string& name, const std::vector<std::string>& calls) {
    std::string content;
    for (const std::string& call : calls) {
      QsoRecord qso;
      qso.set(qso::qsoDate, "20261201");
      qso.set(qso::timeOn, "120000");
      // An empty callsign is never treated as deleted. A leading "*" is stripped before the call
      // is stored.
      const bool deleted = !call.empty() && call[0] == '*';
      qso.set(qso::callsign, deleted ? call.substr(1) : call);
      qso.setDeleted(deleted);
      // The logbook file is the records' written forms joined one after another, with nothing
      // between them.
      content += qso.write();
    }
    std::ofstream(home() + "Logs/" + name + ".LOG", std::ios::binary) << content;
  }
  std::uintmax_t logbookSize(const std::string& name) {
    return std::filesystem::file_size(home() + "Logs/" + name + ".LOG");
  }
  // What the terminal shows.
  std::string shown() const {
    std::string all;
    // Rows are numbered from 1, and each shown row is followed by "\n".
    for (int row = 1; row <= console::ROWS; ++row) all += console::current().shownRow(row) + "\n";
    return all;
  }
  std::string row(int r) const { return console::current().shownRow(r); }
  std::string text(int r, int c, int n) const { return console::current().text(r, c, n); }
  // Tells the program to end as a closed terminal does.
  void shutdown() { console::current().requestShutdown(console::ShutdownReason::Terminate); }

  std::filesystem::path home_;
  console::HeadlessBackend* script_ = nullptr;
};

}  // namespace zol::shell::testing
