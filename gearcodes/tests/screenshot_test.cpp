// The real gearcodes program on an X display (Xvfb) with an EQUIPMENT.INI of three codes,
// and a screenshot of it saved in the build folder (gearcodes/gearcodes-window.png).
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "gearcodes/tests/gearcodes_fixture.h"
#include "platform/spawn/spawn.h"

extern char** environ;

namespace zol::gearcodes::testing {
namespace {

// A program started beside the test, ended when the test is done.
class Process {
 public:
  explicit Process(std::vector<std::string> argv, int displayFd = -1) {
    std::vector<char*> raw;
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (displayFd >= 0) posix_spawn_file_actions_adddup2(&actions, displayFd, 3);
    if (posix_spawnp(&pid_, raw[0], &actions, nullptr, raw.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Process() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  bool running() const { return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }

 private:
  pid_t pid_ = -1;
};

using ScreenshotTest = GearCodesTest;

TEST_F(ScreenshotTest, TheWindowUnderXvfb) {
#if !defined(GEARCODES) || !defined(DISPLAY_SCREENSHOT)
  GTEST_SKIP() << "built without the screenshot program";
#else
  if (spawn::findExecutable("Xvfb").empty()) GTEST_SKIP() << "Xvfb is not installed";
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  Process xvfb({"Xvfb", "-displayfd", "3", "-screen", "0", "800x600x24", "-nolisten", "tcp"}, pipeFds[1]);
  ::close(pipeFds[1]);
  std::string display;
  char c;
  while (::read(pipeFds[0], &c, 1) == 1 && c != '\n') display += c;
  ::close(pipeFds[0]);
  ASSERT_FALSE(display.empty()) << "Xvfb did not start";
  const std::string oldPlatform = std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "";
  ::setenv("DISPLAY", (":" + display).c_str(), 1);
  ::setenv("QT_QPA_PLATFORM", "xcb", 1);

  writeIni("; the station's equipment\r\n[HOME]\r\nRIG=IC-7300\r\nANT=3el Yagi\r\nINFO=\r\n"
           "[PORT]\r\nRIG=FT-817\r\nANT=Vertical\r\nINFO=Summer holidays\r\n[CONTEST]\r\nRIG=FT-1000\r\nANT=4 square\r\n");
  const std::string before = ini();
  Process program({GEARCODES});
  const std::string png = std::string(ZOL_BINARY_DIR) + "/gearcodes/gearcodes-window.png";
  std::filesystem::remove(png);
  const spawn::Result grabbed = spawn::run("timeout", {"60", DISPLAY_SCREENSHOT, png}, true);
  EXPECT_TRUE(program.running()) << "GearCodes ended by itself";
  ::setenv("QT_QPA_PLATFORM", oldPlatform.c_str(), 1);
  ASSERT_EQ(grabbed.exitStatus, 0) << grabbed.error;
  const QImage image(QString::fromStdString(png));
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.width(), 800);
  EXPECT_EQ(ini(), before);
  std::cout << "screenshot: " << png << "\n";
#endif
}

}  // namespace
}  // namespace zol::gearcodes::testing
