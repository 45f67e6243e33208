// Merging, renaming and trimming logbooks on real files.
#include "common/ini.h"
#include "logbook/tests/logfiles_fixture.h"
#include "logbook/workedbefore.h"
#include "logtools/state.h"
#include "shell/state.h"
#include "testsupport/kill_at_rename.h"

namespace zol::logbook::testing {
namespace {

QsoRecord withNote(QsoRecord q, int note) {
  q.set(qso::noteNumber, std::to_string(note));
  return q;
}

TEST_F(LogfilesTest, MergeAppendsQsosWithTheirNotes) {
  writeLog("MAIN", {withNote(makeQso("DL1ABC"), 1), makeQso("F5XYZ")});
  writeFile(logs + "MAIN.NOT", noteText("main note"));
  QsoRecord gone = withNote(makeQso("GONE"), 3);
  gone.setDeleted(true);
  writeLog("OTHER", {withNote(makeQso("K1AAA"), 2), withNote(makeQso("K2BBB"), 1), gone, makeQso("K3CCC")});
  writeFile(logs + "OTHER.NOT", noteText("other one") + noteText("other two") + noteText(""));
  open("MAIN");
  ASSERT_EQ(book.NoteCount, 1);

  answer(1);
  std::string path = logs + "OTHER.ADI";
  MERGELOG(path);
  EXPECT_EQ(path, logs + "OTHER.LOG");
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_NE(questions[0].find("MERGE logbook QSOs from \\n " + logs + "OTHER.LOG"), std::string::npos);
  EXPECT_EQ(shell::loop.cancelFlag, 0);
  ASSERT_EQ(book.QsoCount, 6);
  const auto disk = readLog("MAIN");
  ASSERT_EQ(disk.size(), 6u);
  const auto notes = readNotes(logs + "MAIN.NOT");
  auto noteOf = [&](int i) {
    const int k = disk[i].noteRecordNumber();
    return k > 0 && k <= static_cast<int>(notes.size()) ? notes[k - 1] : std::string("-");
  };
  EXPECT_EQ(noteOf(0), "main note");
  EXPECT_EQ(noteOf(2), "other two");
  EXPECT_EQ(noteOf(3), "other one");
  EXPECT_EQ(disk[4].get(qso::noteNumber), "0");  // its note was blank
  EXPECT_TRUE(disk[4].isDeleted());              // copied as deleted
  EXPECT_EQ(FINDINCALLINDEX(PADRIGHT("K3CCC", 12)), 6);
  EXPECT_EQ(readLog("OTHER").size(), 4u);  // the other logbook is left alone
}

TEST_F(LogfilesTest, MergeRefusals) {
  writeLog("MAIN", {makeQso("DL1ABC")});
  writeFile(logs + "ODD.LOG", std::string(300, 'x'));
  writeLog("OK", {makeQso("K1AAA")});
  // The size of two records, the content of none: letters, and bytes that end in CR LF.
  writeFile(logs + "TEXT.LOG", std::string(2 * QsoRecord::SIZE, 'x'));
  std::string noise;
  for (std::size_t i = 0; i + 2 < 2 * QsoRecord::SIZE; ++i) noise += static_cast<char>((i * 7919 + 13) % 251);
  writeFile(logs + "NOISE.LOG", noise + "\r\n");
  writeFile(logs + "NOISE.NOT", noteText("a note"));
  open("MAIN");
  const std::string before = readFile(logs + "MAIN.LOG");
  const std::string notesBefore = readFile(logs + "MAIN.NOT");
  struct Case { std::string path; int answer; const char* error; };
  const Case cases[] = {{logs + "ODD", 1, "Error reading "},
                        {logs + "TEXT", 1, "Error reading "},
                        {logs + "NOISE", 1, "Error reading "},
                        {logs + "MISSING", 1, "Error reading "},
                        {logs + "MAIN", 1, "Cannot merge a log with itself!"},
                        {logs + "OK", 0, nullptr},
                        {logs + "OK", -1, nullptr}};
  for (const auto& c : cases) {
    errors.clear();
    shell::loop.cancelFlag = 0;
    prompts.answers.clear();
    answer(c.answer);
    std::string path = c.path;
    MERGELOG(path);
    EXPECT_NE(shell::loop.cancelFlag, 0) << c.path;
    if (c.error) {
      ASSERT_EQ(errors.size(), 1u) << c.path;
      EXPECT_EQ(errors[0].rfind(c.error, 0), 0u) << errors[0];
    }
    EXPECT_EQ(readFile(logs + "MAIN.LOG"), before);
    EXPECT_EQ(readFile(logs + "MAIN.NOT"), notesBefore);
    EXPECT_EQ(book.QsoCount, 1);
  }
  EXPECT_FALSE(exists(logs + "MISSING.LOG"));  // a refused merge creates nothing
}

// With notes per callsign the shared notes file is in use; merged notes must not land
// on its records.
TEST_F(LogfilesTest, MergeInPerCallsignModeKeepsSharedNotes) {
  shell::settings.NotepadPerCallsign = -1;
  writeLog("MAIN", {makeQso("DL1ABC")});
  writeFile(logs + "CALLNOTE.DAT", PADRIGHT("DL1ABC", 12) + PADRIGHT("F5XYZ", 12));
  writeFile(logs + "CALLNOTE.NOT", noteText("shared one") + noteText("shared two"));
  writeLog("OTHER", {withNote(makeQso("K1AAA"), 1), withNote(makeQso("K2BBB"), 2)});
  writeFile(logs + "OTHER.NOT", noteText("later one") + noteText("later two"));
  open("MAIN");
  answer(1);
  std::string path = logs + "OTHER";
  MERGELOG(path);
  ASSERT_EQ(book.QsoCount, 3);
  EXPECT_EQ(readNotes(logs + "CALLNOTE.NOT"), (std::vector<std::string>{"shared one", "shared two"}));
  const auto disk = readLog("MAIN");
  const auto own = readNotes(logs + "MAIN.NOT");
  ASSERT_EQ(own.size(), 2u);
  EXPECT_EQ(own[disk[1].noteRecordNumber() - 1], "later one");
  EXPECT_EQ(own[disk[2].noteRecordNumber() - 1], "later two");
}

TEST_F(LogfilesTest, RenameTakesCompanionAndAwardFiles) {
  writeLog("OLD", {makeQso("DL1ABC")});
  writeFile(logs + "OLD.NOT", noteText("n"));
  writeFile(logs + "OLD.TRK", "RIG\r\n");
  writeFile(logs + "OLD.BAK", "bak");
  writeFile(home + "Awards/OLD.DXC", "dxcc");
  writeFile(home + "Awards/OLD.W_S", "was copy");
  writeFile(home + "Awards/OLD.DX_", "dxcc copy");
  writeFile(logs + "CALLNOTE.DAT", "DL1ABC      ");
  writeLog("OTHER", {makeQso("K1AAA")});
  open("OTHER");
  open("OLD");
  ASSERT_EQ(logbook::book.RecentLogs[2], logs + "OTHER");

  type("NEWNAME.LOG");
  RENAMELOG();
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(book.LogName, "NEWNAME");
  for (const char* ext : {".LOG", ".NOT", ".TRK", ".BAK"}) {
    EXPECT_TRUE(exists(logs + "NEWNAME" + ext)) << ext;
    EXPECT_FALSE(exists(logs + std::string("OLD") + ext)) << ext;
  }
  EXPECT_TRUE(exists(home + "Awards/NEWNAME.DXC"));  // (the DXCC award keeps it up to date)
  EXPECT_EQ(readFile(home + "Awards/NEWNAME.W_S"), "was copy");
  EXPECT_TRUE(exists(home + "Awards/NEWNAME.DX_"));  // (the open of the new name rebuilds the DXCC file from it)
  EXPECT_FALSE(exists(home + "Awards/OLD.DX_"));
  EXPECT_FALSE(exists(home + "Awards/OLD.DXC"));
  EXPECT_TRUE(exists(logs + "CALLNOTE.DAT"));
  EXPECT_EQ(book.TrackLabel, "RIG");
  EXPECT_EQ(book.QsoCount, 1);
  EXPECT_EQ(logbook::book.RecentLogs[1], logs + "NEWNAME");
  EXPECT_EQ(logbook::book.RecentLogs[2], logs + "OTHER");
  EXPECT_EQ(logbook::book.RecentLogs[3], "");
  EXPECT_EQ(awards::files.AwardFileNames[awards::WPX_FILE], home + "Awards/NEWNAME.WPX");
}

// A rename killed half way, with the logbook under the new name and its notes under the
// old: the next opening of the logbook by the name everything still gives it finds every
// file under that name again, its QSO with its note.
TEST_F(LogfilesTest, ARenameKilledHalfWayIsTakenBackAtTheNextOpening) {
  writeLog("OLD", {withNote(makeQso("DL1ABC"), 1)});
  writeFile(logs + "OLD.NOT", noteText("the note of DL1ABC"));
  writeFile(home + "Awards/OLD.WAS", "was");
  open("OLD");
  ASSERT_TRUE(zol::testing::killedAfterRenameOnto("/NEW.LOG", [&] {
    type("NEW");
    RENAMELOG();
  }));
  CLOSEALLFILES();

  open("OLD");
  EXPECT_EQ(book.LogName, "OLD");
  ASSERT_EQ(book.QsoCount, 1);
  EXPECT_EQ(readLog("OLD")[0].get(qso::callsign), "DL1ABC");
  EXPECT_EQ(readNotes(logs + "OLD.NOT"), std::vector<std::string>{"the note of DL1ABC"});
  EXPECT_EQ(readFile(home + "Awards/OLD.WAS"), "was");
  for (const char* gone : {"Logs/NEW.LOG", "Logs/NEW.NOT", "Awards/NEW.WAS", "Logs/OLD.R_J"})
    EXPECT_FALSE(exists(home + gone)) << gone;
}

// A logbook kept outside the Logs folder, deleted by a program killed once its files had
// all left their places: no start looks in its folder, so its opening (or making) finishes
// them into the trash, or, where the trash takes nothing, puts them back, and says so;
// nothing set aside stays hidden beside a new empty logbook.
TEST_F(LogfilesTest, ALogbookKeptElsewhereLeftSetAsideIsFinishedAtItsOpening) {
  const std::string elsewhere = home + "Elsewhere/";
  const std::string trash = home + "xdg/Trash";
  struct Case {
    std::string what, removed;  // killed after the removal of the journal ending so
    bool trashTakesThem;
    std::string said;
  };
  const Case cases[] = {
      {"its own journal gone, into the trash", "/Elsewhere/EXT.R_J", true, "and are now in it: EXT.LOG, EXT.NOT"},
      {"both journals gone, into the trash", "/Awards/EXT.R_J", true, "and are now in it: EXT.LOG, EXT.NOT"},
      {"both journals gone, back in place", "/Awards/EXT.R_J", false, "so they are back in their places: EXT.LOG, EXT.NOT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    stdfs::remove_all(trash);
    stdfs::remove_all(elsewhere);
    const QsoRecord qso = withNote(makeQso("DL1ABC"), 1);
    writeFile(elsewhere + "EXT.LOG", qso.write());
    writeFile(elsewhere + "EXT.NOT", noteText("the note of DL1ABC"));
    writeFile(home + "Awards/EXT.WAS", "was");
    ASSERT_TRUE(zol::testing::killedAfterRemovalOf(c.removed, [&] {
      static_cast<void>(fs::moveToTrashTogether(logbookFiles(elsewhere, "EXT"), elsewhere + "EXT.R_J",
                                                logbookPlaces(elsewhere)));
    }));
    ASSERT_FALSE(exists(elsewhere + "EXT.LOG"));
    if (!c.trashTakesThem) writeFile(trash, "not a folder");

    messages.clear();
    book.LogFolder.clear();
    book.LogName = elsewhere + "EXT";
    SETLOGBOOK(-1);
    std::string told;
    for (const std::string& m : messages) told += m + "\n";
    EXPECT_NE(told.find("These files of " + elsewhere + " were on their way to the trash"), std::string::npos) << told;
    EXPECT_NE(told.find(c.said), std::string::npos) << told;
    EXPECT_EQ(book.LogName, "EXT");
    EXPECT_EQ(book.QsoCount, c.trashTakesThem ? 0 : 1);
    if (c.trashTakesThem) {
      EXPECT_EQ(readFile(trash + "/files/EXT.LOG"), qso.write());
      EXPECT_EQ(readNotes(trash + "/files/EXT.NOT"), std::vector<std::string>{"the note of DL1ABC"});
      EXPECT_EQ(readFile(trash + "/files/EXT.WAS"), "was");
    } else {
      EXPECT_EQ(QsoRecord::read(readFile(elsewhere + "EXT.LOG")).get(qso::callsign), "DL1ABC");
      EXPECT_EQ(readFile(home + "Awards/EXT.WAS"), "was");
    }
    CLOSEALLFILES();
    for (const std::string& folder : {elsewhere, home + "Awards/"})
      for (const auto& e : stdfs::directory_iterator(folder))
        EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
  }
}

// A merge that finds the logbook it was given half deleted finishes that too, and says so.
TEST_F(LogfilesTest, AMergeOfALogbookLeftSetAsideTellsWhereItsFilesWent) {
  const std::string elsewhere = home + "Elsewhere/";
  writeLog("MAIN", {makeQso("K1AAA")});
  open("MAIN");
  writeFile(elsewhere + "EXT.LOG", makeQso("DL1ABC").write());
  ASSERT_TRUE(zol::testing::killedAfterRemovalOf("/Awards/EXT.R_J", [&] {
    static_cast<void>(fs::moveToTrashTogether(logbookFiles(elsewhere, "EXT"), elsewhere + "EXT.R_J",
                                              logbookPlaces(elsewhere)));
  }));
  messages.clear();
  std::string path = elsewhere + "EXT";
  MERGELOG(path);
  std::string told;
  for (const std::string& m : messages) told += m + "\n";
  EXPECT_NE(told.find("These files of " + elsewhere + " were on their way to the trash"), std::string::npos) << told;
  EXPECT_EQ(book.QsoCount, 1);
}

TEST_F(LogfilesTest, RenameNeverOverwrites) {
  writeLog("OLD", {makeQso("DL1ABC")});
  writeFile(home + "Awards/OLD.WAS", "old was");
  struct Case { const char* existing; const char* typed; const char* error; };
  const Case cases[] = {
      {"Logs/TAKEN.LOG", "TAKEN", "Sorry, that logbook name already exists"},
      {"Logs/taken.log", "TAKEN", "Sorry, that logbook name already exists"},
      {"Logs/TAKEN.NOT", "TAKEN", "Sorry, that logbook name already exists\\n"},
      {"Logs/TAKEN.TRK", "TAKEN", "Sorry, that logbook name already exists\\n"},
      {"Awards/TAKEN.WAS", "TAKEN", "Sorry, that logbook name already exists\\n"},
      {"Awards/TAKEN.I_T", "TAKEN", "Sorry, that logbook name already exists\\n"},
      {nullptr, "../escape", "Sorry, that is not a valid logbook name"},
  };
  for (const auto& c : cases) {
    stdfs::remove_all(home + "Logs/TAKEN.NOT");
    for (const char* f : {"Logs/TAKEN.LOG", "Logs/taken.log", "Logs/TAKEN.NOT", "Logs/TAKEN.TRK",
                          "Awards/TAKEN.WAS", "Awards/TAKEN.I_T"})
      stdfs::remove(home + f);
    if (c.existing) writeFile(home + c.existing, "keep me");
    open("OLD");
    errors.clear();
    prompts.inputs.clear();
    type(c.typed);
    RENAMELOG();
    ASSERT_EQ(errors.size(), 1u) << c.typed;
    EXPECT_EQ(errors[0].rfind(c.error, 0), 0u) << errors[0];
    if (c.existing) {
      EXPECT_EQ(readFile(home + c.existing), "keep me");
    }
    EXPECT_EQ(book.LogName, "OLD");
    EXPECT_TRUE(exists(logs + "OLD.LOG"));
    EXPECT_EQ(readFile(home + "Awards/OLD.WAS"), "old was");
  }
}

// A "/" in the new name that leads into no folder is a callsign's (a portable call): the
// logbook and its files take "_" in its place, as the logbook dialog stores such a name.
// One that leads into a folder would move the logbook, which a rename does not.
TEST_F(LogfilesTest, RenameStoresTheStrokeOfACallsignAsAnUnderscore) {
  stdfs::create_directories(logs + "sub");
  struct Case {
    const char* typed;
    const char* stored;  // nullptr: refused
  };
  const Case cases[] = {
      {"K1XX/M", "K1XX_M"},     {"DL/W1AW/P", "DL_W1AW_P"}, {"w1aw/qrp.log", "w1aw_qrp"},
      {" VP2/K1XX ", "VP2_K1XX"}, {"sub/K1XX", nullptr},      {"../K1XX", nullptr},
      {"/K1XX", nullptr},
  };
  std::string current = "OLD";
  writeLog(current, {makeQso("DL1ABC")});
  writeFile(home + "Awards/OLD.WAS", "was");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    open(current);
    errors.clear();
    prompts.inputs.clear();
    type(c.typed);
    RENAMELOG();
    if (!c.stored) {
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_EQ(errors[0].rfind("Sorry, that is not a valid logbook name", 0), 0u) << errors[0];
      EXPECT_EQ(book.LogName, current);
      EXPECT_TRUE(exists(logs + current + ".LOG"));
      continue;
    }
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
    EXPECT_EQ(book.LogName, c.stored);
    EXPECT_EQ(book.LogFolder, logs);
    EXPECT_EQ(book.QsoCount, 1);
    EXPECT_TRUE(exists(logs + c.stored + ".LOG"));
    EXPECT_EQ(readFile(home + "Awards/" + c.stored + ".WAS"), "was");
    EXPECT_FALSE(exists(logs + current + ".LOG"));
    current = c.stored;
  }
  for (const char* folder : {"K1XX", "DL", "w1aw", "VP2"}) EXPECT_FALSE(exists(logs + folder)) << folder;
  EXPECT_FALSE(exists(logs + "sub/K1XX.LOG"));
}

TEST_F(LogfilesTest, RenameCancelled) {
  writeLog("OLD", {makeQso("DL1ABC")});
  open("OLD");
  for (const char* typed : {static_cast<const char*>(nullptr), "   "}) {
    messages.clear();
    prompts.inputs.clear();
    if (typed) type(typed);
    RENAMELOG();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "(No action taken)");
    EXPECT_TRUE(exists(logs + "OLD.LOG"));
  }
}

TEST_F(LogfilesTest, DeleteRangeMarksAndSorts) {
  std::vector<QsoRecord> qsos;
  for (int i = 1; i <= 50; ++i)
    qsos.push_back(makeQso("K" + std::to_string(i), "20240101", PADLEFT(std::to_string(100000 - i), 6)));
  writeLog("D", qsos);
  open("D");
  range(10, 12);
  answer(1);
  DELETEQSORANGE();
  // The sort that follows asks its own two: seconds for the dupe check, and the report
  // of the QSOs it moved to the dupe log.
  ASSERT_EQ(questions.size(), 3u);
  EXPECT_EQ(questions[0], "DELETE QSOs 10 to 12 from your log");
  EXPECT_NE(questions[1].find("Force HH:MM:SS"), std::string::npos);
  EXPECT_NE(questions[2].find("Display the complete report"), std::string::npos);
  EXPECT_EQ(readFile(logs + "DUPES.LOG").size(), 3u * QsoRecord::SIZE);  // the deleted QSOs kept
  EXPECT_EQ(book.QsoCount, 47);
  EXPECT_EQ(book.LogSortField, 3);
  EXPECT_EQ(logtools::tools.SortDescription, "DATE/TIME after DELETIONS");
  const auto disk = readLog("D");
  ASSERT_EQ(disk.size(), 47u);
  EXPECT_EQ(disk[0].get(qso::callsign), "K50");  // sorted by date and time
  for (const auto& q : disk) {
    EXPECT_FALSE(q.isDeleted());
    EXPECT_NE(q.get(qso::callsign), "K11");
  }
  EXPECT_EQ(readLog("D").size(), 47u);
  EXPECT_EQ(readFile(logs + "D.BAK").size(), 50u * QsoRecord::SIZE);

  range(0, 99999);
  answer(1);
  questions.clear();
  DELETEQSORANGE();
  EXPECT_EQ(questions[0], "DELETE QSOs 1 to 47 from your log");
  EXPECT_EQ(book.QsoCount, 0);
}

TEST_F(LogfilesTest, QsosMarkedByADeleteRangeWhoseSortIsCancelledAreNoLongerWorkedBefore) {
  writeLog("D", {makeQso("A1"), makeQso("A2"), makeQso("A3")});
  open("D");
  range(2, 2);
  answer(1);   // DELETE QSOs 2 to 2
  answer(-1);  // the sort's first question cancelled: nothing is sorted away
  DELETEQSORANGE();
  ASSERT_TRUE(readLog("D")[1].isDeleted());
  EXPECT_EQ(book.QsoCount, 3);
  EXPECT_EQ(PRIORQSOBEFORE("A2", DupeRule(), book.QsoCount + 1), 0);
  EXPECT_EQ(PRIORQSOBEFORE("A3", DupeRule(), book.QsoCount + 1), 3);
}

TEST_F(LogfilesTest, DeleteRangeDeclined) {
  writeLog("D", {makeQso("A1"), makeQso("A2")});
  open("D");
  const std::string before = readFile(logs + "D.LOG");
  DELETEQSORANGE();  // range box cancelled
  EXPECT_NE(shell::loop.cancelFlag, 0);
  shell::loop.cancelFlag = 0;
  range(1, 2);
  answer(0);
  DELETEQSORANGE();
  EXPECT_EQ(readFile(logs + "D.LOG"), before);
  EXPECT_EQ(book.QsoCount, 2);
  EXPECT_FALSE(exists(logs + "D.BAK"));
}

}  // namespace
}  // namespace zol::logbook::testing
