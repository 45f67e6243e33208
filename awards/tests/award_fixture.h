// A program folder seeded with the shipped libraries, the program's floors linked, and
// helpers to write a logbook, open it and read the award files back.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "awards/records.h"
#include "awards/state.h"
#include "common/qso_record.h"
#include "logbook/logfiles.h"
#include "logbook/state.h"
#include "logbook/tests/logfiles_fixture.h"
#include "platform/console/console.h"
#include "shell/state.h"
#include "testsupport/program_test.h"

namespace zol::awards::testing {

using logbook::testing::makeQso;

// A QSO with the fields the awards read; other fields are set with `with`.
struct Q {
  // The defaults make a CW QSO on 14.025 at 20240115 with an empty callsign and DXCC prefix; the
  // tests build Q by brace list in field order (call, date, freq, mode, dxcc, sent, rcvd, lotw,
  // deleted), so reordering these fields changes every test QSO.
  std::string call = "", date = "20240115", freq = "14.025", mode = "CW";
  std::string dxcc = "", sent = "N", rcvd = "N", lotw = "N";
  bool deleted = false;
  std::vector<std::pair<qso::Field, std::string>> more = {};
  // Returns a changed copy, so one base Q can feed several variants; each call adds one pair to
  // `more`.
  Q with(qso::Field f, const std::string& value) const {
    Q q = *this;
    q.more.emplace_back(f, value);
    return q;
  }
  // The time is always 120000 and the report received "599"; only the fields named in Q vary.
  QsoRecord record() const {
    QsoRecord r = makeQso(call, date, "120000", freq, mode);
    r.set(qso::dxccPrefix, dxcc);
    r.set(qso::qslSent, sent);
    r.set(qso::qslRcvd, rcvd);
    r.set(qso::lotwRcvd, lotw);
    r.set(qso::reportRcvd, "599");
    // The pairs from `with` are set after the named fields, so a `with` value for the same field
    // wins.
    for (const auto& [f, v] : more) r.set(f, v);
    if (deleted) r.setDeleted(true);
    return r;
  }
};

class AwardTest : public zol::testing::ProgramTest {
 protected:
  explicit AwardTest(bool seeded = true) : ProgramTest(seeded) {}
  void SetUp() override {
    ProgramTest::SetUp();
    wireProgram();
    shell::settings.DateFormatCode = 5;  // YYYY-MM-DD
    shell::settings.DateFormatName = "yyyy-mm-dd";
  }

  std::string home() const { return folder.path(); }
  std::string logs() const { return folder.path() + "Logs/"; }
  // Follows name_, so it points at the award files of the logbook last given to open().
  std::string awardPath(const std::string& ext) const { return folder.path() + "Awards/" + name_ + ext; }

  void writeLog(const std::string& name, const std::vector<QsoRecord>& qsos) {
    std::string bytes;
    // Records are joined with nothing between them, each as its own write() gives it.
    for (const auto& q : qsos) bytes += q.write();
    folder.write("Logs/" + name + ".LOG", bytes);
  }
  void writeLog(const std::string& name, const std::vector<Q>& qsos) {
    std::vector<QsoRecord> records;
    for (const Q& q : qsos) records.push_back(q.record());
    writeLog(name, records);
  }
  // Makes a logbook of the Logs folder current, as the menu does.
  void open(const std::string& name) {
    // Set first so awardPath matches the logbook being opened.
    name_ = name;
    logbook::book.LogFolder = logs();
    logbook::book.LogName = name;
    logbook::SETLOGBOOK(-1);
  }
  std::string readFile(const std::string& path) const {
    // A missing file yields an empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void writeFile(const std::string& path, const std::string& bytes) const {
    // Creates the parent folders first, so a file under Awards/ can be written before any update
    // has made that folder.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  }
  template <typename Record>
  std::vector<Record> readRecords(const std::string& path) const {
    const std::string bytes = readFile(path);
    std::vector<Record> out;
    // Only whole records are read: with SIZE 19, a 50-byte file gives two records and its last 12
    // bytes are dropped.
    for (std::size_t at = 0; at + Record::SIZE <= bytes.size(); at += Record::SIZE)
      out.push_back(Record::read(std::string_view(bytes).substr(at, Record::SIZE)));
    return out;
  }
  // A reference, so assigning to it changes the QSO that the update calls read.
  static QsoRecord& screen() { return logbook::screenQso(); }
  // The colour attribute shown at (r, c) is `want`.
  void expectColour(int r, int c, int want, const char* what) const {
    EXPECT_EQ(console::current().shownAttr(r, c), want) << what << "\n" << shown();
  }

  std::string name_ = "LOGBOOK";
};

}  // namespace zol::awards::testing
