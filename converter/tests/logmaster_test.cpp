#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/dates.h"
#include "common/timing.h"
#include "converter/converter.h"
#include "converter/logmaster.h"
#include "converter/state.h"
#include "converter_fixture.h"
#include "foreign_files.h"

namespace zol::converter {
namespace {

using testing::ConverterTest;

using testing::LogmasterQso;
using testing::logmasterRecord;
using testing::NUL;

class Logmaster : public ConverterTest {
 protected:
  void SetUp() override {
    ConverterTest::SetUp();
    clock::setFixed(DATETOSERIAL("20261214") + 0.5);
  }
  // The whole scan of a file's bytes: the QSOs to write, in order.
  std::vector<QsoRecord> scanned(const std::string& file, LogmasterScan& scan) {
    std::vector<QsoRecord> out;
    const LogmasterRead read = [&](std::int64_t position, std::size_t length) {
      const auto at = static_cast<std::size_t>(position - 1);
      return at < file.size() ? file.substr(at, length) : std::string();
    };
    for (LogmasterStep step; (step = scanLogmasterWindow(scan, static_cast<std::int64_t>(file.size()), read)) !=
                             LogmasterStep::End;)
      if (step == LogmasterStep::Take) out.push_back(pipeline.importRecord);
    return out;
  }
};

// A log whose marker is the last byte of the frequency before it ("@").
TEST_F(Logmaster, QsosFoundByTheirDateInOverlappingWindows) {
  LogmasterQso a;
  a.qslSent = "YES";
  a.qslRcvd = "YES";
  a.comment = "nice";
  LogmasterQso fmOnHf;
  fmOnHf.call = "K3ABC";
  fmOnHf.mode = "FM";
  LogmasterQso fmOn2m = fmOnHf;
  fmOn2m.call = "K4ABC";
  fmOn2m.before = 145.5;
  LogmasterQso digitsOnly;
  digitsOnly.call = "12345";
  LogmasterQso dl;
  dl.call = "DL1ABC";
  dl.offHour.clear();
  dl.hour = "1O";  // the letter O is a 0
  dl.before = 7.01;
  dl.country = "United States of America";
  dl.state = "ma";
  dl.qslRcvd = "YES";

  // The header, then bytes without a QSO start, then the QSOs; the first one stands far
  // enough into its window to be met again in the next ones.
  std::string file(469, 'h');
  file += std::string(300, 'x');
  for (const LogmasterQso& q : {a, fmOnHf, fmOn2m, digitsOnly, dl}) file += logmasterRecord(q);

  LogmasterScan scan;
  const std::vector<QsoRecord> qsos = scanned(file, scan);
  ASSERT_EQ(qsos.size(), 3u);
  const QsoRecord& w1aw = qsos[0];
  EXPECT_EQ(w1aw.get(qso::callsign), "W1AW");
  EXPECT_EQ(w1aw.get(qso::qsoDate), "19850105");
  EXPECT_EQ(w1aw.get(qso::timeOn), "093000");
  EXPECT_EQ(w1aw.get(qso::timeOff), "094500");
  EXPECT_EQ(w1aw.get(qso::frequency), "14.025");
  EXPECT_EQ(w1aw.get(qso::mode), "CW");
  EXPECT_EQ(w1aw.get(qso::power), "100");
  EXPECT_EQ(w1aw.get(qso::reportSent), "599");
  EXPECT_EQ(w1aw.get(qso::reportRcvd), "579");
  EXPECT_EQ(w1aw.get(qso::name), "Bob");
  EXPECT_EQ(w1aw.get(qso::qth), "Boston");
  EXPECT_EQ(w1aw.get(qso::country), "Germany");
  EXPECT_EQ(w1aw.get(qso::qslRcvd), "X");
  EXPECT_EQ(w1aw.get(qso::infoField), "nice");
  EXPECT_EQ(w1aw.get(qso::noteNumber), "0");
  EXPECT_GE(scan.twice, 1);  // met again in an overlapping window, written once

  EXPECT_EQ(qsos[1].get(qso::callsign), "K4ABC");
  EXPECT_EQ(qsos[1].get(qso::frequency), "145.5");
  const QsoRecord& dlQso = qsos[2];
  EXPECT_EQ(dlQso.get(qso::callsign), "DL1ABC");
  EXPECT_EQ(dlQso.get(qso::timeOn), "103000");
  EXPECT_EQ(dlQso.get(qso::timeOff), "103000");
  EXPECT_EQ(dlQso.get(qso::frequency), "7.01");
  EXPECT_EQ(dlQso.get(qso::country), "U.S.A.");
  EXPECT_EQ(dlQso.get(qso::state), "MA");
  EXPECT_EQ(dlQso.get(qso::qslRcvd), "R");
  EXPECT_EQ(scan.notQso, 2);  // FM on 20 m, a callsign of digits
  EXPECT_EQ(scan.written, 3);
}

// A log whose marker is "<@", with the frequency two bytes after its start.
TEST_F(Logmaster, TheFrequencyAfterTheMarker) {
  LogmasterQso b;
  b.call = "DL1ABC";
  b.before = 0.0;
  b.after = 14.025;
  LogmasterQso noFrequencyToday;
  noFrequencyToday.call = "K1ABC";
  noFrequencyToday.month = "12";
  noFrequencyToday.day = "14";
  noFrequencyToday.year = "26";
  noFrequencyToday.before = 0.0;
  LogmasterQso noFrequency = noFrequencyToday;
  noFrequency.call = "K2ABC";
  noFrequency.day = "13";
  LogmasterQso last;
  last.call = "N0CALL";
  last.before = 0.0;
  last.after = 7.01;
  std::string file(469, 'h');
  for (const LogmasterQso& q : {b, noFrequencyToday, noFrequency}) file += logmasterRecord(q);
  std::string end = logmasterRecord(last);
  end.resize(end.size() - 6);  // the file ends inside the frequency
  file += end;

  LogmasterScan scan;
  const std::vector<QsoRecord> qsos = scanned(file, scan);
  ASSERT_EQ(qsos.size(), 3u);
  EXPECT_EQ(qsos[0].get(qso::callsign), "DL1ABC");
  EXPECT_EQ(qsos[0].get(qso::frequency), "14.025");
  EXPECT_EQ(qsos[1].get(qso::callsign), "K2ABC");
  EXPECT_EQ(qsos[1].get(qso::frequency), "?");
  // The last QSO's frequency lies past the end of the file: none.
  EXPECT_EQ(qsos[2].get(qso::callsign), "N0CALL");
  EXPECT_EQ(qsos[2].get(qso::frequency), "?");
  EXPECT_EQ(scan.notQso, 1);  // no frequency, today
}

TEST_F(Logmaster, AWindowWithoutAQsoStartMovesOn75Bytes) {
  LogmasterScan scan;
  const std::string file(2000, 'x');
  const LogmasterRead read = [&](std::int64_t position, std::size_t length) {
    return file.substr(static_cast<std::size_t>(position - 1), length);
  };
  EXPECT_EQ(scanLogmasterWindow(scan, 2000, read), LogmasterStep::NoQso);
  EXPECT_EQ(scan.position, 470 + 75);
  // A start that is no QSO: on just past it.
  const std::string fake = std::string(480, 'x') + NUL + "10" + std::string(600, 'y');
  const LogmasterRead fakeRead = [&](std::int64_t position, std::size_t length) {
    return fake.substr(static_cast<std::size_t>(position - 1), length);
  };
  LogmasterScan again;
  EXPECT_EQ(scanLogmasterWindow(again, static_cast<std::int64_t>(fake.size()), fakeRead), LogmasterStep::NoQso);
  EXPECT_EQ(again.position, 470 + 12);
}

TEST_F(Logmaster, AFileImportedAfterTheExistingQsos) {
  writeLogbook("MINE", {qso("K0OLD")});
  run.appendToTarget = true;
  LogmasterQso a;
  LogmasterQso b;
  b.call = "K1ABC";
  folder.write("Import Export/LOG.DB", std::string(469, '\0') + logmasterRecord(a) + logmasterRecord(b));
  IMPORTLOGMASTER(folder / "Import Export/LOG.DB", folder / "Logs/MINE.LOG", 1);
  const auto log = readLogbook("MINE");
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[1].get(qso::callsign), "W1AW");
  EXPECT_EQ(log[2].get(qso::callsign), "K1ABC");
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_NE(prompts.messages[0].find(" QSOs written: 2"), std::string::npos) << prompts.messages[0];
}

}  // namespace
}  // namespace zol::converter
