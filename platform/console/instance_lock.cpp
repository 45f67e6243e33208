/*
 * Takes an exclusive non-blocking flock on the file at a path and keeps its descriptor open until
 * exit. Returns 0 when the lock is held, including when it was already taken, 1 when another
 * process holds it, and -1 on other errors.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <string>

#include "platform/console/console.h"

namespace zol::console {

int lockInstance(const std::string& path) {
  static std::map<std::string, int> held;  // the locks this program holds, open until it ends
  if (held.count(path)) return 0;
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    ::close(fd);
    return error == EWOULDBLOCK ? 1 : -1;
  }
  held[path] = fd;
  return 0;
}

}  // namespace zol::console
