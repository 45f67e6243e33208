// A program folder with the shipped reference libraries and contest files, a contest
// logbook written from QSO records, and helpers to set up the contest in use.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/basic.h"
#include "common/qso_record.h"
#include "contest/contest.h"
#include "contest/state.h"
#include "logbook/logfiles.h"
#include "logbook/state.h"
#include "shell/state.h"
#include "testsupport/program_test.h"

namespace zol::contest::testing {

// A QSO of a contest log.
struct Q {
  explicit Q(std::string c = "", std::string f = "14.025", std::string m = "CW")
      : call(std::move(c)), freq(std::move(f)), mode(std::move(m)) {}
  Q& reports(const std::string& s, const std::string& r) { sent = s, rcvd = r; return *this; }
  Q& at(const std::string& d, const std::string& t) { date = d, time = t; return *this; }
  Q& withSerial(const std::string& v) { serial = v; return *this; }
  Q& withTrack(const std::string& v) { track = v; return *this; }
  Q& withEntity(const std::string& v) { entity = v; return *this; }
  Q& withState(const std::string& v) { state = v; return *this; }
  Q& withGrid(const std::string& v) { grid = v; return *this; }
  Q& withQth(const std::string& v) { qth = v; return *this; }
  Q& withPrefix(const std::string& v) { prefix = v; return *this; }
  Q& asDeleted() { deleted = true; return *this; }

  std::string call;
  std::string freq;
  std::string mode;
  std::string sent;
  std::string rcvd;
  std::string time = "120000";
  std::string date = "20240217";
  std::string serial;
  std::string track;
  std::string entity;  // dxccPrefix
  std::string state;
  std::string grid;
  std::string qth;
  std::string prefix;  // wpxPrefix
  bool deleted = false;

  QsoRecord record() const {
    QsoRecord r;
    r.set(qso::qsoDate, date);
    r.set(qso::timeOn, time);
    r.set(qso::timeOff, time);
    r.set(qso::callsign, call);
    r.set(qso::frequency, freq);
    r.setFullMode(mode);
    r.set(qso::reportSent, sent);
    r.set(qso::reportRcvd, rcvd);
    r.set(qso::serialSent, serial);
    r.set(qso::trackField, track);
    r.set(qso::dxccPrefix, entity);
    r.set(qso::state, state);
    r.set(qso::grid, grid);
    r.set(qso::qth, qth);
    r.set(qso::wpxPrefix, prefix);
    r.set(qso::lotwSent, "N");
    r.set(qso::lotwRcvd, "N");
    r.set(qso::noteNumber, "0");
    r.setDeleted(deleted);
    return r;
  }
};

class ContestTest : public zol::testing::ProgramTest {
 protected:
  ContestTest() : ProgramTest(true) {}

  void SetUp() override {
    ProgramTest::SetUp();
    wireProgram();
    shell::loop.contestMode = -1;
    shell::settings.MyCall = "W1AW";
    // The Cabrillo writer opens its file in the text editor: here a program that does nothing.
    hadVisual_ = std::getenv("VISUAL") != nullptr;
    if (hadVisual_) oldVisual_ = std::getenv("VISUAL");
    ::setenv("VISUAL", "true", 1);
  }
  void TearDown() override {
    if (hadVisual_) ::setenv("VISUAL", oldVisual_.c_str(), 1);
    else ::unsetenv("VISUAL");
    ProgramTest::TearDown();
  }

  // Writes the logbook Logs/<name>.LOG and makes it the open logbook, as a contest start does.
  void openLog(const std::vector<Q>& qsos, const std::string& name = "CONTEST") {
    std::vector<QsoRecord> records;
    for (const Q& q : qsos) records.push_back(q.record());
    openRecords(records, name);
  }
  void openRecords(const std::vector<QsoRecord>& records, const std::string& name = "CONTEST") {
    std::string bytes;
    for (const QsoRecord& r : records) bytes += r.write();
    folder.write("Logs/" + name + ".LOG", bytes);
    logbook::book.LogFolder = folder / "Logs/";
    logbook::book.LogName = name;
    logbook::SETLOGBOOK(-1);
  }

  // The shipped definition number n as the contest in use, prepared for the logbook.
  void useShipped(int n) {
    ASSERT_TRUE(readContestDefinition(folder / ("Contest/CONTEST.0" + std::to_string(n))));
    definition.DefinitionPath = folder / ("Contest/CONTEST.0" + std::to_string(n));
    definition.definitionNumber = "0" + std::to_string(n);
  }

  // A definition in memory, every option off and every band 1 point.
  void define(const std::string& name, const std::string& multiplierField = "", const std::string& tables = "") {
    CONTESTINIT();
    const auto bandNames = definition.contestBandNames;
    definition = ContestDefinition{};
    multipliers = ContestMultipliers{};
    definition.contestBandNames = bandNames;
    definition.ContestName = name;
    definition.multiplierField = multiplierField;
    definition.multiplierTables = tables;
    deriveDefinitionFlags();
  }

  std::string read(const std::string& name) const { return folder.read(name); }

  std::vector<std::string>& errors = prompts.errors;
  std::vector<std::string>& messages = prompts.messages;
  std::vector<std::string>& questions = prompts.questions;

 private:
  bool hadVisual_ = false;
  std::string oldVisual_;
};

}  // namespace zol::contest::testing
