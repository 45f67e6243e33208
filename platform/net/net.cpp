#include "platform/net/net.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <utility>

namespace zol::net {

namespace {

bool setNonBlocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL, 0);
  return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

int waitFor(int fd, short events, int ms) {
  pollfd p{fd, events, 0};
  for (;;) {
    const int r = ::poll(&p, 1, ms);
    if (r < 0 && errno == EINTR) continue;
    return r <= 0 ? r : p.revents;
  }
}

}  // namespace

TcpClient::~TcpClient() { close(); }
TcpClient::TcpClient(TcpClient&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
TcpClient& TcpClient::operator=(TcpClient&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

void TcpClient::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

ConnectStatus TcpClient::connect(const std::string& host, int port, int timeoutMs, int* error) {
  close();
  if (error) *error = 0;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  const std::string service = std::to_string(port);
  const int found = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &list);
  if (found != 0 || !list) {
    if (error) *error = found == EAI_SYSTEM ? errno : EHOSTUNREACH;
    return ConnectStatus::NoHost;
  }
  ConnectStatus status = ConnectStatus::Refused;
  bool anySocket = false;
  for (addrinfo* a = list; a && fd_ < 0; a = a->ai_next) {
    const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) {
      if (error) *error = errno;
      continue;
    }
    anySocket = true;
    if (!setNonBlocking(fd)) {
      if (error) *error = errno;
      ::close(fd);
      continue;
    }
    int result = ::connect(fd, a->ai_addr, a->ai_addrlen);
    if (result != 0 && errno == EINPROGRESS) {
      const int ready = waitFor(fd, POLLOUT, timeoutMs);
      int soError = ETIMEDOUT;
      socklen_t length = sizeof soError;
      if (ready > 0) ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &length);
      result = soError == 0 ? 0 : -1;
      errno = soError;
    }
    if (result == 0) {
      const int one = 1;
      ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      fd_ = fd;
      status = ConnectStatus::Connected;
    } else {
      if (error) *error = errno;
      ::close(fd);
    }
  }
  ::freeaddrinfo(list);
  if (!anySocket) return ConnectStatus::NoNetwork;
  return status;
}

long TcpClient::receive(std::string& out, std::size_t max, int waitMs, int* error) {
  if (error) *error = 0;
  if (fd_ < 0 || max == 0) return fd_ < 0 ? -1 : 0;
  if (waitMs > 0 && waitFor(fd_, POLLIN, waitMs) == 0) return 0;
  char buffer[4096];
  const std::size_t want = max < sizeof buffer ? max : sizeof buffer;
  for (;;) {
    const ssize_t n = ::recv(fd_, buffer, want, 0);
    if (n > 0) {
      out.append(buffer, static_cast<std::size_t>(n));
      return n;
    }
    if (n == 0) return -1;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
    if (error) *error = errno;
    return -1;
  }
}

bool TcpClient::sendAll(std::string_view bytes, int timeoutMs, int* error) {
  if (error) *error = 0;
  if (fd_ < 0) {
    if (error) *error = ENOTCONN;
    return false;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!bytes.empty()) {
    const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      if (error) *error = errno;
      return false;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || waitFor(fd_, POLLOUT, static_cast<int>(left.count())) <= 0) {
      if (error) *error = ETIMEDOUT;
      return false;
    }
  }
  return true;
}

TcpListener::~TcpListener() { close(); }

void TcpListener::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool TcpListener::listen(int port) {
  close();
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  socklen_t length = sizeof address;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0 || !setNonBlocking(fd)) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  port_ = ntohs(address.sin_port);
  return true;
}

TcpClient TcpListener::accept(int waitMs) {
  if (fd_ < 0 || waitFor(fd_, POLLIN, waitMs) <= 0) return TcpClient{};
  const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  return fd < 0 ? TcpClient{} : TcpClient{fd};
}

}  // namespace zol::net
