#include "platform/spawn/spawn.h"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>

extern char** environ;

namespace zol::spawn {

namespace {

bool isExecutableFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// A program nobody waits for is collected the moment it ends by a thread of its own that
// waits for it, so that none is left behind as a zombie, whatever the caller does next.
void reapWhenEnded(pid_t pid) {
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

}  // namespace


std::string findExecutable(const std::string& program) {
  if (program.empty()) return {};
  if (program.find('/') != std::string::npos) return isExecutableFile(program) ? program : std::string();
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(start, end - start);
    if (dir.empty()) dir = ".";
    const std::string candidate = dir + "/" + program;
    if (isExecutableFile(candidate)) return candidate;
    start = end + 1;
  }
  return {};
}

std::string executableFolder() {
  std::string buffer(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0) return {};
  buffer.resize(static_cast<std::size_t>(n));
  const std::size_t slash = buffer.rfind('/');
  return slash == std::string::npos ? std::string() : buffer.substr(0, slash + 1);
}

namespace {

// Starts the program; the pid, or -1 with the reason in the result. A `detached` program
// gets /dev/null for its input and output.
pid_t launch(const std::string& program, const std::vector<std::string>& args, const std::string& workingFolder,
             bool detached, Result& result) {
  const std::string path = findExecutable(program);
  if (path.empty()) {
    result.error = "program not found: " + program;
    return -1;
  }
  std::vector<std::string> argv;
  argv.reserve(args.size() + 1);
  argv.push_back(program);
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> raw;
  raw.reserve(argv.size() + 1);
  for (auto& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
  // A program left to run on its own must neither read the keys of the terminal the
  // caller draws on nor write over its screen.
  if (detached) {
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }
  pid_t pid = -1;
  const int rc = ::posix_spawn(&pid, path.c_str(), &actions, nullptr, raw.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    result.error = std::strerror(rc);
    return -1;
  }
  result.started = true;
  return pid;
}

}  // namespace

Result run(const std::string& program, const std::vector<std::string>& args, bool wait) {
  Result result;
  const pid_t pid = launch(program, args, {}, !wait, result);
  if (pid < 0) return result;
  if (!wait) {
    reapWhenEnded(pid);
    return result;
  }
  int status = 0;
  pid_t got;
  do {
    got = ::waitpid(pid, &status, 0);
  } while (got < 0 && errno == EINTR);
  if (got == pid && WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  return result;
}

Child::~Child() {
  if (pid_ > 0) reapWhenEnded(pid_);
}

Child::Child(Child&& other) noexcept : pid_(other.pid_), status_(other.status_) { other.pid_ = -1; }

Child& Child::operator=(Child&& other) noexcept {
  if (this != &other) {
    if (pid_ > 0) reapWhenEnded(pid_);
    pid_ = other.pid_;
    status_ = other.status_;
    other.pid_ = -1;
  }
  return *this;
}

bool Child::stillRunning(bool block) {
  int status = 0;
  const pid_t got = ::waitpid(pid_, &status, block ? 0 : WNOHANG);
  if (got == pid_) {
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    pid_ = -1;
    return false;
  }
  if (got < 0 && errno != EINTR) {
    pid_ = -1;
    return false;
  }
  return true;
}

int Child::wait(const std::function<void()>& idle) {
  while (pid_ > 0 && stillRunning(!idle)) {
    if (!idle) continue;  // interrupted: wait again
    idle();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return status_;
}

std::optional<int> Child::waitFor(int ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(ms, 0));
  while (pid_ > 0 && stillRunning(false)) {
    if (std::chrono::steady_clock::now() >= until) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return status_;
}

void Child::terminate() {
  if (pid_ > 0) ::kill(pid_, SIGTERM);
}

Result start(const std::string& program, const std::vector<std::string>& args, const std::string& workingFolder,
             Child& child, bool detached) {
  Result result;
  child = Child();
  const pid_t pid = launch(program, args, workingFolder, detached, result);
  if (pid > 0) child.pid_ = pid;
  return result;
}

DesktopOpen startDesktopOpen(const std::string& path, DesktopOpening& opening, int graceMs) {
  opening = DesktopOpening();
  DesktopOpen opened;
  const std::string opener = findExecutable("xdg-open");
  if (opener.empty()) {
    opened.outcome = DesktopOpen::Outcome::NoOpener;
  } else if (const Result started = start(opener, {path}, "", opening.opener_, true); !started.started) {
    opened.error = started.error;
  } else {
    opening.until_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(graceMs, 0));
    opened.outcome = DesktopOpen::Outcome::Pending;
    return opened;
  }
  opening.known_ = opened;
  return opened;
}

std::optional<DesktopOpen> DesktopOpening::outcome() {
  if (known_) return known_;
  const std::optional<int> ended = opener_.waitFor(0);
  DesktopOpen opened;
  if (ended && *ended != 0) {
    opened.outcome = DesktopOpen::Outcome::NotShown;
    opened.exitStatus = *ended;
  } else if (ended || std::chrono::steady_clock::now() >= until_) {
    // One still at work by then has found a viewer (some openers stay until it closes).
    opened.outcome = DesktopOpen::Outcome::Shown;
  } else {
    return std::nullopt;
  }
  known_ = opened;
  return known_;
}

DesktopOpen openWithDesktop(const std::string& path, int graceMs) {
  DesktopOpening opening;
  const DesktopOpen opened = startDesktopOpen(path, opening, graceMs);
  if (opened.outcome != DesktopOpen::Outcome::Pending) return opened;
  for (;;) {
    if (const std::optional<DesktopOpen> known = opening.outcome()) return *known;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

std::vector<std::string> textEditor() {
  std::vector<std::string> words;
  for (const char* variable : {"VISUAL", "EDITOR"}) {
    const char* set = std::getenv(variable);
    const std::string value = set ? set : "";
    std::size_t at = 0;
    while (at < value.size()) {
      const std::size_t begin = value.find_first_not_of(" \t", at);
      if (begin == std::string::npos) break;
      std::size_t end = value.find_first_of(" \t", begin);
      if (end == std::string::npos) end = value.size();
      words.push_back(value.substr(begin, end - begin));
      at = end;
    }
    if (!words.empty()) return words;
  }
  return {"xdg-open"};
}

}  // namespace zol::spawn
