/*
 * Tests of the ADIF export, each run against a logbook built in the fixture's folder. exportAll
 * queues the answer to the export's yes/no question and the QSO range, runs EXPORTADIF, then
 * returns the written file. The cases check three things: the target is opened before any question
 * is asked; the header, the refused QSOs and the lotwSent marks are right; the record text matches
 * a golden file and, where one is available, an independent parser.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/adif.h"
#include "common/basic.h"
#include "common/dates.h"
#include "common/msgbox.h"
#include "common/radio.h"
#include "common/timing.h"
#include "converter/converter.h"
#include "converter/state.h"
#include "converter_fixture.h"
#include "testsupport/adif_parser.h"

namespace zol::converter {
namespace {

using testing::ConverterTest;

// The clock is fixed for every case, so the header's source line carries a known date and time.
class AdifExport : public ConverterTest {
 protected:
  void SetUp() override {
    ConverterTest::SetUp();
    // Half a day past the serial of 20261214 is noon, which the header shows as "12-14-2026
    // 12:00:00".
    clock::setFixed(DATETOSERIAL("20261214") + 0.5);
  }
  void TearDown() override {
    resetAdifEntities();
    ConverterTest::TearDown();
  }
  // Exports the logbook LOG of Logs/ into Import Export/OUT.ADI, all QSOs.
  std::string exportAll(std::size_t count, bool writeBack) {
    // With true, the exported QSOs get their lotwSent flag set to Y in the logbook, as the second
    // case checks.
    prompts.answer(writeBack);
    range("1", std::to_string(count));
    EXPORTADIF(folder / "Logs/LOG.LOG", folder / "Import Export/OUT.ADI");
    return folder.read("Import Export/OUT.ADI");
  }
};

// A target that cannot be written is told before the range is asked for; a range not
// given leaves the old file as it was.
TEST_F(AdifExport, TheTargetIsOpenedBeforeTheRangeQuestion) {
  writeLogbook("LOG", {qso("K1ABC")});
  prompts.answer(false);
  range("1", "1");
  // The target's folder does not exist, so the only sign is one error box; no range input is asked
  // and no closing message is shown.
  EXPORTADIF(folder / "Logs/LOG.LOG", folder / "Import Export/NO SUCH FOLDER/OUT.ADI");
  ASSERT_EQ(prompts.errors.size(), 1u);
  EXPECT_EQ(prompts.errors[0].rfind("Error Opening Files", 0), 0u) << prompts.errors[0];
  EXPECT_TRUE(prompts.inputTitles.empty());
  EXPECT_TRUE(prompts.messages.empty());

  // This time an older OUT.ADI already exists and the range input is cancelled.
  folder.write("Import Export/OUT.ADI", "the old file");
  prompts.errors.clear();
  prompts.inputs.clear();
  prompts.answer(false);
  prompts.cancelInput();
  EXPORTADIF(folder / "Logs/LOG.LOG", folder / "Import Export/OUT.ADI");
  EXPECT_EQ(prompts.inputTitles.size(), 1u);
  EXPECT_TRUE(prompts.errors.empty());
  EXPECT_EQ(folder.read("Import Export/OUT.ADI"), "the old file");
  // No work file named after the target ("OUT.ADI." with a suffix) may be left beside it.
  for (const auto& entry : std::filesystem::directory_iterator(folder / "Import Export"))
    EXPECT_EQ(entry.path().filename().string().find("OUT.ADI."), std::string::npos) << entry.path();
}

// Of five QSOs only K1ABC and DL1ABC are exported. K2DEL is marked deleted, K4 has too short a
// callsign and K5ODD has a mode that ADIF does not know.
TEST_F(AdifExport, HeaderRecordsRefusalsAndTheLotwSentMarks) {
  QsoRecord deleted = qso("K2DEL");
  deleted.setDeleted(true);
  QsoRecord noted = qso("DL1ABC");
  noted.set(qso::name, "J\x81rgen");
  noted.set(qso::noteNumber, "1");
  NoteRecord note;
  note.setLine(1, "Line one");
  note.setLine(2, "Line \x82");
  QsoRecord oddMode = qso("K5ODD");
  oddMode.setFullMode("XYZ");
  writeLogbook("LOG", {qso("K1ABC"), deleted, noted, qso("K4"), oddMode}, {note});
  // QSO 3 points to note 1, so its note lines appear in its NOTES field.
  const std::string file = exportAll(5, true);

  const std::string logPath = folder / "Logs/LOG.LOG";
  // Everything before the first record is compared whole: the ADIF fields and the text lines, each
  // ended by CR LF.
  EXPECT_EQ(file.substr(0, file.find("<CALL")),
            "ADIF export of File-ZOL*, the log converter of Win-ZOL* for Linux\r\n"
            "<ADIF_VER:5>3.1.4\r\n<ProgramID:8>Win-ZOL*\r\n<ProgramVersion:4>1.00\r\n\r\n"
            " Exported 2 records / File-ZOL.\r\n"
            " Logbook source: " + logPath + " on 12-14-2026 12:00:00\r\n\r\n"
            " Written by File-ZOL*, the log converter of Win-ZOL* for Linux,\r\n"
            " the amateur radio logbook suite.\r\n\r\n<EOH>\r\n\r\n");
  EXPECT_NE(file.find("<CALL:5>K1ABC "), std::string::npos);
  EXPECT_NE(file.find("<NAME:6>J\xFCrgen \r\n"), std::string::npos);
  // Each note line keeps one trailing space and the lines are joined by CR LF. That makes 18 = 9
  // ("Line one ") + 2 + 7 (the second line with its space); the " \r\n" after it lies outside the
  // field.
  EXPECT_NE(file.find("<NOTES:18>Line one \r\nLine \xE9  \r\n"), std::string::npos);
  EXPECT_EQ(file.find("K2DEL"), std::string::npos);

  EXPECT_EQ(file.find("K5ODD"), std::string::npos);

  // The refused QSOs are counted by reason and named in the closing box, and listed in a
  // file beside the ADIF file; none has a box of its own.
  const std::string list = folder / "Import Export/OUT_NOT_EXPORTED.TXT";
  // Refusals are summed in the single closing box rather than given a box each.
  ASSERT_EQ(prompts.messages.size(), 1u) << ::testing::PrintToString(prompts.messages);
  EXPECT_NE(prompts.messages[0].find(" QSOs exported: 2\\n Not exported: 3:\\n"
                                     "   1 marked for deletion\\n   1 without a callsign of 3 or more characters\\n"
                                     "   1 without a mode ADIF knows"
                                     "\\n QSO #2: K2DEL on 20230105, freq. 14.025, mode CW: QSO MARKED FOR DELETION IN LOG."
                                     "\\n QSO #4: K4 on 20230105, freq. 14.025, mode CW: Callsign."
                                     "\\n QSO #5: K5ODD on 20230105, freq. 14.025, mode XYZ: Mode (unrecognized mode designator)."
                                     "\\n The QSOs not exported are listed in " + list + ".\\n"),
            std::string::npos)
      << prompts.messages[0];
  EXPECT_NE(folder.read("Import Export/OUT_NOT_EXPORTED.TXT")
                .find("QSO #5: K5ODD on 20230105, freq. 14.025, mode XYZ: Mode (unrecognized mode designator).\r\n"),
            std::string::npos);

  // Only the exported QSOs 1 and 3 are marked. The deleted and refused ones keep a blank flag.
  const auto qsos = readLogbook("LOG");
  EXPECT_EQ(qsos[0].get(qso::lotwSent), "Y");
  EXPECT_EQ(qsos[1].get(qso::lotwSent), "");
  EXPECT_EQ(qsos[2].get(qso::lotwSent), "Y");
  EXPECT_EQ(qsos[3].get(qso::lotwSent), "");
  EXPECT_EQ(qsos[4].get(qso::lotwSent), "");
  // The marking rewrites only the flag byte of each record, so the name keeps its logbook bytes.
  EXPECT_EQ(qsos[2].get(qso::name), "J\x81rgen");  // nothing else of the logbook changes
}

// ---- read back by an independent parser ----------------------------------------------

using zol::testing::adifParser;
using zol::testing::parsedByAdifParser;

// The records of FILE-ZOL's cases (the state by entity, EME, FISTS, satellites) are
// compared with a golden file, and read back by adif-parser-ts where npm is installed.
TEST_F(AdifExport, GoldenRecordsThatAnIndependentParserReadsAlike) {
  // The .TRK labels name the track field, so K1FST's track value "1234" is exported as FISTS.
  folder.write("Logs/LOG.TRK", "FISTS\r\nINFO\r\n");
  QsoRecord province = qso("VE3ABC"), state = qso("W1AW"), elsewhere = qso("VK2ABC"), eme = qso("K1EME"),
            fists = qso("K1FST"), sat = qso("K1SAT"), stroke = qso("K2SAT");
  province.set(qso::state, "ON");
  province.set(qso::dxccPrefix, "VE");
  state.set(qso::state, "MA");
  state.set(qso::dxccPrefix, "K");
  state.set(qso::name, "J\x81rgen M\x94ller");
  state.set(qso::county, "Middlesex");
  elsewhere.set(qso::state, "NSW");
  elsewhere.set(qso::dxccPrefix, "VK");
  eme.set(qso::trackField, "EME");
  eme.set(qso::frequency, "1296.100");
  fists.set(qso::trackField, "1234");
  fists.set(qso::reportRcvd, "001");
  for (QsoRecord* q : {&sat, &stroke}) {
    q->setFullMode("SAT");
    q->set(qso::frequency, "145.920");
  }
  sat.set(qso::trackField, "AO-51 FM");
  // A space or a slash between satellite and mode must split alike, as checked further down.
  stroke.set(qso::trackField, "AO-51/FM");
  sat.set(qso::noteNumber, "1");
  NoteRecord note;
  note.setLine(1, "Gr\x81\xE1 aus M\x81nchen");
  note.setLine(3, "third line");
  writeLogbook("LOG", {province, state, elsewhere, eme, fists, sat, stroke}, {note});
  const std::string file = exportAll(7, false);
  ASSERT_EQ(prompts.messages.size(), 1u) << ::testing::PrintToString(prompts.messages);
  // The 9 skipped is the length of "<EOH>" plus two CR LF pairs.
  const std::string records = file.substr(file.find("<EOH>\r\n\r\n") + 9);
  const std::string golden = std::string(ZOL_SOURCE_DIR) + "/converter/tests/golden/export_cases.adi";
  // With ZOL_UPDATE_GOLDEN set, the golden file is rewritten from this run before it is compared,
  // so the comparison then passes by construction.
  if (std::getenv("ZOL_UPDATE_GOLDEN")) std::ofstream(golden, std::ios::binary) << records;
  std::ifstream in(golden, std::ios::binary);
  ASSERT_TRUE(in) << golden;
  EXPECT_EQ(records, std::string(std::istreambuf_iterator<char>(in), {}));

  std::string why;
  const std::string module = adifParser(why);
  // The golden comparison has already run; only the independent parser's read-back is skipped.
  if (module.empty()) GTEST_SKIP() << why;
  const auto theirs = parsedByAdifParser(module, folder / "Import Export/OUT.ADI");
  const auto ours = zol::testing::parsedByOurReader(file);
  ASSERT_EQ(theirs.size(), 7u);
  // The header is read as one: its text, then its fields, none of them in a record.
  const auto header = zol::testing::headerByAdifParser(module, folder / "Import Export/OUT.ADI");
  EXPECT_EQ(header.count("TEXT") ? header.at("TEXT").substr(0, 14) : "(none)", "ADIF export of");
  EXPECT_EQ(header.count("PROGRAMID") ? header.at("PROGRAMID") : "(none)", "Win-ZOL*");
  // Header fields must not spill into the first record.
  EXPECT_EQ(theirs[0].count("ADIF_VER"), 0u);
  // Our own reader and the independent parser must yield the same fields for all seven records.
  EXPECT_EQ(theirs, ours);
  // Missing fields read as "(none)", so their absence can be compared like a value.
  auto field = [&](std::size_t r, const char* name) {
    auto it = theirs[r].find(name);
    return it == theirs[r].end() ? std::string("(none)") : it->second;
  };
  // A Canadian province goes to VE_PROV instead of STATE.
  EXPECT_EQ(field(0, "VE_PROV"), "ON");
  EXPECT_EQ(field(0, "STATE"), "(none)");
  EXPECT_EQ(field(1, "STATE"), "MA");
  EXPECT_EQ(field(1, "NAME"), "J\xFCrgen M\xF6ller");
  // The county is exported with its state in front.
  EXPECT_EQ(field(1, "CNTY"), "MA,Middlesex");
  EXPECT_EQ(field(2, "STATE") + field(2, "VE_PROV"), "NSW(none)");  // another entity's state, of any length
  EXPECT_EQ(field(3, "PROP_MODE"), "EME");
  EXPECT_EQ(field(3, "APP_ZOL_TRACK"), "(none)");
  // 1296.100 MHz falls in the 23cm band.
  EXPECT_EQ(field(3, "BAND"), "23cm");
  EXPECT_EQ(field(4, "FISTS"), "1234");
  EXPECT_EQ(field(4, "APP_ZOL_TRACK"), "1234");
  // The received report and the FISTS number are joined by a hyphen.
  EXPECT_EQ(field(4, "SRX_STRING"), "001-1234");
  for (std::size_t r : {5u, 6u}) {
    EXPECT_EQ(field(r, "PROP_MODE"), "SAT");
    EXPECT_EQ(field(r, "SAT_NAME"), "AO-51");
    EXPECT_EQ(field(r, "MODE"), "FM");
    EXPECT_EQ(field(r, "BAND"), "2m");
  }
  EXPECT_EQ(field(5, "NOTES"), "Gr\xFC\xDF aus M\xFCnchen \r\nthird line ");
}

}  // namespace
}  // namespace zol::converter
