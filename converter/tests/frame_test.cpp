#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/basic.h"
#include "common/dates.h"
#include "common/files.h"
#include "common/ini.h"
#include "converter/converter.h"
#include "converter/state.h"
#include "converter_fixture.h"
#include "logbook/oldlayout.h"

namespace zol::converter {
namespace {

using testing::ConverterTest;

TEST(ConverterFrame, SupportedPairs) {
  for (int source = 1; source <= TYPE_COUNT; ++source) {
    for (int target = 1; target <= TYPE_COUNT; ++target) {
      const bool expected = target == LOGBOOK ||
                            (source == LOGBOOK && (target <= TABULAR || target == JUNIOR || target == ADIF));
      EXPECT_EQ(PAIRSUPPORTED(source, target) != 0, expected) << source << " -> " << target;
    }
  }
  EXPECT_NE(PAIRSUPPORTED(0, NA), 0);
}

TEST(ConverterFrame, Extensions) {
  for (const auto& [path, result] : std::vector<std::pair<const char*, const char*>>{
           {"/x/MYLOG", "/x/MYLOG.ADI"}, {"/x/MYLOG.TXT", "/x/MYLOG.TXT"}, {"/x.y/MYLOG", "/x.y/MYLOG.ADI"}}) {
    std::string p = path;
    ADDEXTENSION(p, "ADI");
    EXPECT_EQ(p, result);
  }
  std::string p = "/x/NAME";
  ADDEXTENSION(p, "");
  EXPECT_EQ(p, "/x/NAME");
}

class Frame : public ConverterTest {
 protected:
  // Puts the bar on the type of `row` and chooses it.
  void pick(int row) {
    script->key("Home");
    for (int r = 3; r < row; ++r) script->key("Down");
    script->key("Enter");
  }
  // The same, and `path` typed into the file dialog.
  void choose(int row, const std::string& path) {
    pick(row);
    script->pause(10);  // the dialog drops keys typed ahead of it
    script->keys(path);
    script->key("Enter");
  }
  // F1 pressed `times` times, each once the box of the conversion before has gone.
  void f1(int times) {
    for (int again = 0; again < times; ++again) {
      script->pause(10);  // the summary drops keys typed ahead of it
      script->key("F1");
    }
    script->pause(10);
  }
  std::string remembered(const std::string& kind) {
    return GETINI(folder / "WIN-ZOL.INI", "Import Export Files", kind, "");
  }
};

TEST_F(Frame, RemembersFilesByKind) {
  SAVELASTPATH("/data/LOTW.adi");
  SAVELASTPATH("/data/OTHER.ADIF");
  SAVELASTPATH("/data/MY.LOG");
  EXPECT_EQ(remembered("ADIF"), "/data/LOTW.adi");
  EXPECT_EQ(remembered("Other"), "/data/OTHER.ADIF");
  std::string folderOut, name;
  LASTPATH("ADIF (*.ADI)|*.ADI", folderOut, name);
  EXPECT_EQ(folderOut + name, "/data/LOTW.adi");
  LASTPATH("dBASE (*.DBF)|*.DBF", folderOut, name);
  EXPECT_EQ(name, "*.*");
}

// A name typed without its extension gets that of the type chosen, whatever file was
// remembered, and is remembered so completed, under the kind of that extension.
TEST_F(Frame, TypedNamesTakeTheExtensionOfTheirType) {
  writeLogbook("LOG1", {qso("K1ABC")});
  writeIni("[Import Export Files]\r\nOther=" + (folder / "Import Export/HL.DAT") + "\r\n");
  choose(9, "LOG1");
  choose(5, "OUT");  // ASCII (Commas)
  script->key("Esc");
  RUNMENU();
  EXPECT_EQ(run.sourcePath, folder / "Logs/LOG1.LOG");
  EXPECT_EQ(run.targetPath, folder / "Import Export/OUT.CSV");
  EXPECT_EQ(remembered("Logbook"), folder / "Logs/LOG1.LOG");
  EXPECT_EQ(remembered("Other"), folder / "Import Export/OUT.CSV");
}

// A logbook's name reads a "/" as WIN-ZOL's logbook dialog does, as the source and as the
// target: one that leads into a folder that exists stays, any other is a callsign's and
// becomes "_".
TEST_F(Frame, ALogbookNameTakesTheStrokeOfACallsignAsAnUnderscore) {
  writeLogbook("W1AW_P", {qso("K1ABC")});
  std::filesystem::create_directories(folder / "Logs/sub");
  struct Case {
    std::string source, target;      // typed
    std::string sourcePath, targetPath;  // taken
  } cases[] = {
      {"W1AW/P", "K2ZZ/M", folder / "Logs/W1AW_P.LOG", folder / "Logs/K2ZZ_M.LOG"},
      {"W1AW_P", "sub/DL/K2ZZ", folder / "Logs/W1AW_P.LOG", folder / "Logs/sub/DL_K2ZZ.LOG"},
      {folder / "Logs/W1AW/P.LOG", folder / "Logs/sub/K2ZZ", folder / "Logs/W1AW_P.LOG", folder / "Logs/sub/K2ZZ.LOG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source + " " + c.target);
    choose(9, c.source);
    choose(9, c.target);
    script->key("Esc");
    RUNMENU();
    EXPECT_EQ(run.sourcePath, c.sourcePath);
    EXPECT_EQ(run.targetPath, c.targetPath);
  }
  EXPECT_TRUE(prompts.errors.empty()) << ::testing::PrintToString(prompts.errors);
  EXPECT_FALSE(std::filesystem::exists(folder / "Logs/K2ZZ"));
  EXPECT_FALSE(std::filesystem::exists(folder / "Logs/sub/DL"));
}

TEST_F(Frame, RangeQuestion) {
  std::int32_t first = 5, last = 9;
  ASKRANGE(first, last);  // cancelled
  EXPECT_EQ(last, 0);
  EXPECT_EQ(prompts.inputTitles[0], " Range of QSO numbers to convert");
  range("0", "12");
  ASKRANGE(first, last);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, 12);
}

TEST_F(Frame, ConvertsAnAdifFileAndRepeatsItWithF1) {
  folder.write("Import Export/IN.ADI", "<CALL:4>W1AW<QSO_DATE:8>20230105<EOR><CALL:4>K1AB<QSO_DATE:8>20230105<EOR>");
  choose(17, folder / "Import Export/IN.ADI");  // ADIF
  script->then([&] {
    EXPECT_NE(row(8).find("Step 2: Select which type of log"), std::string::npos) << shown();
    EXPECT_NE(row(21).find("Convert FROM file:  IN.ADI"), std::string::npos) << shown();
  });
  choose(9, "NEW");  // a logbook named alone: into the logbook folder
  script->then([&] {
    EXPECT_NE(row(5).find("ADIF Standard (LoTW) IN:"), std::string::npos) << shown();
    EXPECT_NE(row(15).find("Hit <F1> to begin the conversion"), std::string::npos) << shown();
  });
  for (int again = 0; again < 3; ++again) {
    script->pause(10);  // the summary drops keys typed ahead of it
    if (again == 2) {
      // A logbook chosen as the source and the file dialog given up: the pair stays as
      // the screen shows it, and the bar is back on the logbook after each conversion.
      script->then([&] { EXPECT_EQ(run.barRow, 9); });
      script->key("Enter");
      script->pause(10);
      script->key("Esc");
      script->pause(10);
    }
    // F1 again: the logbook the last run wrote is there now, and is written anew without
    // a question about it.
    script->key("F1");
    script->key("Enter");  // no INFO text
    script->keys("n");     // no notepads
    range("1", "99");
  }
  script->pause(10);
  script->key("Esc");
  RUNMENU();
  // Three times the same two QSOs: each run replaced the last run's logbook.
  ASSERT_EQ(readLogbook("NEW").size(), 2u);
  EXPECT_EQ(readLogbook("NEW")[1].get(qso::callsign), "K1AB");
  // The default letters once a run, and nothing asked about the logbook the run before wrote.
  ASSERT_EQ(prompts.questions.size(), 3u);
  EXPECT_EQ(prompts.questions[1].find("ERASE"), std::string::npos) << prompts.questions[1];
  EXPECT_EQ(prompts.messageTitles, (std::vector<std::string>{" Complete", " Complete", " Complete"}));
  EXPECT_EQ(run.sourceType, ADIF);
}

// F1 once more after an export: the file the last run wrote, changed since, is not
// overwritten unless the user says so.
TEST_F(Frame, F1AgainAsksBeforeOverwritingWhatTheLastRunWrote) {
  writeLogbook("LOG1", {qso("K1ABC")});
  choose(9, "LOG1");
  choose(17, "XP");  // ADIF, into the exchange folder
  script->pause(10);
  script->key("F1");  // no to the LoTW flags
  range("1", "99");
  script->pause(10);
  script->then([&] {
    EXPECT_NE(folder.read("Import Export/XP.ADI").find("K1ABC"), std::string::npos);
    folder.write("Import Export/XP.ADI", "kept");
  });
  script->key("F1");  // no to "OVERWRITE IT"
  script->pause(10);
  script->then([&] {
    EXPECT_EQ(folder.read("Import Export/XP.ADI"), "kept");
    EXPECT_NE(row(15).find("Hit <F1> to begin the conversion"), std::string::npos) << shown();
    prompts.answer(true);
  });
  script->key("F1");
  range("1", "99");
  script->pause(10);
  script->key("Esc");
  RUNMENU();
  const std::string asked = (folder / "Import Export/XP.ADI") + "\\nFile Exists - OVERWRITE IT";
  EXPECT_EQ(std::count(prompts.questions.begin(), prompts.questions.end(), asked), 2) << prompts.questions.size();
  EXPECT_NE(folder.read("Import Export/XP.ADI").find("K1ABC"), std::string::npos);
  EXPECT_EQ(prompts.messageTitles, (std::vector<std::string>{" Complete", " Complete"}));
}

TEST_F(Frame, AnExistingLogbookIsReplacedOrAppendedTo) {
  std::vector<QsoRecord> old(10, qso("K0OLD"));
  old[3].set(qso::noteNumber, "4");
  writeLogbook("MINE", old);
  folder.write("Import Export/IN.ADI", "<CALL:4>W1AW<QSO_DATE:8>20230105<EOR>");
  choose(17, folder / "Import Export/IN.ADI");
  choose(9, folder / "Logs/MINE.LOG");
  script->then([&] { EXPECT_NE(shown().find("2 = APPEND to end of file"), std::string::npos) << shown(); });
  script->keys("2");
  script->then([&] {
    EXPECT_TRUE(run.appendToTarget);
    EXPECT_EQ(run.existingCount, 10);
    EXPECT_EQ(run.highestNote, 4);
  });
  // Choosing again, and REPLACE: the question, and nothing erased before the conversion.
  // The menu of step 2 takes the place of the pair's box, none of which stays around it.
  choose(17, folder / "Import Export/IN.ADI");
  script->then([&] {
    for (int r = 1; r <= 19; ++r) {
      SCOPED_TRACE(r);
      EXPECT_EQ(text(r, 1, 1) + text(r, 80, 1), "  ") << shown();
      if (r > 1) {
        EXPECT_EQ(text(r, 33, 9), std::string(9, ' ')) << shown();
      }
    }
    EXPECT_EQ(text(1, 32, 6), " <\x18\x19> ");
  });
  choose(9, folder / "Logs/MINE.LOG");
  script->keys("1");
  prompts.answer(true);
  script->then([&] {
    EXPECT_FALSE(run.appendToTarget);
    EXPECT_EQ(run.existingCount, 0);
    EXPECT_EQ(readLogbook("MINE").size(), 10u);
  });
  script->key("Esc");
  RUNMENU();
  EXPECT_EQ(prompts.questions.at(0), "You are about to ERASE the old file " + (folder / "Logs/MINE.LOG") + "\\n Overwrite it");
}

// QSOs appended to a logbook still of the older layout follow its QSOs: it is converted
// first, as its opening in Win-ZOL* converts it, where they went after its old bytes.
TEST_F(Frame, AnAppendToALogbookOfTheOlderLayoutFollowsItsQsos) {
  std::string image;
  for (const char* call : {"K0OLD", "K1OLD"}) {
    logbook::OldQsoRecord old;
    old.set(logbook::oldqso::callsign, call);
    old.setSerial(logbook::oldqso::dateTime, DATETOSERIAL("20230105") + TIMETOSERIAL("120000"));
    old.setSerial(logbook::oldqso::timeOffSerial, DATETOSERIAL("20230105") + TIMETOSERIAL("120100"));
    image += old.write();
  }
  folder.write("Logs/MINE.LOG", image);
  folder.write("Import Export/IN.CSV", "W1AW,,,,01-05-23,1230\r\n");
  choose(5, folder / "Import Export/IN.CSV");
  choose(9, folder / "Logs/MINE.LOG");
  script->keys("2");
  f1(1);
  script->key("Esc");
  RUNMENU();
  EXPECT_EQ(folder.read("Logs/MINE.BAK"), image);
  std::string calls;
  for (const QsoRecord& q : readLogbook("MINE")) calls += q.get(qso::callsign) + " ";
  EXPECT_EQ(calls, "K0OLD K1OLD W1AW ");
}

// F1 again after an APPEND appends the same QSOs in the same places: the logbook is as one
// run left it, not holding them twice.
TEST_F(Frame, F1AgainRepeatsAnAppendInTheSamePlaces) {
  writeLogbook("MINE", {qso("K0OLD")});
  folder.write("Import Export/IN.CSV", "W1AW,,,,01-05-23,1230\r\nK1AB,,,,01-05-23,1231\r\n");
  choose(5, folder / "Import Export/IN.CSV");
  choose(9, folder / "Logs/MINE.LOG");
  script->keys("2");
  f1(2);
  script->key("Esc");
  RUNMENU();
  const auto log = readLogbook("MINE");
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].get(qso::callsign) + " " + log[1].get(qso::callsign) + " " + log[2].get(qso::callsign), "K0OLD W1AW K1AB");
  EXPECT_EQ(prompts.messageTitles, (std::vector<std::string>{" Complete", " Complete"}));

  // An ADIF file so appended twice: the second run finds its QSOs new to the logbook as
  // it was, as the first did.
  folder.write("Import Export/IN.ADI", "<CALL:4>W2AW<QSO_DATE:8>20230105<TIME_ON:6>123000<EOR>");
  choose(17, folder / "Import Export/IN.ADI");
  choose(9, folder / "Logs/MINE.LOG");
  script->keys("2");
  for (int again = 0; again < 2; ++again) {
    script->pause(10);
    script->key("F1").key("Enter").keys("n");
    range("1", "99");
  }
  script->pause(10);
  script->key("Esc");
  RUNMENU();
  ASSERT_EQ(readLogbook("MINE").size(), 4u);
  for (std::size_t m = prompts.messages.size() - 2; m < prompts.messages.size(); ++m)
    EXPECT_EQ(prompts.messages[m].find("in the logbook already"), std::string::npos) << prompts.messages[m];
}

// A clean-up repeated with F1 numbers the notes as the first run did: from 1 in a new
// logbook, after the notes an appended one had; no note stands empty before them.
TEST_F(Frame, F1AgainNumbersACleanUpsNotesAsTheFirstRunDid) {
  NoteRecord a, b;
  a.setText("first  note");
  b.setText("second  note");
  std::vector<QsoRecord> source = {qso("K1ABC"), qso("K2ABC")};
  source[0].set(qso::noteNumber, "1");
  source[1].set(qso::noteNumber, "2");
  writeLogbook("SRC", source, {a, b});
  std::vector<QsoRecord> mine = {qso("K0OLD")};
  mine[0].set(qso::noteNumber, "1");
  writeLogbook("MINE", mine, {b});
  for (const std::string target : {"NEW", "MINE"}) {
    choose(9, "SRC");
    choose(9, target);
    if (target == "MINE") script->keys("2");
    f1(2);
  }
  script->key("Esc");
  RUNMENU();
  ASSERT_EQ(prompts.messageTitles, std::vector<std::string>(4, " Complete"));
  for (const auto& [target, first] : {std::pair{"NEW", 1}, std::pair{"MINE", 2}}) {
    SCOPED_TRACE(target);
    const auto log = readLogbook(target);
    ASSERT_EQ(log.size(), static_cast<std::size_t>(first + 1));
    EXPECT_EQ(log[log.size() - 2].get(qso::noteNumber), std::to_string(first));
    EXPECT_EQ(log.back().get(qso::noteNumber), std::to_string(first + 1));
    EXPECT_EQ(folder.read("Logs/" + std::string(target) + ".NOT").size(), static_cast<std::size_t>(first + 1) * NoteRecord::SIZE);
    EXPECT_EQ(TRIM(note(target, static_cast<std::size_t>(first))), "first  note");
    EXPECT_EQ(TRIM(note(target, static_cast<std::size_t>(first) + 1)), "second  note");
  }
}

TEST_F(Frame, AnAppendTargetEndingInACutRecordHasItKeptAside) {
  writeLogbook("MINE", {qso("K0OLD"), qso("K1OLD")});
  const std::string whole = folder.read("Logs/MINE.LOG");
  const std::string cut = qso("K2CUT").write().substr(0, 100);
  folder.write("Logs/MINE.LOG", whole + cut);
  folder.write("Import Export/IN.CSV", "W1AW,,,,01-05-23,1230\r\n");
  choose(5, folder / "Import Export/IN.CSV");
  choose(9, folder / "Logs/MINE.LOG");
  script->keys("2");
  script->then([&] {
    EXPECT_EQ(run.existingCount, 2);
    EXPECT_EQ(folder.read("Logs/MINE.TAIL"), cut);
    EXPECT_EQ(folder.read("Logs/MINE.LOG"), whole);
  });
  script->pause(10);
  script->key("F1");
  script->pause(10);
  script->key("Esc");
  RUNMENU();
  ASSERT_EQ(prompts.messageTitles.size(), 2u);
  EXPECT_EQ(prompts.messageTitles[0], " Logbook repaired");
  EXPECT_NE(prompts.messages[0].find("(100 bytes)"), std::string::npos) << prompts.messages[0];
  EXPECT_EQ(prompts.messageTitles[1], " Complete");
  const auto log = readLogbook("MINE");
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(folder.read("Logs/MINE.LOG").substr(0, whole.size()), whole);
  EXPECT_EQ(log[2].get(qso::callsign), "W1AW");
}

// The file chosen in each step stands in its box below the menu: the banner gives way to
// it, none of its logo or frame left beside or below the box, and a file dialog given up
// leaves the screen as it was, with no empty box.
TEST_F(Frame, TheFileBoxesTakeTheBannersPlaceWhole) {
  writeLogbook("MINE", {qso("K0OLD")});
  folder.write("Import Export/IN.ADI", "<CALL:4>W1AW<QSO_DATE:8>20230105<EOR>");
  using Rows = std::vector<std::string>;
  const auto bottomRows = [&] {
    Rows rows;
    for (int r = 20; r <= 25; ++r) rows.push_back(row(r));
    return rows;
  };
  Rows banner, firstCancelled, missing, from, secondCancelled, to;
  script->then([&] { banner = bottomRows(); });
  pick(17);
  script->pause(10).key("Esc").pause(10);
  script->then([&] { firstCancelled = bottomRows(); });
  choose(17, folder / "Import Export/NONE.ADI");
  script->then([&] { missing = bottomRows(); });
  choose(17, folder / "Import Export/IN.ADI");
  script->then([&] { from = bottomRows(); });
  pick(9);
  script->pause(10).key("Esc").pause(10);
  script->then([&] { secondCancelled = bottomRows(); });
  choose(9, folder / "Logs/MINE.LOG");
  script->then([&] { to = bottomRows(); });
  script->keys("3");  // ABORT
  script->key("Esc");
  RUNMENU();

  const std::string top = "\xDA" + std::string(78, '\xC4') + "\xBF";
  const std::string bottom = "\xC0" + std::string(78, '\xC4') + "\xD9";
  const auto line = [](const std::string& text) { return "\xB3  " + PADRIGHT(text, 76) + "\xB3"; };
  const std::string blank(80, ' ');
  ASSERT_EQ(banner.size(), 6u);
  EXPECT_NE(banner[1].find('\xDB'), std::string::npos);  // the logo, as the start draws it
  struct Case {
    const char* what;
    const Rows& seen;
    Rows expected;
  };
  const Case cases[] = {
      {"the first dialog given up", firstCancelled, banner},
      {"a file that is not there", missing, {top, line("Convert FROM file:  NONE.ADI"), bottom, blank, blank, blank}},
      {"the file to convert", from, {top, line("Convert FROM file:  IN.ADI"), bottom, blank, blank, blank}},
      {"the second dialog given up", secondCancelled, {top, line("Convert FROM file:  IN.ADI"), bottom, blank, blank, blank}},
      {"the file to create", to,
       {top, line("Convert FROM file:  IN.ADI"), top, line("Convert TO file  :  MINE.LOG"), bottom, blank}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(c.seen.size(), c.expected.size());
    for (std::size_t i = 0; i < c.seen.size(); ++i) EXPECT_EQ(c.seen[i], c.expected[i]) << "row " << 20 + i;
  }
  EXPECT_EQ(prompts.errors, std::vector<std::string>{"The file could not be opened!"});
}

TEST_F(Frame, RefusedChoices) {
  folder.write("Logs/A.LOG", "");
  folder.write("Import Export/OLD.DBF", "");
  choose(9, folder / "Logs/NONE.LOG");  // a logbook that is not there
  choose(9, folder / "Logs/A.LOG");
  // Step 2: NA cannot be written.
  script->key("Down");
  script->then([&] {
    EXPECT_NE(row(4).find("Sorry, no conversion possible to"), std::string::npos) << shown();
  });
  script->key("Enter");
  choose(9, folder / "Logs/a.log");  // the source itself
  script->key("F1");  // no pair
  // A conversion that fails says so and leaves no logbook.
  choose(3, folder / "Import Export/OLD.DBF");
  choose(9, "NEW");
  script->key("F1");
  script->key("Esc");
  RUNMENU();
  EXPECT_EQ(prompts.messages, (std::vector<std::string>{" Sorry, this export feature is \\n not available...",
                                                        " Sorry, this function is not \\n available"}));
  ASSERT_EQ(prompts.errors.size(), 3u);
  EXPECT_EQ(prompts.errors[0], "The file could not be opened!");
  EXPECT_EQ(prompts.errors[1], "Both files cannot have the same name!");
  EXPECT_NE(prompts.errors[2].find("is not a dBASE table that can be read."), std::string::npos) << prompts.errors[2];
  EXPECT_FALSE(std::filesystem::exists(folder / "Logs/NEW.LOG"));
}

// A file is never its own target, whatever the pair and whatever name the target is given.
TEST_F(Frame, NoPairTakesItsSourceAsItsTarget) {
  const std::string same = folder / "Import Export/SAME.DAT";
  folder.write("Import Export/SAME.DAT", "");
  ASSERT_EQ(::link(same.c_str(), (folder / "Logs/LINKED.LOG").c_str()), 0);
  const std::vector<std::string> names = {same, folder / "import export/same.dat", folder / "Logs/LINKED.LOG",
                                          folder / "Logs/../Import Export/SAME.DAT"};
  int pairs = 0;
  for (int source = 1; source <= TYPE_COUNT; ++source) {
    for (int target = 1; target <= TYPE_COUNT; ++target) {
      if (PAIRSUPPORTED(source, target) == 0) continue;
      choose(source + 2, same);
      choose(target + 2, names[static_cast<std::size_t>(pairs++) % names.size()]);
    }
  }
  script->key("Esc");
  RUNMENU();
  EXPECT_EQ(prompts.errors, std::vector<std::string>(static_cast<std::size_t>(pairs), "Both files cannot have the same name!"));
  EXPECT_FALSE(run.pairComplete);
}

// A logbook converted to a file kept under the same kind of name (a Junior or ARIES-2
// logbook, or a cleaned copy) is not offered itself as the target.
TEST_F(Frame, TheTargetDialogDoesNotOfferTheSource) {
  writeLogbook("LOG1", {qso("K1ABC")});
  for (const int target : {JUNIOR, ARIES, LOGBOOK}) {
    choose(9, "LOG1");
    pick(target + 2);
    script->pause(10);
    script->then([&, target] {
      EXPECT_NE(shown().find("Folder:    " + (folder / "Logs/")), std::string::npos) << target << shown();
      EXPECT_EQ(shown().find("File name: LOG1.LOG"), std::string::npos) << target << shown();
    });
    script->key("Esc");
    script->pause(10);
    script->key("F2");
  }
  script->key("Esc");
  RUNMENU();
  EXPECT_TRUE(prompts.errors.empty());
}

TEST_F(Frame, StartUpReadsTheSettingsAndEscEnds) {
  writeIni("[GENERAL]\r\nCodePage=8\r\nImportPropMode=1\r\n");
  script->key("Esc");
  EXPECT_EQ(WINMAIN({}), 0);
  EXPECT_EQ(run.codePage, 850);  // a single character is no code page
  EXPECT_TRUE(run.importPropMode);
  EXPECT_TRUE(std::filesystem::is_directory(folder / "Import Export"));
}

// At the start a journal is carried out only where these programs write one of its kind:
// one in the exchange folder that would rename a file of the user's back renames nothing,
// stays, and is told; a logbook's rename left half made in the logbook folder and the
// award folder is taken back, and told.
TEST_F(Frame, AtTheStartOnlyTheJournalsOfTheLogbookFolderTakeARenameBack) {
  const std::filesystem::path exchange = folder / "Import Export";
  std::filesystem::create_directories(exchange);
  std::filesystem::create_directories(folder / "Logs");
  std::filesystem::create_directories(folder / "Awards");
  std::ofstream(exchange / "USER.ADI", std::ios::binary) << "the user's 23 bytes....";
  const std::string evil = "WIN-ZOL FILE SET 2\r\nUNDO\r\n1\r\n23 9 8\r\nEVIL2.ADIUSER.ADI\r\nEND\r\n";
  std::ofstream(exchange / "EVIL2.R_J", std::ios::binary) << evil;
  // MAIN was being renamed NEWB: its logbook has the new name, its notes the old.
  std::ofstream(folder / "Logs/NEWB.LOG", std::ios::binary) << "qsos";
  std::ofstream(folder / "Logs/MAIN.NOT", std::ios::binary) << "notes";
  std::ofstream(folder / "Awards/MAIN.DXC", std::ios::binary) << "dxcc";
  std::ofstream(folder / "Logs/MAIN.R_J", std::ios::binary)
      << "WIN-ZOL FILE SET 3\r\nUNDO\r\nFIRST\r\n1\r\n10\r\n../Awards/\r\n2\r\n4 8 8\r\nMAIN.LOGNEWB.LOG\r\n"
         "5 8 8\r\nMAIN.NOTNEWB.NOT\r\nEND\r\n";
  std::ofstream(folder / "Awards/MAIN.R_J", std::ios::binary)
      << "WIN-ZOL FILE SET 3\r\nUNDO\r\nPART\r\n1\r\n8\r\n../Logs/\r\n1\r\n4 8 8\r\nMAIN.DXCNEWB.DXC\r\nEND\r\n";

  std::string boxes;
  script->then([&] { boxes += shown(); });
  script->key("Enter");
  script->then([&] { boxes += shown(); });
  script->key("Enter");
  script->key("Esc");
  EXPECT_EQ(WINMAIN({}), 0);
  std::string words;  // the boxes' words, whatever their lines and frames
  for (const char c : boxes) {
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '/') words += c;
    else if (!words.empty() && words.back() != ' ') words += ' ';
  }
  EXPECT_NE(words.find("EVIL2.R_J of a change of files that a program left unfinished is not carried out"),
            std::string::npos) << boxes;
  EXPECT_NE(words.find("MAIN was being renamed NEWB when a program was stopped the rename is taken back"),
            std::string::npos) << boxes;
  EXPECT_EQ(folder.read("Import Export/USER.ADI"), "the user's 23 bytes....");
  EXPECT_FALSE(std::filesystem::exists(exchange / "EVIL2.ADI"));
  EXPECT_EQ(folder.read("Import Export/EVIL2.R_J"), evil);
  EXPECT_EQ(folder.read("Logs/MAIN.LOG"), "qsos");
  EXPECT_EQ(folder.read("Logs/MAIN.NOT"), "notes");
  EXPECT_EQ(folder.read("Awards/MAIN.DXC"), "dxcc");
  for (const char* gone : {"Logs/MAIN.R_J", "Awards/MAIN.R_J", "Logs/NEWB.LOG"})
    EXPECT_FALSE(std::filesystem::exists(folder / gone)) << gone;
}

// A FILE-ZOL that already runs on this program folder (in another terminal, out of sight)
// keeps it: the second one says so and ends without its menu.
TEST_F(Frame, ASecondFileZolOnTheFolderSaysSoAndEnds) {
  const std::string lock = programFolder() + ".File-ZOL_-_Win-ZOL_Logbook_Import_Export_Utility.lock";
  const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  bool told = false;
  script->then([&] { told = shown().find("FILE-ZOL is already running for the program folder") != std::string::npos; });
  script->key("Enter");
  EXPECT_EQ(WINMAIN({}), 0);
  ::close(fd);
  EXPECT_TRUE(told);
  EXPECT_EQ(shown().find("Step 1: Select which type of log"), std::string::npos) << shown();
}

}  // namespace
}  // namespace zol::converter
