#include "platform/files/files.h"
#include "platform/files/atomic_writer.h"
#include "platform/files/random_file.h"
#include "testsupport/kill_at_rename.h"
#include "testsupport/temp_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace stdfs = std::filesystem;
using namespace zol;

namespace {

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::make_unique<zol::testing::TempFolder>("files");
    root = folder_->path();
    fs::resetDriveRoots();
  }
  void TearDown() override {
    fs::resetDriveRoots();
    folder_.reset();
  }
  void make(const std::string& rel, const std::string& content = "x") {
    stdfs::create_directories(stdfs::path(root + rel).parent_path());
    std::ofstream(root + rel, std::ios::binary) << content;
  }
  std::string slurp(const std::string& rel) {
    std::string content;
    EXPECT_TRUE(fs::readAll(root + rel, content));
    return content;
  }
  // The logbook folder and award folder of the program folder `home` (under root).
  fs::LogbookPlaces places(const std::string& home = "") {
    return {root + home + "Logs/", {".LOG", ".NOT", ".TRK", ".BAK"}, root + home + "Awards/", {".DXC", ".DX_", ".WAS"}};
  }
  int entries(const std::string& rel) {
    int n = 0;
    for ([[maybe_unused]] auto& e : stdfs::directory_iterator(root + rel)) ++n;
    return n;
  }
  std::unique_ptr<zol::testing::TempFolder> folder_;
  std::string root;
};

TEST_F(FilesTest, ResolveFindsExistingPartsInAnyCase) {
  make("Logs/MyLog.LOG");
  make("Awards/K1ABC.DXC");
  fs::setDriveRoot('d', root);
  struct Case { std::string in, out; };
  const Case cases[] = {
      {root + "LOGS\\mylog.log", root + "Logs/MyLog.LOG"},
      {root + "logs/New.LOG", root + "Logs/New.LOG"},           // new name kept as written
      {root + "nope\\Sub/x.TXT", root + "nope/Sub/x.TXT"},      // nothing below a missing part
      {root + "awards/", root + "Awards/"},                     // trailing separator kept
      {root + "Logs//mylog.LOG", root + "Logs/MyLog.LOG"},
      {"D:\\LOGS\\MYLOG.LOG", root + "Logs/MyLog.LOG"},
      {"d:logs", root + "Logs"},
      {"Q:\\X.LOG", "Q:/X.LOG"},                                // a letter without a root
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(fs::resolve(c.in), c.out) << c.in;
  EXPECT_EQ(fs::resolve("C:\\"), "/");
  EXPECT_EQ(fs::mapPath("Logs\\A.LOG"), "Logs/A.LOG");

  // Relative paths resolve against the current folder and stay relative.
  std::string before = fs::currentDirectory();
  ASSERT_TRUE(fs::changeDirectory(root + "logs"));
  EXPECT_EQ(fs::currentDirectory(), root + "Logs/");
  EXPECT_EQ(fs::resolve("MYLOG.log"), "MyLog.LOG");
  EXPECT_TRUE(fs::isFile("mylog.log"));
  ASSERT_TRUE(fs::changeDirectory(before));
}

TEST_F(FilesTest, ResolvePrefersTheExactNameAmongCaseTwins) {
  make("a/Name.txt", "1");
  make("a/NAME.TXT", "2");
  EXPECT_EQ(fs::resolve(root + "A/NAME.TXT"), root + "a/NAME.TXT");
  EXPECT_EQ(fs::resolve(root + "a/Name.txt"), root + "a/Name.txt");
  EXPECT_EQ(fs::resolve(root + "a/name.txt"), root + "a/NAME.TXT");  // smallest name wins
}

TEST_F(FilesTest, WildcardsMatchInAnyCase) {
  struct Case { const char* name; const char* pattern; bool match; };
  const Case cases[] = {
      {"MYLOG.LOG", "*.log", true}, {"mylog.log", "*.LOG", true}, {"mylog.log.bak", "*.LOG", false},
      {"README", "*.*", true},      {"A.B", "?.?", true},         {"AB.B", "?.?", false},
      {"K1ABC.DXC", "K1ABC.*", true}, {"K1ABCD.DXC", "K1ABC.*", false}, {"x", "*x*", true},
      {"CONTEST.12", "CONTEST.??", true}, {"", "*", true}, {"abc", "a*c*", true}, {"ab", "a*c", false},
  };
  for (const auto& c : cases) EXPECT_EQ(fs::wildcardMatch(c.name, c.pattern), c.match) << c.name << " " << c.pattern;
}

TEST_F(FilesTest, ListFolderIsSortedAndSkipsHiddenAndFolders) {
  make("Logs/b.log");
  make("Logs/A.LOG");
  make("Logs/c.NOT");
  make("Logs/.hidden.LOG");
  make("Logs/Sub.LOG/inner");
  EXPECT_EQ(fs::listFolder(root + "LOGS/*.log"), (std::vector<std::string>{"A.LOG", "b.log"}));
  EXPECT_EQ(fs::listFolder(root + "logs\\"), (std::vector<std::string>{"A.LOG", "b.log", "c.NOT"}));
  EXPECT_EQ(fs::listFolder(root + "Logs/*.*", true), (std::vector<std::string>{"Sub.LOG"}));
  EXPECT_TRUE(fs::listFolder(root + "Missing/*.*").empty());
}

TEST_F(FilesTest, QueriesAndFolders) {
  make("Data/PREFIX.LIB", "12345");
  EXPECT_TRUE(fs::exists(root + "data/prefix.lib"));
  EXPECT_TRUE(fs::isFile(root + "data/prefix.lib"));
  EXPECT_FALSE(fs::isFile(root + "data"));
  EXPECT_TRUE(fs::isDirectory(root + "DATA\\"));
  EXPECT_EQ(fs::fileSize(root + "DATA/Prefix.Lib"), 5);
  EXPECT_EQ(fs::fileSize(root + "DATA/none"), -1);
  EXPECT_FALSE(fs::exists(root + "DATA/none"));
  ASSERT_TRUE(fs::modificationTime(root + "data/prefix.lib").has_value());
  EXPECT_NEAR(static_cast<double>(*fs::modificationTime(root + "data/prefix.lib")),
              static_cast<double>(std::time(nullptr)), 60);
  EXPECT_FALSE(fs::modificationTime(root + "nothing").has_value());

  ASSERT_TRUE(fs::makeDirectories(root + "data/Awards/Deep/"));
  EXPECT_TRUE(stdfs::is_directory(root + "Data/Awards/Deep"));
  EXPECT_FALSE(stdfs::exists(root + "data"));  // the existing folder was used, not a twin
  std::string error;
  EXPECT_FALSE(fs::makeDirectories(root + "data/prefix.lib/x", &error));
  EXPECT_NE(error.find("PREFIX.LIB"), std::string::npos) << error;
}

TEST_F(FilesTest, WriteAtomicReplacesWholeAndKeepsModeAndLinks) {
  make("Win/WIN-ZOL.INI", "old");
  ::chmod((root + "Win/WIN-ZOL.INI").c_str(), 0640);
  ASSERT_TRUE(fs::writeAtomic(root + "win\\win-zol.ini", "new content"));
  EXPECT_EQ(slurp("Win/WIN-ZOL.INI"), "new content");
  EXPECT_EQ(stdfs::status(root + "Win/WIN-ZOL.INI").permissions() & stdfs::perms::all,
            stdfs::perms::owner_read | stdfs::perms::owner_write | stdfs::perms::group_read);
  EXPECT_EQ(entries("Win"), 1);  // no temporary file left

  stdfs::create_symlink(root + "Win/WIN-ZOL.INI", root + "link.ini");
  ASSERT_TRUE(fs::writeAtomic(root + "link.ini", "through the link"));
  EXPECT_TRUE(stdfs::is_symlink(root + "link.ini"));
  EXPECT_EQ(slurp("Win/WIN-ZOL.INI"), "through the link");

  std::string error;
  EXPECT_FALSE(fs::writeAtomic(root + "Missing/X.INI", "x", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(fs::writeAtomic(root + "Win", "x", &error));  // a folder is not replaced
  EXPECT_TRUE(stdfs::is_directory(root + "Win"));
  EXPECT_EQ(entries("Win"), 1);
}

TEST_F(FilesTest, RenameRemoveAndCopy) {
  make("Logs/A.LOG", "a");
  make("Logs/B.LOG", "b");
  std::string error;
  EXPECT_FALSE(fs::renameNoReplace(root + "Logs/A.LOG", root + "logs/b.log", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(slurp("Logs/B.LOG"), "b");
  EXPECT_EQ(slurp("Logs/A.LOG"), "a");
  ASSERT_TRUE(fs::renameNoReplace(root + "logs/a.log", root + "Logs/C.LOG"));
  EXPECT_EQ(slurp("Logs/C.LOG"), "a");
  ASSERT_TRUE(fs::renameNoReplace(root + "Logs/C.LOG", root + "Logs/c.log"));  // only the case changes
  EXPECT_EQ(fs::listFolder(root + "Logs/*.*"), (std::vector<std::string>{"B.LOG", "c.log"}));

  EXPECT_FALSE(fs::copyFile(root + "Logs/B.LOG", root + "Logs/C.LOG", false, &error));
  EXPECT_EQ(slurp("Logs/c.log"), "a");
  ASSERT_TRUE(fs::copyFile(root + "Logs/B.LOG", root + "Logs/C.LOG"));
  EXPECT_EQ(slurp("Logs/c.log"), "b");
  ASSERT_TRUE(fs::copyFile(root + "Logs/B.LOG", root + "Logs/D.LOG", false));
  EXPECT_EQ(slurp("Logs/D.LOG"), "b");
  EXPECT_FALSE(fs::copyFile(root + "Logs/none", root + "Logs/E.LOG", true, &error));
  EXPECT_FALSE(stdfs::exists(root + "Logs/E.LOG"));

  // A finished file takes the place of an existing one (found whatever its case) in one step.
  make("Logs/.NEW.LOG.abcdef", "new");
  ASSERT_TRUE(fs::replaceFile(root + "Logs/.NEW.LOG.abcdef", root + "logs/b.log"));
  EXPECT_EQ(slurp("Logs/B.LOG"), "new");
  EXPECT_FALSE(stdfs::exists(root + "Logs/.NEW.LOG.abcdef"));
  EXPECT_FALSE(fs::replaceFile(root + "Logs/none", root + "Logs/B.LOG", &error));
  EXPECT_EQ(slurp("Logs/B.LOG"), "new");

  ASSERT_TRUE(fs::removeFile(root + "LOGS/d.log"));
  EXPECT_FALSE(fs::removeFile(root + "LOGS/d.log", &error));
  EXPECT_EQ(entries("Logs"), 2);

  // A second name of a file that is then replaced whole keeps what the file held; an
  // existing target is left alone.
  ASSERT_TRUE(fs::linkOrCopy(root + "logs/b.log", root + "Logs/B.BAK"));
  EXPECT_FALSE(fs::linkOrCopy(root + "Logs/c.log", root + "Logs/B.BAK", &error));
  EXPECT_FALSE(error.empty());
  make("Logs/.B.LOG.abcdef", "newer");
  ASSERT_TRUE(fs::replaceFile(root + "Logs/.B.LOG.abcdef", root + "Logs/B.LOG"));
  EXPECT_EQ(slurp("Logs/B.BAK"), "new");
  EXPECT_EQ(slurp("Logs/B.LOG"), "newer");
}

TEST_F(FilesTest, MoveToTrashKeepsWhereTheFileCameFrom) {
  ::setenv("XDG_DATA_HOME", (root + "data").c_str(), 1);
  make("Awards/My Log.DXC", "1");
  ASSERT_TRUE(fs::moveToTrash(root + "awards/my log.dxc"));
  make("Awards/My Log.DXC", "2");
  ASSERT_TRUE(fs::moveToTrash(root + "Awards/My Log.DXC"));
  EXPECT_FALSE(stdfs::exists(root + "Awards/My Log.DXC"));
  EXPECT_EQ(slurp("data/Trash/files/My Log.DXC"), "1");
  EXPECT_EQ(slurp("data/Trash/files/My Log.2.DXC"), "2");
  std::string info = slurp("data/Trash/info/My Log.2.DXC.trashinfo");
  EXPECT_EQ(info.rfind("[Trash Info]\nPath=" + root + "Awards/My%20Log.DXC\nDeletionDate=", 0), 0u) << info;
  EXPECT_EQ(info.size(), std::string("[Trash Info]\nPath=" + root + "Awards/My%20Log.DXC\nDeletionDate=").size() + 20);
  std::string error;
  EXPECT_FALSE(fs::moveToTrash(root + "Awards/My Log.DXC", &error));
  EXPECT_FALSE(error.empty());
  ::unsetenv("XDG_DATA_HOME");
}

TEST_F(FilesTest, ATrashedFileComesBackWhereItWas) {
  ::setenv("XDG_DATA_HOME", (root + "data").c_str(), 1);
  make("Logs/K1ABC.LOG", "qsos");
  std::string trashedAs;
  ASSERT_TRUE(fs::moveToTrash(root + "Logs/K1ABC.LOG", nullptr, &trashedAs));
  EXPECT_EQ(trashedAs, root + "data/Trash/files/K1ABC.LOG");
  ASSERT_TRUE(fs::restoreFromTrash(trashedAs, root + "Logs/K1ABC.LOG"));
  EXPECT_EQ(slurp("Logs/K1ABC.LOG"), "qsos");
  EXPECT_FALSE(stdfs::exists(trashedAs));
  EXPECT_FALSE(stdfs::exists(root + "data/Trash/info/K1ABC.LOG.trashinfo"));
  // A file that took the place in the meantime is not overwritten.
  ASSERT_TRUE(fs::moveToTrash(root + "Logs/K1ABC.LOG", nullptr, &trashedAs));
  make("Logs/K1ABC.LOG", "new");
  EXPECT_FALSE(fs::restoreFromTrash(trashedAs, root + "Logs/K1ABC.LOG"));
  EXPECT_EQ(slurp("Logs/K1ABC.LOG"), "new");
  ::unsetenv("XDG_DATA_HOME");
}

// The kill tests stop a program after each step it takes on the files, a second name and
// the information file of a trash entry among them; one stopped after that file, before
// its file went, leaves the file in its place, and the next trash of it still works.
TEST_F(FilesTest, AMoveToTheTrashIsSeenStepByStep) {
  ::setenv("XDG_DATA_HOME", (root + "data").c_str(), 1);
  make("Awards/MAIN.WAZ", "zones");
  const auto trashACopy = [&] {
    static_cast<void>(fs::linkOrCopy(root + "Awards/MAIN.WAZ", root + "Awards/MAIN.OLD"));
    static_cast<void>(fs::moveToTrash(root + "Awards/MAIN.OLD"));
  };
  using Kind = zol::testing::FileStep::Kind;
  const std::vector<zol::testing::FileStep> steps = zol::testing::fileStepsOf(root, trashACopy);
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[0].kind, Kind::Link);
  EXPECT_EQ(steps[0].path, root + "Awards/MAIN.OLD");
  EXPECT_EQ(steps[0].placed, "zones");
  EXPECT_EQ(steps[1].kind, Kind::Written);
  EXPECT_EQ(steps[1].path, root + "data/Trash/info/MAIN.OLD.trashinfo");
  EXPECT_EQ(steps[1].placed->rfind("[Trash Info]\nPath=" + root + "Awards/MAIN.OLD\n", 0), 0u) << *steps[1].placed;
  EXPECT_EQ(steps[2].kind, Kind::Rename);
  EXPECT_EQ(steps[2].path, root + "data/Trash/files/MAIN.OLD");
  stdfs::remove(root + "Awards/MAIN.OLD");
  stdfs::remove_all(root + "data");

  zol::testing::FileStep last;
  ASSERT_TRUE(zol::testing::killedAfterStep(root, 2, trashACopy, &last)) << zol::testing::describe(last);
  EXPECT_EQ(zol::testing::describe(last), "write of " + root + "data/Trash/info/MAIN.OLD.trashinfo");
  EXPECT_EQ(slurp("Awards/MAIN.OLD"), "zones");
  EXPECT_FALSE(stdfs::exists(root + "data/Trash/files/MAIN.OLD"));
  ASSERT_TRUE(fs::moveToTrash(root + "Awards/MAIN.OLD"));
  EXPECT_EQ(slurp("data/Trash/files/MAIN.2.OLD"), "zones");
  ::unsetenv("XDG_DATA_HOME");
}

// A file whose name is as long as a name may be is still written safely, and two such
// names that differ only at their end get work files of their own.
TEST_F(FilesTest, ALongestNameIsWrittenThroughAWorkFileOfItsOwn) {
  const std::string a = std::string(251, 'L') + ".DXC", b = std::string(251, 'L') + ".DXD";
  const std::string workA = fs::workFilePath(root + a, "FZWORK"), workB = fs::workFilePath(root + b, "FZWORK");
  EXPECT_LE(stdfs::path(workA).filename().string().size(), 255u);
  EXPECT_NE(workA, workB);
  EXPECT_NE(stdfs::path(workA).filename().string().find(".pid" + std::to_string(::getpid()) + ".FZWORK"), std::string::npos);
  std::string error;
  ASSERT_TRUE(fs::writeAtomic(root + a, "award", &error)) << error;
  EXPECT_EQ(slurp(a), "award");
}

// A work file goes at start-up only when no running program holds it, however long it has
// been left unchanged: an import that writes no note for minutes keeps its notes file.
TEST_F(FilesTest, OnlyWorkFilesNoProgramHoldsAreRemoved) {
  // A process that has ended, whose number no process has now.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  ::waitpid(child, nullptr, 0);
  const std::string gone = ".pid" + std::to_string(child) + ".";
  const std::string running = ".pid" + std::to_string(::getpid()) + ".";

  make("WinZol.ini.tmp", "keep");              // not a work file
  make(".K1ABC.LOG" + gone + "Zz9yY8", "left behind");
  make(".K1ABC.LOG" + gone + "FZWORK", "left behind");
  make(".K1ABC.NOT" + running + "FZWORK", "an import's notes");  // its process runs
  make(".K1ABC.LOG" + running + "Zz9yY8.aB3dE4", "an archive library's copy");
  make(".hidden", "keep");
  make(".odd.name.ab-cd!", "keep");
  stdfs::create_directories(root + ".folder.abcdef");
  // Held by a lock, whatever the name says: a write in progress, a converter's logbook.
  fs::detail::AtomicWriter writing;
  ASSERT_TRUE(writing.begin(root + "WIN-ZOL.INI"));
  make(".MINE.LOG" + gone + "FZWORK", "a work file in use");
  fs::RandomFile held;
  ASSERT_TRUE(held.open(root + ".MINE.LOG" + gone + "FZWORK", 1, true));
  ASSERT_TRUE(held.lockForUse());

  const auto old = stdfs::file_time_type::clock::now() - std::chrono::minutes(5);
  for (const auto& entry : stdfs::directory_iterator(root)) stdfs::last_write_time(entry.path(), old);
  EXPECT_EQ(fs::removeStaleTemporaries(root), 2);
  const std::vector<std::string> leftBehind = {".K1ABC.LOG" + gone + "Zz9yY8", ".K1ABC.LOG" + gone + "FZWORK"};
  for (const std::string& n : leftBehind) EXPECT_FALSE(stdfs::exists(root + n)) << n;
  const std::vector<std::string> kept = {"WinZol.ini.tmp", ".K1ABC.NOT" + running + "FZWORK",
                                         ".K1ABC.LOG" + running + "Zz9yY8.aB3dE4", ".hidden", ".odd.name.ab-cd!",
                                         ".folder.abcdef", ".MINE.LOG" + gone + "FZWORK"};
  for (const std::string& n : kept) EXPECT_TRUE(stdfs::exists(root + n)) << n;
  ASSERT_TRUE(writing.append("[General]\n"));
  ASSERT_TRUE(writing.commit());
  EXPECT_EQ(slurp("WIN-ZOL.INI"), "[General]\n");
  // Let go, the converter's file goes.
  held.close();
  EXPECT_EQ(fs::removeStaleTemporaries(root), 1);
  EXPECT_EQ(fs::removeStaleTemporaries(root + "no such folder"), 0);
}

// The clean-up takes only names of the very form the work files of this suite have; a
// hidden file of the user's that merely ends in a point and six letters stays.
TEST_F(FilesTest, TheCleanUpTakesOnlyNamesOfTheWorkFileForm) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  ::waitpid(child, nullptr, 0);
  const std::string gone = std::to_string(child);
  // A long name's work file: cut, with a hash of the whole name.
  const std::string longName = stdfs::path(fs::workFilePath(root + std::string(251, 'L') + ".DXC", "FZWORK")).filename();
  const std::string longWork = longName.substr(0, longName.find(".pid") - 2) + ".pid" + gone + ".FZWORK";
  const std::vector<std::string> removed = {
      ".MYLOG.LOG.pid" + gone + ".FZWORK",  ".MYLOG.LOG.pid" + gone + ".a1B2c3",
      ".WIN-ZOL.INI.pid" + gone + ".Zz9yY8", ".B.ZIP.pid" + gone + ".Zz9yY8.aB3dE4",
      longWork};
  const std::vector<std::string> kept = {
      ".MYLOG.LOG.backup",  ".WinZol.ini.a1B2c3", ".MYLOG.LOG.pid.backup", ".MYLOG.LOG.pidX1.backup",
      ".pid" + gone + ".backup", "..pid" + gone + ".backup", ".MYLOG.LOG.pid" + gone + ".backu",
      ".MYLOG.LOG.pid" + gone + ".back-p", ".MYLOG.LOG.pid" + gone + ".backup.old",
      ".MYLOG.LOG.pid" + gone + ".backup.",  ".MYLOG.LOG.pid" + gone + "0000000000.backup",
      ".MYLOG.LOG.pid0.backup", ".MYLOG.LOG.pid" + gone + ".Zz9yY8.aB3dE4.c5D6e7", "MYLOG.LOG.pid" + gone + ".backup",
      ".MYLOG.LOG.pid" + gone + ".ba\xe4kup"};
  for (const std::string& n : removed) make(n, "work");
  for (const std::string& n : kept) make(n, "the user's");
  EXPECT_EQ(fs::removeStaleTemporaries(root), static_cast<int>(removed.size()));
  for (const std::string& n : removed) EXPECT_FALSE(stdfs::exists(root + n)) << n;
  for (const std::string& n : kept) EXPECT_TRUE(stdfs::exists(root + n)) << n;
}

// A logbook and its notes replaced as one, killed between the two renames: the start-up
// clean-up of the folder completes the pair from the journal (the new logbook's work file
// is what it needs, not a file to sweep away); a later set under the same journal works.
TEST_F(FilesTest, ASetOfReplacementsKilledHalfWayIsCompletedAtTheNextStart) {
  make("Logs/PAIR.LOG", "old qsos");
  make("Logs/PAIR.NOT", "old notes");
  const auto replace = [&](const std::string& qsos, const std::string& notes) {
    const std::string logWork = fs::workFilePath(root + "Logs/PAIR.LOG", "FZWORK");
    const std::string notesWork = fs::workFilePath(root + "Logs/PAIR.NOT", "FZWORK");
    std::ofstream(logWork, std::ios::binary) << qsos;
    std::ofstream(notesWork, std::ios::binary) << notes;
    std::string why;
    const fs::Moved moved = fs::moveTogether({{notesWork, root + "Logs/PAIR.NOT"}, {logWork, root + "Logs/PAIR.LOG"}},
                                             root + "Logs/PAIR.R_J", fs::AfterKill::Complete, &why);
    EXPECT_EQ(moved, fs::Moved::All) << why;
  };
  ASSERT_TRUE(zol::testing::killedAfterRenameOnto("/PAIR.NOT", [&] { replace("new qsos", "new notes"); }));
  EXPECT_EQ(slurp("Logs/PAIR.NOT"), "new notes");  // the moment of the kill
  EXPECT_EQ(slurp("Logs/PAIR.LOG"), "old qsos");
  ASSERT_TRUE(stdfs::exists(root + "Logs/PAIR.R_J"));

  fs::removeStaleTemporaries(root + "Logs");
  EXPECT_EQ(slurp("Logs/PAIR.LOG"), "new qsos");
  EXPECT_EQ(slurp("Logs/PAIR.NOT"), "new notes");
  EXPECT_EQ(entries("Logs"), 2);
  replace("newer qsos", "newer notes");
  EXPECT_EQ(slurp("Logs/PAIR.LOG"), "newer qsos");
  EXPECT_EQ(entries("Logs"), 2);
  // Killed before the journal is on the disk: the old pair stays, the work file goes.
  ASSERT_TRUE(zol::testing::killedAfterRenameOnto("", [&] {
    std::ofstream(fs::workFilePath(root + "Logs/PAIR.LOG", "FZWORK"), std::ios::binary) << "half written";
    ::kill(::getpid(), SIGKILL);
  }));
  fs::removeStaleTemporaries(root + "Logs");
  EXPECT_EQ(slurp("Logs/PAIR.LOG"), "newer qsos");
  EXPECT_EQ(entries("Logs"), 2);
}

// Renames that may not stay half made (a logbook given a new name with its companions)
// have a journal in each folder, and the one beside the logbook decides: a kill while it
// is there gives every file its old name again, whichever folder is looked at first; a
// kill once it is gone leaves every file under its new name.
TEST_F(FilesTest, ASetOfRenamesKilledHalfWayIsTakenBack) {
  make("Logs/OLD.LOG", "qsos");
  make("Logs/OLD.NOT", "notes");
  make("Awards/OLD.DXC", "dxcc");
  const std::vector<fs::Move> moves = {{root + "Logs/OLD.LOG", root + "Logs/NEW.LOG"},
                                       {root + "Logs/OLD.NOT", root + "Logs/NEW.NOT"},
                                       {root + "Awards/OLD.DXC", root + "Awards/NEW.DXC"}};
  const fs::LogbookPlaces logbooks = places();
  const auto rename = [&] {
    static_cast<void>(fs::moveTogether(moves, root + "Logs/OLD.R_J", fs::AfterKill::Undo, nullptr, &logbooks));
  };
  struct Kill {
    std::string renamedOnto, removed;
    bool made;
  };
  const std::vector<Kill> kills = {{"/NEW.NOT", "", false},
                                   {"/NEW.DXC", "", false},
                                   {"", "/Logs/OLD.R_J", true},
                                   {"", "/Awards/OLD.R_J", true}};
  for (const Kill& kill : kills) {
    for (const std::vector<std::string>& looked : {std::vector<std::string>{"Logs/", "Awards/"},
                                                   std::vector<std::string>{"Awards/", "Logs/"}}) {
      SCOPED_TRACE(kill.renamedOnto + kill.removed + ", " + looked.front() + " first");
      ASSERT_TRUE(kill.removed.empty() ? zol::testing::killedAfterRenameOnto(kill.renamedOnto, rename)
                                       : zol::testing::killedAfterRemovalOf(kill.removed, rename));
      EXPECT_TRUE(stdfs::exists(root + "Logs/NEW.NOT"));
      std::string told;
      for (const std::string& folder : looked) fs::removeStaleTemporaries(root + folder, nullptr, &logbooks, &told);
      // Taken back, the rename is told once, whichever folder finds it.
      const std::string takenBack = "The logbook " + root + "Logs/OLD was being renamed NEW";
      EXPECT_EQ(told.find(takenBack) != std::string::npos, !kill.made) << told;
      EXPECT_EQ(told.find(takenBack), told.rfind(takenBack)) << told;
      const std::string name = kill.made ? "NEW" : "OLD";
      EXPECT_EQ(slurp("Logs/" + name + ".LOG"), "qsos");
      EXPECT_EQ(slurp("Logs/" + name + ".NOT"), "notes");
      EXPECT_EQ(slurp("Awards/" + name + ".DXC"), "dxcc");
      EXPECT_EQ(entries("Logs"), 2);
      EXPECT_EQ(entries("Awards"), 1);
      for (const std::string& folder : looked)
        EXPECT_EQ(fs::finishMoves(root + folder + "OLD.R_J", nullptr, &logbooks), fs::Finished::Nothing);
      std::error_code ignored;
      if (kill.made)
        for (const auto& [from, to] : moves) stdfs::rename(to, from, ignored);
    }
  }
  // The opening of the logbook settles the set as well, from either journal.
  for (const std::string& first : {"Logs/", "Awards/"}) {
    SCOPED_TRACE(first);
    ASSERT_TRUE(zol::testing::killedAfterRenameOnto("/NEW.DXC", rename));
    EXPECT_EQ(fs::finishMoves(root + first + "OLD.R_J", nullptr, &logbooks), fs::Finished::Done);
    EXPECT_EQ(slurp("Awards/OLD.DXC"), "dxcc");
    EXPECT_EQ(slurp("Logs/OLD.NOT"), "notes");
    EXPECT_EQ(entries("Logs"), 2);
    EXPECT_EQ(entries("Awards"), 1);
  }

  // A deciding journal that cannot be read keeps every file of the set, and is told once
  // whichever folder finds it.
  ASSERT_TRUE(zol::testing::killedAfterRenameOnto("/NEW.DXC", rename));
  make("Logs/OLD.R_J", "damaged");
  std::string told;
  for (const char* folder : {"Logs", "Awards"}) fs::removeStaleTemporaries(root + folder, &told, &logbooks);
  const std::string named = "remove " + root + "Logs/OLD.R_J";
  EXPECT_NE(told.find(named), std::string::npos) << told;
  EXPECT_EQ(told.find(named), told.rfind(named)) << told;
  EXPECT_EQ(slurp("Awards/NEW.DXC"), "dxcc");
  EXPECT_EQ(slurp("Logs/NEW.LOG"), "qsos");
  EXPECT_TRUE(stdfs::exists(root + "Awards/OLD.R_J"));
  for (const char* journal : {"Logs/OLD.R_J", "Awards/OLD.R_J"}) stdfs::remove(root + journal);
  for (const auto& [from, to] : moves) stdfs::rename(to, from);

  // A logbook without award files: its rename still has its journal in the award folder,
  // and a kill part way is taken back as before.
  const std::vector<fs::Move> alone = {moves[0], moves[1]};
  stdfs::remove(root + "Awards/OLD.DXC");
  ASSERT_TRUE(zol::testing::killedAfterRenameOnto("/NEW.NOT", [&] {
    static_cast<void>(fs::moveTogether(alone, root + "Logs/OLD.R_J", fs::AfterKill::Undo, nullptr, &logbooks));
  }));
  EXPECT_TRUE(stdfs::exists(root + "Awards/OLD.R_J"));
  for (const char* folder : {"Logs", "Awards"}) fs::removeStaleTemporaries(root + folder, nullptr, &logbooks);
  EXPECT_EQ(slurp("Logs/OLD.LOG"), "qsos");
  EXPECT_EQ(slurp("Logs/OLD.NOT"), "notes");
  EXPECT_EQ(entries("Logs"), 2);
  EXPECT_EQ(entries("Awards"), 0);
  make("Awards/OLD.DXC", "dxcc");

  // A logbook kept in another folder: its rename killed half way is taken back by the
  // start, from the award folder's journal that names the logbook's folder, as by the
  // opening of the logbook, whichever comes first; once, and said.
  fs::LogbookPlaces elsewhere = logbooks;
  elsewhere.folder = root + "Other/";
  for (const bool atTheStart : {true, false}) {
    SCOPED_TRACE(atTheStart ? "at the start" : "at the opening");
    make("Other/OTHER.LOG", "its qsos");
    make("Awards/OTHER.DXC", "its dxcc");
    ASSERT_TRUE(zol::testing::killedAfterRenameOnto("/NEWER.LOG", [&] {
      static_cast<void>(fs::moveTogether({{root + "Other/OTHER.LOG", root + "Other/NEWER.LOG"},
                                          {root + "Awards/OTHER.DXC", root + "Awards/NEWER.DXC"}},
                                         root + "Other/OTHER.R_J", fs::AfterKill::Undo, nullptr, &elsewhere));
    }));
    EXPECT_EQ(slurp("Other/NEWER.LOG"), "its qsos");
    told.clear();
    std::string unsettled;
    if (atTheStart) fs::removeStaleTemporaries(root + "Awards", &unsettled, &logbooks, &told);
    else EXPECT_EQ(fs::finishMoves(root + "Other/OTHER.R_J", &unsettled, &elsewhere, &told), fs::Finished::Done);
    EXPECT_EQ(unsettled, "");
    EXPECT_NE(told.find("was being renamed NEWER"), std::string::npos) << told;
    EXPECT_EQ(slurp("Other/OTHER.LOG"), "its qsos");
    EXPECT_EQ(slurp("Awards/OTHER.DXC"), "its dxcc");
    for (const char* gone : {"Awards/OTHER.R_J", "Other/OTHER.R_J", "Other/NEWER.LOG", "Awards/NEWER.DXC"})
      EXPECT_FALSE(stdfs::exists(root + gone)) << gone;
    told.clear();
    fs::removeStaleTemporaries(root + "Awards", &unsettled, &logbooks, &told);
    EXPECT_EQ(fs::finishMoves(root + "Other/OTHER.R_J", &unsettled, &elsewhere, &told), fs::Finished::Nothing);
    EXPECT_EQ(told + unsettled, "");
    stdfs::remove(root + "Other/OTHER.LOG");
    stdfs::remove(root + "Awards/OTHER.DXC");
  }

  // A name that is taken stops the set before the journal is written; one taken half way
  // has the renames made so far taken back at once.
  make("Awards/NEW.DXC", "another's");
  std::string why;
  EXPECT_EQ(fs::moveTogether(moves, root + "Logs/OLD.R_J", fs::AfterKill::Undo, &why, &logbooks), fs::Moved::None);
  EXPECT_NE(why.find("NEW.DXC"), std::string::npos) << why;
  EXPECT_EQ(slurp("Logs/OLD.LOG"), "qsos");
  EXPECT_EQ(slurp("Awards/NEW.DXC"), "another's");
  EXPECT_EQ(entries("Logs"), 2);
}

// The files of a logbook go to the trash as one set: a kill while they leave their places
// puts them all back at the next start; a kill after that leaves none of them in place
// (the next start finishes the ones set aside into the trash, never removes one); one that
// cannot go to the trash brings every file back. In the trash each shows under its own
// name and place.
TEST_F(FilesTest, ASetGoesToTheTrashWholeOrNotAtAll) {
  ::setenv("XDG_DATA_HOME", (root + "data").c_str(), 1);
  const auto makeSet = [&] {
    make("Logs/OLD.LOG", "qsos");
    make("Logs/OLD.NOT", "notes");
    make("Awards/OLD.DXC", "dxcc");
  };
  const std::vector<std::string> set = {root + "Logs/OLD.LOG", root + "Logs/OLD.NOT", root + "Logs/OLD.TRK",
                                        root + "Awards/OLD.DXC"};
  const std::string journal = root + "Logs/OLD.R_J";
  const fs::LogbookPlaces logbooks = places();
  const auto startUp = [&] {
    std::string told, kept;
    for (const char* folder : {"Logs", "Awards"}) fs::removeStaleTemporaries(root + folder, &kept, &logbooks, &told);
    EXPECT_EQ(kept, "");
    return told;
  };
  makeSet();
  // Killed when two of three have left their places: all three are back.
  ASSERT_TRUE(zol::testing::killedAfterRenameOnto(".TRASHD", [&] {
    zol::testing::killAfterRenameOnto("/.OLD.NOT.pid" + std::to_string(::getpid()) + ".TRASHD");
    static_cast<void>(fs::moveToTrashTogether(set, journal, logbooks));
  }));
  EXPECT_FALSE(stdfs::exists(root + "Logs/OLD.NOT"));
  std::string told = startUp();
  EXPECT_NE(told.find("The files of the logbook " + root + "Logs/OLD were on their way to the trash"), std::string::npos)
      << told;
  EXPECT_EQ(slurp("Logs/OLD.LOG"), "qsos");
  EXPECT_EQ(slurp("Logs/OLD.NOT"), "notes");
  EXPECT_EQ(slurp("Awards/OLD.DXC"), "dxcc");
  EXPECT_EQ(entries("Logs"), 2);
  EXPECT_EQ(entries("Awards"), 1);

  // Killed after they have all left their places, before or as the first goes to the
  // trash: none is left in its place, nor aside, and the trash has them all.
  for (const std::string& removed : {std::string("/Logs/OLD.R_J"), std::string("/Awards/OLD.R_J"), std::string()}) {
    SCOPED_TRACE(removed.empty() ? "the first in the trash" : removed + " removed");
    const auto work = [&] { static_cast<void>(fs::moveToTrashTogether(set, journal, logbooks)); };
    ASSERT_TRUE(removed.empty() ? zol::testing::killedAfterRenameOnto("/Trash/files/OLD.LOG", work)
                                : zol::testing::killedAfterRemovalOf(removed, work));
    told = startUp();
    EXPECT_EQ(entries("Logs"), 0);
    EXPECT_EQ(entries("Awards"), 0);
    EXPECT_EQ(slurp("data/Trash/files/OLD.LOG"), "qsos");
    EXPECT_EQ(slurp("data/Trash/files/OLD.NOT"), "notes");
    EXPECT_EQ(slurp("data/Trash/files/OLD.DXC"), "dxcc");
    EXPECT_NE(told.find("These files of " + root + "Logs/ were on their way to the trash"), std::string::npos) << told;
    stdfs::remove_all(root + "data");
    makeSet();
  }

  // The whole set.
  std::string why;
  ASSERT_TRUE(fs::moveToTrashTogether(set, journal, logbooks, &why)) << why;
  EXPECT_EQ(entries("Logs"), 0);
  EXPECT_EQ(entries("Awards"), 0);
  EXPECT_EQ(slurp("data/Trash/files/OLD.NOT"), "notes");
  EXPECT_EQ(slurp("data/Trash/files/OLD.DXC"), "dxcc");
  const std::string info = slurp("data/Trash/info/OLD.DXC.trashinfo");
  EXPECT_EQ(info.rfind("[Trash Info]\nPath=" + root + "Awards/OLD.DXC\n", 0), 0u) << info;

  // A trash that takes nothing: every file stays where it was.
  stdfs::remove_all(root + "data");
  makeSet();
  make("data/Trash", "not a folder");
  EXPECT_FALSE(fs::moveToTrashTogether(set, journal, logbooks, &why));
  EXPECT_NE(why.find("Nothing was deleted."), std::string::npos) << why;
  EXPECT_EQ(slurp("Logs/OLD.LOG"), "qsos");
  EXPECT_EQ(slurp("Logs/OLD.NOT"), "notes");
  EXPECT_EQ(slurp("Awards/OLD.DXC"), "dxcc");
  EXPECT_EQ(entries("Logs"), 2);

  // Files a killed program set aside find a trash that takes nothing at the next start:
  // they go back to their places, and are never removed.
  ASSERT_TRUE(zol::testing::killedAfterRemovalOf("/Awards/OLD.R_J", [&] {
    stdfs::remove(root + "data/Trash");
    static_cast<void>(fs::moveToTrashTogether(set, journal, logbooks));
  }));
  make("data/Trash", "not a folder");
  told = startUp();
  EXPECT_NE(told.find("so they are back in their places: OLD.LOG, OLD.NOT"), std::string::npos) << told;
  EXPECT_EQ(slurp("Logs/OLD.LOG"), "qsos");
  EXPECT_EQ(slurp("Logs/OLD.NOT"), "notes");
  EXPECT_EQ(slurp("Awards/OLD.DXC"), "dxcc");
  EXPECT_EQ(entries("Logs"), 2);
  EXPECT_EQ(entries("Awards"), 1);

  // One whose name was cut to fit its work file's: whose file it is cannot be told, so it
  // is kept as it is, and told.
  const pid_t maker = ::fork();
  if (maker == 0) {
    std::ofstream(fs::workFilePath(root + "Logs/" + std::string(250, 'L') + ".NOT", "TRASHD"), std::ios::binary)
        << "the only copy";
    ::_exit(0);
  }
  ASSERT_GT(maker, 0);
  ::waitpid(maker, nullptr, 0);
  std::string kept;
  told.clear();
  EXPECT_EQ(fs::removeStaleTemporaries(root + "Logs", &kept, &logbooks, &told), 0);
  EXPECT_NE(kept.find("are kept as they are"), std::string::npos) << kept;
  EXPECT_EQ(told, "");
  EXPECT_EQ(entries("Logs"), 3);
  ::unsetenv("XDG_DATA_HOME");
}

// A logbook kept outside the logbook folder, which no start looks at: its opening finishes
// what a program stopped while it deleted the logbook left set aside, beside it and in the
// award folder, and says so, and removes the half-written copies of the logbook's files and
// journal that such a program left; the files of another logbook, and those a running
// program holds, stay as they are.
TEST_F(FilesTest, TheOpeningOfALogbookFinishesItsFilesSetAsideOnTheirWayToTheTrash) {
  ::setenv("XDG_DATA_HOME", (root + "data").c_str(), 1);
  const pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  ASSERT_GT(ended, 0);
  ::waitpid(ended, nullptr, 0);
  const auto asideOf = [&](const std::string& name, pid_t by) {
    return "." + name + ".pid" + std::to_string(by) + ".TRASHD";
  };
  const auto workOf = [&](const std::string& name, pid_t by) { return "." + name + ".pid" + std::to_string(by) + ".k3Xq9Z"; };
  fs::LogbookPlaces elsewhere = places();
  elsewhere.folder = root + "Other/";
  // Never touched: another logbook's, one a running program holds, one of no logbook file.
  const std::map<std::string, std::string> others = {{"Other/" + asideOf("OTHER.LOG", ended), "other's qsos"},
                                                     {"Other/" + asideOf("EXT.LOG", ::getpid()), "being deleted"},
                                                     {"Other/" + asideOf("EXT.ADI", ended), "an export"},
                                                     {"Awards/" + asideOf("OTHER.DXC", ended), "other's dxcc"},
                                                     {"Other/" + workOf("OTHER.R_J", ended), "other's journal"},
                                                     {"Other/" + workOf("EXT.LOG", ::getpid()), "being sorted"},
                                                     {"Other/" + workOf("EXT.ADI", ended), "an export's half"}};
  // Removed: the half-written copies of the logbook's files and journal a killed program
  // left, which no start looks for beside a logbook kept outside the logbook folder.
  const std::map<std::string, std::string> halfWritten = {{"Other/" + workOf("EXT.R_J", ended), "journal half"},
                                                          {"Other/" + workOf("EXT.LOG", ended), "sorted half"},
                                                          {"Awards/" + workOf("EXT.DXC", ended), "dxcc half"}};
  const std::map<std::string, std::string> setAside = {{"Other/" + asideOf("EXT.LOG", ended), "qsos"},
                                                       {"Other/" + asideOf("EXT.NOT", ended), "notes"},
                                                       {"Awards/" + asideOf("EXT.DXC", ended), "dxcc"}};
  const auto with = [&](std::map<std::string, std::string> files) {
    files.insert(others.begin(), others.end());
    return files;
  };
  struct Case {
    std::string what;
    bool trashTakesThem;
    std::map<std::string, std::string> before, after;  // besides the set aside: in Other/ and Awards/
    std::string said;
  };
  // What a program stopped between writing an information file of the trash and moving its
  // file in left there: the entry of EXT.LOG without its file (dropped, and taken by the
  // file), and one of another file (kept).
  const auto infoOf = [&](const std::string& path) { return "[Trash Info]\nPath=" + root + path + "\nDeletionDate=2026-01-02T03:04:05\n"; };
  const std::map<std::string, std::string> unfinishedEntries = {
      {"data/Trash/info/EXT.LOG.trashinfo", infoOf("Other/EXT.LOG")},
      {"data/Trash/info/OTHER.LOG.trashinfo", infoOf("Other/OTHER.LOG")}};
  const std::vector<Case> cases = {
      {"into the trash", true, unfinishedEntries, with({}),
       "were on their way to the trash when a program was stopped, and are now in it: EXT.LOG, EXT.NOT"},
      {"back in their places", false, {},
       with({{"Other/EXT.LOG", "qsos"}, {"Other/EXT.NOT", "notes"}, {"Awards/EXT.DXC", "dxcc"}}),
       "so they are back in their places: EXT.LOG, EXT.NOT"},
      {"kept where another stands in the logbook's place", false, {{"Other/EXT.LOG", "a new logbook"}},
       with({{"Other/EXT.LOG", "a new logbook"},
             {"Other/" + asideOf("EXT.LOG", ended), "qsos"},
             {"Other/EXT.NOT", "notes"},
             {"Awards/EXT.DXC", "dxcc"}}),
       "for neither the trash nor their own places take them: " + asideOf("EXT.LOG", ended)},
  };
  const auto tree = [&] {
    std::map<std::string, std::string> files;
    for (const char* folder : {"Other/", "Awards/"})
      for (const auto& e : stdfs::directory_iterator(root + folder))
        files[folder + e.path().filename().string()] = slurp(folder + e.path().filename().string());
    return files;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    stdfs::remove_all(root);
    for (const auto& files : {setAside, others, halfWritten, c.before})
      for (const auto& [name, bytes] : files) make(name, bytes);
    if (!c.trashTakesThem) make("data/Trash", "not a folder");
    std::string told;
    fs::finishSetAside(root + "Other/EXT.LOG", elsewhere, &told);
    EXPECT_NE(told.find(c.said), std::string::npos) << told;
    EXPECT_EQ(tree(), c.after);
    if (c.trashTakesThem) {
      for (const char* name : {"EXT.LOG", "EXT.NOT", "EXT.DXC"}) EXPECT_NE(slurp("data/Trash/files/" + std::string(name)), "");
      // One entry for each file: none under a new number beside an empty one.
      std::set<std::string> infos;
      for (const auto& e : stdfs::directory_iterator(root + "data/Trash/info")) infos.insert(e.path().filename().string());
      EXPECT_EQ(infos, (std::set<std::string>{"EXT.LOG.trashinfo", "EXT.NOT.trashinfo", "EXT.DXC.trashinfo",
                                              "OTHER.LOG.trashinfo"}));
      EXPECT_NE(slurp("data/Trash/info/EXT.LOG.trashinfo").find("Path=" + root + "Other/EXT.LOG\n"), std::string::npos);
      EXPECT_EQ(slurp("data/Trash/info/OTHER.LOG.trashinfo"), infoOf("Other/OTHER.LOG"));
    }
  }
  ::unsetenv("XDG_DATA_HOME");
}

// A rename or deletion of a logbook kept outside the logbook folder, killed part way
// (while its deciding journal beside the logbook is there, or after that one went and
// before the award folder's part did): the start settles it from the award folder's part,
// which names the logbook's folder, as the logbook's opening would (taken back, or made,
// and what the deletion set aside there finished into the trash). Nothing is told as a
// journal to be removed by hand, nor left for an opening that may never come (the logbook
// deleted, or opened under its new name), and no start tells it again.
TEST_F(FilesTest, AnOutsideLogbooksChangeKilledPartWayIsSettledAtTheStart) {
  ::setenv("XDG_DATA_HOME", (root + "data").c_str(), 1);
  const fs::LogbookPlaces logbooks = places();
  fs::LogbookPlaces elsewhere = logbooks;
  elsewhere.folder = root + "Other/";
  const auto rename = [&] {
    static_cast<void>(fs::moveTogether({{root + "Other/EXT.LOG", root + "Other/NEW.LOG"},
                                        {root + "Other/EXT.NOT", root + "Other/NEW.NOT"},
                                        {root + "Awards/EXT.DXC", root + "Awards/NEW.DXC"}},
                                       root + "Other/EXT.R_J", fs::AfterKill::Undo, nullptr, &elsewhere));
  };
  const auto deletion = [&] {
    static_cast<void>(fs::moveToTrashTogether({root + "Other/EXT.LOG", root + "Other/EXT.NOT", root + "Awards/EXT.DXC"},
                                              root + "Other/EXT.R_J", elsewhere));
  };
  const std::map<std::string, std::string> asItWas = {
      {"Other/EXT.LOG", "qsos"}, {"Other/EXT.NOT", "notes"}, {"Awards/EXT.DXC", "dxcc"}};
  struct Case {
    std::string what;
    std::function<void()> change;
    std::function<bool(const std::function<void()>&)> killed;
    std::map<std::string, std::string> after;  // in Other/ and Awards/
    std::string said;
  };
  const auto afterTheFirstStep = [](const std::string& suffix) {
    return [suffix](const std::function<void()>& work) { return zol::testing::killedAfterRenameOnto(suffix, work); };
  };
  const auto betweenTheJournals = [](const std::function<void()>& work) {
    return zol::testing::killedAfterRemovalOf("/Other/EXT.R_J", work);
  };
  const std::vector<Case> cases = {
      {"a rename, its first file renamed", rename, afterTheFirstStep("/NEW.LOG"), asItWas, "was being renamed NEW"},
      {"a rename, between its journals", rename, betweenTheJournals,
       {{"Other/NEW.LOG", "qsos"}, {"Other/NEW.NOT", "notes"}, {"Awards/NEW.DXC", "dxcc"}}, ""},
      {"a deletion, its first file set aside", deletion, afterTheFirstStep(".TRASHD"), asItWas,
       "they are back in their places, and nothing was deleted"},
      {"a deletion, between its journals", deletion, betweenTheJournals, {}, "are now in it: EXT.LOG, EXT.NOT"},
  };
  const auto tree = [&] {
    std::map<std::string, std::string> files;
    for (const char* folder : {"Other/", "Awards/"})
      for (const auto& e : stdfs::directory_iterator(root + folder))
        files[folder + e.path().filename().string()] = slurp(folder + e.path().filename().string());
    return files;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    stdfs::remove_all(root);
    for (const auto& [name, bytes] : asItWas) make(name, bytes);
    stdfs::create_directories(root + "Logs");
    ASSERT_TRUE(c.killed(c.change));
    ASSERT_TRUE(stdfs::exists(root + "Awards/EXT.R_J"));
    std::string told, unsettled;
    for (const char* folder : {"Logs", "Awards"}) fs::removeStaleTemporaries(root + folder, &unsettled, &logbooks, &told);
    EXPECT_EQ(unsettled, "");
    EXPECT_EQ(tree(), c.after);
    if (!c.said.empty()) EXPECT_NE(told.find(c.said), std::string::npos) << told;
    if (c.after.empty())
      for (const char* name : {"EXT.LOG", "EXT.NOT", "EXT.DXC"}) EXPECT_NE(slurp("data/Trash/files/" + std::string(name)), "");
    told.clear();
    unsettled.clear();
    for (const char* folder : {"Logs", "Awards"}) fs::removeStaleTemporaries(root + folder, &unsettled, &logbooks, &told);
    EXPECT_EQ(told + unsettled, "");
  }
  ::unsetenv("XDG_DATA_HOME");
}

// A set that a running program is making is left to it, with every file it names, even
// a work file whose own process has ended; a file of a journal's name that is no journal
// is set aside and nothing is renamed.
TEST_F(FilesTest, AJournalInUseOrUnreadableIsLeftAlone) {
  const pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  ASSERT_GT(ended, 0);
  ::waitpid(ended, nullptr, 0);
  make("Logs/PAIR.LOG", "old qsos");
  const std::string work = ".PAIR.LOG.pid" + std::to_string(ended) + ".FZWORK";
  make("Logs/" + work, "new qsos");
  ASSERT_TRUE(zol::testing::killedAfterRenameOnto("/PAIR.R_J", [&] {
    static_cast<void>(
        fs::moveTogether({{root + "Logs/" + work, root + "Logs/PAIR.LOG"}}, root + "Logs/PAIR.R_J", fs::AfterKill::Complete));
  }));
  // Held as a program that makes the set holds it.
  const int held = ::open((root + "Logs/PAIR.R_J").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(fs::removeStaleTemporaries(root + "Logs"), 0);
  EXPECT_EQ(fs::finishMoves(root + "Logs/PAIR.R_J"), fs::Finished::Busy);
  EXPECT_EQ(slurp("Logs/" + work), "new qsos");
  EXPECT_EQ(slurp("Logs/PAIR.LOG"), "old qsos");
  ::close(held);
  EXPECT_EQ(fs::removeStaleTemporaries(root + "Logs"), 0);
  EXPECT_EQ(slurp("Logs/PAIR.LOG"), "new qsos");
  EXPECT_EQ(entries("Logs"), 1);

  const std::string notAJournal = "WIN-ZOL FILE SET 2\r\nCOMPLETE\r\n1\r\n";
  make("Logs/PAIR.R_J", notAJournal);
  std::string why;
  EXPECT_EQ(fs::finishMoves(root + "Logs/PAIR.R_J", &why), fs::Finished::Unreadable);
  EXPECT_NE(why.find("cannot be read"), std::string::npos) << why;
  EXPECT_EQ(slurp("Logs/PAIR.R_J"), notAJournal);
  EXPECT_EQ(slurp("Logs/PAIR.LOG"), "new qsos");
}

// A replacement killed between its renames, whose journal is then damaged, cut short,
// of another kind, or names files that are not as it left them: the new logbook's work
// file is never swept away beside the old logbook and the new notes. Either the set is
// completed, or nothing of the folder goes and the operator is told what is kept, where.
TEST_F(FilesTest, AJournalThatCannotBeCarriedOutKeepsEveryWorkFileOfItsFolder) {
  make("Logs/PAIR.LOG", "old qsos, longer than the new");
  make("Logs/PAIR.NOT", "old notes");
  ASSERT_TRUE(zol::testing::killedAfterRenameOnto("/PAIR.NOT", [&] {
    const std::string logWork = fs::workFilePath(root + "Logs/PAIR.LOG", "FZWORK");
    const std::string notesWork = fs::workFilePath(root + "Logs/PAIR.NOT", "FZWORK");
    std::ofstream(logWork, std::ios::binary) << "new qsos";
    std::ofstream(notesWork, std::ios::binary) << "new notes";
    static_cast<void>(fs::moveTogether({{notesWork, root + "Logs/PAIR.NOT"}, {logWork, root + "Logs/PAIR.LOG"}},
                                       root + "Logs/PAIR.R_J", fs::AfterKill::Complete));
  }));
  // The folder as the kill left it.
  std::vector<std::pair<std::string, std::string>> left;
  std::string work;
  for (const auto& e : stdfs::directory_iterator(root + "Logs")) {
    const std::string name = e.path().filename().string();
    left.emplace_back(name, slurp("Logs/" + name));
    if (name.rfind(".PAIR.LOG.pid", 0) == 0) work = name;
  }
  ASSERT_FALSE(work.empty());
  ASSERT_EQ(slurp("Logs/" + work), "new qsos");
  ASSERT_EQ(slurp("Logs/PAIR.NOT"), "new notes");
  const std::string journal = slurp("Logs/PAIR.R_J");
  const auto putBack = [&](const std::string& damaged) {
    stdfs::remove_all(root + "Logs");
    for (const auto& [name, bytes] : left) make("Logs/" + name, bytes);
    make("Logs/PAIR.R_J", damaged);
  };

  std::vector<std::pair<std::string, std::string>> variants;
  for (std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{17}, std::size_t{20}, std::size_t{30},
                             journal.size() / 3, journal.size() / 2, journal.size() - 20, journal.size() - 3,
                             journal.size() - 1})
    variants.emplace_back("cut to " + std::to_string(length), journal.substr(0, length));
  for (std::size_t at = 0; at < journal.size(); ++at) {
    std::string changed = journal;
    changed[at] = static_cast<char>(changed[at] ^ 0x04);
    variants.emplace_back("byte " + std::to_string(at) + " changed", changed);
  }
  std::string noise(journal.size(), '\0');
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 7919 + 13) % 251);
  variants.emplace_back("random bytes", noise);
  const std::size_t countAt = journal.find("\r\n2\r\n") + 2;
  variants.emplace_back("a huge count", journal.substr(0, countAt) + "99999999999999999999" + journal.substr(countAt + 1));
  const std::size_t lengthAt = journal.find(' ', countAt + 3) + 1;
  variants.emplace_back("a huge length", journal.substr(0, lengthAt) + "9999999999" + journal.substr(lengthAt));
  const std::size_t sizeAt = journal.find("\r\n", countAt) + 2;
  variants.emplace_back("another size", journal.substr(0, sizeAt) + "1" + journal.substr(sizeAt));

  for (const auto& [what, damaged] : variants) {
    SCOPED_TRACE(what);
    putBack(damaged);
    std::string told;
    fs::removeStaleTemporaries(root + "Logs", &told);
    if (slurp("Logs/PAIR.LOG") == "new qsos") {  // carried out after all
      EXPECT_EQ(slurp("Logs/PAIR.NOT"), "new notes");
      EXPECT_FALSE(stdfs::exists(root + "Logs/PAIR.R_J"));
      continue;
    }
    ASSERT_TRUE(stdfs::exists(root + "Logs/" + work));
    EXPECT_EQ(slurp("Logs/" + work), "new qsos");
    EXPECT_EQ(slurp("Logs/PAIR.R_J"), damaged);
    EXPECT_NE(told.find(work + " (8 bytes)"), std::string::npos) << told;
    EXPECT_NE(told.find("remove " + root + "Logs/PAIR.R_J"), std::string::npos) << told;
    // The logbook's own opening says the same and changes nothing either.
    std::string why;
    const fs::Finished finished = fs::finishMoves(root + "Logs/PAIR.R_J", &why);
    EXPECT_TRUE(finished == fs::Finished::Unreadable || finished == fs::Finished::Failed);
    EXPECT_NE(why.find(work), std::string::npos) << why;
    // Set free by the operator, the folder is cleaned up again.
    stdfs::remove(root + "Logs/PAIR.R_J");
    EXPECT_EQ(fs::removeStaleTemporaries(root + "Logs"), 1);
  }

  // The program folder moved, or copied back from a backup (other inodes): the journal
  // still finishes the set.
  for (const bool copied : {false, true}) {
    SCOPED_TRACE(copied ? "copied back" : "moved");
    putBack(journal);
    stdfs::create_directories(root + "elsewhere");
    if (copied) stdfs::copy(root + "Logs", root + "elsewhere/Logs", stdfs::copy_options::recursive);
    else stdfs::rename(root + "Logs", root + "elsewhere/Logs");
    stdfs::remove_all(root + "Logs");
    std::string told;
    fs::removeStaleTemporaries(root + "elsewhere/Logs", &told);
    EXPECT_EQ(told, "");
    EXPECT_EQ(slurp("elsewhere/Logs/PAIR.LOG"), "new qsos");
    EXPECT_EQ(slurp("elsewhere/Logs/PAIR.NOT"), "new notes");
    EXPECT_EQ(entries("elsewhere/Logs"), 2);
    stdfs::remove_all(root + "elsewhere");
  }
}

// A journal that does not have the form this suite writes, or stands where no program of
// it writes one, is carried out in no part: one that climbs out of its folder, one whose
// "to" is not a work file made for its "from" (a finished replacement turned into one
// taken back), one that names only part of a replacement or of a rename, or a name twice,
// one that would put a logbook beside notes not its own, one that puts a link in a file's
// place, one of a set of several folders whose other journal is not of that set, a rename
// in one folder or in the exchange folder, one far larger than any journal, one that is
// not a plain file. Every file, inside the folder and out, stays as it was, the journal
// too, and the operator is told to remove the journal.
TEST_F(FilesTest, AJournalChangesOnlyWhatAKilledProgramLeftHalfMade) {
  const pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  ASSERT_GT(ended, 0);
  ::waitpid(ended, nullptr, 0);
  const std::string logWork = ".PAIR.LOG.pid" + std::to_string(ended) + ".FZWORK";
  const std::string notesWork = ".PAIR.NOT.pid" + std::to_string(ended) + ".FZWORK";
  struct Named {
    std::size_t size;
    std::string from, to;
  };
  const auto journalOf = [](const std::string& afterKill, const std::vector<Named>& entries) {
    std::string text = "WIN-ZOL FILE SET 2\r\n" + afterKill + "\r\n" + std::to_string(entries.size()) + "\r\n";
    for (const Named& e : entries)
      text += std::to_string(e.size) + " " + std::to_string(e.from.size()) + " " + std::to_string(e.to.size()) +
              "\r\n" + e.from + e.to + "\r\n";
    return text + "END\r\n";
  };
  // A journal of a set taken back in two folders: the deciding one beside the logbook
  // names the award folder, the award folder's names the logbook's.
  const auto shared = [&](const std::string& role, const std::vector<std::string>& folders,
                          const std::vector<Named>& entries) {
    std::string text = "WIN-ZOL FILE SET 3\r\nUNDO\r\n" + role + "\r\n" + std::to_string(folders.size()) + "\r\n";
    for (const std::string& f : folders) text += std::to_string(f.size()) + "\r\n" + f + "\r\n";
    const std::string one = journalOf("UNDO", entries);
    return text + one.substr(one.find("\r\nUNDO\r\n") + 8);
  };
  const auto first = [&](const std::vector<Named>& entries) { return shared("FIRST", {"../Awards/"}, entries); };
  const auto part = [&](const std::vector<Named>& entries) { return shared("PART", {"../Logs/"}, entries); };
  const auto with = [](std::map<std::string, std::string> files, const std::map<std::string, std::string>& more) {
    files.insert(more.begin(), more.end());
    return files;
  };
  // A replacement of PAIR's logbook and notes killed before its first rename, and one
  // killed after its notes were in place.
  const std::map<std::string, std::string> before = {{"Logs/PAIR.LOG", "old qsos"},
                                                     {"Logs/PAIR.NOT", "old notes"},
                                                     {"Logs/" + logWork, "new qsos"},
                                                     {"Logs/" + notesWork, "new notes"}};
  const std::map<std::string, std::string> halfway = {
      {"Logs/PAIR.LOG", "old qsos"}, {"Logs/PAIR.NOT", "new notes"}, {"Logs/" + logWork, "new qsos"}};
  const std::map<std::string, std::string> outside = {{"outside/ie/data.txt", "the user's own 25 bytes.."},
                                                      {"home/Logs/data.txt", "the user's own 25 bytes.."},
                                                      {"home/Import Export/sub/.x.pid1.FZWORK", "another"},
                                                      {"home/Import Export/USER.ADI", "the user's 23 bytes...."}};
  // A logbook of another name, OTHER, beside the notes of MAIN.
  const std::map<std::string, std::string> others = {{"Logs/OTHER.LOG", "other's qsos"},
                                                     {"Logs/OTHER.NOT", "other's notes"},
                                                     {"Logs/MAIN.NOT", "main's notes"},
                                                     {"Awards/MAIN.R_J", part({})}};
  // The user's logbook MAIN, no rename begun.
  const std::map<std::string, std::string> logbook = {
      {"Logs/MAIN.LOG", "40 qsos"}, {"Logs/MAIN.NOT", ""}, {"Logs/MAIN.ADI", "an export"}};
  // A rename of MAIN to NEW killed half way, in the logbook's folder and the award folder,
  // and one killed when every file had its new name.
  const std::map<std::string, std::string> renamed = {
      {"home/Logs/NEW.LOG", "qsos"}, {"home/Logs/MAIN.NOT", "notes"}, {"home/Awards/NEW.DXC", "dxcc"}};
  const std::vector<Named> renames = {{4, "MAIN.LOG", "NEW.LOG"}, {5, "MAIN.NOT", "NEW.NOT"}};
  const std::map<std::string, std::string> allRenamed = {
      {"home/Logs/NEW.LOG", "qsos"}, {"home/Logs/NEW.NOT", "notes"}, {"home/Awards/NEW.DXC", "dxcc"}};
  const auto asideOf = [&](const std::string& name) { return "." + name + ".pid" + std::to_string(ended) + ".TRASHD"; };
  const std::string aside = asideOf("MAIN.LOG");
  struct Case {
    std::string what, journal;
    std::map<std::string, std::string> files;
    std::string text;
    fs::Finished finished = fs::Finished::Unreadable;
    std::string said = "";
    std::map<std::string, std::string> links = {};  // name, what it leads to
    bool logbookFolder = true;  // looked at as the logbook folder or award folder
  };
  const std::string nowhere = "no Win-ZOL* program writes such a journal there";
  const std::string notOfTheSet = "is not a journal of the same change";
  const std::vector<Case> cases = {
      {"taken back out of its folder", "home/Import Export/EVIL.R_J", outside,
       journalOf("UNDO", {{25, "../../outside/ie/data.txt.gone", "../../outside/ie/data.txt"}})},
      {"taken back from a sibling folder", "home/Import Export/EVIL.R_J", outside,
       journalOf("UNDO", {{25, "../Logs/data.txt.gone", "../Logs/data.txt"}})},
      {"completed from a folder below", "home/Import Export/EVIL.R_J", outside,
       journalOf("COMPLETE", {{7, "sub/.x.pid1.FZWORK", "sub/x"}})},
      {"a user's file taken back to another name", "home/Logs/data.R_J", outside,
       journalOf("UNDO", {{25, "data.txt.gone", "data.txt"}})},
      {"a rename taken back in the exchange folder", "home/Import Export/EVIL2.R_J", outside,
       journalOf("UNDO", {{23, "EVIL2.ADI", "USER.ADI"}}), fs::Finished::Unreadable, nowhere},
      {"a rename of both folders taken back in the exchange folder", "home/Import Export/EVIL2.R_J",
       with(outside, {{"home/Awards/EVIL2.R_J", shared("PART", {"../Import Export/"}, {})}}),
       shared("FIRST", {"../Awards/"}, {{23, "EVIL2.LOG", "USER.LOG"}}), fs::Finished::Unreadable, nowhere},
      {"a logbook renamed back by a journal of one folder", "Logs/X.R_J", logbook,
       journalOf("UNDO", {{7, "X.LOG", "MAIN.LOG"}, {0, "X.NOT", "MAIN.NOT"}}), fs::Finished::Unreadable, nowhere},
      {"a logbook set aside by a journal of one folder", "Logs/MAIN.R_J",
       with(logbook, {{"Logs/" + aside, "set aside"}}), journalOf("UNDO", {{9, "MAIN.LOG", aside}}),
       fs::Finished::Unreadable, nowhere},
      {"a file set aside named as the user's only copy", "Logs/MAIN.R_J",
       with(logbook, {{"Logs/" + aside, "set aside"}}), journalOf("UNDO", {{9, "MAIN.LOG", aside}}),
       fs::Finished::Unreadable, "on their way to the trash, their only copies (do not remove them):\\n  " + aside},
      {"a rename that leaves the logbook behind", "Logs/MAIN.R_J", with(logbook, {{"Awards/MAIN.R_J", part({})}}),
       first({{0, "MAIN.NOT", "NEW.NOT"}}), fs::Finished::Unreadable, nowhere},
      {"a rename of a file that is no logbook's", "Logs/MAIN.R_J", with(logbook, {{"Awards/MAIN.R_J", part({})}}),
       first({{7, "MAIN.LOG", "NEW.LOG"}, {9, "MAIN.ADI", "NEW.ADI"}}), fs::Finished::Unreadable, nowhere},
      {"a rename to two names", "Logs/MAIN.R_J", with(logbook, {{"Awards/MAIN.R_J", part({})}}),
       first({{7, "MAIN.LOG", "NEW.LOG"}, {0, "MAIN.NOT", "OTHER.NOT"}})},
      {"a rename that names a file twice", "Logs/MAIN.R_J", with(logbook, {{"Awards/MAIN.R_J", part({})}}),
       first({{7, "MAIN.LOG", "NEW.LOG"}, {0, "MAIN.NOT", "NEW.NOT"}, {0, "MAIN.NOT", "NEW.NOT"}})},
      {"the award folder's part beside the logbook", "Logs/MAIN.R_J", logbook,
       shared("PART", {"../Awards/"}, {{7, "MAIN.LOG", "NEW.LOG"}}), fs::Finished::Unreadable, nowhere},
      {"a rename where no logbook's journal is carried out", "home/Logs/MAIN.R_J",
       with(renamed, {{"home/Awards/MAIN.R_J", part({{4, "MAIN.DXC", "NEW.DXC"}})}}), first(renames),
       fs::Finished::Unreadable, nowhere, {}, false},
      {"a replacement turned into one taken back", "Logs/PAIR.R_J", halfway,
       journalOf("UNDO", {{9, notesWork, "PAIR.NOT"}, {8, logWork, "PAIR.LOG"}})},
      {"a replacement of the notes without the logbook", "Logs/PAIR.R_J", before,
       journalOf("COMPLETE", {{9, notesWork, "PAIR.NOT"}})},
      {"a replacement of the logbook without the notes", "Logs/PAIR.R_J", before,
       journalOf("COMPLETE", {{8, logWork, "PAIR.LOG"}})},
      {"a work file put in the place of another file", "Logs/PAIR.R_J", before,
       journalOf("COMPLETE", {{9, notesWork, "PAIR.LOG"}, {8, logWork, "PAIR.NOT"}})},
      {"a replacement that names a file twice", "Logs/PAIR.R_J", before,
       journalOf("COMPLETE", {{9, notesWork, "PAIR.NOT"}, {9, notesWork, "PAIR.NOT"}, {8, logWork, "PAIR.LOG"}})},
      {"a replacement of another logbook's files", "Logs/MAIN.R_J", before,
       journalOf("COMPLETE", {{9, notesWork, "PAIR.NOT"}, {8, logWork, "PAIR.LOG"}})},
      {"another logbook taken back without its notes", "Logs/MAIN.R_J", others, first({{12, "MAIN.LOG", "OTHER.LOG"}}),
       fs::Finished::Failed, "OTHER.NOT is not one of them"},
      {"another logbook taken back to the notes of this one", "Logs/MAIN.R_J", others,
       first({{12, "MAIN.LOG", "OTHER.LOG"}, {12, "MAIN.NOT", "OTHER.NOT"}}), fs::Finished::Failed, "MAIN.NOT and"},
      {"a journal far larger than any", "Logs/PAIR.R_J", before,
       journalOf("COMPLETE", {{9, notesWork, "PAIR.NOT"}, {8, logWork, "PAIR.LOG"}}) + std::string(3 << 20, ' '),
       fs::Finished::Unreadable, "far larger"},
      {"a part of a rename whose deciding journal is of one folder", "home/Awards/MAIN.R_J",
       with(renamed, {{"home/Logs/MAIN.R_J", journalOf("UNDO", {{4, "MAIN.LOG", "NEW.LOG"}})}}),
       part({{4, "MAIN.DXC", "NEW.DXC"}}), fs::Finished::Unreadable, notOfTheSet},
      {"the deciding journal of a rename whose part is of one folder", "home/Logs/MAIN.R_J",
       with(renamed, {{"home/Awards/MAIN.R_J", journalOf("UNDO", {{4, "MAIN.DXC", "NEW.DXC"}})}}), first(renames),
       fs::Finished::Unreadable, notOfTheSet},
      {"the deciding journal of a rename without its part", "home/Logs/MAIN.R_J", renamed, first(renames),
       fs::Finished::Unreadable, notOfTheSet},
      {"a part of another rename", "home/Logs/MAIN.R_J",
       with(allRenamed, {{"home/Awards/MAIN.R_J", part({{4, "MAIN.DXC", "OTHER.DXC"}})}}), first(renames),
       fs::Finished::Unreadable, notOfTheSet},
      {"the deciding journal of a rename whose part names another folder", "home/Logs/MAIN.R_J",
       with(allRenamed, {{"home/Awards/MAIN.R_J", shared("PART", {"../Lofs/"}, {{4, "MAIN.DXC", "NEW.DXC"}})}}),
       first(renames), fs::Finished::Unreadable, notOfTheSet},
      {"a part that names another folder", "home/Awards/MAIN.R_J",
       with(allRenamed, {{"home/Logs/MAIN.R_J", first(renames)}}),
       shared("PART", {"../Lofs/"}, {{4, "MAIN.DXC", "NEW.DXC"}}), fs::Finished::Unreadable, nowhere},
      {"a part whose files are half renamed without its deciding journal", "home/Awards/MAIN.R_J",
       with(allRenamed, {{"home/Awards/MAIN.WAS", "was"}}),
       part({{4, "MAIN.DXC", "NEW.DXC"}, {3, "MAIN.WAS", "NEW.WAS"}}), fs::Finished::Failed, "some are renamed, some not"},
      // Without its deciding journal, a part whose award files all stand at one end of the
      // set while the logbook's stand at the other.
      {"a part whose award files kept the old name while the logbook has the new", "home/Awards/MAIN.R_J",
       {{"home/Logs/NEW.LOG", "qsos"}, {"home/Logs/NEW.NOT", "notes"}, {"home/Awards/MAIN.DXC", "dxcc"}},
       part({{4, "MAIN.DXC", "NEW.DXC"}}), fs::Finished::Failed, "home/Logs/NEW.LOG has the new name NEW"},
      {"a part whose award files have the new name while the logbook kept the old", "home/Awards/MAIN.R_J",
       {{"home/Logs/MAIN.LOG", "qsos"}, {"home/Awards/NEW.DXC", "dxcc"}, {"home/Awards/NEW.WAS", "was"}},
       part({{4, "MAIN.DXC", "NEW.DXC"}, {3, "MAIN.WAS", "NEW.WAS"}}), fs::Finished::Failed,
       "home/Logs/MAIN.LOG has the old name MAIN"},
      {"a part whose award files are in place while the logbook is set aside", "home/Awards/MAIN.R_J",
       {{"home/Logs/" + aside, "qsos"}, {"home/Awards/MAIN.DXC", "dxcc"}}, part({{4, "MAIN.DXC", asideOf("MAIN.DXC")}}),
       fs::Finished::Failed, "home/Logs/" + aside + " is on its way to the trash"},
      {"a part whose award files are set aside while the logbook is in place", "home/Awards/MAIN.R_J",
       {{"home/Logs/MAIN.LOG", "qsos"}, {"home/Logs/MAIN.NOT", "notes"}, {"home/Awards/" + asideOf("MAIN.DXC"), "dxcc"}},
       part({{4, "MAIN.DXC", asideOf("MAIN.DXC")}}), fs::Finished::Failed, "home/Logs/MAIN.LOG is in its place"},
      {"a link put in the logbook's place", "home/Logs/MAIN.R_J",
       [&] {
         auto files = outside;
         files["home/Logs/MAIN.LOG"] = "qsos";
         return files;
       }(),
       journalOf("COMPLETE", {{25, ".MAIN.LOG.pid1.FZWORK", "MAIN.LOG"}}), fs::Finished::Failed, "is not a plain file",
       {{"home/Logs/.MAIN.LOG.pid1.FZWORK", "../../outside/ie/data.txt"}}},
  };
  const auto tree = [&] {
    std::map<std::string, std::string> files;
    for (const auto& e : stdfs::recursive_directory_iterator(root)) {
      const std::string name = stdfs::relative(e.path(), root).string();
      if (e.is_symlink()) files[name] = "a link to " + stdfs::read_symlink(e.path()).string();
      else if (e.is_regular_file()) files[name] = slurp(name);
    }
    return files;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    stdfs::remove_all(root);
    stdfs::create_directories(root);
    for (const auto& [name, bytes] : c.files) make(name, bytes);
    for (const auto& [name, target] : c.links) stdfs::create_symlink(target, root + name);
    make(c.journal, c.text);
    const std::map<std::string, std::string> was = tree();
    const std::string folder = root + c.journal.substr(0, c.journal.rfind('/') + 1);
    const fs::LogbookPlaces logbooks = places(c.journal.rfind("home/", 0) == 0 ? "home/" : "");
    const fs::LogbookPlaces* at = c.logbookFolder ? &logbooks : nullptr;
    std::string told, done;
    EXPECT_EQ(fs::removeStaleTemporaries(folder, &told, at, &done), 0);
    EXPECT_EQ(tree(), was);
    EXPECT_NE(told.find("remove " + root + c.journal), std::string::npos) << told;
    EXPECT_NE(told.find(c.said), std::string::npos) << told;
    EXPECT_EQ(done, "");
    std::string why;
    EXPECT_EQ(fs::finishMoves(root + c.journal, &why, at, &done), c.finished) << why;
    EXPECT_EQ(tree(), was);
    EXPECT_EQ(done, "");
  }

  // Something else under a journal's name: told, and never waited for.
  stdfs::remove_all(root);
  stdfs::create_directories(root + "Logs/DIR.R_J");
  ASSERT_EQ(::mkfifo((root + "Logs/MAIN.R_J").c_str(), 0600), 0);
  const pid_t looking = ::fork();
  if (looking == 0) {
    ::alarm(5);
    std::string told;
    fs::removeStaleTemporaries(root + "Logs", &told);
    const bool both = told.find("MAIN.R_J") != std::string::npos && told.find("DIR.R_J") != std::string::npos;
    ::_exit(both && fs::finishMoves(root + "Logs/MAIN.R_J") == fs::Finished::Unreadable ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(looking, &status, 0), looking);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_TRUE(stdfs::is_fifo(root + "Logs/MAIN.R_J"));
}

TEST_F(FilesTest, ProcessFacts) {
  EXPECT_EQ(fs::executablePath().substr(fs::executablePath().rfind('/') + 1), "platform_files_tests");
  ::setenv("ZOL_TEST_VARIABLE", "value", 1);
  EXPECT_EQ(fs::environment("ZOL_TEST_VARIABLE"), "value");
  EXPECT_EQ(fs::environment("ZOL_TEST_UNSET_VARIABLE"), "");
  EXPECT_FALSE(fs::homeDirectory().empty());
}

}  // namespace
