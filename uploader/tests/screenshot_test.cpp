// The real logsender program on an X display (Xvfb), started as WIN-ZOL starts it, and
// a screenshot of it saved in the build folder (uploader/logsender-window.png).
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <filesystem>
#include <thread>

#include "platform/spawn/spawn.h"
#include "uploader/tests/uploader_fixture.h"

extern char** environ;

namespace zol::uploader::testing {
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

using ScreenshotTest = LogSenderTest;

TEST_F(ScreenshotTest, TheWindowUnderXvfb) {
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
  ::setenv("DISPLAY", (":" + display).c_str(), 1);
  ::setenv("QT_QPA_PLATFORM", "xcb", 1);

  output("K1ABC.ADI", "<EOH>\n<CALL:5>K1ABC<EOR>\n");
  folder.write("LOGSENDER.INI", "[LOCATIONS]\r\nLocation1=Home QTH\r\nLocation2=Field Day\r\nUseDefault=1\r\n");
  Process logsender({LOGSENDER, "K1ABC.ADI", "DELETETQ8"});
  const std::string png = std::string(ZOL_BINARY_DIR) + "/uploader/logsender-window.png";
  std::filesystem::remove(png);
  const spawn::Result grabbed = spawn::run("timeout", {"60", LOGSENDER_SCREENSHOT, png}, true);
  EXPECT_TRUE(logsender.running()) << "LogSender ended by itself";
  ASSERT_EQ(grabbed.exitStatus, 0) << grabbed.error;
  const QImage image(QString::fromStdString(png));
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.width(), 800);
  std::cout << "screenshot: " << png << "\n";
}

}  // namespace
}  // namespace zol::uploader::testing
