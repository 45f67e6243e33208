// The dupe sheets, the ASCII results with their multiplier list, and the possible
// callsign matches.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "shell/links.h"
#include "contest/tests/contest_fixture.h"
#include "platform/files/files.h"

namespace zol::contest::testing {
namespace {

namespace stdfs = std::filesystem;

class ReportsTest : public ContestTest {
 protected:
  void SetUp() override {
    ContestTest::SetUp();
    shell::links.printTextFile = [this](const std::string& title) { printed.push_back(title); };
    // The sheets pause between files; an idle console would otherwise answer Esc.
    script->setIdleLimit(600000);
  }
  // Compares a file of the program folder with a golden file of the tests.
  void golden(const std::string& file, const std::string& goldenName) {
    const std::string written = read(file);
    const std::string path = std::string(ZOL_SOURCE_DIR) + "/contest/tests/golden/" + goldenName;
    if (std::getenv("ZOL_UPDATE_GOLDEN")) std::ofstream(path, std::ios::binary) << written;
    std::string expected;
    ASSERT_TRUE(fs::readAll(path, expected)) << path;
    EXPECT_EQ(written, expected) << goldenName;
  }
  std::vector<std::string> dupFiles() const {
    std::vector<std::string> names;
    for (const auto& e : stdfs::directory_iterator(folder / "Output"))
      if (e.path().extension() == ".DUP") names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::vector<std::string> printed;
};

// A contest log on 20 m (CW, phone, digital) and 40 m CW, with a dupe, a rover, a deleted
// QSO and a station worked with two different TRACK texts.
std::vector<Q> sheetLog() {
  return {Q("W1AW", "14.025"),
          Q("K1ABC", "14.030"),
          Q("W1AW", "14.026"),                 // dupe on 20 m CW
          Q("K1ABC/R", "14.031"),
          Q("K1ABC/R", "14.032"),              // a rover is never a dupe
          Q("N1XX", "14.040").withTrack("A"),
          Q("N1XX", "14.041").withTrack("B"),  // another entry
          Q("W1AW", "14.200", "SSB"),          // phone: another sheet
          Q("VE3ABC", "14.080", "RTTY"),
          Q("W2XYZ", "7.030"),
          Q("G4AAA", "7.031").asDeleted()};
}

TEST_F(ReportsTest, DupeSheetsToDiskOneFilePerBandAndMode) {
  define("TEST CONTEST");
  definition.separateBandModeDupes = -1;
  openLog(sheetLog());
  folder.write("Output/OLD.DUP", "old");
  prompts.answer(false);  // NO: to disk
  DUPESHEETS();
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0], "Send DUPE SHEETS to the PRINTER \\n(Click NO button for disk file)");
  EXPECT_EQ(dupFiles(), (std::vector<std::string>{"20CW.DUP", "20DIGI.DUP", "20PHONE.DUP", "40CW.DUP"}));
  golden("Output/20CW.DUP", "20CW.DUP");
  // Each row holds its three entries at their 16 characters, blank ones too.
  std::istringstream rows(read("Output/40CW.DUP"));
  for (std::string line; std::getline(rows, line);)
    if (line.find(")  ") != std::string::npos) EXPECT_EQ(line.size(), 3u * 27u + 1u) << line;  // and the CR
  EXPECT_EQ(read("Output/40CW.DUP").find("G4AAA"), std::string::npos);  // deleted
  EXPECT_NE(read("Output/40CW.DUP").find("END OF DUPE CHECK-SHEET...  1 QSO's total - 0 DUPE(S) = 1 VALID QSO's."),
            std::string::npos);
  EXPECT_TRUE(printed.empty());
  // The progress lines are cleared inside the box: its sides stay whole.
  for (int row : {10, 11}) EXPECT_EQ(text(row, 10, 1) + text(row, 70, 1), "\xB3\xB3") << "row " << row;
}

TEST_F(ReportsTest, DupeSheetsToThePrinterGoIntoPrintTxt) {
  define("TEST CONTEST");
  shell::settings.LabelPaperCode = 50;  // Letter: two empty lines ahead of each header
  openLog(sheetLog());
  prompts.answer(true);
  DUPESHEETS();
  EXPECT_TRUE(dupFiles().empty());
  const std::string print = read("Output/PRINT.TXT");
  // One sheet of every QSO, named after the lowest band present (40 m).
  EXPECT_EQ(print.rfind("\r\n\r\n        CONTEST DUPE CHECK-SHEET, CALLSIGNS SORTED in ALPHA-NUMERIC ORDER\r\n", 0), 0u);
  EXPECT_NE(print.find("       W1AW - 40 Meter  - TEST CONTEST "), std::string::npos);
  EXPECT_NE(print.find("END OF DUPE CHECK-SHEET...  10 QSO's total - 2 DUPE(S) = 8 VALID QSO's."),
            std::string::npos);
  EXPECT_EQ(printed, std::vector<std::string>{"Win-ZOL* Contest Dupesheet"});
}

TEST_F(ReportsTest, DupeSheetsAreLeftWithEsc) {
  define("TEST CONTEST");
  openLog(sheetLog());
  prompts.answers.push_back(Answer::Cancel);
  DUPESHEETS();
  EXPECT_EQ(shell::loop.cancelFlag, -1);
  EXPECT_TRUE(dupFiles().empty());
  EXPECT_FALSE(folder.exists("Output/PRINT.TXT"));
}

// Esc during a run ends it there: what was written stays, nothing more is written, told
// or printed.
TEST_F(ReportsTest, EscDuringARunKeepsWhatIsWrittenAndPrintsNothing) {
  define("TEST CONTEST");
  definition.separateBandModeDupes = -1;
  openLog(sheetLog());
  prompts.answer(false);  // to disk: the first sheet (40 m CW), then Esc in the pause after it
  script->pause(1000).key("Esc");
  DUPESHEETS();
  EXPECT_EQ(dupFiles(), std::vector<std::string>{"40CW.DUP"});

  messages.clear();  // the load's note on the deleted QSO
  script->key("Esc");  // ASCII results: Esc after the first QSO line
  ASCIIRESULTS();
  const std::string arrl = read("Output/ARRL.TXT");
  EXPECT_EQ(arrl.find("\r\n"), arrl.size() - 2);  // one line: the first QSO's
  EXPECT_NE(arrl.find(" W1AW "), std::string::npos);
  EXPECT_EQ(read("Output/PRINT.TXT").find("T O T A L S"), std::string::npos);
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(printed.empty());
}

TEST_F(ReportsTest, ALongSheetGoesOnOnANewPage) {
  define("TEST CONTEST");
  std::vector<Q> log;
  for (int i = 0; i < 151; ++i) log.push_back(Q("K" + std::to_string(1000 + i)));
  openLog(log);
  prompts.answer(false);
  DUPESHEETS();
  const std::string sheet = read("Output/20.DUP");
  const std::size_t formFeed = sheet.find('\f');
  ASSERT_NE(formFeed, std::string::npos);
  const std::string page1 = sheet.substr(0, formFeed), page2 = sheet.substr(formFeed);
  EXPECT_NE(page1.find("       1)  K1000"), std::string::npos);
  EXPECT_NE(page1.find("     150)  K1149"), std::string::npos);
  EXPECT_NE(page2.find(" Page  2 "), std::string::npos);
  EXPECT_NE(page2.find("     151)  K1150"), std::string::npos);
  EXPECT_NE(page2.find("     300)"), std::string::npos);
  EXPECT_EQ(page2.find("     301)"), std::string::npos);
}

// ---- ASCII results ---------------------------------------------------------------------

TEST_F(ReportsTest, AsciiResultsListingArrlFileAndMultiplierList) {
  define("STATE QSO PARTY", "STATE", "ARRL_SEC");
  definition.qsosPerPage = 40;
  definition.separateBandModeDupes = -1;
  definition.cwPoints[5] = 3;
  definition.phonePoints[5] = 2;
  definition.cwPoints[3] = 0;
  definition.phonePoints[3] = 0;
  definition.digiPoints[3] = 0;
  multipliers.NextSerial = -1;
  openLog({Q("W1AW", "14.025").reports("599 NY", "599 CT").withState("CT").withSerial("1").at("20240217", "120000"),
           Q("K2XX", "14.030").reports("599 NY", "599 NY").withState("NY").withSerial("2").at("20240217", "120500"),
           Q("W1AW", "14.026").reports("599 NY", "599 CT").withState("CT").withSerial("3").at("20240217", "121000"),
           Q("N1XX", "14.250", "SSB").reports("59 NY", "59 CT").withState("CT").withSerial("4").at("20240217", "121500"),
           Q("W9ZZ", "7.030").reports("599 NY", "599 IL").withState("IL").withSerial("5").at("20240217", "122000"),
           Q("G4AAA", "14.027").asDeleted(),
           Q("K1LINE", "14.040").reports("599 NY", "599").withTrack("CT/NY").withSerial("6").at("20240218", "000100")});
  prompts.answer(true);  // dupes kept per sent report: all sent the same here
  ASCIIRESULTS();
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0], "Keep dupes separate for each SENT REPORT");
  golden("Output/PRINT.TXT", "ascii_print.TXT");
  golden("Output/ARRL.TXT", "ascii_arrl.TXT");
  golden("Contest/CONTEST.MPY", "ascii.MPY");
  // CT and NY; IL was worked on 40 m, where this contest gives no points, so it is no
  // multiplier either.
  EXPECT_EQ(results.scoreMultipliers, 2);
  EXPECT_EQ(printed, std::vector<std::string>{"Contest ASCII Results Printer"});
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back().rfind("Disk files are written... \\n " + fs::resolve(folder / "Output/ARRL.TXT"), 0), 0u);
}

TEST_F(ReportsTest, ACountyLineKeyAddsBothMultipliers) {
  define("TEST", "COUNTY");
  openLog({Q("K1LINE").reports("599", "599").withTrack("CT/NY"), Q("K2XX").reports("599", "599").withTrack("NY")});
  ASCIIRESULTS();
  EXPECT_EQ(results.scoreMultipliers, 2);
  EXPECT_EQ(read("Contest/CONTEST.MPY"), "CT            \r\nNY            \r\n");
  const std::string print = read("Output/PRINT.TXT");
  EXPECT_NE(print.find("__CT/NY_____"), std::string::npos);
  EXPECT_NE(read("Output/ARRL.TXT").find("599 CT/NY        *  1"), std::string::npos);
}

TEST_F(ReportsTest, PerBandMultipliersAreNewOnEachBand) {
  define("TEST", "STATE");
  multipliers.MultPerBandMode = -1;
  openLog({Q("W1AW", "14.025").withState("CT"), Q("K1ABC", "7.025").withState("CT"),
           Q("N1AA", "7.026").withState("CT")});
  ASCIIRESULTS();
  EXPECT_EQ(results.scoreMultipliers, 2);
  EXPECT_EQ(read("Contest/CONTEST.MPY"), "CT          EC\r\nCT          CC\r\n");
  const std::string print = read("Output/PRINT.TXT");
  EXPECT_NE(print.find("   MULTIPLIER CHECKLIST"), std::string::npos);
  EXPECT_NE(print.find(std::string(11, ' ') + "CT       " + std::string(11, ' ') + "CT"), std::string::npos);
  EXPECT_NE(print.find("  W1AW   TOTAL MULTIPLIERS =  2 "), std::string::npos);
}

TEST_F(ReportsTest, WithoutMultipliersThereIsNoMultiplierList) {
  define("TEST");
  definition.qsosPerPage = 25;  // double spacing
  folder.write("Contest/CONTEST.MPY", "old");
  openLog({Q("W1AW").reports("599", "599 100"), Q("K1ABC").reports("599", "599 KW")});
  ASCIIRESULTS();
  EXPECT_EQ(read("Contest/CONTEST.MPY"), "old");
  const std::string print = read("Output/PRINT.TXT");
  EXPECT_NE(print.find("599 100          ____________  _1__\r\n\r\n"), std::string::npos);
  EXPECT_NE(print.find("  T O T A L S : ________   ____2_"), std::string::npos);
  EXPECT_EQ(print.find("MULTIPLIER CHECKLIST"), std::string::npos);
}

TEST_F(ReportsTest, AFailedWriteIsTold) {
  define("TEST");
  openLog({Q("W1AW")});
  stdfs::create_directories(folder / "Output/ARRL.TXT");
  ASCIIRESULTS();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("ARRL.TXT"), std::string::npos);
  EXPECT_TRUE(printed.empty());
  EXPECT_TRUE(messages.empty());

  stdfs::create_directories(folder / "Output/PRINT.TXT");
  prompts.answer(true);
  DUPESHEETS();
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[1].find("PRINT.TXT"), std::string::npos);
  EXPECT_TRUE(printed.empty());
}

// ---- Possible callsign matches -----------------------------------------------------------

TEST_F(ReportsTest, APartialCallListsTheMatchingQsos) {
  define("TEST", "STATE");
  openLog({Q("W1AW").reports("599", "599 CT").withState("CT"), Q("K1ABC").reports("599", "599 MA").withState("MA"),
           Q("DL/K1ABC").reports("599", "599"), Q("N1AW", "7.025").reports("599", "599 XX"),
           Q("W1AWX").asDeleted()});
  QsoRecord& screen = logbook::screenQso();
  multipliers.MultKey = "KEPT";
  screen.set(qso::callsign, "1AW");
  prompts.choices.push_back(2);
  CALLMATCHES();
  ASSERT_EQ(prompts.choiceItems.size(), 1u);
  EXPECT_EQ(prompts.choiceTitles[0], "Possible Callsign Matches:");
  const std::vector<std::string> expected = {
      "W1AW         / CT  /  599 CT      /  14.025   ",
      "N1AW         / - -   /  599 XX      /  7.025    "};
  EXPECT_EQ(prompts.choiceItems[0], expected);
  EXPECT_EQ(screen.get(qso::callsign), "N1AW");
  EXPECT_EQ(multipliers.MultKey, "KEPT");

  // A portable call searches for its prefix with the slash.
  screen.set(qso::callsign, "DL/XYZ");
  CALLMATCHES();
  ASSERT_EQ(prompts.choiceItems.size(), 2u);
  ASSERT_EQ(prompts.choiceItems[1].size(), 1u);
  EXPECT_EQ(LEFT(prompts.choiceItems[1][0], 12), "DL/K1ABC    ");
  EXPECT_EQ(screen.get(qso::callsign), "DL/XYZ");  // cancelled: the call stays

  // Nothing matches: no box.
  screen.set(qso::callsign, "ZZ9");
  CALLMATCHES();
  EXPECT_EQ(prompts.choiceItems.size(), 2u);

  // An empty call lists every QSO, the deleted one with a blank call.
  screen.set(qso::callsign, "");
  CALLMATCHES();
  ASSERT_EQ(prompts.choiceItems.size(), 3u);
  EXPECT_EQ(prompts.choiceItems[2].size(), 5u);
  EXPECT_EQ(LEFT(prompts.choiceItems[2][4], 12), std::string(12, ' '));
  EXPECT_EQ(prompts.choiceStarts[2], 1);

  // A call typed whole opens the list on its last QSO.
  openLog({Q("W1AW").reports("599", "599 CT"), Q("W1AWX"), Q("W1AW", "7.025").reports("599", "599 CT"), Q("K1W1AW")}, "MATCHES");
  screen.set(qso::callsign, "W1AW");
  CALLMATCHES();
  ASSERT_EQ(prompts.choiceItems.size(), 4u);
  EXPECT_EQ(prompts.choiceItems[3].size(), 4u);
  EXPECT_EQ(prompts.choiceStarts[3], 3);
}

}  // namespace
}  // namespace zol::contest::testing
