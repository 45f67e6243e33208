// The fixture of FILE-ZOL's tests: a seeded program folder, the converter's state set
// back, the scripted prompts, and helpers for logbooks and files.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "common/qso_record.h"
#include "converter/state.h"
#include "testsupport/program_test.h"
#include "testsupport/tmux_session.h"

namespace zol::converter::testing {

// Runs `run` on a disk that is full after 2000 bytes of any file: a conversion fails half way.
template <typename F>
void onAFullDisk(F&& run) {
  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  rlimit limit = old;
  limit.rlim_cur = 2000;
  ::setrlimit(RLIMIT_FSIZE, &limit);
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  run();
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previous);
}

class ConverterTest : public zol::testing::ProgramTest {
 protected:
  ConverterTest() : ProgramTest(true) {}
  void SetUp() override {
    ProgramTest::SetUp();
    resetState();
    folder.write("Import Export/.keep", "");
  }
  void TearDown() override {
    resetState();
    ProgramTest::TearDown();
  }

  // The work file in which a conversion builds the file `name` of Logs/ (".NAME.pidN.FZWORK"),
  // relative to the program folder; empty when there is none.
  std::string workFileOf(const std::string& name) const {
    for (const auto& entry : std::filesystem::directory_iterator(folder / "Logs")) {
      const std::string n = entry.path().filename().string();
      if (n.rfind("." + name + ".pid", 0) == 0 && n.size() > 7 && n.compare(n.size() - 7, 7, ".FZWORK") == 0)
        return "Logs/" + n;
    }
    return {};
  }
  // A file of the exchange folder holding `bytes`, for an import to read; its path.
  std::string source(const std::string& name, const std::string& bytes) {
    folder.write("Import Export/" + name, bytes);
    return folder / ("Import Export/" + name);
  }
  // The logbook the imports of these tests write.
  std::string target() const { return folder / "Logs/NEW.LOG"; }
  // A logbook file of the QSOs (and its notes file of the notes), in Logs/.
  std::string writeLogbook(const std::string& name, const std::vector<QsoRecord>& qsos,
                           const std::vector<NoteRecord>& notes = {}) {
    std::string log, text;
    for (const QsoRecord& q : qsos) log += q.write();
    for (const NoteRecord& n : notes) text += n.write();
    folder.write("Logs/" + name + ".LOG", log);
    folder.write("Logs/" + name + ".NOT", text);
    return folder / ("Logs/" + name + ".LOG");
  }
  // The QSOs of a logbook in Logs/.
  std::vector<QsoRecord> readLogbook(const std::string& name) const {
    const std::string bytes = folder.read("Logs/" + name + ".LOG");
    std::vector<QsoRecord> out;
    for (std::size_t at = 0; at + QsoRecord::SIZE <= bytes.size(); at += QsoRecord::SIZE)
      out.push_back(QsoRecord::read(std::string_view(bytes).substr(at, QsoRecord::SIZE)));
    return out;
  }
  // Note k (1-based) of a logbook's notes file in Logs/; empty when there is none.
  std::string note(const std::string& name, std::size_t k) const {
    const std::string bytes = folder.read("Logs/" + name + ".NOT");
    const std::size_t at = (k - 1) * NoteRecord::SIZE;
    return at + NoteRecord::SIZE <= bytes.size() ? bytes.substr(at, NoteRecord::SIZE) : std::string();
  }
  // A QSO with the fields every logbook QSO has.
  static QsoRecord qso(const std::string& call, const std::string& date = "20230105", const std::string& time = "123000") {
    QsoRecord q;
    q.set(qso::callsign, call);
    q.set(qso::qsoDate, date);
    q.set(qso::timeOn, time);
    q.set(qso::timeOff, time);
    q.set(qso::frequency, "14.025");
    q.setFullMode("CW");
    q.set(qso::noteNumber, "0");
    return q;
  }
  // The answer to the range question: first and last.
  void range(const std::string& first, const std::string& last) { prompts.type(first + std::string(1, '\0') + last); }
};

// The real file-zol on a terminal of its own, a tmux session of the server `name`; the
// test is skipped where tmux is not installed.
class FileZolInTmux : public ConverterTest {
 protected:
  explicit FileZolInTmux(const std::string& name) : tmux(name) {}
  void SetUp() override {
    ConverterTest::SetUp();
    if (!zol::testing::TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  }
  void TearDown() override {
    tmux.kill();
    ConverterTest::TearDown();
  }
  zol::testing::TmuxSession tmux;
};

}  // namespace zol::converter::testing
