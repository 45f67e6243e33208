/*
 * Tests the file and folder helpers of common/files.h. These are path splitting, the program
 * folder taken from WINZOL_HOME, seeding that folder from a shipped folder, and file lookups that
 * accept backslashes and any letter case. Moving files to the trash and mapping drive letters
 * through WIN-ZOL.INI are tested as well. The fixture points WINZOL_HOME at home/ in a
 * HeadlessTest temp folder, so every test works only under root.
 */
#include "common/files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/ini.h"
#include "testsupport/headless_test.h"

namespace stdfs = std::filesystem;
using namespace zol;

namespace {

class CommonFilesTest : public zol::testing::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    root = folder.path();
    home = root + "home/";
    ::setenv("WINZOL_HOME", home.c_str(), 1);  // the folder puts the variable back afterwards
  }
  // Creates the parent folders first so that nested relative paths can be written in one call.
  void make(const std::string& rel, const std::string& content = "x") {
    stdfs::create_directories(stdfs::path(root + rel).parent_path());
    std::ofstream(root + rel, std::ios::binary) << content;
  }
  std::string contents(const std::string& rel) {
    std::ifstream in(root + rel, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string root, home;
};

TEST_F(CommonFilesTest, PathParts) {
  struct Case { const char* path; const char* folder; const char* name; const char* noExt; const char* text; };
  // The folder keeps its trailing separator, and both '/' and '\' separate. Only the last
  // extension is removed, a dot in a folder name is not an extension, and a name that is only
  // ".LOG" is kept whole.
  const Case cases[] = {
      {"/home/op/Logs/K1ABC.LOG", "/home/op/Logs/", "K1ABC.LOG", "/home/op/Logs/K1ABC", "K1ABC"},
      {"C:\\WIN-ZOL\\Logs\\MY.LOG.BAK", "C:\\WIN-ZOL\\Logs\\", "MY.LOG.BAK", "C:\\WIN-ZOL\\Logs\\MY.LOG", "MY.LOG"},
      {"K1ABC", "", "K1ABC", "K1ABC", "K1ABC"},
      {"Logs.d/K1ABC", "Logs.d/", "K1ABC", "Logs.d/K1ABC", "K1ABC"},
      {"Logs/", "Logs/", "", "Logs/", ""},
      {"Logs/.LOG", "Logs/", ".LOG", "Logs/.LOG", ".LOG"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FILEPATH(c.path), c.folder) << c.path;
    EXPECT_EQ(FILENAMEONLY(c.path), c.name) << c.path;
    std::string p = c.path;
    // The comma operator runs EXTREMOVE on p in place and then compares the changed p.
    EXPECT_EQ((EXTREMOVE(p), p), c.noExt) << c.path;
    EXPECT_EQ(TEXTFILENAME(c.path), c.text) << c.path;
  }
  EXPECT_EQ(LONGTOSHORT("/home/op/Long Folder Name/"), "/home/op/Long Folder Name/");
  std::string dupes = DUPEFILENAME();
  EXPECT_NE(dupes.find("DUPES"), std::string::npos);
  EXPECT_EQ(dupes.substr(dupes.size() - 4), ".LOG");
  // DUPEFILENAME yields a bare name with no folder part.
  EXPECT_EQ(FILENAMEONLY(dupes), dupes);
}

TEST_F(CommonFilesTest, ProgramFolderComesFromTheEnvironment) {
  EXPECT_EQ(programFolder(), home);
  ::setenv("WINZOL_HOME", (root + "other").c_str(), 1);
  // A trailing slash is added to the variable's value, and Output/ lies under it.
  EXPECT_EQ(programFolder(), root + "other/");
  EXPECT_EQ(outputFolder(), root + "other/Output/");
  EXPECT_EQ(FILEPATH(EXENAME()), programFolder());
  EXPECT_EQ(FILENAMEONLY(EXENAME()), "common_tests");
  ::unsetenv("WINZOL_HOME");
  // Without the variable the folder falls back to win-zol/ under root's xdg/ folder.
  EXPECT_EQ(programFolder(), root + "xdg/win-zol/");
}

TEST_F(CommonFilesTest, FirstStartSeedsWithoutOverwriting) {
  make("seed/PREFIX.LIB", "shipped prefixes");
  make("seed/DXCC.LIB", "shipped entities");
  make("seed/Contest/CONTEST.01", "contest");
  make("seed/tools/generate.py", "generator");
  make("seed/CMakeLists.txt", "build");
  // The operator's lower-case prefix.lib counts as PREFIX.LIB, so the shipped copy is skipped. The
  // tools folder and CMakeLists.txt are never copied, and a second run keeps files already in
  // home.
  make("home/prefix.lib", "the operator's own");
  ASSERT_TRUE(initProgramFolder(root + "seed"));
  EXPECT_TRUE(stdfs::is_directory(home + "Output"));
  EXPECT_EQ(contents("home/prefix.lib"), "the operator's own");
  EXPECT_FALSE(stdfs::exists(home + "PREFIX.LIB"));
  EXPECT_EQ(contents("home/DXCC.LIB"), "shipped entities");
  EXPECT_EQ(contents("home/Contest/CONTEST.01"), "contest");
  EXPECT_FALSE(stdfs::exists(home + "tools"));
  EXPECT_FALSE(stdfs::exists(home + "CMakeLists.txt"));

  make("home/DXCC.LIB", "updated by the operator");
  ASSERT_TRUE(initProgramFolder(root + "seed"));
  EXPECT_EQ(contents("home/DXCC.LIB"), "updated by the operator");

  ::setenv("WINZOL_HOME", (root + "home/DXCC.LIB/x").c_str(), 1);
  // The home path runs through a file, so the folder cannot be made and the call fails.
  EXPECT_FALSE(initProgramFolder(root + "seed"));
}

// A disk too full for the shipped files: the first copy that failed is told, with why.
TEST_F(CommonFilesTest, AFailedSeedCopyIsReported) {
  make("seed/DXCC.LIB", "small");
  make("seed/PREFIX.LIB", std::string(20000, 'p'));
  struct rlimit old;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // SIGXFSZ is ignored so that passing the 1000-byte size limit makes the 20000-byte copy fail
  // with an error instead of ending the process. Both limit and handler are restored before any
  // assertion can leave the test early.
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string failure;
  const bool made = initProgramFolder(root + "seed", &failure);
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);
  EXPECT_TRUE(made);  // the folder itself is there
  // The report starts with the destination path and ": ", and a reason must follow it.
  EXPECT_EQ(failure.rfind(home + "PREFIX.LIB: ", 0), 0u) << failure;
  EXPECT_GT(failure.size(), (home + "PREFIX.LIB: ").size());
  EXPECT_FALSE(stdfs::exists(home + "PREFIX.LIB"));  // no half copy
  EXPECT_EQ(contents("home/DXCC.LIB"), "small");

  ASSERT_TRUE(initProgramFolder(root + "seed", &failure));  // room again: nothing to tell
  // A run with nothing failing sets the report back to empty.
  EXPECT_EQ(failure, "");
}

TEST_F(CommonFilesTest, ExistsDateTimeAndCurrentFolder) {
  make("Awards/DXCC.LIB");
  // -1 means found. Backslashes and a different letter case still find the file.
  EXPECT_EQ(MHFILEEXISTS(root + "AWARDS\\dxcc.lib"), -1);
  EXPECT_EQ(MHFILEEXISTS(root + "Awards/PREFIX.LIB"), 0);
  EXPECT_EQ(MHFILEEXISTS(root + "Awards"), 0);  // a folder is not a file

  std::tm when{};
  when.tm_year = 2024 - 1900;
  when.tm_mon = 1;
  when.tm_mday = 29;
  when.tm_hour = 13;
  when.tm_min = 45;
  when.tm_sec = 7;
  // tm_isdst = -1 lets mktime decide daylight saving, so FILEDATETIME's local "YYYYMMDD HH:MM:SS"
  // text matches the fields set here.
  when.tm_isdst = -1;
  timeval times[2] = {{std::mktime(&when), 0}, {std::mktime(&when), 0}};
  ASSERT_EQ(::utimes((root + "Awards/DXCC.LIB").c_str(), times), 0);
  EXPECT_EQ(FILEDATETIME(root + "awards/dxcc.lib"), "20240229 13:45:07");
  EXPECT_EQ(FILEDATETIME(root + "awards/none"), "");

  std::string before = stdfs::current_path().string();
  // CHANGEDIR takes a backslash path in another case with a trailing separator; the old working
  // folder is restored at the end.
  ASSERT_TRUE(CHANGEDIR(root + "AWARDS\\"));
  EXPECT_EQ(MHFILEEXISTS("dxcc.lib"), -1);
  EXPECT_FALSE(CHANGEDIR(root + "Nowhere"));
  stdfs::current_path(before);
}

TEST_F(CommonFilesTest, RecycleBinTakesEveryMatchingFile) {
  make("Logs/K1ABC.LOG", "log");
  make("Logs/k1abc.NOT", "notes");
  make("Logs/K1ABCD.LOG", "other log");
  // "K1ABC.*" matches K1ABC with any extension in any case but not K1ABCD. Each file goes to
  // Trash/files with a .trashinfo entry in Trash/info, and a pattern that matches nothing returns
  // false.
  ASSERT_TRUE(DELETETORECYCLEBIN(root + "LOGS\\K1ABC.*"));
  EXPECT_TRUE(stdfs::exists(root + "Logs/K1ABCD.LOG"));
  EXPECT_FALSE(stdfs::exists(root + "Logs/K1ABC.LOG"));
  EXPECT_EQ(contents("xdg/Trash/files/k1abc.NOT"), "notes");
  EXPECT_EQ(contents("xdg/Trash/files/K1ABC.LOG"), "log");
  EXPECT_TRUE(stdfs::exists(root + "xdg/Trash/info/K1ABC.LOG.trashinfo"));
  EXPECT_FALSE(DELETETORECYCLEBIN(root + "Logs/K1ABC.*"));
  ASSERT_TRUE(DELETETORECYCLEBIN(root + "logs/k1abcd.log"));
  EXPECT_FALSE(DELETETORECYCLEBIN(root + "logs/k1abcd.log"));
}

TEST_F(CommonFilesTest, DriveLettersComeFromTheSettings) {
  stdfs::create_directories(home);
  // With no [Drives] entries only C is reported.
  EXPECT_EQ(DRIVELETTERS(), "C");
  make("cdrom/GOLIST/GOWIN.EXE");
  ASSERT_TRUE(SETINI(home + "WIN-ZOL.INI", "Drives", "E", root + "cdrom"));
  ASSERT_TRUE(SETINI(home + "WIN-ZOL.INI", "Drives", "C", "/"));
  EXPECT_EQ(DRIVELETTERS(), "CE");
  // E is mapped to the cdrom folder, so E: paths resolve there in either case, while the unmapped
  // D finds nothing.
  EXPECT_EQ(MHFILEEXISTS("E:\\GOLIST\\GOWIN.EXE"), -1);
  EXPECT_EQ(MHFILEEXISTS("e:\\golist\\gowin.exe"), -1);
  EXPECT_EQ(MHFILEEXISTS("D:\\GOLIST\\GOWIN.EXE"), 0);
}

}  // namespace
