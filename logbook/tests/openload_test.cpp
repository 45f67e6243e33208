// Opening, refusing, loading, reading and saving logbooks on real files.
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <random>
#include <vector>

#include "common/console_kit.h"
#include "common/ini.h"
#include "contest/state.h"
#include "logbook/tests/logfiles_fixture.h"
#include "logbook/workedbefore.h"
#include "shell/state.h"

namespace zol::logbook::testing {
namespace {

TEST_F(LogfilesTest, TypedNewNameCreatesEmptyLogbook) {
  open("NEWLOG");
  EXPECT_TRUE(exists(logs + "NEWLOG.LOG"));
  EXPECT_TRUE(exists(logs + "NEWLOG.NOT"));
  EXPECT_EQ(book.QsoCount, 0);
  EXPECT_EQ(book.LogName, "NEWLOG");
  EXPECT_EQ(book.LogFolder, logs);
  EXPECT_TRUE(errors.empty());
  EXPECT_TRUE(FILEISOPEN(LOGBOOK_FILE));
  EXPECT_TRUE(FILEISOPEN(NOTES_FILE));
  EXPECT_EQ(GETINI(shell::settings.SettingsPath, "General", "Last Logbook", ""), logs + "NEWLOG");
  EXPECT_EQ(logbook::book.RecentLogs[1], logs + "NEWLOG");
  EXPECT_EQ(awards::files.AwardFileNames[awards::WAS_FILE], home + "Awards/NEWLOG.WAS");
  EXPECT_EQ(awards::files.DxccFileName, home + "Awards/NEWLOG.DXC");
}

TEST_F(LogfilesTest, NameWithFolderAndExtension) {
  stdfs::create_directories(home + "other");
  writeLog("X", {});
  book.LogFolder = logs;
  book.LogName = "  " + home + "other/CONTEST.LOG ";
  SETLOGBOOK(-1);
  EXPECT_EQ(book.LogFolder, home + "other/");
  EXPECT_EQ(book.LogName, "CONTEST");
  EXPECT_TRUE(exists(home + "other/CONTEST.LOG"));
}

TEST_F(LogfilesTest, WrongSizeIsRefusedAndNeverChanged) {
  const std::string garbage(1000, 'x');  // neither 292 nor 166 records
  writeFile(logs + "BAD.LOG", garbage);
  writeLog("GOOD", {makeQso("DL1ABC"), makeQso("F5XYZ")});
  chooseInDialog(logs + "GOOD.LOG");
  open("BAD");
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors.back(), "This is not a valid Win-ZOL* logbook.");
  EXPECT_EQ(chooserRuns, 1);
  EXPECT_EQ(book.LogName, "GOOD");
  EXPECT_EQ(book.QsoCount, 2);
  EXPECT_EQ(readFile(logs + "BAD.LOG"), garbage);
  EXPECT_FALSE(exists(logs + "BAD.NOT"));
}

// A file that is refused gets the one box that says why, whatever its size and its
// first bytes, and nothing is written beside it.
TEST_F(LogfilesTest, ARefusedFileGetsOneBoxAndNothingBesideIt) {
  std::mt19937 random(5);
  const auto noise = [&](std::size_t size) {
    std::string bytes(size - 2, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes + "\r\n";
  };
  QsoRecord badDate = makeQso("DL1ABC", "2AB50101");
  struct Case {
    const char* what;
    std::string bytes;
    const char* box;
  };
  const Case cases[] = {
      {"letters, no record length", std::string(1000, 'x'), "This is not a valid Win-ZOL* logbook."},
      {"noise of no record length", noise(1000), "This is not a valid Win-ZOL* logbook."},
      {"noise of one record", noise(QsoRecord::SIZE), "Record 1 of"},
      {"noise of three records", noise(3 * QsoRecord::SIZE), "Record 1 of"},
      {"a QSO with a wrong date, then noise", badDate.write() + noise(QsoRecord::SIZE), "Record 2 of"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    stdfs::remove_all(logs);
    writeFile(logs + "X.LOG", c.bytes);
    errors.clear();
    chooseInDialog("");
    open("X");
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_NE(errors[0].find(c.box), std::string::npos) << errors[0];
    EXPECT_EQ(readFile(logs + "X.LOG"), c.bytes);
    std::vector<std::string> files;
    for (const auto& entry : stdfs::directory_iterator(logs)) files.push_back(entry.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"X.LOG"});
    EXPECT_FALSE(FILEISOPEN(LOGBOOK_FILE));
    EXPECT_FALSE(FILEISOPEN(NOTES_FILE));
  }
  // The same wrong date in a logbook that opens is told, after the load, once.
  stdfs::remove_all(logs);
  writeLog("X", {badDate});
  errors.clear();
  open("X");
  ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
  EXPECT_NE(errors[0].find("problem with QSO #1"), std::string::npos);
  EXPECT_TRUE(exists(logs + "X.NOT"));
}

TEST_F(LogfilesTest, RefusedThenChooserCancelledLeavesNothingOpen) {
  writeFile(logs + "BAD.LOG", std::string(100, 'x'));
  chooseInDialog("");
  open("BAD");
  EXPECT_EQ(chooserRuns, 1);
  EXPECT_NE(shell::loop.cancelFlag, 0);
  EXPECT_EQ(book.QsoCount, 0);
  EXPECT_FALSE(FILEISOPEN(LOGBOOK_FILE));
  EXPECT_EQ(logbook::book.RecentLogs[1], "");  // never entered the recent list
  EXPECT_EQ(readFile(logs + "BAD.LOG"), std::string(100, 'x'));
}

// A file refused in place of the logbook in use, and the dialog then cancelled: the
// logbook that was in use opens again, loaded, and a QSO typed meanwhile is saved into
// it. Whatever refused the file (its size, a record that is no QSO, a name that leads
// nowhere), and also after a second refused file chosen in the dialog.
TEST_F(LogfilesTest, ARefusedFileAndACancelledDialogLeaveTheLogbookInUseOpen) {
  writeLog("GOOD", {makeQso("DL1ABC"), makeQso("F5XYZ")});
  writeFile(logs + "SIZE.LOG", std::string(100, 'x'));
  writeFile(logs + "JUNK.LOG", std::string(QsoRecord::SIZE, 'x'));
  struct Case {
    const char* what;
    std::string name;
    std::vector<std::string> dialog;  // the names typed into the dialogs that follow ("" cancels)
  };
  const Case cases[] = {
      {"a size of no record length", "SIZE", {""}},
      {"a record that is no QSO", "JUNK", {""}},
      {"a name that leads nowhere", "../x", {""}},
      {"a second refused file", "SIZE", {logs + "JUNK.LOG", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    open("GOOD");
    ASSERT_EQ(book.QsoCount, 2);
    errors.clear();
    chooserRuns = 0;
    for (const std::string& typed : c.dialog) chooseInDialog(typed);
    open(c.name);
    EXPECT_EQ(chooserRuns, static_cast<int>(c.dialog.size()));
    EXPECT_EQ(errors.size(), c.dialog.size()) << ::testing::PrintToString(errors);
    EXPECT_EQ(shell::loop.cancelFlag, 0);
    EXPECT_EQ(book.LogFolder, logs);
    EXPECT_EQ(book.LogName, "GOOD");
    EXPECT_EQ(book.QsoCount, 2);
    EXPECT_TRUE(FILEISOPEN(LOGBOOK_FILE));
    EXPECT_TRUE(FILEISOPEN(NOTES_FILE));
    EXPECT_EQ(GETINI(shell::settings.SettingsPath, "General", "Last Logbook", ""), logs + "GOOD");
  }
  EXPECT_EQ(readFile(logs + "SIZE.LOG"), std::string(100, 'x'));
  EXPECT_EQ(readFile(logs + "JUNK.LOG"), std::string(QsoRecord::SIZE, 'x'));
  screenQso() = makeQso("K1TYP");
  EXPECT_TRUE(SAVEQSO(screenQso(), 3));
  EXPECT_EQ(readLog("GOOD").size(), 3u);

  // The logbook in use is gone meanwhile: nothing is made in its place, none is open.
  stdfs::remove(logs + "GOOD.LOG");
  chooseInDialog("");
  open("SIZE");
  EXPECT_NE(shell::loop.cancelFlag, 0);
  EXPECT_FALSE(FILEISOPEN(LOGBOOK_FILE));
  EXPECT_FALSE(exists(logs + "GOOD.LOG"));
}

TEST_F(LogfilesTest, ALastRecordCutShortIsKeptAsideAndTheRestOpens) {
  // Whole QSOs and then part of one, as a write stopped half way leaves them; 292 + 40
  // bytes is also the size of two records of the old layout, which the content overrules.
  const std::string two = makeQso("DL1ABC").write() + makeQso("F5XYZ").write();
  const std::string next = makeQso("JA1XYZ", "20240102").write();
  struct Case {
    std::size_t whole;
    std::size_t cut;
  };
  for (const Case& c : std::vector<Case>{{2, 1}, {2, 8}, {2, 291}, {1, 40}, {0, 100}}) {
    SCOPED_TRACE(std::to_string(c.whole) + " records and " + std::to_string(c.cut) + " bytes");
    stdfs::remove(logs + "TORN.TAIL");
    messages.clear();
    const std::string kept = two.substr(0, c.whole * QsoRecord::SIZE);
    writeFile(logs + "TORN.LOG", kept + next.substr(0, c.cut));
    open("TORN");
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(book.LogName, "TORN");
    EXPECT_EQ(book.QsoCount, static_cast<std::int32_t>(c.whole));
    EXPECT_EQ(readFile(logs + "TORN.LOG"), kept);
    EXPECT_EQ(readFile(logs + "TORN.TAIL"), next.substr(0, c.cut));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("cut short (" + std::to_string(c.cut) + " bytes)"), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find(logs + "TORN.TAIL"), std::string::npos) << messages[0];
  }
  // A second one keeps the first's bytes where they are.
  writeFile(logs + "TORN.LOG", two + next.substr(0, 10));
  open("TORN");
  EXPECT_EQ(readFile(logs + "TORN.TAIL2"), next.substr(0, 10));
  EXPECT_EQ(readFile(logs + "TORN.TAIL"), next.substr(0, 100));
  EXPECT_EQ(book.QsoCount, 2);
}

// A file whose middle record is no QSO is refused whole: its tail is not cut first.
TEST_F(LogfilesTest, ATornTailBehindARecordThatIsNoQsoLeavesTheFileAsItWas) {
  std::string garbage(QsoRecord::SIZE, 'x');
  const std::string file = makeQso("DL1ABC").write() + garbage + makeQso("F5XYZ").write() + "20240102W1AW";
  writeFile(logs + "MIXED.LOG", file);
  chooseInDialog("");
  open("MIXED");
  EXPECT_EQ(book.QsoCount, 0);
  EXPECT_EQ(readFile(logs + "MIXED.LOG"), file);
  EXPECT_FALSE(exists(logs + "MIXED.TAIL"));
}

TEST_F(LogfilesTest, FirstDateCheck) {
  struct Case { const char* date; bool warned; };
  const Case cases[] = {{"20050101", false}, {"19990101", false}, {"2AB50101", true}, {"DL1ABC  ", true}};
  for (const auto& c : cases) {
    errors.clear();
    writeLog("D", {makeQso("DL1ABC", c.date)});
    open("D");
    EXPECT_EQ(!errors.empty(), c.warned) << c.date;
    if (c.warned) {
      EXPECT_NE(errors.front().find("problem with QSO #1"), std::string::npos);
    }
    EXPECT_EQ(book.QsoCount, 1) << c.date;  // opens either way
  }
}

// 24236 bytes is 83 records of 292 and 146 records of 166: the content decides.
TEST_F(LogfilesTest, SizeOfBothLayoutsDecidedByContent) {
  std::vector<QsoRecord> qsos(83, makeQso("DL1ABC"));
  writeLog("NEWLAYOUT", qsos);
  open("NEWLAYOUT");
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(book.QsoCount, 83);

  std::string old;
  for (int i = 0; i < 146; ++i) {
    std::string rec = PADRIGHT("W" + std::to_string(i) + "AW", 12) + PADRIGHT("JOHN", 10);
    rec += std::string(166 - rec.size(), '\x01');
    old += rec;
  }
  ASSERT_EQ(old.size(), 24236u);
  writeFile(logs + "OLDLAYOUT.LOG", old);
  chooseInDialog("");
  open("OLDLAYOUT");
  // Read as the old layout, but its dates are no dates: refused and left as it was.
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors.back(), "This is not a valid Win-ZOL* logbook.");
  EXPECT_EQ(readFile(logs + "OLDLAYOUT.LOG"), old);
}

TEST_F(LogfilesTest, OldLayoutSizeWithoutDatesIsRefused) {
  writeFile(logs + "OLD.LOG", std::string(166 * 3, 'A'));
  open("OLD");
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors.back(), "This is not a valid Win-ZOL* logbook.");
  EXPECT_EQ(readFile(logs + "OLD.LOG"), std::string(166 * 3, 'A'));
}

TEST_F(LogfilesTest, TrackLabels) {
  struct Case { const char* file; const char* track; const char* info; };
  const Case cases[] = {{nullptr, "TRACK", "INFO"},
                        {"RIG\r\n", "RIG", "INFO"},
                        {"RIG\r\nQSL VIA\r\n", "RIG", "QSL VIA"},
                        {"RIG", "RIG", "INFO"},
                        {"A TRACK LABEL OF FORTY CHARACTERS, AND MORE\r\nCOMMENT/IOTA\r\n",
                         "A TRACK LABEL OF FORTY CHARACTERS, AND MORE", "COMMENT/IOTA"}};
  for (const auto& c : cases) {
    stdfs::remove(logs + "T.TRK");
    if (c.file) writeFile(logs + "T.TRK", c.file);
    open("T");
    EXPECT_EQ(book.TrackLabel, c.track);
    EXPECT_EQ(book.InfoLabel, c.info);
    // The screen shows what its line has room for.
    EXPECT_EQ(trackCaption(), std::string(c.track).substr(0, TRACK_LABEL_ROOM));
    EXPECT_EQ(infoCaption(), std::string(c.info).substr(0, INFO_LABEL_ROOM));
  }
}

TEST_F(LogfilesTest, LoadRepairsRecordsOnDiskAndBuildsIndex) {
  QsoRecord noEnd = makeQso("NOEND");
  std::string noEndImage = noEnd.write();
  noEndImage[290] = ' ';
  noEndImage[291] = ' ';
  QsoRecord lotw = makeQso("LOTW");
  lotw.set(qso::qslSent, "L");
  lotw.set(qso::lotwSent, "N");
  lotw.set(qso::lotwRcvd, "");
  QsoRecord zk1 = makeQso("ZK1");
  zk1.set(qso::dxccPrefix, " ZK1/NC ");
  QsoRecord lower = makeQso("LOWER");
  lower.set(qso::dxccPrefix, "zk1/nc");
  QsoRecord yu = makeQso("YU6");
  yu.set(qso::dxccPrefix, "YU6");
  QsoRecord deleted = makeQso("GONE");
  deleted.setDeleted(true);
  QsoRecord odd = makeQso("ODD");
  std::string oddImage = odd.write();
  oddImage[133] = '#';  // the reserved byte survives

  writeFile(logs + "R.LOG", noEndImage + lotw.write() + zk1.write() + lower.write() + yu.write() +
                                deleted.write() + oddImage);
  open("R");
  ASSERT_EQ(book.QsoCount, 7);
  const auto disk = readLog("R");
  EXPECT_EQ(disk[0].raw(qso::recordEnd), "\r\n");
  EXPECT_EQ(disk[1].get(qso::lotwSent), "Y");
  EXPECT_EQ(disk[1].get(qso::qslSent), "L");
  EXPECT_EQ(disk[1].get(qso::lotwRcvd), "N");
  EXPECT_EQ(disk[2].get(qso::dxccPrefix), "E51/NC");
  EXPECT_EQ(disk[3].get(qso::dxccPrefix), "zk1/nc");
  EXPECT_EQ(disk[4].get(qso::dxccPrefix), "4O");
  EXPECT_EQ(disk[6].raw(qso::reserved), "#");

  EXPECT_EQ(FINDINCALLINDEX(PADRIGHT("LOTW", 12)), 2);
  EXPECT_EQ(FINDINCALLINDEX(PADRIGHT("GONE", 12)), 0);
  EXPECT_EQ(book.CallIndex[6].callsign(), std::string(12, ' '));
  EXPECT_EQ(book.CallIndex[1].mark(), ' ');
  EXPECT_EQ(TRIM(book.LastLogCallsign), "ODD");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "NOTE: SORT logbook by DATE & TIME to PERMANENTLY remove deleted QSOs.");
}

TEST_F(LogfilesTest, EmptyLogbookLoads) {
  writeFile(logs + "E.LOG", "");
  open("E");
  EXPECT_EQ(book.QsoCount, 0);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(book.LastLogCallsign, "");
}

TEST_F(LogfilesTest, ReadQsoShowsDeletedWithoutChangingFile) {
  QsoRecord gone = makeQso("GONE");
  gone.set(qso::name, "FRED");
  gone.setDeleted(true);
  writeLog("R", {makeQso("DL1ABC"), gone});
  open("R");
  READQSO(2);
  EXPECT_EQ(book.QsoBuffer[fileSlot].get(qso::callsign), "DELETED");
  EXPECT_EQ(book.QsoBuffer[fileSlot].get(qso::name), "");
  EXPECT_EQ(book.QsoBuffer[fileSlot].get(qso::qsoDate), "20240115");
  EXPECT_EQ(readLog("R")[1].get(qso::name), "FRED");
  READQSO(1);
  EXPECT_EQ(book.QsoBuffer[fileSlot].get(qso::callsign), "DL1ABC");
}

// The index entry of a saved QSO holds the band and mode of that QSO, whatever the codes
// worked out last for the logging screen (the QSO data interface saves QSOs it never showed).
TEST_F(LogfilesTest, TheIndexEntryTakesTheBandAndModeOfTheQsoSaved) {
  writeLog("B", {makeQso("DL1ABC")});
  open("B");
  const struct {
    const char *call, *frequency, *mode;
  } cases[] = {{"F5XYZ", "14.080", "RTTY"}, {"G4AAA", " 3,790 ", " lsb"}, {"K1ABC", "50.110", "CW"}};
  std::int32_t n = 1;
  for (const auto& c : cases) {
    book.LastBandCode = 'E';
    book.LastModeCode = "CW";
    screenQso() = makeQso(c.call, "20240116", "130000", c.frequency, c.mode);
    ASSERT_TRUE(SAVEQSO(screenQso(), ++n)) << c.call;
    const BandInfo codes = GETBAND(screenQso().raw(qso::frequency), screenQso().fullMode());
    EXPECT_EQ(book.CallIndex[n].bandCode(), codes.bandLetter.empty() ? ' ' : codes.bandLetter[0]) << c.call;
    EXPECT_EQ(book.CallIndex[n].modeCode(), PADRIGHT(codes.modeCode, 2)) << c.call;
    EXPECT_NE(std::string(1, book.CallIndex[n].bandCode()) + std::string(book.CallIndex[n].modeCode()), "ECW") << c.call;
  }
}

TEST_F(LogfilesTest, SaveAppendsAndOverwrites) {
  writeLog("S", {makeQso("DL1ABC")});
  open("S");
  screenQso() = makeQso("F5XYZ", "20240116", "130000", " 7,025 ", " cw");
  ASSERT_TRUE(SAVEQSO(screenQso(), 2));
  EXPECT_EQ(book.QsoCount, 2);
  EXPECT_EQ(TRIM(book.LastLogCallsign), "F5XYZ");
  EXPECT_EQ(FINDINCALLINDEX(PADRIGHT("F5XYZ", 12) + "CCW"), 2);  // 40 m CW
  EXPECT_EQ(book.LastSavedQso, screenQso());
  auto disk = readLog("S");
  ASSERT_EQ(disk.size(), 2u);
  EXPECT_EQ(disk[1].get(qso::frequency), "7.025");
  EXPECT_EQ(disk[1].get(qso::mode), "CW");

  book.IndexEntryBuffer.setMark('*');
  screenQso() = makeQso("G4AAA");
  ASSERT_TRUE(SAVEQSO(screenQso(), 1));
  EXPECT_EQ(book.QsoCount, 2);
  EXPECT_EQ(book.CallIndex[1].mark(), '*');
  EXPECT_EQ(FINDINCALLINDEX(PADRIGHT("DL1ABC", 12)), 0);
  disk = readLog("S");
  EXPECT_EQ(disk[0].get(qso::callsign), "G4AAA");

  screenQso() = makeQso("K1DEL");
  screenQso().setDeleted(true);
  ASSERT_TRUE(SAVEQSO(screenQso(), 3));
  EXPECT_EQ(FINDINCALLINDEX("K1DEL"), 0);
  EXPECT_EQ(readLog("S")[2].get(qso::callsign), "K1DEL");
  EXPECT_FALSE(SAVEQSO(screenQso(), 5));  // beyond the end: nothing written
  EXPECT_EQ(readLog("S").size(), 3u);
}

TEST_F(LogfilesTest, SaveRefusedDateWritesNothing) {
  shell::settings.StrictDateCheck = -1;
  writeLog("S", {makeQso("DL1ABC")});
  open("S");
  const std::string before = readFile(logs + "S.LOG");
  screenQso() = makeQso("F5XYZ", "20240231");
  for (int given : {0, -1}) {
    answer(given);
    shell::loop.FullRedraw = false;
    EXPECT_FALSE(SAVEQSO(screenQso(), 2));
    EXPECT_TRUE(shell::loop.FullRedraw);
    EXPECT_EQ(book.QsoCount, 1);
    EXPECT_EQ(readFile(logs + "S.LOG"), before);
  }
  answer(1);  // store as-is
  EXPECT_TRUE(SAVEQSO(screenQso(), 2));
  EXPECT_EQ(book.QsoCount, 2);
}

TEST_F(LogfilesTest, SaveWithoutModeOrFrequencyIsRefused) {
  writeLog("S", {makeQso("DL1ABC")});
  open("S");
  const std::string before = readFile(logs + "S.LOG");
  shell::settings.PromptFreq = -1;
  for (auto qso : {makeQso("F5XYZ", "20240116", "130000", "14.025", ""),
                   makeQso("F5XYZ", "20240116", "130000", "", "CW")}) {
    screenQso() = qso;
    EXPECT_FALSE(SAVEQSO(screenQso(), 2));
    EXPECT_EQ(book.QsoCount, 1);
    EXPECT_EQ(readFile(logs + "S.LOG"), before);
  }
  EXPECT_EQ(errors.size(), 2u);
  shell::settings.PromptFreq = 0;  // frequencies not asked for: a QSO without one may be stored
  EXPECT_TRUE(SAVEQSO(screenQso(), 2));
}

// What is stored of a typed frequency and mode: numbers in a band, or what the operator
// agreed to; modes the program knows. Anything else stays on the screen, said why.
TEST_F(LogfilesTest, FrequencyAndModeAreCheckedBeforeTheSave) {
  struct Case {
    const char* frequency;
    const char* mode;
    int answer;            // to the question asked, if any: 1 Yes, 0 No, -1 none asked
    bool yesFocused;       // where the focus was on that question
    const char* stored;    // the frequency stored; nullptr: not saved
    const char* told;      // a part of the error shown, if any
  };
  const Case cases[] = {
      {"14.025", "CW", -1, false, "14.025", nullptr},
      {"14,025", "SSB", -1, false, "14.025", nullptr},
      {"3525", "CW", 1, true, "3.525", nullptr},              // kHz: Yes (focused) stores MHz
      {"3525", "CW", 0, true, nullptr, nullptr},              // No keeps it on the screen
      {"12.5", "CW", 1, false, "12.5", nullptr},              // in no band: stored when wanted
      {"12.5", "CW", 0, false, nullptr, nullptr},
      {"abc", "CW", -1, false, nullptr, "is not a number"},
      {"14.0.25", "CW", -1, false, nullptr, "is not a number"},
      {"14.025", "CWB", -1, false, nullptr, "is not a mode Win-ZOL* knows"},
      {"3.799", "3.799", -1, false, nullptr, "not a mode"},   // a frequency typed into the mode
      {"14.074", "FT8", -1, false, "14.074", nullptr},
      {"7.035", "OLIVI", -1, false, "7.035", nullptr},        // OLIVIA as the logbook keeps it
      {"14.080", "PSK31", -1, false, "14.080", nullptr},
  };
  shell::settings.PromptFreq = -1;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.frequency) + " " + c.mode);
    writeLog("S", {});
    open("S");
    errors.clear();
    prompts.questions.clear();
    prompts.yesFocused.clear();
    if (c.answer >= 0) answer(c.answer);
    screenQso() = makeQso("F5XYZ", "20240116", "130000", c.frequency, c.mode);
    EXPECT_EQ(SAVEQSO(screenQso(), 1), c.stored != nullptr);
    EXPECT_EQ(prompts.questions.size(), c.answer >= 0 ? 1u : 0u);
    if (c.answer >= 0 && !prompts.yesFocused.empty()) {
      EXPECT_EQ(prompts.yesFocused[0], c.yesFocused);
    }
    if (c.stored) {
      ASSERT_EQ(book.QsoCount, 1);
      EXPECT_EQ(readLog("S")[0].get(qso::frequency), c.stored);
    } else {
      EXPECT_EQ(book.QsoCount, 0);
      EXPECT_EQ(readFile(logs + "S.LOG"), "");
    }
    if (c.told) {
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_NE(errors[0].find(c.told), std::string::npos) << errors[0];
    } else {
      EXPECT_TRUE(errors.empty());
    }
  }
  // A text that is not a number is never stored, even when frequencies are not asked for.
  shell::settings.PromptFreq = 0;
  screenQso() = makeQso("F5XYZ", "20240116", "130000", "abc", "CW");
  EXPECT_FALSE(SAVEQSO(screenQso(), 1));
  screenQso() = makeQso("F5XYZ", "20240116", "130000", "12.5", "CW");
  EXPECT_TRUE(SAVEQSO(screenQso(), 1));  // not asked for: no band question
}

// A full disk: the write fails, the operator is told why, and nothing changes.
TEST_F(LogfilesTest, SaveOnFullDiskReportsFailure) {
  writeLog("S", {makeQso("DL1ABC")});
  open("S");
  ASSERT_TRUE(OPENRANDOM(LOGBOOK_FILE, "/dev/full", QsoRecord::SIZE, false));
  const auto indexBefore = book.CallIndex;
  screenQso() = makeQso("F5XYZ");
  EXPECT_FALSE(SAVEQSO(screenQso(), 2));
  EXPECT_FALSE(SAVEQSO(screenQso(), 1));
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].rfind("Could not save QSO in file " + logs + "S\\n", 0), 0u);
  EXPECT_GT(errors[0].size(), ("Could not save QSO in file " + logs + "S\\n").size());
  EXPECT_EQ(book.QsoCount, 1);
  EXPECT_EQ(book.CallIndex.size(), indexBefore.size());
  EXPECT_EQ(book.CallIndex[1].view(), indexBefore[1].view());
  EXPECT_EQ(screenQso().get(qso::callsign), "F5XYZ");  // still on the screen
  EXPECT_NE(book.LastSavedQso.get(qso::callsign), "F5XYZ");
}

// The file may grow by less than a record: the part that was written is taken back.
TEST_F(LogfilesTest, SaveNeverLeavesHalfARecord) {
  writeLog("S", {makeQso("DL1ABC")});
  open("S");
  struct rlimit old;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = QsoRecord::SIZE + 100;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  screenQso() = makeQso("F5XYZ");
  const bool saved = SAVEQSO(screenQso(), 2);
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(saved);
  EXPECT_EQ(readFile(logs + "S.LOG").size(), QsoRecord::SIZE);
  EXPECT_EQ(book.QsoCount, 1);
  EXPECT_EQ(errors.size(), 1u);
}

TEST_F(LogfilesTest, ContestLoadCodesAndSerial) {
  shell::loop.contestMode = -1;
  contest::multipliers.NextSerial = 5;
  QsoRecord a = makeQso("DL1ABC", "20240115", "120000", "14.025", "CW");
  a.set(qso::serialSent, "41");
  QsoRecord b = makeQso("F5XYZ", "20240115", "120100", "7.070", "SSB");
  b.set(qso::serialSent, "42");
  writeLog("C", {a, b});
  type("100");
  open("C");
  EXPECT_EQ(contest::multipliers.NextSerial, 100);
  ASSERT_EQ(inputTitles.size(), 1u);
  EXPECT_EQ(inputTitles[0], " Win-ZOL* Contest Mode - SERIAL NUMBER");
  EXPECT_NE(book.CallIndex[1].bandCode(), ' ');
  EXPECT_EQ(book.CallIndex[1].modeCode(), "CW");
  EXPECT_EQ(book.CallIndex[2].modeCode(), "PH");

  // Cancelled: the proposed number stays.
  inputTitles.clear();
  open("C");
  EXPECT_EQ(contest::multipliers.NextSerial, 43);

  // A single QSO: no question, and its serial is not sent again.
  writeLog("ONE", {a});
  open("ONE");
  EXPECT_EQ(contest::multipliers.NextSerial, 42);
  EXPECT_TRUE(inputTitles.size() == 1u);
  writeLog("NONE", {});
  open("NONE");
  EXPECT_EQ(contest::multipliers.NextSerial, 1);
  EXPECT_TRUE(inputTitles.size() == 1u);
}

TEST_F(LogfilesTest, OperatorQuestionAfterLoad) {
  shell::settings.PromptOperator = -1;
  QsoRecord a = makeQso("DL1ABC");
  a.set(qso::operatorCall, "DL2OP\x01");
  writeLog("O", {a});
  screenQso().set(qso::operatorCall, "DL9ME");
  answer(1);
  open("O");
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0], "Switch your OPERATOR CALLSIGN to DL2OP");
  EXPECT_EQ(book.CurrentOperator, "DL2OP");
  EXPECT_EQ(screenQso().get(qso::operatorCall), "DL2OP");
  EXPECT_EQ(shell::editor.ActionCode, 9001);
  EXPECT_EQ(readLog("O")[0].raw(qso::operatorCall).substr(5, 1), "\x01");  // file unchanged
}

// A load shows its box while it reads, then the deleted-QSO note, then asks for the
// operator: also the first load of the program, which finishes behind the first screen.
TEST_F(LogfilesTest, TheOperatorIsAskedAfterTheDeletedQsoNote) {
  shell::settings.PromptOperator = -1;
  for (bool behind : {false, true}) {
    SCOPED_TRACE(behind);
    QsoRecord gone = makeQso("GONE");
    gone.setDeleted(true);
    QsoRecord last = makeQso("DL1ABC");
    last.set(qso::operatorCall, "DL2OP");
    writeLog("OPS", {gone, last});
    screenQso().set(qso::operatorCall, "DL9ME");
    prompts.shownInOrder.clear();
    book.LoadBehindFirstScreen = behind;
    open("OPS");
    if (behind) {
      EXPECT_TRUE(zol::SplashBoxShown());
      EXPECT_TRUE(screenHas("Loading/refreshing logbook..."));
      ASSERT_TRUE(finishLoad());
    }
    EXPECT_FALSE(zol::SplashBoxShown());
    EXPECT_EQ(prompts.shownInOrder,
              (std::vector<std::string>{"NOTE: SORT logbook by DATE & TIME to PERMANENTLY remove deleted QSOs.",
                                        "Switch your OPERATOR CALLSIGN to DL2OP"}));
    CLOSEALLFILES();
  }
}

TEST_F(LogfilesTest, ChooserCancelKeepsCurrentLogbook) {
  writeLog("A", {makeQso("DL1ABC")});
  open("A");
  chooseInDialog("");
  CHOOSELOGBOOK();
  EXPECT_EQ(chooserRuns, 1);
  EXPECT_EQ(shell::loop.cancelFlag, 0);
  EXPECT_EQ(book.LogName, "A");
  EXPECT_TRUE(FILEISOPEN(LOGBOOK_FILE));
  screenQso() = makeQso("F5XYZ");
  EXPECT_TRUE(SAVEQSO(screenQso(), 2));

  // With no QSOs, a cancel is reported to the caller (start-up then ends).
  book.QsoCount = 0;
  chooseInDialog("");
  CHOOSELOGBOOK();
  EXPECT_NE(shell::loop.cancelFlag, 0);
}

// The dialog proposes the last logbook the first time only: from its second use on it
// proposes "*.LOG", also on a new program folder, where it proposed nothing at first.
TEST_F(LogfilesTest, TheSecondDialogProposesThePatternNotTheNameTypedFirst) {
  std::string secondName;
  chooseInDialog("BADDATE");
  book.LogFolder.clear();
  SETLOGBOOK(0);
  ASSERT_EQ(book.LogName, "BADDATE");
  script->then([&] {
    for (int r = 1; r <= 36; ++r)
      if (row(r).find("File name:") != std::string::npos) secondName = row(r);
  }).key("Esc");
  CHOOSELOGBOOK();
  EXPECT_NE(secondName.find("*.LOG"), std::string::npos) << secondName;
  EXPECT_EQ(secondName.find("BADDATE"), std::string::npos) << secondName;
  EXPECT_EQ(book.LogName, "BADDATE");
  EXPECT_TRUE(FILEISOPEN(LOGBOOK_FILE));
}

// A "/" typed in the logbook dialog separates folders only where the text before it is
// a folder that exists; any other "/" is a callsign's (a portable call) and the logbook
// is stored and opened with "_" in its place, in the folder that does exist.
TEST_F(LogfilesTest, AStrokeThatNamesNoFolderIsTheCallsignsAndBecomesAnUnderscore) {
  stdfs::create_directories(logs + "sub");
  stdfs::create_directories(home + "other");
  struct Case {
    std::string typed;
    std::string folder, name;
  };
  const Case cases[] = {
      {"W1AW/P", logs, "W1AW_P"},
      {"DL/W1AW/P", logs, "DL_W1AW_P"},
      {"w1aw/qrp.log", logs, "w1aw_qrp"},
      {"sub/NEW", logs + "sub/", "NEW"},
      {"sub/W1AW/P", logs + "sub/", "W1AW_P"},
      {home + "other/W1AW/MM", home + "other/", "W1AW_MM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    errors.clear();
    book.LogFolder = logs;
    chooseInDialog(c.typed);
    CHOOSELOGBOOK();
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
    EXPECT_EQ(book.LogFolder, c.folder);
    EXPECT_EQ(book.LogName, c.name);
    EXPECT_TRUE(exists(c.folder + c.name + ".LOG"));
    EXPECT_TRUE(FILEISOPEN(LOGBOOK_FILE));
    EXPECT_EQ(GETINI(shell::settings.SettingsPath, "General", "Last Logbook", ""), c.folder + c.name);
  }
  // The same names reached from the recent list or given whole open the same logbooks.
  EXPECT_EQ(callsignStrokes(logs + "W1AW/P"), logs + "W1AW_P");
  EXPECT_EQ(callsignStrokes(logs + "sub/W1AW/P"), logs + "sub/W1AW_P");
  EXPECT_EQ(callsignStrokes("/"), "/");
  EXPECT_FALSE(exists(logs + "W1AW"));
  EXPECT_FALSE(exists(logs + "DL"));
}

TEST_F(LogfilesTest, ChooserStartsFromLastLogbookSetting) {
  writeLog("LAST", {makeQso("DL1ABC")});
  ASSERT_TRUE(SETINI(shell::settings.SettingsPath, "General", "Last Logbook", logs + "LAST"));
  // The dialog opens in the folder of the last logbook with its name proposed: Enter takes it.
  bool proposed = false;
  script->then([&] { proposed = screenHas(logs) && screenHas("LAST"); }).keys("\r");
  book.LogFolder.clear();
  SETLOGBOOK(0);
  EXPECT_TRUE(proposed);
  EXPECT_EQ(book.LogName, "LAST");
  EXPECT_EQ(book.QsoCount, 1);
}

// The last logbook's folder is gone: the dialog starts in the Logs folder, and the name it
// proposes makes its logbook there.
TEST_F(LogfilesTest, ChooserStartsInLogsWhenTheLastFolderIsGone) {
  ASSERT_TRUE(SETINI(shell::settings.SettingsPath, "General", "Last Logbook", home + "gone/OLD"));
  bool inLogs = false;
  script->then([&] { inLogs = screenHas(logs) && screenHas("OLD"); }).keys("\r");
  book.LogFolder.clear();
  SETLOGBOOK(0);
  EXPECT_TRUE(inLogs) << shown();
  EXPECT_EQ(book.LogFolder, logs);
  EXPECT_EQ(book.LogName, "OLD");
  EXPECT_TRUE(exists(logs + "OLD.LOG"));
  EXPECT_FALSE(exists(home + "gone"));
}

// A logbook on a medium that cannot be written is refused when it is opened, with the
// reason, not first when a QSO is saved. The medium is a read-only file system mounted in
// a child process of its own (which needs the right to mount).
TEST_F(LogfilesTest, ALogbookOnAReadOnlyMediumIsRefusedAtOpen) {
  const std::string medium = home + "medium";
  stdfs::create_directories(medium);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", medium.c_str(), "tmpfs", 0, "size=1m") != 0)
      ::_exit(77);
    const std::string log = makeQso("DL1ABC").write();
    writeFile(medium + "/RO.LOG", log);
    writeFile(medium + "/RO.NOT", "");
    if (::mount("tmpfs", medium.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) != 0) ::_exit(77);
    chooseInDialog("");
    book.LogFolder = medium + "/";
    book.LogName = "RO";
    SETLOGBOOK(-1);
    const bool refused = errors.size() == 1 && errors[0].find("Could not open the logbook " + medium + "/RO.LOG") == 0 &&
                         errors[0].find("Read-only file system") != std::string::npos && !FILEISOPEN(LOGBOOK_FILE) &&
                         chooserRuns == 1 && readFile(medium + "/RO.LOG") == log;
    ::_exit(refused ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no right to mount a read-only file system here";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A large logbook is read in parts side by side: the call index, the deleted QSOs, the
// notes and the repairs come out as from one pass, also where the parts meet.
TEST_F(LogfilesTest, LargeLogbookReadInPartsLoadsAsOne) {
  const int count = 140'000;  // read in two parts or more
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(count) * QsoRecord::SIZE);
  QsoRecord q = makeQso("");
  for (int n = 1; n <= count; ++n) {
    q.set(qso::callsign, "C" + std::to_string(n));
    q.setDeleted(n == 70'000 || n == 70'001 || n == count - 1);
    q.set(qso::noteNumber, n == 69'999 ? "1" : n == 70'002 ? "2" : "0");
    q.set(qso::qslSent, n == 2 || n == 70'003 || n == count ? "L" : "");
    bytes += q.write();
  }
  writeFile(logs + "BIG.LOG", bytes);
  writeFile(logs + "BIG.NOT", noteText("first note") + noteText("second note"));
  open("BIG");
  ASSERT_EQ(book.QsoCount, count);
  for (int n : {1, 69'999, 70'002, 70'003, 139'998, count}) EXPECT_EQ(FINDINCALLINDEX(PADRIGHT("C" + std::to_string(n), 12)), n) << n;
  for (int n : {70'000, 70'001, count - 1}) EXPECT_EQ(book.CallIndex[static_cast<std::size_t>(n)].callsign(), std::string(12, ' ')) << n;
  EXPECT_EQ(book.NoteCount, 2);
  const std::string disk = readFile(logs + "BIG.LOG");
  for (int n : {2, 70'003, count})
    EXPECT_EQ(disk[static_cast<std::size_t>(n - 1) * QsoRecord::SIZE + qso::LAYOUT[qso::lotwSent].offset], 'Y') << n;
  EXPECT_EQ(disk[qso::LAYOUT[qso::lotwSent].offset], 'N');
  EXPECT_EQ(TRIM(book.LastLogCallsign), "C" + std::to_string(count));
  EXPECT_EQ(book.QsoBuffer[fileSlot].get(qso::callsign), "C" + std::to_string(count));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(errors.empty());
}

// The first load of the program leaves the call index to be read behind the first screen;
// whatever needs the index first finishes the load: a save, a worked-before look-up, or
// the logging screen once it stands.
TEST_F(LogfilesTest, FirstLoadFinishesBehindTheScreen) {
  struct Case {
    const char* finisher;
    std::function<void()> use;
  };
  const std::vector<Case> cases = {
      {"save",
       [] {
         screenQso() = makeQso("NEW1");
         ASSERT_TRUE(SAVEQSO(screenQso(), book.QsoCount + 1));
         EXPECT_EQ(FINDINCALLINDEX(PADRIGHT("NEW1", 12)), 5);
       }},
      {"worked before", [] { EXPECT_EQ(PRIORQSOBEFORE("DL1ABC", DupeRule{}, 5), 3); }},
      {"the screen", [] { ASSERT_TRUE(finishLoad()); }},
  };
  for (const Case& c : cases) {
    QsoRecord lotw = makeQso("F5XYZ");
    lotw.set(qso::qslSent, "L");
    QsoRecord gone = makeQso("GONE");
    gone.setDeleted(true);
    writeLog("BEHIND", {makeQso("DL1ABC"), lotw, makeQso("DL1ABC"), gone});
    messages.clear();
    book.RecentLogs = {};
    book.LoadBehindFirstScreen = true;
    open("BEHIND");
    ASSERT_TRUE(loadPending()) << c.finisher;
    EXPECT_EQ(book.QsoCount, 4);
    EXPECT_EQ(TRIM(book.LastLogCallsign), "GONE");
    EXPECT_TRUE(messages.empty()) << c.finisher;
    EXPECT_EQ(book.RecentLogs[1], "") << c.finisher;
    c.use();
    EXPECT_FALSE(loadPending()) << c.finisher;
    EXPECT_EQ(FINDINCALLINDEX(PADRIGHT("F5XYZ", 12)), 2) << c.finisher;
    EXPECT_EQ(FINDINCALLINDEX(PADRIGHT("GONE", 12)), 0) << c.finisher;
    EXPECT_EQ(readLog("BEHIND")[1].get(qso::lotwSent), "Y") << c.finisher;
    ASSERT_EQ(messages.size(), 1u) << c.finisher;
    EXPECT_EQ(messages[0], "NOTE: SORT logbook by DATE & TIME to PERMANENTLY remove deleted QSOs.");
    EXPECT_EQ(book.RecentLogs[1], logs + "BEHIND") << c.finisher;
    EXPECT_FALSE(book.LoadBehindFirstScreen);
    CLOSEALLFILES();
  }
  EXPECT_TRUE(errors.empty());
}

// A record that is no QSO, found behind the screen, refuses the file as at its opening.
TEST_F(LogfilesTest, NotALogbookFoundBehindTheScreenIsRefused) {
  const std::string bad = makeQso("DL1ABC").write() + std::string(QsoRecord::SIZE, 'x');
  writeFile(logs + "BAD.LOG", bad);
  writeLog("GOOD", {makeQso("F5XYZ")});
  book.LoadBehindFirstScreen = true;
  open("BAD");
  ASSERT_TRUE(loadPending());
  chooseInDialog(logs + "GOOD.LOG");
  EXPECT_FALSE(finishLoad());
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors[0].find("Record 2 of"), std::string::npos) << errors[0];
  EXPECT_EQ(book.LogName, "GOOD");
  EXPECT_EQ(FINDINCALLINDEX(PADRIGHT("F5XYZ", 12)), 1);
  EXPECT_EQ(book.RecentLogs[1], logs + "GOOD");
  EXPECT_EQ(book.RecentLogs[2], "");
  EXPECT_EQ(readFile(logs + "BAD.LOG"), bad);
}

}  // namespace
}  // namespace zol::logbook::testing
