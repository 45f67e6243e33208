// What keeps the QSOs and notes of a logbook whole when the files around it are not what
// the program expects: a second program on the logbook, an unreadable notes file, a bad
// journal, a file of another kind, a name that leads out of the Logs folder, a damaged
// prefix library.
#include <sys/stat.h>
#include <unistd.h>

#include "logbook/openlog_internal.h"
#include "logbook/prefixlib.h"
#include "logbook/tests/logfiles_fixture.h"
#include "platform/files/random_file.h"
#include "logtools/logtools.h"

#include <atomic>
#include <random>
#include <thread>

namespace zol::logbook::testing {
namespace {

QsoRecord withNote(QsoRecord q, const std::string& note) {
  q.set(qso::noteNumber, note);
  return q;
}

bool anyErrorHas(const std::vector<std::string>& errors, const std::string& text) {
  for (const auto& e : errors)
    if (e.find(text) != std::string::npos) return true;
  return false;
}

TEST_F(LogfilesTest, ALogbookInUseByAnotherProgramIsRefused) {
  writeLog("L", {makeQso("DL1ABC")});
  writeLog("OTHER", {makeQso("F5XYZ")});
  fs::RandomFile other;  // another program, from another program folder
  ASSERT_TRUE(other.open(logs + "L.LOG", QsoRecord::SIZE, false));
  ASSERT_TRUE(other.lockForUse());
  chooseInDialog(logs + "OTHER.LOG");
  open("L");
  ASSERT_FALSE(errors.empty());
  EXPECT_TRUE(anyErrorHas(errors, "in use by another Win-ZOL*")) << errors.front();
  EXPECT_EQ(chooserRuns, 1);
  EXPECT_EQ(book.LogName, "OTHER");

  // Once the other program has let go, the logbook opens, and holds its lock in turn.
  other.close();
  open("L");
  EXPECT_EQ(book.LogName, "L");
  ASSERT_TRUE(other.open(logs + "L.LOG", QsoRecord::SIZE, false));
  EXPECT_FALSE(other.lockForUse());
}

// Another program that keeps trying to take the logbook (open it and lock it, then let
// go) while this one sorts it and merges another into it, which replace the file: it never
// gets it, and this program keeps its logbook open and locked.
TEST_F(LogfilesTest, ASortedOrMergedLogbookIsNeverLeftUnlocked) {
  std::vector<QsoRecord> many;
  for (int i = 0; i < 3000; ++i) many.push_back(makeQso("K" + std::to_string(i), "2024" + std::string(i % 2 ? "0201" : "0101")));
  writeLog("MAIN", many);
  writeLog("OTHER", many);
  open("MAIN");
  std::atomic<bool> stop = false;
  std::atomic<int> taken = 0;
  // The other program takes a lock as this one does: a lock that holds only a file
  // already replaced is no hold on the logbook, and it tries again.
  std::thread other([&] {
    while (!stop) {
      fs::RandomFile file;
      if (file.open(logs + "MAIN.LOG", QsoRecord::SIZE, false) && file.lockForUse() && file.isFileAt(logs + "MAIN.LOG"))
        ++taken;
    }
  });
  for (int round = 0; round < 4; ++round) {
    book.LogSortField = 3;  // by date and time
    logtools::SORTLOG();
    answer(1);
    std::string path = logs + "OTHER";
    MERGELOG(path);
  }
  stop = true;
  other.join();
  EXPECT_EQ(taken, 0);
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_EQ(book.QsoCount, 3000 * 5);
  fs::RandomFile again;
  ASSERT_TRUE(again.open(logs + "MAIN.LOG", QsoRecord::SIZE, false));
  EXPECT_FALSE(again.lockForUse());
}

TEST_F(LogfilesTest, ASaveNeverWritesOverARecordItDidNotLoad) {
  writeLog("L", {makeQso("DL1ABC")});
  open("L");
  // Another program (the lock ignored) adds a QSO behind this one's back.
  const std::string theirs = makeQso("K1THEIRS").write();
  std::ofstream(logs + "L.LOG", std::ios::binary | std::ios::app) << theirs;
  screenQso() = makeQso("F5MINE");
  EXPECT_FALSE(SAVEQSO(screenQso(), 2));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("another program has written to it"), std::string::npos);
  const auto disk = readLog("L");
  ASSERT_EQ(disk.size(), 2u);
  EXPECT_EQ(disk[1].get(qso::callsign), "K1THEIRS");
  EXPECT_EQ(screenQso().get(qso::callsign), "F5MINE");  // still on the screen
  EXPECT_EQ(book.QsoCount, 1);
}

TEST_F(LogfilesTest, NotesThatCannotBeReadAreLeftAlone) {
  // A folder in the place of the notes file.
  writeLog("F", {withNote(makeQso("A1"), "1")});
  stdfs::create_directory(logs + "F.NOT");
  open("F");
  EXPECT_EQ(book.QsoCount, 1);  // the logbook opens
  EXPECT_FALSE(book.NotesAvailable);
  EXPECT_TRUE(anyErrorHas(errors, "The notes of this logbook are not available"));
  EXPECT_EQ(readLog("F")[0].get(qso::noteNumber), "1");
  EXPECT_TRUE(stdfs::is_directory(logs + "F.NOT"));

  // A notes file the user may not read (root reads every file).
  if (geteuid() == 0) return;
  errors.clear();
  const std::string notes = noteText("first") + noteText("") + noteText("third");
  writeLog("N", {withNote(makeQso("A1"), "3"), withNote(makeQso("A2"), "1")});
  writeFile(logs + "N.NOT", notes);
  chmod((logs + "N.NOT").c_str(), 0);
  open("N");
  chmod((logs + "N.NOT").c_str(), 0600);
  EXPECT_FALSE(book.NotesAvailable);
  EXPECT_TRUE(anyErrorHas(errors, "not available"));
  EXPECT_EQ(readFile(logs + "N.NOT"), notes);
  const auto disk = readLog("N");
  EXPECT_EQ(disk[0].get(qso::noteNumber), "3");
  EXPECT_EQ(disk[1].get(qso::noteNumber), "1");
}

TEST_F(LogfilesTest, APartialLastNoteIsKeptAndNewNotesGoAfterIt) {
  const std::string notes = noteText("one") + noteText("") + noteText("half of a note").substr(0, 100);
  writeLog("N", {withNote(makeQso("A1"), "1"), withNote(makeQso("A2"), "3")});
  writeFile(logs + "N.NOT", notes);
  open("N");
  EXPECT_TRUE(anyErrorHas(errors, "ends in a partial note"));
  EXPECT_EQ(readFile(logs + "N.NOT"), notes);  // not compacted
  EXPECT_EQ(readLog("N")[1].get(qso::noteNumber), "3");
  EXPECT_GE(book.NoteCount, 3);  // the next note takes no number a QSO holds
}

TEST_F(LogfilesTest, AMalformedJournalIsSetAsideAndChangesNothing) {
  const std::string notes = noteText("first") + noteText("second");
  const std::string journals[] = {
      "WIN-ZOL NOTE COMPACTION\r\n18446744073709551615 0\r\n",  // a count that wraps around
      "WIN-ZOL NOTE COMPACTION\r\n-1 -1\r\n",
      "WIN-ZOL NOTE COMPACTION\r\n1 999999999999\r\nx",
      "WIN-ZOL NOTE COMPACTION\r\n0 5\r\nabc",  // notes of a partial record
      "WIN-ZOL NOTE COMPACTION\r\n1 0\r\n" + std::string(56, '9'),  // an entry without its end
      std::string("\0\0\0", 3),
      "",
  };
  for (const std::string& journal : journals) {
    errors.clear();
    writeLog("N", {withNote(makeQso("A1"), "2"), withNote(makeQso("A2"), "1")});
    writeFile(logs + "N.NOT", notes);
    for (const auto& entry : stdfs::directory_iterator(logs))
      if (entry.path().filename().string().rfind("N.N_J", 0) == 0) stdfs::remove(entry.path());
    writeFile(logs + "N.N_J", journal);
    open("N");
    EXPECT_TRUE(anyErrorHas(errors, "cannot be read; it was set aside as")) << journal;
    EXPECT_FALSE(exists(logs + "N.N_J"));
    EXPECT_TRUE(exists(logs + "N.N_J.BAD"));
    EXPECT_EQ(readFile(logs + "N.N_J.BAD"), journal);
    EXPECT_EQ(book.QsoCount, 2);
  }
}

TEST_F(LogfilesTest, AFileOfAnotherKindIsNeverRepaired) {
  // Twenty records' worth of text: the size fits, the content does not.
  std::string text;
  while (text.size() < 20 * QsoRecord::SIZE) text += "This is a letter, not a logbook. It goes on and on.\n";
  text.resize(20 * QsoRecord::SIZE);
  writeFile(logs + "TEXT.LOG", text);
  chooseInDialog("");
  open("TEXT");
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors.front().find("This is not a valid Win-ZOL* logbook.\\nRecord 1 of"), std::string::npos) << errors.front();
  EXPECT_EQ(errors.front().find("can be copied"), std::string::npos) << errors.front();  // nothing to get back
  EXPECT_EQ(readFile(logs + "TEXT.LOG"), text);
  EXPECT_FALSE(exists(logs + "TEXT.BAK"));
  EXPECT_FALSE(FILEISOPEN(LOGBOOK_FILE));
  EXPECT_EQ(book.RecentLogs[1], "");

  // A logbook whose tenth record is not a QSO: refused as a whole, nothing repaired.
  std::vector<QsoRecord> qsos(12, makeQso("DL1ABC"));
  qsos[0].set(qso::lotwSent, "");  // would be repaired
  std::string bytes;
  for (const auto& q : qsos) bytes += q.write();
  bytes.replace(9 * QsoRecord::SIZE, QsoRecord::SIZE, text.substr(0, QsoRecord::SIZE));
  writeFile(logs + "MIXED.LOG", bytes);
  chooseInDialog("");
  open("MIXED");
  EXPECT_TRUE(anyErrorHas(errors, "Record 10 of"));
  // The box itself says how to get the other QSOs back.
  EXPECT_TRUE(anyErrorHas(errors, "Its other 11 QSOs can be copied into a new logbook:\\nopen or create another logbook, "
                                  "then File, Import/Export log (FILE-ZOL):\\nconvert from Win-ZOL* / Log-ZOL (MIXED.LOG)"))
      << ::testing::PrintToString(errors);
  EXPECT_EQ(readFile(logs + "MIXED.LOG"), bytes);
}

// Random bytes that happen to end in CR LF are no QSO: the logbook they stand in is
// refused with the way back, not loaded and "repaired".
TEST_F(LogfilesTest, RandomBytesEndingInALineEndAreNoQso) {
  std::mt19937 random(76);
  std::string noise(QsoRecord::SIZE - 2, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  noise += "\r\n";
  std::string bytes;
  for (int i = 0; i < 5; ++i) bytes += makeQso("DL" + std::to_string(i) + "ABC").write();
  bytes.replace(2 * QsoRecord::SIZE, QsoRecord::SIZE, noise);
  writeFile(logs + "NOISE.LOG", bytes);
  chooseInDialog("");
  open("NOISE");
  EXPECT_TRUE(anyErrorHas(errors, "Record 3 of")) << ::testing::PrintToString(errors);
  EXPECT_TRUE(anyErrorHas(errors, "Its other 4 QSOs can be copied into a new logbook")) << ::testing::PrintToString(errors);
  EXPECT_EQ(readFile(logs + "NOISE.LOG"), bytes);
  EXPECT_FALSE(exists(logs + "NOISE.BAK"));

  // What a QSO may hold still reads as one: a date typed wrong, a record end to repair,
  // zero bytes for blanks, a blank callsign; a single control character in the date, the
  // time or the callsign does not.
  using namespace std::string_literals;
  struct Case {
    qso::Field field;
    std::string text;
    bool withEnd;
    bool reads;
  };
  const Case cases[] = {{qso::qsoDate, "2AB50101", true, true},     {qso::qsoDate, "20240115", false, true},
                        {qso::qsoDate, "2AB50101", false, false},   {qso::callsign, "", true, true},
                        {qso::callsign, "K1ABC\0\0"s, true, true}, {qso::timeOn, "12:34-", true, true},
                        {qso::qsoDate, "2024\x01" "115", true, false}, {qso::timeOn, "1200\x7f", true, false},
                        {qso::callsign, "K1\x9a" "BC", true, false}, {qso::callsign, "K1\x1b" "BC", true, false}};
  for (const Case& c : cases) {
    std::string image = makeQso("W1AW").write();
    image.replace(qso::LAYOUT[c.field].offset, qso::LAYOUT[c.field].width, PADRIGHT(c.text, qso::LAYOUT[c.field].width));
    if (!c.withEnd) image.replace(QsoRecord::SIZE - 2, 2, "  ");
    EXPECT_EQ(readsAsQso(image), c.reads) << ::testing::PrintToString(c.text);
  }
}

TEST_F(LogfilesTest, RepairsKeepACopyOfTheLogbookAsItWas) {
  QsoRecord old = makeQso("DL1ABC");
  old.set(qso::qslSent, "L");
  old.set(qso::lotwSent, "");
  writeLog("R", {makeQso("F5XYZ"), old});
  const std::string before = readFile(logs + "R.LOG");
  open("R");
  EXPECT_EQ(readFile(logs + "R.BAK"), before);
  EXPECT_EQ(readLog("R")[1].get(qso::lotwSent), "Y");

  // Nothing to repair: no copy is made.
  stdfs::remove(logs + "R.BAK");
  open("R");
  EXPECT_FALSE(exists(logs + "R.BAK"));
}

TEST_F(LogfilesTest, NamesThatLeadOutOfTheirFolderAreRefused) {
  struct Case { const char* name; bool valid; };
  const Case cases[] = {{"K1ABC", true},         {"K1ABC.2023", true},   {"Logs/K1ABC", true},
                        {"../../x", false},     {"..", false},          {".", false},
                        {"a/../b", false},      {"a\\..\\b", false},    {" .. /x", false},
                        {"", false},            {"   ", false},         {"x\ny", false}};
  for (const auto& c : cases) EXPECT_EQ(validLogbookName(c.name), c.valid) << c.name;

  chooseInDialog("");
  book.LogFolder = logs;
  book.LogName = "../../x";
  SETLOGBOOK(-1);
  EXPECT_TRUE(anyErrorHas(errors, "not a valid logbook name"));
  EXPECT_FALSE(exists(home + "../x.LOG"));
  EXPECT_FALSE(exists(logs + "../../x.LOG"));
  EXPECT_FALSE(FILEISOPEN(LOGBOOK_FILE));
}

TEST_F(LogfilesTest, MergeIntoALogbookShorterThanLoadedIsRefused) {
  writeLog("MAIN", {makeQso("DL1ABC"), makeQso("F5XYZ")});
  writeLog("OTHER", {makeQso("K1ABC")});
  open("MAIN");
  // The file lost its last QSO behind the program's back.
  const std::string shorter = readFile(logs + "MAIN.LOG").substr(0, QsoRecord::SIZE);
  writeFile(logs + "MAIN.LOG", shorter);
  std::string path = logs + "OTHER.LOG";
  answer(1);  // proceed
  MERGELOG(path);
  EXPECT_TRUE(anyErrorHas(errors, "nothing was merged")) << (errors.empty() ? "" : errors[0]);
  EXPECT_EQ(readFile(logs + "MAIN.LOG"), shorter);
}

TEST_F(LogfilesTest, F1OnANoteBeyondTheFileSaysWhy) {
  writeLog("N", {withNote(makeQso("A1"), "1"), withNote(makeQso("A2"), "7"), withNote(makeQso("A3"), "9999")});
  writeFile(logs + "N.NOT", noteText("first"));
  open("N");
  errors.clear();
  // A number a little past the end: the note is written where the QSO points.
  READQSO(2);
  screenQso() = book.QsoBuffer[fileSlot];
  script->keys("seven").key("F1");
  EDITNOTEPAD(29, 0);
  EXPECT_TRUE(errors.empty());
  ASSERT_EQ(readNotes(logs + "N.NOT").size(), 7u);
  EXPECT_EQ(readNotes(logs + "N.NOT")[6].substr(0, 5), "seven");
  // One too far to be written: nothing is saved, and the operator is told why.
  READQSO(3);
  screenQso() = book.QsoBuffer[fileSlot];
  script->keys("far").key("F1");
  EDITNOTEPAD(29, 0);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("The note number 9999 of this QSO lies too far beyond"), std::string::npos);
  EXPECT_EQ(readNotes(logs + "N.NOT").size(), 7u);
}

TEST_F(LogfilesTest, NoteNumbersOutOfRangeAreNoNotes) {
  for (const char* number : {"9E9999", "-9E999", "1E10", "nan", "99999999999"}) {
    QsoRecord q = withNote(makeQso("A1"), number);
    EXPECT_GE(q.noteRecordNumber(), 0) << number;
  }
  writeLog("N", {withNote(makeQso("A1"), "9E9999"), withNote(makeQso("A2"), "1")});
  writeFile(logs + "N.NOT", noteText("first"));
  open("N");
  EXPECT_EQ(book.QsoCount, 2);
  EXPECT_EQ(readNotes(logs + "N.NOT")[0], "first");
}

TEST(PrefixLibDamage, EachDamageIsNamed) {
  auto record = [](const std::string& key) {
    PrefixLibRecord r;
    r.set(prefixlib::callPrefix, key);
    return r.write();
  };
  const std::string good = record("DL") + record("F") + record("K");
  struct Case { std::string lib; std::string problem; };
  const Case cases[] = {
      {good, ""},
      {"", "it is empty"},
      {good.substr(0, good.size() - 7), "partial record"},
      {record("K") + record("DL"), "out of order at record 2"},
      {std::string(PrefixLibRecord::SIZE * 2, 'q'), "record 1 is not a library record"},
  };
  for (const auto& c : cases) {
    const std::string problem = prefixLibProblem(c.lib);
    if (c.problem.empty()) EXPECT_EQ(problem, "");
    else EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
  }
}

}  // namespace
}  // namespace zol::logbook::testing
