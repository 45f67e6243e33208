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
#include "logbook/recentlogs.h"
#include "shell/state.h"
#include "station/state.h"
#include "testsupport/program_test.h"

namespace zol::program::testing {

class Program : public zol::testing::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    useConsolePrompts();
    clock::setFixed(DATETOSERIAL("20261214") + TIMETOSERIAL("134530"));
  }
  void TearDown() override {
    EXPECT_EQ(script->starvedReads(), 0) << "the program waited for keys the script did not give";
    // A box raised by the tick waits for its key once the tick has returned.
    EXPECT_EQ(console::current().timerCallsThatWaited(), 0) << "the tick waited for a key";
    // What the tick's work waits on (a keyer, a rig, a moment to pass) it looks at again
    // on its next passes: it never sleeps.
    EXPECT_EQ(console::current().timerMillisAsleep(), 0) << "the tick slept";
    ProgramTest::TearDown();
  }

  std::string home() const { return folder.path(); }
  std::string ini(const std::string& section, const std::string& key) {
    return GETINI(home() + "WIN-ZOL.INI", section, key, "<missing>");
  }
  // A logbook of blank QSOs with these callsigns (a leading "*" marks a deleted QSO).
  void writeLogbook(const std::string& name, const std::vector<std::string>& calls) {
    std::string content;
    for (const std::string& call : calls) {
      QsoRecord qso;
      qso.set(qso::qsoDate, "20261201");
      qso.set(qso::timeOn, "120000");
      qso.set(qso::lotwSent, "N");  // as the program writes them, so the load repairs nothing
      qso.set(qso::lotwRcvd, "N");
      const bool deleted = !call.empty() && call[0] == '*';
      qso.set(qso::callsign, deleted ? call.substr(1) : call);
      qso.setDeleted(deleted);
      content += qso.write();
    }
    std::ofstream(home() + "Logs/" + name + ".LOG", std::ios::binary) << content;
  }
  std::uintmax_t logbookSize(const std::string& name) {
    return std::filesystem::file_size(home() + "Logs/" + name + ".LOG");
  }
  // The shipped contest set-up as contest mode first shows it, used: Esc and Yes, the
  // sent exchange completed where the box about its "?" marks leaves the cursor, Esc and
  // Yes again.
  void useShippedContestSetup(const std::string& sent = "599 CT") {
    script_->key("Esc").keys("y").key("Enter").keys(sent).key("Esc").keys("y");
  }
  // Tells the program to end as a closed terminal does.
  void shutdown() { console::current().requestShutdown(console::ShutdownReason::Terminate); }

  console::HeadlessBackend*& script_ = script;
};

}  // namespace zol::program::testing
