#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter/na_import.h"
#include "converter/state.h"
#include "converter_fixture.h"
#include "foreign_files.h"

namespace zol::converter {
namespace {

using testing::ConverterTest;
using testing::NaKind;
using testing::NaQso;
using testing::naFile;
using testing::secondsOf;

class NaImport : public ConverterTest {
 protected:
  // Imports `file` (named `name`) into Logs/NEW.LOG; the start's answers: serial
  // numbers, the INFO comment; `cw` answers the CW question when it comes.
  void import(const std::string& name, const std::string& file, bool serials, const std::string& info = "",
              const std::string& cw = "") {
    folder.write("Import Export/" + name, file);
    script->keys(serials ? "y" : "n");
    if (!info.empty()) script->keys(info);
    script->key("Enter");
    if (!cw.empty()) script->keys(cw);
    pipeline.secondsReset = true;
    IMPORTNA(folder / ("Import Export/" + name), folder / "Logs/NEW.LOG", run.existingCount);
  }
  std::string summary() const { return prompts.messages.empty() ? std::string() : prompts.messages.back(); }
};

TEST_F(NaImport, QdfLog) {
  const std::uint32_t noon = secondsOf(2023, 1, 5, 12, 34, 56, 1980);
  import("SS.QDF",
         naFile(NaKind::Qdf, {{"K1ABC", "599", "MA", 0, 8},
                              {"W1AW", "599", "25", noon, 5},
                              {"N1XYZ", "599", "EMA", noon, 30},
                              {"", "599", "", noon, 8},
                              {"DL1ABC", "599", "XX1", noon, 17}})
             .str(),
         true, "SWEEPSTAKES");
  const auto qsos = readLogbook("NEW");
  ASSERT_EQ(qsos.size(), 4u) << summary();
  const QsoRecord& a = qsos[0];
  EXPECT_EQ(a.get(qso::callsign), "K1ABC");
  EXPECT_EQ(a.get(qso::qsoDate), "19800101");  // time field 0
  EXPECT_EQ(a.get(qso::timeOn), "000000");
  EXPECT_EQ(a.get(qso::timeOff), "000000");
  EXPECT_EQ(a.get(qso::frequency), "14.0");
  EXPECT_EQ(a.get(qso::mode), "CW");
  EXPECT_EQ(a.get(qso::reportSent), "599 1");
  EXPECT_EQ(a.get(qso::reportRcvd), "599");
  EXPECT_EQ(a.get(qso::state), "MA");
  EXPECT_EQ(a.get(qso::cqZone), "05");
  EXPECT_EQ(a.get(qso::dxccPrefix), "K");
  EXPECT_EQ(a.get(qso::country), "United States");
  EXPECT_EQ(a.get(qso::wpxPrefix), "K1");
  EXPECT_EQ(a.get(qso::infoField), "SWEEPSTAKES");
  EXPECT_EQ(a.get(qso::noteNumber), "0");
  const QsoRecord& b = qsos[1];
  EXPECT_EQ(b.get(qso::qsoDate), "20230105");
  EXPECT_EQ(b.get(qso::timeOn), "123456");
  EXPECT_EQ(b.get(qso::frequency), "??");  // band number 5
  EXPECT_EQ(b.get(qso::reportSent), "599 2");
  EXPECT_EQ(b.get(qso::reportRcvd), "599 25");
  EXPECT_EQ(b.get(qso::state), "");
  const QsoRecord& c = qsos[2];
  EXPECT_EQ(c.get(qso::reportSent), "599 3");
  EXPECT_EQ(c.get(qso::frequency), "50.0");
  EXPECT_EQ(c.get(qso::trackField), "EMA");
  EXPECT_EQ(c.get(qso::state), "MA");
  // The record without a callsign is skipped; the serial sent stays the record's number.
  const QsoRecord& d = qsos[3];
  EXPECT_EQ(d.get(qso::callsign), "DL1ABC");
  EXPECT_EQ(d.get(qso::reportSent), "599 5");
  EXPECT_EQ(d.get(qso::trackField), "XX1");
  EXPECT_EQ(d.get(qso::frequency), "28.0");
  EXPECT_NE(summary().find("NA records read: 5, imported: 4"), std::string::npos) << summary();
  EXPECT_NE(summary().find("Records without a callsign skipped: 1"), std::string::npos) << summary();
}

TEST_F(NaImport, QdfModeQuestion) {
  // Reports decide the mode until one starts with a letter: then the question decides,
  // for that record and every later one, and the own exchange joins the sent report.
  import("SS.QDF",
         naFile(NaKind::Qdf, {{"K1ABC", "59 ", "", 0, 8}, {"K2ABC", "A  ", "", 0, 8}, {"K3ABC", "599", "", 0, 8}},
                "CA05")
             .str(),
         false, "", "y");
  const auto qsos = readLogbook("NEW");
  ASSERT_EQ(qsos.size(), 3u) << summary();
  EXPECT_EQ(qsos[0].get(qso::mode), "SSB");
  EXPECT_EQ(qsos[0].get(qso::reportSent), "59");
  EXPECT_EQ(qsos[1].get(qso::mode), "CW");
  EXPECT_EQ(qsos[1].get(qso::reportSent), "599-CA05");
  EXPECT_EQ(qsos[1].get(qso::reportRcvd), "599");  // a letter: the sent report's first three
  EXPECT_EQ(qsos[2].get(qso::mode), "CW");
}

// Report, own exchange and serial number run past the sent report's ten characters from
// the tenth QSO on: the serial stays whole, the hyphen gives way, and from the hundredth
// the end of the own exchange too; the box names the serials of each.
TEST_F(NaImport, TheSerialSentStaysWholeWhereTheSentReportRunsLong) {
  std::vector<NaQso> qsos = {{"K1ABC", "A  ", "", 0, 8}};
  for (int n = 2; n <= 102; ++n) qsos.push_back({"K" + std::to_string(n) + "XYZ", "599", "", 0, 8});
  import("SS.QDF", naFile(NaKind::Qdf, qsos, "CA05").str(), true, "", "y");
  const auto log = readLogbook("NEW");
  ASSERT_EQ(log.size(), 102u) << summary();
  EXPECT_EQ(log[0].get(qso::reportSent), "599-CA05 1");
  EXPECT_EQ(log[8].get(qso::reportSent), "599-CA05 9");
  for (std::size_t k = 9; k < 99; ++k)
    EXPECT_EQ(log[k].get(qso::reportSent), "599CA05 " + std::to_string(k + 1)) << k;
  for (std::size_t k = 99; k < 102; ++k)
    EXPECT_EQ(log[k].get(qso::reportSent), "599CA0 " + std::to_string(k + 1)) << k;
  EXPECT_NE(summary().find("Sent reports longer than their 10 characters with the serial number, shortened before "
                           "it:\\n   the hyphen left out: 90 (serials 10 to 99; the first, \"599-CA05 10\" as "
                           "\"599CA05 10\")\\n   the own exchange cut short as well: 3 (serials 100 to 102; the "
                           "first, \"599-CA05 100\" as \"599CA0 100\")"),
            std::string::npos)
      << summary();
}

// The layout is the file's, by its name: a folder's name says nothing of it.
TEST(NaLayouts, ChosenByTheFileNameAlone) {
  for (const auto& [path, layout] : std::vector<std::pair<const char*, NaLayout>>{
           {"/logs/SS.QDF", NaLayout::Qdf}, {"/logs/ss.naf", NaLayout::Naf}, {"/logs/SS.LOG", NaLayout::Other},
           {"/logs/old.naf/SS.LOG", NaLayout::Other}, {"/logs/x.qdf/SS.NAF", NaLayout::Naf},
           {"/logs/old.naf/SS.QDF", NaLayout::Qdf}})
    EXPECT_EQ(naLayoutOf(path), layout) << path;
}

TEST_F(NaImport, NafAndOtherLayouts) {
  NaQso cw{"K1ABC", "599", "MA"};
  cw.nafDay = "12";
  cw.nafTime = "1234";
  NaQso phone{"W1AW", "59 ", "MA"};
  NaQso lowBand{"N1XYZ", "599", "MA"};
  lowBand.nafBand = "1";
  import("SS.NAF", naFile(NaKind::Naf, {cw, phone, lowBand}, "", "05-JAN-23").str(), false);
  auto qsos = readLogbook("NEW");
  ASSERT_EQ(qsos.size(), 3u) << summary();
  EXPECT_EQ(qsos[0].get(qso::frequency), "14.0");
  EXPECT_EQ(qsos[0].get(qso::mode), "CW");
  EXPECT_EQ(qsos[0].get(qso::qsoDate), "20230112");
  EXPECT_EQ(qsos[0].get(qso::timeOn), "123400");
  EXPECT_EQ(qsos[0].get(qso::state), "MA");  // the next record's first character is not read with it
  EXPECT_EQ(qsos[1].get(qso::frequency), "14.0");
  EXPECT_EQ(qsos[1].get(qso::mode), "USB");
  EXPECT_EQ(qsos[1].get(qso::reportSent), "59");
  EXPECT_EQ(qsos[1].get(qso::qsoDate), "20230112");  // the day carries on
  EXPECT_EQ(qsos[1].get(qso::timeOn), "123400");
  EXPECT_EQ(qsos[2].get(qso::frequency), "3.5");

  const std::uint32_t evening = secondsOf(2023, 1, 5, 20, 0, 0, 1980);
  import("SS.LOG", naFile(NaKind::Other, {{"K1ABC", "599", "", evening, 7}, {"K2ABC", "599", "", evening, 12}}).str(),
         false);
  qsos = readLogbook("NEW");
  ASSERT_EQ(qsos.size(), 2u) << summary();
  EXPECT_EQ(qsos[0].get(qso::frequency), "14.0");
  EXPECT_EQ(qsos[0].get(qso::mode), "USB");
  EXPECT_EQ(qsos[0].get(qso::qsoDate), "20230105");
  EXPECT_EQ(qsos[0].get(qso::timeOn), "200000");
  EXPECT_EQ(qsos[1].get(qso::frequency), "??");

  // The same file in a folder whose name ends in .naf is read the same.
  import("old.naf/SS.LOG", naFile(NaKind::Other, {{"K1ABC", "599", "", evening, 7}, {"K2ABC", "599", "", evening, 12}}).str(),
         false);
  EXPECT_TRUE(prompts.errors.empty()) << prompts.errors.front();
  EXPECT_EQ(readLogbook("NEW"), qsos);
}

// A state received gives its zone to a station of the United States or Canada only: a
// VK2 station that sent NS stays in the zone of its call.
TEST_F(NaImport, AStateGivesItsZoneOnlyInTheUnitedStatesAndCanada) {
  import("SS.QDF", naFile(NaKind::Qdf, {{"K6ABC", "599", "MA", 0, 8}, {"VK2ABC", "599", "NS", 0, 8}}).str(), false);
  const auto qsos = readLogbook("NEW");
  ASSERT_EQ(qsos.size(), 2u) << summary();
  EXPECT_EQ(qsos[0].get(qso::cqZone), "05");
  EXPECT_EQ(qsos[1].get(qso::state), "NS");
  EXPECT_EQ(qsos[1].get(qso::cqZone), "30");
}

TEST_F(NaImport, FileEndingInsideARecord) {
  testing::Bytes file = naFile(NaKind::Qdf, {{"K1ABC", "599", "MA", 0, 8}, {"K2ABC", "599", "MA", 0, 8}});
  file.size(file.length() - 15);
  import("SS.QDF", file.str(), false);
  EXPECT_EQ(readLogbook("NEW").size(), 1u);
  EXPECT_NE(summary().find("ends inside a record: its last 25 bytes were not read"), std::string::npos) << summary();
}

}  // namespace
}  // namespace zol::converter
