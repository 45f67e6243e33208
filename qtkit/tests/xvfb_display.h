// For the screenshot tests of the windowed programs: a private X display (Xvfb) for the
// test's lifetime, and the programs started on it.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace zol::qtkit::testing {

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
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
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

// Xvfb on a free display of 800x600; while it lives, DISPLAY names it and Qt programs
// started from the test draw on it. `started()` is false when Xvfb did not come up.
class XvfbDisplay {
 public:
  XvfbDisplay() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    oldPlatform_ = platform ? platform : "";
    int fds[2];
    if (::pipe(fds) != 0) return;
    xvfb_ = std::make_unique<Process>(
        std::vector<std::string>{"Xvfb", "-displayfd", "3", "-screen", "0", "800x600x24", "-nolisten", "tcp"}, fds[1]);
    ::close(fds[1]);
    char c;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') display_ += c;
    ::close(fds[0]);
    if (display_.empty()) return;
    ::setenv("DISPLAY", (":" + display_).c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  }
  ~XvfbDisplay() { ::setenv("QT_QPA_PLATFORM", oldPlatform_.c_str(), 1); }
  bool started() const { return !display_.empty(); }

 private:
  std::unique_ptr<Process> xvfb_;
  std::string display_;
  std::string oldPlatform_;
};

}  // namespace zol::qtkit::testing
