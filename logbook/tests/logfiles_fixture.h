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
#include "common/prompt.h"
#include "common/basic.h"
#include "common/fileio.h"
#include "common/qso_record.h"
#include "logbook/logfiles.h"
#include "logbook/notepad.h"
#include "logbook/state.h"
#include "shell/state.h"
#include "testsupport/program_test.h"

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

class LogfilesTest : public zol::testing::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    wireProgram();  // the links of the logbook files to the parts above them
    home = folder.path();
    logs = home + "Logs/";
  }

  // The scripted answers: 1 yes, 0 no, -1 cancel for the next question.
  void answer(int a) { prompts.answers.push_back(a > 0 ? Answer::Yes : a < 0 ? Answer::Cancel : Answer::No); }
  // The text typed into the next input box; a range of QSO numbers for the range box.
  void type(const std::string& text) { prompts.type(text); }
  void range(std::int32_t start, std::int32_t end) {
    prompts.type(std::to_string(start) + std::string(1, '\0') + std::to_string(end));
  }
  // The next logbook dialog: the name typed into it ("" cancels it); counts the dialogs shown.
  void chooseInDialog(const std::string& name) {
    script->then([this] {
      if (screenHas("Select or TYPE NAME")) ++chooserRuns;
    });
    if (name.empty()) script->key("Esc");
    else script->keys(name + "\r");
  }
  bool screenHas(const std::string& text) const { return shown().find(text) != std::string::npos; }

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
    book.LogFolder = logs;
    book.LogName = name;
    SETLOGBOOK(-1);
  }
  bool exists(const std::string& path) { return stdfs::exists(path); }

  std::string home, logs;
  std::vector<std::string>& errors = prompts.errors;
  std::vector<std::string>& messages = prompts.messages;
  std::vector<std::string>& questions = prompts.questions;
  std::vector<std::string>& inputTitles = prompts.inputTitles;
  int chooserRuns = 0;
};

}  // namespace zol::logbook::testing
