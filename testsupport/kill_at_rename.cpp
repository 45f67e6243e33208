#include "testsupport/kill_at_rename.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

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

void afterRename(int result, const char* to) { after(armedSuffix, result, to); }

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

}  // namespace

void killAfterRenameOnto(const std::string& suffix) { arm(armedSuffix, suffix); }

bool killedAfterRenameOnto(const std::string& suffix, const std::function<void()>& work) {
  return killedInChild([&] { killAfterRenameOnto(suffix); }, work);
}

bool killedAfterRemovalOf(const std::string& suffix, const std::function<void()>& work) {
  return killedInChild([&] { arm(armedRemoval, suffix); }, work);
}

}  // namespace zol::testing

// The program's renames pass through these first (the test binary's own definitions come
// before the C library's).
extern "C" int rename(const char* from, const char* to) noexcept {
  using Rename = int (*)(const char*, const char*);
  static const auto real = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "rename"));
  const int result = real(from, to);
  zol::testing::afterRename(result, to);
  return result;
}

extern "C" int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags) noexcept {
  using Rename = int (*)(int, const char*, int, const char*, unsigned int);
  static const auto real = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "renameat2"));
  const int result = real(fromDir, from, toDir, to, flags);
  zol::testing::afterRename(result, to);
  return result;
}

extern "C" int unlink(const char* path) noexcept {
  using Unlink = int (*)(const char*);
  static const auto real = reinterpret_cast<Unlink>(::dlsym(RTLD_NEXT, "unlink"));
  const int result = real(path);
  zol::testing::after(zol::testing::armedRemoval, result, path);
  return result;
}
