#include "testsupport/pty_pair.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace zol::testing {

PtyPair::PtyPair() {
  peer_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (peer_ < 0 || ::grantpt(peer_) != 0 || ::unlockpt(peer_) != 0) throw std::runtime_error("no pseudo-terminal");
  char name[128] = {};
  if (::ptsname_r(peer_, name, sizeof name) != 0) throw std::runtime_error("no pseudo-terminal name");
  path_ = name;
  keeper_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (keeper_ < 0) throw std::runtime_error("the pseudo-terminal cannot be opened");
  termios t{};
  ::tcgetattr(keeper_, &t);
  ::cfmakeraw(&t);
  ::tcsetattr(keeper_, TCSANOW, &t);
}

PtyPair::~PtyPair() {
  release();
  if (keeper_ >= 0) ::close(keeper_);
  if (peer_ >= 0) ::close(peer_);
}

bool PtyPair::write(std::string_view bytes) const {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(peer_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::string PtyPair::read(int timeoutMs) const {
  pollfd p{peer_, POLLIN, 0};
  if (::poll(&p, 1, timeoutMs) <= 0 || !(p.revents & POLLIN)) return {};
  char buffer[4096];
  const ssize_t n = ::read(peer_, buffer, sizeof buffer);
  return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

std::string PtyPair::readExactly(std::size_t count, int timeoutMs) const {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  std::string got;
  while (got.size() < count) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    pollfd p{peer_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left)) <= 0 || !(p.revents & POLLIN)) continue;
    char buffer[256];
    const std::size_t want = std::min(sizeof buffer, count - got.size());
    const ssize_t n = ::read(peer_, buffer, want);
    if (n > 0) got.append(buffer, static_cast<std::size_t>(n));
  }
  return got;
}

bool PtyPair::holdExclusive() {
  release();
  holder_ = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  return holder_ >= 0 && ::ioctl(holder_, TIOCEXCL) == 0;
}

void PtyPair::release() {
  if (holder_ < 0) return;
  ::ioctl(holder_, TIOCNXCL);
  ::close(holder_);
  holder_ = -1;
}

}  // namespace zol::testing
