// ./run.sh, run against a stand-in for cmake that records what it is asked to do: it
// builds every program of the suite, not WIN-ZOL alone, and then starts WIN-ZOL.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "testsupport/command_output.h"
#include "testsupport/temp_folder.h"

namespace {

namespace stdfs = std::filesystem;
using zol::testing::fileBytes;
using zol::testing::writeBytes;

void writeScript(const std::string& path, const std::string& text) {
  writeBytes(path, text);
  ::chmod(path.c_str(), 0755);
}

TEST(RunScript, BuildsEveryProgramOfTheSuiteAndStartsWinZol) {
  zol::testing::TempFolder dir("run-script");
  const std::string root = dir.path() + "clone/";
  stdfs::create_directories(root + "scripts");
  stdfs::copy_file(std::string(ZOL_SOURCE_DIR) + "/run.sh", root + "run.sh");
  writeScript(root + "scripts/deps.sh", "exit 0\n");
  stdfs::create_directories(dir.path() + "bin");
  const std::string log = dir.path() + "calls.log";
  // The build leaves a WIN-ZOL behind that records how it was started.
  writeScript(dir.path() + "bin/cmake",
              "#!/bin/sh\n"
              "echo \"cmake $*\" >> '" + log + "'\n"
              "if [ \"$1\" = --build ]; then\n"
              "  mkdir -p build/release/apps\n"
              "  printf '#!/bin/sh\\necho \"win-zol $*\" >> %s\\n' '" + log + "' > build/release/apps/win-zol\n"
              "  chmod +x build/release/apps/win-zol\n"
              "fi\n");
  const std::string command = "cd / && PATH='" + dir.path() + "bin:" + std::getenv("PATH") + "' bash '" + root +
                              "run.sh' MYLOG > '" + dir.path() + "out.txt' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << fileBytes(dir.path() + "out.txt");

  std::istringstream calls(fileBytes(log));
  std::string line;
  std::set<std::string> built;
  std::string started;
  while (std::getline(calls, line)) {
    if (line.rfind("cmake --build build/release --target ", 0) == 0) {
      std::istringstream targets(line.substr(37));
      for (std::string t; targets >> t;) built.insert(t);
    }
    if (line.rfind("win-zol ", 0) == 0) started = line;
  }
  EXPECT_EQ(built, (std::set<std::string>{"win-zol", "file-zol", "logsender", "backup", "digibridge", "gearcodes"}))
      << fileBytes(log);
  EXPECT_EQ(started, "win-zol MYLOG") << fileBytes(log);
}

// The programs that seed a new program folder (WIN-ZOL, FILE-ZOL) make, when they are
// built, what the build makes for that folder: built as ./run.sh builds them, the folder
// gets the user's manual as well as the shipped files.
TEST(RunScript, TheProgramsThatSeedTheProgramFolderMakeTheManual) {
  if (std::string(ZOL_GENERATOR) != "Ninja") GTEST_SKIP() << "the build graph is read from Ninja";
  for (const char* program : {"win-zol", "file-zol"}) {
    // Every command that building the program from nothing would run.
    const zol::testing::CommandOutput built = zol::testing::runCommand(std::string(ZOL_MAKE_PROGRAM) + " -C '" +
                                                                       ZOL_BINARY_DIR + "' -t commands " + program);
    ASSERT_TRUE(built.ok) << program;
    const std::string& commands = built.text;
    EXPECT_NE(commands.find("make-user-manual"), std::string::npos) << program;
    EXPECT_NE(commands.find("shipped/Win-ZOL.PDF"), std::string::npos) << program;
  }
}

}  // namespace
