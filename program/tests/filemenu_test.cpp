// The File menu's commands on real logbook files, with the dialogs answered by script.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "common/basic.h"
#include "common/clipboard.h"
#include "common/files.h"
#include "common/shellsound.h"
#include "common/ini.h"
#include "common/screen.h"
#include "logbook/logfiles.h"
#include "logbook/state.h"
#include "logscreen/logscreen.h"
#include "logscreen/state.h"
#include "program/menucommand.h"
#include "program/menutree.h"
#include "logbook/recentlogs.h"
#include "program/screens.h"
#include "shell/state.h"
#include "program/tests/program_fixture.h"
#include "program/winmain.h"
#include "platform/files/files.h"
#include "testsupport/kill_at_rename.h"

namespace zol::program {
namespace {

namespace fsys = std::filesystem;

class FileMenu : public testing::Program {
 protected:
  void SetUp() override {
    Program::SetUp();
    wireProgram();
    writeIni("[General]\r\nMycall=Q1ABC\r\n");
  }
  void open(const std::string& name) {
    logbook::book.LogFolder = home() + "Logs/";
    logbook::book.LogName = name;
    logbook::SETLOGBOOK(-1);
  }
  void choose(std::int32_t id) {
    bool keepMenus = false;
    ASSERT_TRUE(FILEMENUCOMMAND(id, keepMenus));
  }
  bool inTrash(const std::string& name) { return fsys::exists(fsys::path(home()) / "xdg/Trash/files" / name); }
};

TEST_F(FileMenu, CancelledMergeSortsNothing) {
  writeLogbook("MAIN", {"W1AW", "*K1ABC", "Q1X"});
  script_->key("Enter");  // the load's advice to sort away deleted QSOs
  open("MAIN");
  script_->key("Esc");
  choose(203);
  EXPECT_EQ(logbookSize("MAIN"), 3u * QsoRecord::SIZE);  // the deleted QSO is still there
  EXPECT_FALSE(fsys::exists(home() + "Logs/MAIN.BAK"));
}

TEST_F(FileMenu, MergeWithItselfUnderAnotherSpellingIsRefused) {
  writeLogbook("MAIN", {"W1AW", "*K1ABC", "Q1X"});
  script_->key("Enter");
  open("MAIN");
  bool refused = false;
  script_->keys(home() + "Logs/../Logs/MAIN.LOG").key("Enter");
  script_->then([&] { refused = shown().find("Cannot merge a log with itself!") != std::string::npos; });
  script_->key("Enter");
  choose(203);
  EXPECT_TRUE(refused) << shown();
  EXPECT_EQ(logbookSize("MAIN"), 3u * QsoRecord::SIZE);
  EXPECT_EQ(logbook::book.QsoCount, 3);
}

TEST_F(FileMenu, MergeOfAnotherLogbookIsSortedAfterwards) {
  writeLogbook("MAIN", {"W1AW", "*K1ABC"});
  writeLogbook("OTHER", {"DL1A"});
  script_->key("Enter");
  open("MAIN");
  script_->keys(home() + "Logs/OTHER.LOG").key("Enter");
  script_->keys("y");       // proceed with the merge
  script_->key("Enter");    // the merged logbook still holds the deleted QSO: the advice
  script_->keys("n");       // the sort: no forced seconds in the dupe check
  script_->keys("n");       // nor the report of the QSO it moved to the dupe log
  choose(203);
  EXPECT_EQ(logbook::book.QsoCount, 2);  // the sort dropped the deleted QSO
  EXPECT_EQ(logbookSize("MAIN"), 2u * QsoRecord::SIZE);
  EXPECT_EQ(logbook::book.LogSortField, 3);
}

// A name typed in the merge's dialog reads a "/" as the logbook dialog does: one that
// leads into a folder that exists leads into it, any other is a callsign's and stands
// for "_" (W1AW/P merges W1AW_P.LOG). A callsign's logbook that is not there is named as
// the file it would be, and nothing is merged.
TEST_F(FileMenu, AMergeReadsATypedStrokeAsTheLogbookDialogStoresIt) {
  fsys::create_directories(home() + "Logs/sub");
  struct Case {
    std::string typed, stored;  // `stored` from Logs/, empty: no such logbook
  } cases[] = {
      {"W1AW/P", "W1AW_P"},
      {"DL/W1AW/P.LOG", "DL_W1AW_P"},
      {"sub/K1XX/M", "sub/K1XX_M"},
      {home() + "Logs/sub/VP2/K1XX", "sub/VP2_K1XX"},
      {"sub/OTHER", "sub/OTHER"},
      {"X1XX/P", ""},
  };
  int merged = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    writeLogbook("MAIN", {"W1AW"});
    if (!c.stored.empty()) writeLogbook(c.stored, {"DL" + std::to_string(++merged) + "A"});
    open("MAIN");
    std::string refusal;
    script_->keys(c.typed).key("Enter");
    if (c.stored.empty()) {
      script_->then([&] { refusal = shown(); }).key("Enter").key("Esc");
    } else {
      script_->keys("y");  // proceed with the merge
      script_->keys("n");      // the sort: no forced seconds
      script_->key("Enter");  // "Logbook sort is finished."
    }
    choose(203);
    EXPECT_TRUE(script_->scriptDone()) << shown();
    if (c.stored.empty()) {
      EXPECT_NE(refusal.find("The file " + home() + "Logs/X1XX_P.LOG does not exist."), std::string::npos) << refusal;
      EXPECT_EQ(logbookSize("MAIN"), QsoRecord::SIZE);
    } else {
      EXPECT_EQ(logbook::book.QsoCount, 2);
      EXPECT_EQ(logbookSize("MAIN"), 2u * QsoRecord::SIZE);
      std::ifstream in(home() + "Logs/MAIN.LOG", std::ios::binary);
      const std::string main((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      EXPECT_NE(main.find("DL" + std::to_string(merged) + "A "), std::string::npos) << main;
    }
  }
  for (const char* none : {"Logs/W1AW", "Logs/DL", "Logs/sub/K1XX", "Logs/sub/VP2", "Logs/X1XX"})
    EXPECT_FALSE(fsys::exists(home() + none)) << none;
}

// The two sorts of a merge are one run for the operator: each question comes once, over
// no progress bar the merge left standing, and the closing report counts what the first
// sort took out as well.
TEST_F(FileMenu, AMergeAsksTheSortQuestionsOnceAndReportsTheWholeMerge) {
  writeLogbook("MAIN", {"W1AW", "*K1ABC"});
  writeLogbook("OTHER", {"DL1A", "W1AW"});  // W1AW logged in both at the same time
  script_->key("Enter");
  open("MAIN");
  std::vector<std::string> asked;
  auto answer = [&](const std::string& key) {
    script_->then([&] { asked.push_back(shown()); }).keys(key);
  };
  script_->keys(home() + "Logs/OTHER.LOG").key("Enter");
  script_->keys("y");     // proceed with the merge
  script_->key("Enter");  // the advice about the deleted QSO
  answer("n");            // no forced seconds
  answer("y");            // the duplicate goes to the dupe log
  answer("n");            // the report is not opened
  choose(203);
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_NE(asked[0].find("Force HH:MM:SS time granularity"), std::string::npos) << asked[0];
  EXPECT_NE(asked[1].find("Do you want to REMOVE DUPE QSO record(s)"), std::string::npos) << asked[1];
  EXPECT_NE(asked[2].find("QSO record(s) have been MERGED or REMOVED."), std::string::npos) << asked[2];
  for (const std::string& screen : asked) EXPECT_EQ(screen.find('%'), std::string::npos) << screen;  // the bar's 100 %
  EXPECT_EQ(logbook::book.QsoCount, 2);
  std::ifstream in(home() + "Output/DupeReport.TXT", std::ios::binary);
  const std::string report((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const char* line : {"K1ABC         DELETED, backup stored in dupe log", "W1AW          DUPE, moved to dupe log",
                           " Initial record count.... : *      4", " Moved to dupe log....... : *      2",
                           " Resulting record count.. : *      2"})
    EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;
}

TEST_F(FileMenu, DeleteTakesTheNameLiterally) {
  writeLogbook("A*", {"W1AW"});
  writeLogbook("ABC", {"K1ABC"});
  std::ofstream(home() + "Logs/A*.NOT") << "";
  open("A*");
  script_->keys("y");          // delete
  script_->key("Enter");       // "Log files DELETED for A*"
  script_->key("Esc");         // the logbook dialog that follows
  choose(207);
  EXPECT_FALSE(fsys::exists(home() + "Logs/A*.LOG"));
  EXPECT_FALSE(fsys::exists(home() + "Logs/A*.NOT"));
  EXPECT_TRUE(inTrash("A*.LOG"));
  EXPECT_TRUE(fsys::exists(home() + "Logs/ABC.LOG"));
  EXPECT_EQ(logbook::book.QsoCount, 0);
}

TEST_F(FileMenu, DeleteMovesExactlyTheLogbooksOwnFiles) {
  writeLogbook("LOGBOOK", {"W1AW"});
  writeLogbook("LOGBOOK.2023", {"K1ABC"});
  writeLogbook("logbook", {"DL1A"});  // another logbook: names differ in case
  for (const char* name : {"Logs/LOGBOOK.NOT", "Logs/LOGBOOK.2023.NOT", "Awards/LOGBOOK.DXC", "Awards/LOGBOOK.DX_",
                           "Awards/LOGBOOK.2023.DXC", "Awards/logbook.DXC"})
    std::ofstream(home() + name) << "";  // (an award file of a few bytes would be repaired, with a word)
  open("LOGBOOK");
  script_->keys("y");
  script_->key("Enter");  // "Log files DELETED for LOGBOOK"
  script_->key("Esc");    // the logbook dialog that follows
  choose(207);
  for (const char* gone : {"LOGBOOK.LOG", "LOGBOOK.NOT", "LOGBOOK.DXC", "LOGBOOK.DX_"}) EXPECT_TRUE(inTrash(gone)) << gone;
  for (const char* kept : {"Logs/LOGBOOK.2023.LOG", "Logs/LOGBOOK.2023.NOT", "Logs/logbook.LOG", "Awards/LOGBOOK.2023.DXC",
                           "Awards/logbook.DXC"})
    EXPECT_TRUE(fsys::exists(home() + kept)) << kept;
}

TEST_F(FileMenu, DeleteNamesTheLogbookAsItIsWritten) {
  writeLogbook("MyLog", {"W1AW"});
  open("MyLog");
  std::string question, told;
  script_->then([&] { question = shown(); });
  script_->keys("y");
  script_->then([&] { told = shown(); });
  script_->key("Enter");
  script_->key("Esc");
  choose(207);
  EXPECT_NE(question.find("for logbook: MyLog"), std::string::npos) << question;
  EXPECT_NE(told.find("Log files DELETED for MyLog"), std::string::npos) << told;
  EXPECT_TRUE(inTrash("MyLog.LOG"));
}

// Once the logbook is deleted nothing of it stands on the screen: not behind the boxes
// that follow, nor after Esc in the logbook dialog.
TEST_F(FileMenu, ADeletedLogbookLeavesNothingOnTheScreen) {
  writeLogbook("MyLog", {"W1AW", "K1ABC"});
  open("MyLog");
  logscreen::DRAWLOGSCREEN();
  const std::string before = shown();
  std::string told, dialog;
  script_->keys("y");
  script_->then([&] { told = shown(); });
  script_->key("Enter");
  script_->then([&] { dialog = shown(); });
  script_->key("Esc");
  choose(207);
  ASSERT_NE(before.find("QSOs: 2"), std::string::npos) << before;
  for (const std::string& screen : {told, dialog, shown()}) {
    EXPECT_EQ(screen.find("QSOs: 2"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("LOGBOOK: MyLog"), std::string::npos) << screen;
  }
  EXPECT_NE(told.find("Log files DELETED for MyLog"), std::string::npos) << told;
  EXPECT_EQ(shell::loop.loggingScreenShown, 0);
}

// The trash takes the logbook but not its notes (a name one character too long for the
// second entry the trash must make): the logbook comes back, and nothing is "DELETED".
TEST_F(FileMenu, AFailedDeleteChangesNothing) {
  const std::string name(241, 'L');  // NAME.LOG.trashinfo is just as long as a file name may be
  writeLogbook(name, {"W1AW"});
  std::ofstream(home() + "Logs/" + name + ".NOT") << "notes";
  fsys::create_directories(home() + "xdg/Trash/info");
  std::ofstream(home() + "xdg/Trash/info/" + name + ".NOT.trashinfo") << "";  // an earlier deletion
  open(name);
  std::string told;
  script_->keys("y");
  script_->then([&] { told = shown(); });
  script_->key("Enter");
  choose(207);
  EXPECT_NE(told.find("Nothing was deleted."), std::string::npos) << told;
  EXPECT_EQ(told.find("DELETED"), std::string::npos);
  EXPECT_TRUE(fsys::exists(home() + "Logs/" + name + ".LOG"));
  EXPECT_TRUE(fsys::exists(home() + "Logs/" + name + ".NOT"));
  EXPECT_FALSE(inTrash(name + ".LOG"));
  EXPECT_EQ(logbook::book.LogName, name);  // still the logbook in use
  EXPECT_EQ(logbook::book.QsoCount, 1);
}

// File > Delete logbook killed at each of its renames and removals: the next start leaves
// the logbook whole, either in its place or in the trash, with its notes and award files;
// a file set aside on its way to the trash is never removed. Each row is one kill point.
TEST_F(FileMenu, ADeleteKilledAtAnyPointLeavesTheLogbookWholeInItsPlaceOrInTheTrash) {
  struct Kill {
    std::string what;
    bool removal;        // killed after the removal of a file ending so, else a rename onto it
    std::string suffix;  // "<pid>" stands for the deleting process's number
    bool inTrash;        // where the logbook is afterwards
    std::string told;    // what the start says of it ("" when nothing)
  };
  const std::string aside = "they are back in their places";
  const std::string trashed = "and are now in it";
  const std::vector<Kill> kills = {
      {"the award folder's journal written", false, "/Awards/LOGBOOK.R_J", false, ""},
      {"the logbook's journal written", false, "/Logs/LOGBOOK.R_J", false, aside},
      {"the logbook set aside", false, "/.LOGBOOK.LOG.pid<pid>.TRASHD", false, aside},
      {"its notes set aside", false, "/.LOGBOOK.NOT.pid<pid>.TRASHD", false, aside},
      {"its award file set aside", false, "/.LOGBOOK.DX_.pid<pid>.TRASHD", false, aside},
      {"the logbook's journal removed", true, "/Logs/LOGBOOK.R_J", true, trashed},
      {"the award folder's journal removed", true, "/Awards/LOGBOOK.R_J", true, trashed},
      {"the logbook in the trash", false, "/Trash/files/LOGBOOK.LOG", true, trashed},
      {"its notes in the trash", false, "/Trash/files/LOGBOOK.NOT", true, trashed},
      {"its award file in the trash", false, "/Trash/files/LOGBOOK.DX_", true, ""},
  };
  const std::vector<std::string> files = {"Logs/LOGBOOK.LOG", "Logs/LOGBOOK.NOT", "Awards/LOGBOOK.DX_"};
  const auto slurp = [&](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  // The words of a box, whatever its lines and frame.
  const auto words = [](const std::string& screen) {
    std::string text;
    for (const char c : screen) {
      const bool letter = std::isalnum(static_cast<unsigned char>(c)) != 0;
      if (letter) text += c;
      else if (!text.empty() && text.back() != ' ') text += ' ';
    }
    return text;
  };
  std::string told;  // (outlives a row whose box, expected, did not come)
  for (const Kill& kill : kills) {
    SCOPED_TRACE(kill.what);
    fsys::remove_all(home() + "xdg");
    writeLogbook("LOGBOOK", {"W1AW"});
    std::ofstream(home() + "Logs/LOGBOOK.NOT") << "notes";
    std::ofstream(home() + "Awards/LOGBOOK.DX_") << "";
    open("LOGBOOK");
    std::vector<std::string> was;
    for (const std::string& file : files) was.push_back(slurp(home() + file));
    const auto remove = [&] {
      script_->keys("y");
      choose(207);
    };
    ASSERT_TRUE(kill.removal ? zol::testing::killedAfterRemovalOf(kill.suffix, remove)
                             : zol::testing::killedAfterRenameOnto("", [&] {
                                 std::string suffix = kill.suffix;
                                 if (const std::size_t at = suffix.find("<pid>"); at != std::string::npos)
                                   suffix.replace(at, 5, std::to_string(::getpid()));
                                 zol::testing::killAfterRenameOnto(suffix);
                                 remove();
                               }));
    CLOSEALLFILES();

    // The next start.
    told.clear();
    if (!kill.told.empty()) {
      script_->then([&] { told = shown(); });
      script_->key("Enter");
    }
    settleProgramFolder(home());
    EXPECT_TRUE(script_->scriptDone()) << "no box came";
    script_->clearScript();
    EXPECT_NE(words(told).find(kill.told), std::string::npos) << told;
    for (std::size_t i = 0; i < files.size(); ++i) {
      const std::string name = files[i].substr(files[i].find('/') + 1);
      EXPECT_EQ(fsys::exists(home() + files[i]), !kill.inTrash) << files[i];
      EXPECT_EQ(inTrash(name), kill.inTrash) << name;
      const std::string path = kill.inTrash ? home() + "xdg/Trash/files/" + name : home() + files[i];
      EXPECT_EQ(slurp(path), was[i]) << path;
    }
    // Nothing set aside or half done is left behind.
    for (const char* folder : {"Logs/", "Awards/"})
      for (const auto& e : fsys::directory_iterator(home() + folder)) {
        const std::string name = e.path().filename().string();
        EXPECT_TRUE(name[0] != '.' && name.find(".R_J") == std::string::npos) << folder << name;
      }
  }
}

TEST_F(FileMenu, DeleteWithoutALogbookNameIsRefused) {
  writeLogbook("MAIN", {"W1AW"});
  logbook::book.LogFolder = home() + "Logs/";
  logbook::book.LogName = "  ";
  bool refused = false;
  script_->then([&] { refused = shown().find("nothing to delete") != std::string::npos; });
  script_->key("Enter");
  choose(207);
  EXPECT_TRUE(refused) << shown();
  EXPECT_TRUE(fsys::exists(home() + "Logs/MAIN.LOG"));
}

// A Cancel left by an earlier box (a look-up's login cancelled on the logging screen) is
// no answer to these questions: Yes deletes the logbook, Yes restores the settings too.
TEST_F(FileMenu, YesCountsAfterACancelLeftByAnEarlierBox) {
  ASSERT_TRUE(zol::initProgramFolder());  // the reference libraries the restored settings load
  writeLogbook("MAIN", {"W1AW"});
  open("MAIN");
  shell::loop.cancelFlag = -1;
  script_->keys("y");     // delete
  script_->key("Enter");  // "Log files DELETED for MAIN"
  script_->key("Esc");    // the logbook dialog that follows
  choose(207);
  EXPECT_TRUE(inTrash("MAIN.LOG"));

  writeLogbook("MAIN", {"W1AW"});
  open("MAIN");
  script_->keys(std::string(8, '\b') + home() + "MAIN.ZIP").key("Enter").key("Enter");  // the backup and its box
  choose(204);
  writeIni("[General]\r\nMycall=Q1CHG\r\n");  // changed after the backup
  shell::loop.cancelFlag = -1;
  script_->keys(std::string(8, '\b') + home() + "MAIN.ZIP").key("Enter");
  script_->keys("y");     // restore MAIN
  script_->key("Enter");  // the restore's result box
  script_->keys("y");     // and the settings
  script_->key("Enter");  // "Restore of Win-ZOL* INI files complete."
  choose(205);
  EXPECT_EQ(ini("General", "Mycall"), "Q1ABC");
}

TEST_F(FileMenu, AnswerNoToDeleteKeepsEverything) {
  writeLogbook("MAIN", {"W1AW"});
  open("MAIN");
  script_->keys("n");
  choose(207);
  EXPECT_TRUE(fsys::exists(home() + "Logs/MAIN.LOG"));
  EXPECT_EQ(logbook::book.QsoCount, 1);
}

TEST(RestoreName, ComesFromTheArchiveAsABareNameOrFromTheZipFile) {
  struct Case {
    const char* stored;
    const char* zip;
    const char* name;
  };
  const Case cases[] = {
      {"MYLOG.LOG", "/b/x.zip", "MYLOG"},
      {"../../home/op/.bashrc", "/b/x.zip", ".bashrc"},
      {"..\\..\\EVIL.LOG", "/b/x.zip", "EVIL"},
      {"", "/b/LOG1.OLD.ZIP", "LOG1"},
      {"", "/b/.HIDDEN.ZIP", ".HIDDEN.ZIP"},
      {"..", "/b/K1ABC.ZIP", "K1ABC"},
  };
  for (const Case& c : cases) EXPECT_EQ(restoredLogbookName(c.stored, c.zip), c.name) << c.stored << c.zip;
}

TEST_F(FileMenu, AFailedRestoreKeepsTheOpenLogbookAndCreatesNoEmptyOne) {
  writeLogbook("MAIN", {"W1AW", "K1ABC"});
  open("MAIN");
  std::ofstream(home() + "NEWLOG.ZIP") << "not a zip";
  script_->keys(std::string(8, '\b') + home() + "NEWLOG.ZIP").key("Enter");  // over "MAIN.ZIP"
  script_->keys("y");        // restore NEWLOG
  script_->key("Enter");     // the restore's result box
  script_->keys("n");        // not the settings
  choose(205);
  EXPECT_FALSE(fsys::exists(home() + "Logs/NEWLOG.LOG"));
  EXPECT_EQ(logbook::book.LogName, "MAIN");
  EXPECT_EQ(logbook::book.QsoCount, 2);
  EXPECT_EQ(ini("General", "Last Backup Path"), home());
}

// The backup writes the archive the operator names, remembers its folder and opens the
// logbook again; the restore brings the logbook back from it.
TEST_F(FileMenu, BackupWritesTheArchiveAndRestoreBringsTheLogbookBack) {
  writeLogbook("MAIN", {"W1AW", "K1ABC"});
  open("MAIN");
  const std::string logbookBytes = folder.read("Logs/MAIN.LOG");
  fsys::create_directories(home() + "safe");
  script_->keys(std::string(8, '\b') + home() + "safe/MAIN.ZIP").key("Enter");
  bool told = false;
  script_->then([&] { told = shown().find("Backup Successful to " + home() + "safe/MAIN.ZIP") != std::string::npos; });
  script_->key("Enter");
  choose(204);
  EXPECT_TRUE(told) << shown();
  EXPECT_EQ(ini("General", "Last Backup Path"), home() + "safe/");
  EXPECT_EQ(logbook::book.LogName, "MAIN");
  EXPECT_EQ(logbook::book.QsoCount, 2);

  writeLogbook("MAIN", {"W1AW"});  // changed after the backup
  open("MAIN");
  script_->keys(std::string(8, '\b') + home() + "safe/MAIN.ZIP").key("Enter");
  script_->keys("y");     // restore MAIN
  script_->key("Enter");  // the restore's result box
  script_->keys("n");     // not the settings
  choose(205);
  EXPECT_EQ(folder.read("Logs/MAIN.LOG"), logbookBytes);
  EXPECT_EQ(logbook::book.QsoCount, 2);
}

// At first the backup goes to a folder of the program's own, made on first use.
TEST_F(FileMenu, TheFirstBackupOffersTheProgramFoldersBackupFolder) {
  writeLogbook("MAIN", {"W1AW", "K1ABC"});
  open("MAIN");
  ASSERT_EQ(shell::settings.LastBackupPath, "");
  ASSERT_FALSE(fsys::exists(home() + "Backup"));
  bool offered = false;
  script_->then([&] { offered = shown().find(home() + "Backup/") != std::string::npos; });
  script_->key("Esc");
  choose(204);
  EXPECT_TRUE(offered) << shown();
  ASSERT_TRUE(fsys::is_directory(home() + "Backup"));

  script_->key("Enter");  // the name offered
  script_->key("Enter");  // the result box
  choose(204);
  EXPECT_TRUE(fsys::is_regular_file(home() + "Backup/MAIN.ZIP"));
  EXPECT_EQ(ini("General", "Last Backup Path"), home() + "Backup/");
  EXPECT_EQ(logbook::book.QsoCount, 2);
}

TEST_F(FileMenu, RecentEntryOpensThatLogbook) {
  writeLogbook("ONE", {"W1AW"});
  writeLogbook("TWO", {"K1ABC", "DL1A"});
  open("ONE");
  open("TWO");
  open("ONE");  // the list is now ONE, TWO
  ASSERT_EQ(logbook::book.RecentLogs[2], home() + "Logs/TWO");
  choose(211);
  EXPECT_EQ(logbook::book.LogName, "TWO");
  EXPECT_EQ(logbook::book.QsoCount, 2);
}

TEST_F(FileMenu, ARecentLogbookThatIsGoneIsNotMadeAnewWithoutAWord) {
  writeLogbook("ONE", {"W1AW"});
  writeLogbook("TWO", {"K1ABC", "DL1A"});
  open("TWO");
  open("ONE");
  fsys::remove(home() + "Logs/TWO.LOG");
  // Cancel: nothing changes.
  std::string asked;
  script_->then([&] { asked = shown(); });
  script_->key("Esc");
  choose(211);
  EXPECT_NE(asked.find("no longer exists"), std::string::npos) << asked;
  EXPECT_EQ(logbook::book.LogName, "ONE");
  EXPECT_FALSE(fsys::exists(home() + "Logs/TWO.LOG"));
  // No: another logbook is chosen, and the entry leaves the list.
  script_->keys("n");
  script_->key("Esc");  // the logbook dialog
  choose(211);
  EXPECT_FALSE(fsys::exists(home() + "Logs/TWO.LOG"));
  EXPECT_NE(logbook::book.RecentLogs[2], home() + "Logs/TWO");
  // Yes: made anew, empty.
  open("TWO");
  open("ONE");
  fsys::remove(home() + "Logs/TWO.LOG");
  script_->keys("y");
  choose(211);
  EXPECT_EQ(logbook::book.LogName, "TWO");
  EXPECT_EQ(logbook::book.QsoCount, 0);
}

// A recent logbook whose folder has gone (a stick taken out) is that folder's: made anew
// it is told as not to be opened there, and no logbook of a name made from its path
// (Stick_Logs_DXPED) appears in another folder in its place.
TEST_F(FileMenu, ARecentLogbookWhoseFolderIsGoneIsNotMadeElsewhere) {
  writeLogbook("ONE", {"W1AW"});
  const std::string stick = home() + "Stick/Logs/";
  fsys::create_directories(stick);
  logbook::book.LogFolder = stick;
  logbook::book.LogName = "DXPED";
  logbook::SETLOGBOOK(-1);
  ASSERT_TRUE(fsys::exists(stick + "DXPED.LOG"));
  open("ONE");
  ASSERT_EQ(logbook::book.RecentLogs[2], stick + "DXPED");
  fsys::remove_all(home() + "Stick");
  std::string told;
  script_->keys("y");
  script_->then([&] { told = shown(); }).key("Enter");  // the box that says why
  script_->key("Esc");                                  // the logbook dialog
  choose(211);
  EXPECT_NE(told.find(stick + "DXPED.LOG"), std::string::npos) << told;
  for (const auto& entry : fsys::directory_iterator(home()))
    EXPECT_NE(entry.path().extension(), ".LOG") << entry.path();
  EXPECT_FALSE(fsys::exists(home() + "Stick"));
  EXPECT_EQ(logbook::book.LogFolder + logbook::book.LogName, home() + "Logs/ONE");
  EXPECT_EQ(logbook::book.QsoCount, 1);
}

TEST_F(FileMenu, DosRestoreSaysTheRestoreProgramIsNotAvailable) {
  writeLogbook("MAIN", {"W1AW"});
  open("MAIN");
  bool told = false;
  script_->then([&] { told = shown().find("REST-ZOL.EXE") != std::string::npos; });
  script_->key("Enter");
  choose(209);
  EXPECT_TRUE(told) << shown();
  EXPECT_EQ(logbook::book.QsoCount, 1);
}

}  // namespace
}  // namespace zol::program

namespace zol::program {
namespace {

class Dispatcher : public testing::Program {
 protected:
  void SetUp() override {
    Program::SetUp();
    wireProgram();
    writeIni("[General]\r\nMycall=Q1ABC\r\n");
    BUILDMENUS();
  }
};

TEST_F(Dispatcher, ClosingTheBarChangesNothingButTheFlags) {
  for (std::int16_t field : {0, 26, 7}) {
    shell::editor.returnField = field;
    shell::loop.menuRequest = -1;
    shell::loop.PartialRedraw = false;
    std::int16_t exitRequest = 0;
    script_->key("Alt+F").key("Esc").key("Esc");
    MENUCOMMAND(exitRequest);
    EXPECT_EQ(exitRequest, 0);
    EXPECT_EQ(shell::editor.ActionCode, field == 7 ? 7 : 1) << field;
    EXPECT_EQ(shell::loop.menuRequest, 0);
    EXPECT_EQ(shell::loop.tickHoldOff, 1);
    EXPECT_TRUE(shell::loop.PartialRedraw);  // the menus were not rebuilt
    EXPECT_EQ(shell::loop.ScreenState, shell::SCREEN_LOGGING);
  }
}

// The menu's note stands on the state line only while the bar is open: the logging screen
// may ask its QSY question before it redraws that line.
TEST_F(Dispatcher, TheMenuNoteLeavesTheStateLineWhenTheBarCloses) {
  const std::string stateLine = " Function: AUTOMATIC LOGGING ";
  MHPRNTNT(stateLine, 3, 51, shell::colours.boxColor);
  std::int16_t exitRequest = 0;
  script_->key("Alt+F").key("Esc").key("Esc");
  MENUCOMMAND(exitRequest);
  EXPECT_EQ(text(3, 51, 29), stateLine);
}

TEST_F(Dispatcher, ExitOnlyAsksTheMainLoopToEnd) {
  logbook::screenQso().set(qso::callsign, "W1AW");
  std::int16_t exitRequest = 0;
  script_->key("Alt+F").keys("x");
  MENUCOMMAND(exitRequest);
  EXPECT_NE(exitRequest, 0);
  EXPECT_EQ(logbook::screenQso().get(qso::callsign), "W1AW");
}

TEST_F(Dispatcher, ImportExportWithoutTheConverterSaysSoAndKeepsTheLogbook) {
  writeLogbook("MAIN", {"W1AW"});
  logbook::book.LogFolder = home() + "Logs/";
  logbook::book.LogName = "MAIN";
  logbook::SETLOGBOOK(-1);
  const std::string path = ::getenv("PATH") ? ::getenv("PATH") : "";
  ::setenv("PATH", home().c_str(), 1);  // no file-zol anywhere
  bool told = false;
  script_->then([&] { told = shown().find("FILE-ZOL is not available") != std::string::npos; });
  script_->key("Enter");
  bool keepMenus = false;
  shell::loop.ScreenState = shell::SCREEN_MENU;  // as the pull-down menu leaves it
  FILEMENUCOMMAND(206, keepMenus);
  ::setenv("PATH", path.c_str(), 1);
  EXPECT_TRUE(told) << shown();
  EXPECT_TRUE(keepMenus);
  EXPECT_EQ(logbook::book.QsoCount, 1);
  EXPECT_EQ(shell::loop.tickHoldOff, 0);
  // The logging screen is drawn anew with its bottom window in its own place.
  EXPECT_EQ(text(27, 2, 13), " LAST 6 QSOs ") << shown();
}

// The converter may have written into the current logbook: a logbook it rewrote is sorted
// when it comes back, also when it holds as many QSOs as before; one it only read is not.
TEST_F(Dispatcher, ImportExportSortsTheLogbookTheConverterWroteInto) {
  for (const bool rewrites : {true, false}) {
    SCOPED_TRACE(rewrites);
    std::string content;
    for (const char* time : {"120000", "130000"}) {
      QsoRecord qso;
      qso.set(qso::callsign, "W1AW");
      qso.set(qso::qsoDate, "20261201");
      qso.set(qso::timeOn, time);
      qso.set(qso::lotwSent, "N");
      qso.set(qso::lotwRcvd, "N");
      content += qso.write();
    }
    std::ofstream(home() + "Logs/MAIN.LOG", std::ios::binary) << content;
    logbook::book.LogFolder = home() + "Logs/";
    logbook::book.LogName = "MAIN";
    logbook::SETLOGBOOK(-1);
    // A converter that puts the QSOs of the logbook in the other order, or reads it only.
    const std::string bin = home() + "bin/";
    fsys::create_directories(bin);
    const std::string log = home() + "Logs/MAIN.LOG";
    std::ofstream(bin + "file-zol") << "#!/bin/sh\n"
                                    << (rewrites ? "tac '" + log + "' > '" + log + ".new' && mv '" + log + ".new' '" + log + "'\n"
                                                 : "cat '" + log + "' > /dev/null\n");
    fsys::permissions(bin + "file-zol", fsys::perms::owner_all);
    const std::string path = ::getenv("PATH") ? ::getenv("PATH") : "";
    ::setenv("PATH", (bin + ":" + path).c_str(), 1);
    // The sort asks its first question (answered No); a logbook only read is given back
    // without one. The screen is watched while the converter runs, until the question shows.
    bool asked = false;
    std::function<void()> watch = [&] {
      if (shown().find("Force HH:MM:SS time granularity") != std::string::npos) {
        asked = true;
        script_->keys("n").key("Enter");  // and OK to "Logbook sort is finished."
      } else {
        script_->pause(1);
        script_->then(watch);
      }
    };
    if (rewrites) script_->then(watch);
    else script_->pause(600000);  // the converter's run: the wait for it sees no keys
    const int starved = script_->starvedReads();
    bool keepMenus = false;
    shell::loop.ScreenState = shell::SCREEN_MENU;
    FILEMENUCOMMAND(206, keepMenus);
    ::setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(asked, rewrites) << shown();
    EXPECT_EQ(script_->starvedReads(), starved) << shown();
    std::ifstream in(log, std::ios::binary);
    const std::string now((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(now, content);
  }
}

// No item does nothing: an item whose part of the program is still to come says so, by
// the caption the menu shows.
TEST_F(Dispatcher, ItemsStillToComeSaySo) {
  EXPECT_EQ(menuItemCaption(3203), "About");
  EXPECT_EQ(menuItemCaption(88), "Cut");
  EXPECT_EQ(menuItemCaption(802), "Partial callsign lookup");
  EXPECT_EQ(menuItemCaption(99999), "");
}

// Help, Contents shows the help page through the viewer (a fake one here, which records
// what it was given), or tells why it cannot.
TEST_F(Dispatcher, HelpContentsOpensTheHelpOrSaysWhyNot) {
  writeLogbook("MAIN", {"W1AW"});
  logbook::book.LogFolder = home() + "Logs/";
  logbook::book.LogName = "MAIN";
  logbook::SETLOGBOOK(-1);
  std::string told;
  std::int16_t exitRequest = 0;
  script_->key("Alt+H").key("Enter");
  MENUCOMMAND(exitRequest);
  // The help library's answer is told from the tick: the menu did not wait for it.
  script_->then([&] { told = shown(); });
  script_->key("Enter");
  for (int i = 0; i < 250 && told.empty(); ++i) {
    tellWhatOpened();
    ::usleep(20000);
  }
  EXPECT_NE(told.find("The help file " + home() + "Help/WIN-ZOL.html is not"), std::string::npos) << told;
  EXPECT_NE(told.find("installed."), std::string::npos) << told;

  folder.write("Help/WIN-ZOL.html", "<html></html>");
  folder.write("bin/xdg-open", "#!/bin/sh\necho \"$1\" > \"$0.part\" && mv \"$0.part\" \"$0.shown\"\n");
  fsys::permissions(home() + "bin/xdg-open", fsys::perms::owner_all);
  const std::string path = ::getenv("PATH") ? ::getenv("PATH") : "";
  ::setenv("PATH", (home() + "bin:" + path).c_str(), 1);
  script_->key("Alt+H").key("Enter");
  MENUCOMMAND(exitRequest);
  // The help library starts the viewer on a thread of its own: the fake stays first on
  // PATH until it has been started.
  for (int i = 0; i < 200 && !fsys::exists(home() + "bin/xdg-open.shown"); ++i) ::usleep(20000);
  ::setenv("PATH", path.c_str(), 1);
  EXPECT_EQ(folder.read("bin/xdg-open.shown"), "file://" + home() + "Help/WIN-ZOL.html#index\n");
}

TEST_F(Dispatcher, EditMenuHandsCutPasteAndCopyToTheFieldEditor) {
  ASSERT_EQ(TEXTTOCLIPBOARD("K1ABC"), 1);  // Paste is greyed while the clipboard holds no text
  for (const auto& [key, flag] : {std::pair{'t', &shell::editor.pendingCut}, std::pair{'p', &shell::editor.pendingPaste},
                                  std::pair{'c', &shell::editor.pendingCopy}}) {
    *flag = false;
    std::int16_t exitRequest = 0;
    script_->key("Alt+E").keys(std::string(1, key));
    MENUCOMMAND(exitRequest);
    EXPECT_TRUE(*flag) << key;
    EXPECT_NE(logscreen::screen.keepScreenQso, 0);
    EXPECT_TRUE(logscreen::screen.MenuMarker);
    EXPECT_EQ(shell::loop.ScreenState, shell::SCREEN_LOGGING);
  }
}

TEST_F(Dispatcher, KeysPressedDuringTheAboutScreenAreDropped) {
  for (char c : std::string("abc")) console::current().inject(console::InputEvent::ofKey(console::charKey(c)));
  ABOUTSCREEN();
  EXPECT_EQ(shown().find("YOUR LOGBOOK, ALWAYS IN ORDER!"), std::string::npos) << shown();  // gone with the screen
  EXPECT_TRUE(shell::loop.FullRedraw);  // the screen it covered is drawn anew
  console::current().poll(0);
  EXPECT_FALSE(console::current().read().has_value());
  EXPECT_TRUE(console::current().timerRunning());
}

}  // namespace
}  // namespace zol::program
