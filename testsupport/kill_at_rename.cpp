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

// Set before the fork's child goes on; read in the renames, so a plain buffer.
char armedSuffix[256] = {};

void afterRename(int result, const char* to) {
  if (result != 0 || armedSuffix[0] == '\0' || !to) return;
  const std::size_t length = std::strlen(to), suffix = std::strlen(armedSuffix);
  if (length >= suffix && std::strcmp(to + length - suffix, armedSuffix) == 0) ::kill(::getpid(), SIGKILL);
}

}  // namespace

void killAfterRenameOnto(const std::string& suffix) {
  const std::size_t n = std::min(suffix.size(), sizeof armedSuffix - 1);
  std::memcpy(armedSuffix, suffix.data(), n);
  armedSuffix[n] = '\0';
}

bool killedAfterRenameOnto(const std::string& suffix, const std::function<void()>& work) {
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    killAfterRenameOnto(suffix);
    work();
    ::_exit(0);
  }
  int status = 0;
  return ::waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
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
