#include "testsupport/kill_at_rename.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <mutex>
#include <string_view>

namespace zol::testing {

namespace {

// Set before the fork's child goes on; read in the renames, so plain buffers.
char armedSuffix[256] = {};
char armedRemoval[256] = {};

void arm(char (&armed)[256], const std::string& suffix) {
  const std::size_t n = std::min(suffix.size(), sizeof armed - 1);
  std::memcpy(armed, suffix.data(), n);
  armed[n] = '\0';
}

void after(const char* armed, int result, const char* path) {
  if (result != 0 || armed[0] == '\0' || !path) return;
  const std::size_t length = std::strlen(path), suffix = std::strlen(armed);
  if (length >= suffix && std::strcmp(path + length - suffix, armed) == 0) ::kill(::getpid(), SIGKILL);
}

// Step counting: the folder whose files count, the step to die after (0: none), whether
// a rename tells the bytes it put in place, and the pipe that the steps are told through.
char stepFolder[1024] = {};
std::atomic<std::size_t> stepsTaken{0};
std::size_t killAtStep = 0;
bool tellBytes = false;
int stepPipe = -1;
std::mutex stepTelling;

// A path as the file system takes it: one relative to the current folder made whole.
std::string whole(const char* path) {
  if (!path || path[0] == '/') return path ? path : "";
  char here[4096];
  return ::getcwd(here, sizeof here) ? std::string(here) + "/" + path : std::string(path);
}

// The bytes of a regular file, "-" for anything else (a folder, a file gone already).
std::string placedBytes(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return "-\n";
  std::string bytes;
  if (std::FILE* in = std::fopen(path.c_str(), "rb")) {
    char buffer[1 << 16];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, in)) > 0;) bytes.append(buffer, got);
    std::fclose(in);
  }
  return std::to_string(bytes.size()) + "\n" + bytes;
}

// The letter a step is told by.
constexpr char KIND_LETTERS[] = {'R', 'L', 'U', 'W'};

// A step told as: its letter, the path it came from, NUL, the path, NUL, then the number
// of bytes put in place and a new line ("-" when none are told), and the bytes.
void step(int result, FileStep::Kind kind, const char* fromPath, const char* toPath) {
  if (result != 0 || stepFolder[0] == '\0' || !toPath) return;
  const std::string from = whole(fromPath), path = whole(toPath);
  const std::size_t n = std::strlen(stepFolder);
  if (path.compare(0, n, stepFolder) != 0 && from.compare(0, n, stepFolder) != 0) return;
  const std::lock_guard<std::mutex> telling(stepTelling);
  const std::size_t taken = ++stepsTaken;
  const bool places = kind != FileStep::Kind::Removal;
  const std::string told = KIND_LETTERS[static_cast<int>(kind)] + from + '\0' + path + '\0' +
                           (tellBytes && places ? placedBytes(path) : std::string("-\n"));
  for (std::size_t at = 0; at < told.size();) {
    const ssize_t written = ::write(stepPipe, told.data() + at, told.size() - at);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) break;
    at += static_cast<std::size_t>(written);
  }
  if (taken == killAtStep) ::kill(::getpid(), SIGKILL);
}

void afterRename(int result, const char* from, const char* to, FileStep::Kind kind = FileStep::Kind::Rename) {
  after(armedSuffix, result, to);
  step(result, kind, from, to);
}

// The file that the descriptor `fd` was opened on, when it is the information file of a
// trash entry opened for writing; empty otherwise.
std::string trashInfoWrittenThrough(int fd) {
  if (stepFolder[0] == '\0' || fd < 0) return {};
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) return {};
  char path[4096];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t length = ::readlink(link.c_str(), path, sizeof path - 1);
  if (length <= 0) return {};
  const std::string named(path, static_cast<std::size_t>(length));
  constexpr std::string_view INFO = ".trashinfo";
  return named.size() > INFO.size() && named.compare(named.size() - INFO.size(), INFO.size(), INFO) == 0 ? named
                                                                                                          : std::string();
}

bool killedInChild(const std::function<void()>& arming, const std::function<void()>& work) {
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    arming();
    work();
    ::_exit(0);
  }
  int status = 0;
  return ::waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// Runs `work` in a child that tells its steps on the files of `folder` (with the bytes
// each rename put in place when `bytes`) and dies after step `killAt` (0: never); the
// steps it told, and whether it was killed.
std::vector<FileStep> stepsInChild(const std::string& folder, std::size_t killAt, bool bytes,
                                   const std::function<void()>& work, bool& killed) {
  killed = false;
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return {};
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(ends[0]);
    ::close(ends[1]);
    return {};
  }
  if (child == 0) {
    ::close(ends[0]);
    stepPipe = ends[1];
    killAtStep = killAt;
    tellBytes = bytes;
    stepsTaken = 0;
    const std::size_t n = std::min(folder.size(), sizeof stepFolder - 1);
    std::memcpy(stepFolder, folder.data(), n);
    stepFolder[n] = '\0';
    work();
    ::_exit(0);
  }
  ::close(ends[1]);
  std::string told;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(ends[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    told.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(ends[0]);
  int status = 0;
  killed = ::waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  std::vector<FileStep> steps;
  for (std::size_t at = 0; at < told.size();) {
    const std::size_t fromEnd = told.find('\0', at), pathEnd = told.find('\0', fromEnd + 1);
    const std::size_t lineEnd = told.find('\n', pathEnd + 1);
    if (fromEnd == std::string::npos || pathEnd == std::string::npos || lineEnd == std::string::npos) break;
    const char* letter = std::find(std::begin(KIND_LETTERS), std::end(KIND_LETTERS), told[at]);
    FileStep s{static_cast<FileStep::Kind>(letter - std::begin(KIND_LETTERS)), told.substr(at + 1, fromEnd - at - 1),
               told.substr(fromEnd + 1, pathEnd - fromEnd - 1), {}};
    const std::string length = told.substr(pathEnd + 1, lineEnd - pathEnd - 1);
    at = lineEnd + 1;
    if (length != "-") {
      const std::size_t size = std::stoul(length);
      s.placed = told.substr(at, size);
      at += size;
    }
    steps.push_back(std::move(s));
  }
  return steps;
}

}  // namespace

void killAfterRenameOnto(const std::string& suffix) { arm(armedSuffix, suffix); }

bool killedAfterRenameOnto(const std::string& suffix, const std::function<void()>& work) {
  return killedInChild([&] { killAfterRenameOnto(suffix); }, work);
}

bool killedAfterRemovalOf(const std::string& suffix, const std::function<void()>& work) {
  return killedInChild([&] { arm(armedRemoval, suffix); }, work);
}

std::string describe(const FileStep& step) {
  switch (step.kind) {
    case FileStep::Kind::Rename: return "rename of " + step.from + " onto " + step.path;
    case FileStep::Kind::Link: return "link of " + step.from + " as " + step.path;
    case FileStep::Kind::Removal: return "removal of " + step.path;
    case FileStep::Kind::Written: return "write of " + step.path;
  }
  return {};
}

std::vector<FileStep> fileStepsOf(const std::string& folder, const std::function<void()>& work) {
  bool killed = false;
  return stepsInChild(folder, 0, true, work, killed);
}

bool killedAfterStep(const std::string& folder, std::size_t n, const std::function<void()>& work, FileStep* last) {
  bool killed = false;
  const std::vector<FileStep> steps = stepsInChild(folder, n, false, work, killed);
  if (last) *last = steps.empty() ? FileStep{} : steps.back();
  return killed && steps.size() == n;
}

}  // namespace zol::testing

// The program's renames pass through these first (the test binary's own definitions come
// before the C library's).
extern "C" int rename(const char* from, const char* to) noexcept {
  using Rename = int (*)(const char*, const char*);
  static const auto real = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "rename"));
  const int result = real(from, to);
  zol::testing::afterRename(result, from, to);
  return result;
}

extern "C" int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags) noexcept {
  using Rename = int (*)(int, const char*, int, const char*, unsigned int);
  static const auto real = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "renameat2"));
  const int result = real(fromDir, from, toDir, to, flags);
  zol::testing::afterRename(result, from, to);
  return result;
}

extern "C" int link(const char* from, const char* to) noexcept {
  using Link = int (*)(const char*, const char*);
  static const auto real = reinterpret_cast<Link>(::dlsym(RTLD_NEXT, "link"));
  const int result = real(from, to);
  zol::testing::afterRename(result, from, to, zol::testing::FileStep::Kind::Link);
  return result;
}

extern "C" int unlink(const char* path) noexcept {
  using Unlink = int (*)(const char*);
  static const auto real = reinterpret_cast<Unlink>(::dlsym(RTLD_NEXT, "unlink"));
  const int result = real(path);
  zol::testing::after(zol::testing::armedRemoval, result, path);
  zol::testing::step(result, zol::testing::FileStep::Kind::Removal, nullptr, path);
  return result;
}

// A trash entry's information file is written in its place, not renamed there: its step
// is its close.
extern "C" int close(int fd) {
  using Close = int (*)(int);
  static const auto real = reinterpret_cast<Close>(::dlsym(RTLD_NEXT, "close"));
  const std::string info = zol::testing::trashInfoWrittenThrough(fd);
  const int result = real(fd);
  if (!info.empty()) zol::testing::step(result, zol::testing::FileStep::Kind::Written, nullptr, info.c_str());
  return result;
}
