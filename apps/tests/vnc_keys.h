// Keys for a Qt program that shows its windows on Qt's VNC platform
// (QT_QPA_PLATFORM=vnc:port=N): a small client of the remote framebuffer protocol
// (version 3.3, no authentication) that only sends key presses, so that an end-to-end
// test can work a window without a display.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>

namespace zol::testing {

class VncKeys {
 public:
  static constexpr std::uint32_t RETURN = 0xff0d, ESCAPE = 0xff1b, ALT = 0xffe9;

  ~VncKeys() { close(); }

  // A port no one listens on now, for the program to serve.
  static int freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size) == 0)
      port = ntohs(a.sin_port);
    ::close(fd);
    return port;
  }

  // Connects to the program's screen, waiting up to `ms` for it to come up.
  bool open(int port, int ms) {
    for (int waited = 0; waited < ms; waited += 100) {
      fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_port = htons(static_cast<std::uint16_t>(port));
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return handshake();
      close();
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  // Presses and releases a key (an X keysym: a character's code, or RETURN ...), with
  // Alt held when `alt` is set, and gives the program a moment to act on it.
  void press(std::uint32_t keysym, bool alt = false) {
    if (alt) key(ALT, true);
    key(keysym, true);
    key(keysym, false);
    if (alt) key(ALT, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }

 private:
  bool readExactly(void* data, std::size_t size) {
    auto* p = static_cast<char*>(data);
    while (size > 0) {
      const ssize_t n = ::recv(fd_, p, size, 0);
      if (n <= 0) return false;
      p += n;
      size -= static_cast<std::size_t>(n);
    }
    return true;
  }
  bool handshake() {
    char version[12];
    std::uint32_t security = 0;
    unsigned char init[24];
    if (!readExactly(version, sizeof version) || ::send(fd_, "RFB 003.003\n", 12, MSG_NOSIGNAL) != 12 ||
        !readExactly(&security, 4) || ntohl(security) != 1)
      return false;
    const unsigned char shared = 1;
    if (::send(fd_, &shared, 1, MSG_NOSIGNAL) != 1 || !readExactly(init, sizeof init)) return false;
    std::uint32_t length = 0;
    std::memcpy(&length, init + 20, 4);
    std::string name(ntohl(length), '\0');
    return readExactly(name.data(), name.size());
  }
  void key(std::uint32_t keysym, bool down) {
    unsigned char event[8] = {4, static_cast<unsigned char>(down ? 1 : 0), 0, 0};
    const std::uint32_t sym = htonl(keysym);
    std::memcpy(event + 4, &sym, 4);
    ::send(fd_, event, sizeof event, MSG_NOSIGNAL);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }

  int fd_ = -1;
};

}  // namespace zol::testing
