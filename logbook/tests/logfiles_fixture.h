// A temporary program folder with a Logs and an Awards folder, scripted answers for the
// boxes of the logbook-file routines, and helpers to write and read logbooks directly.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "awards/state.h"
#include "common/basic.h"
#include "common/fileio.h"
#include "common/qso_record.h"
#include "contest/state.h"
#include "logbook/logfiles.h"
#include "logbook/notepad.h"
#include "logbook/state.h"
#include "logtools/state.h"
#include "shell/recentlogs.h"
#include "shell/state.h"

namespace zol::logbook::testing {

namespace stdfs = std::filesystem;

inline QsoRecord makeQso(const std::string& call, const std::string& date = "20240115",
                         const std::string& time = "120000", const std::string& freq = "14.025",
                         const std::string& mode = "CW") {
  QsoRecord r;
  r.set(qso::qsoDate, date);
  r.set(qso::timeOn, time);
  r.set(qso::timeOff, time);
  r.set(qso::callsign, call);
  r.set(qso::frequency, freq);
  r.setFullMode(mode);
  r.set(qso::lotwSent, "N");
  r.set(qso::lotwRcvd, "N");
  r.set(qso::noteNumber, "0");
  return r;
}

inline std::string noteText(const std::string& text) {
  NoteRecord n;
  n.setText(text);
  return n.write();
}

class LogfilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/zol-logfiles-XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    home = std::string(name) + "/";
    ::setenv("WINZOL_HOME", home.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home + "xdg").c_str(), 1);
    stdfs::create_directories(home + "Logs");
    stdfs::create_directories(home + "Awards");
    logs = home + "Logs/";
    CLOSEALLFILES();
    resetState();
    resetLogfileState();
    shell::resetSettingsState();
    shell::SettingsPath = home + "WIN-ZOL.INI";
    contest::resetState();
    awards::resetState();
    logtools::resetState();
    for (auto& e : shell::RecentLogs) e.clear();
    shell::cancelFlag = 0;
    wireHooks();
  }

  void TearDown() override {
    CLOSEALLFILES();
    logfileHooks = {};
    notepadHooks = {};
    noteCompactionCheckpoint = nullptr;
    stdfs::remove_all(home);
    ::unsetenv("WINZOL_HOME");
    ::unsetenv("XDG_DATA_HOME");
  }

  void wireHooks() {
    logfileHooks = {};
    logfileHooks.showError = [this](const std::string& t) { errors.push_back(t); };
    logfileHooks.showMessage = [this](const std::string& t, int, const std::string&) { messages.push_back(t); };
    logfileHooks.getAnswer = [this](const std::string& q, int, int) {
      questions.push_back(q);
      if (answers.empty()) return 0;
      int a = answers.front();
      answers.pop_front();
      return a;
    };
    logfileHooks.inputBox = [this](const std::string& title, const std::string&, std::string& answer) {
      inputTitles.push_back(title);
      if (inputs.empty()) return false;
      answer = inputs.front();
      inputs.pop_front();
      return true;
    };
    logfileHooks.askQsoRange = [this](std::int32_t& s, std::int32_t& e) {
      if (ranges.empty()) return false;
      s = ranges.front().first;
      e = ranges.front().second;
      ranges.pop_front();
      return true;
    };
    logfileHooks.chooseLogbookFile = [this](const std::string&, const std::string&, const std::string&,
                                            std::string& chosen) {
      ++chooserRuns;
      if (choices.empty()) return false;
      chosen = choices.front();
      choices.pop_front();
      return true;
    };
  }

  // Writes a logbook file of records as they are (no CR LF added).
  void writeFile(const std::string& path, const std::string& bytes) {
    stdfs::create_directories(stdfs::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  }
  void writeLog(const std::string& name, const std::vector<QsoRecord>& qsos) {
    std::string bytes;
    for (const auto& q : qsos) bytes += q.write();
    writeFile(logs + name + ".LOG", bytes);
  }
  std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::vector<QsoRecord> readLog(const std::string& name) {
    const std::string bytes = readFile(logs + name + ".LOG");
    std::vector<QsoRecord> out;
    for (std::size_t at = 0; at + QsoRecord::SIZE <= bytes.size(); at += QsoRecord::SIZE)
      out.push_back(QsoRecord::read(std::string_view(bytes).substr(at, QsoRecord::SIZE)));
    return out;
  }
  std::vector<std::string> readNotes(const std::string& path) {
    const std::string bytes = readFile(path);
    std::vector<std::string> out;
    for (std::size_t at = 0; at + NoteRecord::SIZE <= bytes.size(); at += NoteRecord::SIZE)
      out.push_back(TRIM(bytes.substr(at, NoteRecord::SIZE)));
    return out;
  }
  // Makes a logbook of the Logs folder current, as the command line or the menu does.
  void open(const std::string& name) {
    LogFolder = logs;
    LogName = name;
    SETLOGBOOK(-1);
  }
  bool exists(const std::string& path) { return stdfs::exists(path); }

  std::string home, logs;
  std::vector<std::string> errors, messages, questions, inputTitles;
  std::deque<int> answers;
  std::deque<std::string> inputs, choices;
  std::deque<std::pair<std::int32_t, std::int32_t>> ranges;
  int chooserRuns = 0;
};

}  // namespace zol::logbook::testing
