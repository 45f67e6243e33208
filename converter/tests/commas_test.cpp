#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/dates.h"
#include "common/timing.h"
#include "converter/commas.h"
#include "converter/converter.h"
#include "converter/state.h"
#include "converter_fixture.h"
#include "common/fileio.h"
#include "logbook/logfiles.h"
#include "logbook/state.h"

namespace zol::converter {
namespace {

using testing::ConverterTest;

class Commas : public ConverterTest {
 protected:
  void SetUp() override {
    ConverterTest::SetUp();
    clock::setFixed(DATETOSERIAL("20261214") + 0.5);
  }
  std::string exportLog(const std::string& name) {
    EXPORTCSV(folder / ("Logs/" + name + ".LOG"), folder / "Import Export/OUT.CSV");
    return folder.read("Import Export/OUT.CSV");
  }
  void importFile(const std::string& text, const std::string& into, std::int32_t existing = 0) {
    folder.write("Import Export/IN.CSV", text);
    run.appendToTarget = existing > 0;
    IMPORTCSV(folder / "Import Export/IN.CSV", folder / ("Logs/" + into + ".LOG"), existing);
  }
  // Every field of the layout, with a comma and a code-page-850 letter in the texts.
  static QsoRecord fullQso() {
    QsoRecord q = qso("DL1ABC", "20030105", "123045");
    q.set(qso::timeOff, "124510");
    q.set(qso::name, "J\x81rgen");
    q.set(qso::qth, "Bonn, Germany");
    q.set(qso::state, "NW");
    q.set(qso::country, "Fed. Rep. of Germany");
    q.set(qso::frequency, "14.025");
    q.setFullMode("PSK31");
    q.set(qso::reportSent, "599");
    q.set(qso::reportRcvd, "579");
    q.set(qso::power, "100");
    q.set(qso::qslRcvd, "Y");
    q.set(qso::infoField, "CONTEST");
    q.set(qso::trackField, "K1");
    return q;
  }
};

TEST_F(Commas, ExportThenImportGivesTheFieldsBack) {
  QsoRecord trackOnly = qso("W1AW");
  trackOnly.set(qso::trackField, "T9");
  writeLogbook("LOG", {fullQso(), trackOnly});
  const std::string file = exportLog("LOG");
  EXPECT_EQ(file,
            "DL1ABC,J\xFCrgen,Bonn; Germany,NW_Fed. Rep. of Germany,01-05-03,12:30:45,12:45:10,14.025,PSK31,579,599,"
            "100,Y,CONTEST_K1\r\n"
            "W1AW,,,_,01-05-23,12:30:00,12:30:00,14.025,CW,,,,,_T9\r\n");
  EXPECT_EQ(folder.read("Import Export/OUT.NUM"), "2\r\n");
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_NE(prompts.messages[0].find(" QSOs exported: 2"), std::string::npos);

  // The file read back: the texts the export wrote in the ANSI code page come back as the
  // logbook keeps them, and so do those of a spreadsheet that saved the file in UTF-8.
  importFile(file + "DL2ABC,J\xC3\xBCrgen M\xC3\xBCller,,,01-05-03,1230\r\n", "BACK");
  const auto back = readLogbook("BACK");
  ASSERT_EQ(back.size(), 3u);
  const QsoRecord& q = back[0];
  const QsoRecord want = fullQso();
  for (qso::Field f : {qso::callsign, qso::state, qso::country, qso::qsoDate, qso::timeOn, qso::timeOff, qso::frequency,
                       qso::mode, qso::modeExt, qso::reportSent, qso::reportRcvd, qso::power, qso::qslRcvd,
                       qso::infoField, qso::trackField})
    EXPECT_EQ(q.get(f), want.get(f)) << static_cast<int>(f);
  EXPECT_EQ(q.get(qso::name), "J\x81rgen");
  EXPECT_EQ(q.get(qso::qth), "Bonn; Germany");
  EXPECT_EQ(q.get(qso::noteNumber), "0");
  EXPECT_EQ(back[1].get(qso::infoField), "");
  EXPECT_EQ(back[1].get(qso::trackField), "T9");
  EXPECT_EQ(back[2].get(qso::name), "J\x81rgen M\x81ller");
}

// A spreadsheet's "CSV UTF-8" file begins with a byte order mark: its first line is a QSO
// like the others.
TEST_F(Commas, AFileInUtf8WithAByteOrderMarkKeepsItsFirstQso) {
  importFile("\xEF\xBB\xBFW1AW,J\xC3\xBCrgen,,CT,01-05-03,1230\r\nK2AA,,,NY,01-05-03,1300\r\n", "BOM");
  const auto back = readLogbook("BOM");
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].get(qso::callsign), "W1AW");
  EXPECT_EQ(back[0].get(qso::name), "J\x81rgen");
  EXPECT_EQ(back[1].get(qso::callsign), "K2AA");
}

TEST_F(Commas, ALineBreakKeptInAFieldStaysInItsLine) {
  QsoRecord q = qso("K1ABC");
  q.set(qso::infoField, "two\r\nlines");
  q.set(qso::name, "Tab\there");
  writeLogbook("LOG", {q, qso("W1AW")});
  const std::string file = exportLog("LOG");
  EXPECT_EQ(file.substr(0, file.find("\r\n")),
            "K1ABC,Tab here,,_,01-05-23,12:30:00,12:30:00,14.025,CW,,,,,two  lines_");
  importFile(file, "BACK");
  const auto back = readLogbook("BACK");
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].get(qso::infoField), "two  lines");
  EXPECT_EQ(back[1].get(qso::callsign), "W1AW");
}

TEST_F(Commas, EveryYearComesBackInItsCentury) {
  // Two digits where the import reads them back into the right century, four elsewhere.
  const std::vector<std::pair<const char*, const char*>> years = {
      {"19391231", "12-31-1939"}, {"19400101", "01-01-40"}, {"20391231", "12-31-39"},
      {"20400101", "01-01-2040"}, {"20991231", "12-31-2099"}};
  std::vector<QsoRecord> qsos;
  for (const auto& [date, written] : years) qsos.push_back(qso("K1ABC", date));
  writeLogbook("LOG", qsos);
  const std::string file = exportLog("LOG");
  for (const auto& [date, written] : years)
    EXPECT_NE(file.find(std::string(",") + written + ","), std::string::npos) << date << "\n" << file;
  importFile(file, "BACK");
  const auto back = readLogbook("BACK");
  ASSERT_EQ(back.size(), years.size());
  for (std::size_t i = 0; i < years.size(); ++i) EXPECT_EQ(back[i].get(qso::qsoDate), years[i].first);
}

TEST_F(Commas, ImportedLines) {
  struct Case {
    const char* line;
    const char* date;
    const char* timeOn;
    const char* timeOff;
    const char* state;
    const char* country;
    const char* info;
    const char* track;
  };
  const std::vector<Case> cases = {
      {"K1A,,,MA,01-05-03,1230,1235,14.025", "20030105", "123000", "123500", "MA", "", "", ""},
      {"K1A,,,USA,01-05-35,12:30:00,,,,,,,,", "20350105", "123000", "123000", "", "USA", "", ""},
      // A time off of 00:00 takes the time on.
      {"K1A,,,_Canada,01-05-85,O930,0,", "19850105", "093000", "093000", "", "Canada", "", ""},
      // Fields 7 to 12 stand only in a line of more than six commas.
      {"K1A,,,,01\\05\\85,2500,9", "19850105", "000000", "000000", "", "", "", ""},
      {"K1A,,,,,12:30:00,1", "20261214", "123000", "123000", "", "", "", ""},
      {"K1A,,,,,12:30:00,1,,,,,,,", "20261214", "123000", "000100", "", "", "", ""},
      {"K1A,,,,01-05-2003,12/30,,,,,,,,CONTEST_K1", "20030105", "123000", "123000", "", "", "CONTEST", "K1"},
      {"\"K1A\",\"Bob\",,,01-05-03,1230,1230", "20030105", "123000", "123000", "", "", "", ""},
      {"K1A,,,,01-05-03,9:30,9:45,,,,,,,", "20030105", "093000", "094500", "", "", "", ""},
      // A time past the day is none, whatever its form: the time on is 00:00, a time off
      // takes the time on.
      {"K1A,,,,01-05-03,25:00,123045,,,,,,,", "20030105", "000000", "123045", "", "", "", ""},
      {"K1A,,,,01-05-03,123045,124510,,,,,,,", "20030105", "123045", "124510", "", "", "", ""},
      {"K1A,,,,01-05-03,09000,1230,,,,,,,", "20030105", "000000", "123000", "", "", "", ""},
      {"K1A,,,,01-05-03,1230,12345,,,,,,,", "20030105", "123000", "012345", "", "", "", ""},
      {"K1A,,,,01-05-03,1230,12:3x,,,,,,,", "20030105", "123000", "123000", "", "", "", ""},
      // Times of other forms, beside a good time.
      {"K1A,,,,01-05-03,1230,12.35,,,,,,,", "20030105", "123000", "123500", "", "", "", ""},
      {"K1A,,,,01-05-03,12 35,12:3,,,,,,,", "20030105", "123500", "120300", "", "", "", ""},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(readCommaLine(c.line), LineVerdict::Take) << c.line;
    const QsoRecord& q = pipeline.importRecord;
    EXPECT_EQ(q.get(qso::callsign), "K1A") << c.line;
    EXPECT_EQ(q.get(qso::qsoDate), c.date) << c.line;
    EXPECT_EQ(q.get(qso::timeOn), c.timeOn) << c.line;
    EXPECT_EQ(q.get(qso::timeOff), c.timeOff) << c.line;
    EXPECT_EQ(q.get(qso::state), c.state) << c.line;
    EXPECT_EQ(q.get(qso::country), c.country) << c.line;
    EXPECT_EQ(q.get(qso::infoField), c.info) << c.line;
    EXPECT_EQ(q.get(qso::trackField), c.track) << c.line;
  }
  // A double quote is read as a blank: "Bob" is Bob.
  ASSERT_EQ(readCommaLine("K1A,\"Bob\",x,,01-05-03,1230"), LineVerdict::Take);
  EXPECT_EQ(pipeline.importRecord.get(qso::name), "Bob");
  // Fields 7 to 12 only in a line of more than six commas.
  ASSERT_EQ(readCommaLine("K1A,,,,01-05-03,1230,1231"), LineVerdict::Take);
  EXPECT_EQ(pipeline.importRecord.get(qso::timeOff), "123000");

  for (const auto& [line, verdict] : std::vector<std::pair<const char*, LineVerdict>>{
           {"CALL,NAME,CITY,STATE,DATE,TIME ON,TIME OFF,FREQ", LineVerdict::NotQso},
           {",Bob,,,01-05-03,1230", LineVerdict::NotQso},
           {"CLUB NEWS,,,,01-05-03,1230", LineVerdict::NotQso},  // no callsign: a blank, no digit
           {"\x89PNG", LineVerdict::NotQso},
           {"55555555555555555530TE,,,,01-05-03,1230", LineVerdict::NotQso},  // cut to 12: no letter
           {"K1A,,,,01-05-03,AB30", LineVerdict::NotQso},
           {"K1A,,,,01-05-03,1230,AB30,,,,,,,", LineVerdict::NotQso},
           {"K1A,,,,01-05-03,:r130:00", LineVerdict::Take},  // no time: logged at 00:00
           {"K1A,,,,01-05-03,//930", LineVerdict::Take},
           {"K1A,,,,13-45-03,1230", LineVerdict::BadDate},
           {"W1AW-7,,,,01-05-03,1230", LineVerdict::Take},  // a call with its SSID
           {"RSGB,,,,,1230", LineVerdict::NotQso},          // a word, in a line without a date
           {"<CALL:4>W1AW <QSO_DATE:8>20230105", LineVerdict::NotQso},  // a line of ADIF
           {"   ", LineVerdict::Empty}})
    EXPECT_EQ(readCommaLine(line), verdict) << line;
  // Calls with an SSID, a mark, a typing slip, or of a club without a digit.
  for (const char* call : {"DL1ABC.", "DL1ABC_7", "VK2#ABC", "RSGB"}) {
    ASSERT_EQ(readCommaLine(std::string(call) + ",,,,01-05-03,1230"), LineVerdict::Take) << call;
    EXPECT_EQ(pipeline.importRecord.get(qso::callsign), call);
  }
}

// An imported logbook holds its QSOs as a logbook does: Win-ZOL* opens it without a repair
// and without a .BAK of it.
TEST_F(Commas, AnImportedLogbookOpensWithNothingToRepair) {
  importFile("K1A,,,,01-05-03,1230\r\nK2B,,,,01-06-03,1300,1310,7.025,CW,599,599,5,L,\r\n", "NEW");
  const auto log = readLogbook("NEW");
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].get(qso::lotwSent) + log[0].get(qso::lotwRcvd), "NN");
  EXPECT_EQ(log[1].get(qso::lotwSent) + log[1].get(qso::lotwRcvd), "NY");  // received through LoTW
  const std::string imported = folder.read("Logs/NEW.LOG");
  logbook::book.LogFolder = folder / "Logs/";
  logbook::book.LogName = "NEW";
  logbook::SETLOGBOOK(-1);
  EXPECT_EQ(logbook::book.QsoCount, 2);
  CLOSEALLFILES();
  EXPECT_EQ(folder.read("Logs/NEW.LOG"), imported);
  EXPECT_FALSE(folder.exists("Logs/NEW.BAK"));
  EXPECT_TRUE(prompts.errors.empty());
}

TEST_F(Commas, AppendNumbersAfterTheExistingQsosAndCountsDroppedLines) {
  writeLogbook("MINE", {qso("K0OLD"), qso("K0OLD")});
  importFile("CALL,NAME,CITY,STATE,DATE,TIME ON\r\nK1A,,,,01-05-03,1230\r\n\r\nK2B,,,,01-06-03,1300\r\n", "MINE", 2);
  const auto log = readLogbook("MINE");
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[1].get(qso::callsign), "K0OLD");
  EXPECT_EQ(log[2].get(qso::callsign), "K1A");
  EXPECT_EQ(log[3].get(qso::callsign), "K2B");
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_NE(prompts.messages[0].find(" Lines read: 3, QSOs written: 2\\n Lines dropped: 1 (1 not a QSO)"),
            std::string::npos)
      << prompts.messages[0];
}

TEST_F(Commas, AnAppendKeepsThePermissionsAndGroupOfTheLogbook) {
  writeLogbook("MINE", {qso("K0OLD")});
  const std::string log = folder / "Logs/MINE.LOG", notes = folder / "Logs/MINE.NOT";
  // Modes the usual ones are not; a group of its own where the user may give one.
  ASSERT_EQ(::chmod(log.c_str(), 0640), 0);
  ASSERT_EQ(::chmod(notes.c_str(), 0604), 0);
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(log.c_str(), static_cast<uid_t>(-1), 4321), 0);
  }
  importFile("K1A,,,,01-05-03,1230\r\n", "MINE", 1);
  ASSERT_EQ(readLogbook("MINE").size(), 2u);
  struct stat st {};
  ASSERT_EQ(::stat(log.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(st.st_gid, 4321u);
  }
  ASSERT_EQ(::stat(notes.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
}

TEST_F(Commas, AnAppendThatFailsOrFindsNoQsoLeavesTheLogbookAsItWas) {
  writeLogbook("MINE", {qso("K0OLD"), qso("K0OLD"), qso("K0OLD"), qso("K0OLD")});
  const std::string old = folder.read("Logs/MINE.LOG");
  std::string lines;
  for (int i = 0; i < 20; ++i) lines += "K" + std::to_string(i) + "AB,,,,01-05-03,1230\r\n";
  // The disk fills up half way: the box tells it, and the logbook has not grown a byte.
  testing::onAFullDisk([&] { importFile(lines, "MINE", 4); });
  ASSERT_EQ(prompts.errors.size(), 1u);
  EXPECT_NE(prompts.errors[0].find("Problem writing to file"), std::string::npos) << prompts.errors[0];
  EXPECT_EQ(folder.read("Logs/MINE.LOG"), old);
  EXPECT_TRUE(prompts.messages.empty());

  // A file of another kind, appended or replacing: nothing written, and the box says so.
  for (const bool append : {true, false}) {
    prompts.messages.clear();
    run.sourcePath = folder / "Import Export/IN.CSV";
    importFile("not,a,qso\r\n" + std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "MINE", append ? 4 : 0);
    EXPECT_EQ(folder.read("Logs/MINE.LOG"), old) << append;
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messageTitles.back(), " Nothing converted");
    EXPECT_NE(prompts.messages[0].find(" No QSO was found in " + (folder / "Import Export/IN.CSV")), std::string::npos)
        << prompts.messages[0];
    EXPECT_NE(prompts.messages[0].find("The logbook " + (folder / "Logs/MINE.LOG") + " was left as it was."),
              std::string::npos)
        << prompts.messages[0];
    EXPECT_NE(prompts.messages[0].find("Lines dropped: 2 (2 not a QSO)"), std::string::npos) << prompts.messages[0];
  }
  EXPECT_TRUE(workFileOf("MINE.LOG").empty());
}

TEST(CommaFiles, CountFileBesideTheTarget) {
  EXPECT_EQ(countFilePath("/x/OUT.CSV"), "/x/OUT.NUM");
  EXPECT_EQ(countFilePath("/x.y/OUT"), "/x.y/OUT.NUM");
}

}  // namespace
}  // namespace zol::converter
