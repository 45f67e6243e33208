// TCP connections on Linux: the one place that opens, polls and writes a socket for the
// cluster link. Sockets are non-blocking; every wait is bounded by a time-out in
// milliseconds, so that a caller servicing the link from the timer tick never hangs.
// Writes never raise SIGPIPE: a dropped peer is an error number, not the end of the
// program.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zol::net {

enum class ConnectStatus : unsigned char {
  Connected,
  NoHost,     // the name could not be resolved
  Refused,    // the host answered no, or did not answer in time
  NoNetwork,  // no socket could be made at all
};

class TcpClient {
 public:
  TcpClient() = default;
  ~TcpClient();
  TcpClient(TcpClient&& other) noexcept;
  TcpClient& operator=(TcpClient&& other) noexcept;
  TcpClient(const TcpClient&) = delete;
  TcpClient& operator=(const TcpClient&) = delete;

  // Connects to host:port, waiting at most timeoutMs for each address of the host. An
  // open connection is closed first. `error` receives the error number of a failure.
  [[nodiscard]] ConnectStatus connect(const std::string& host, int port, int timeoutMs, int* error = nullptr);
  bool isOpen() const { return fd_ >= 0; }
  void close();

  // Appends what has arrived, up to `max` bytes, waiting at most waitMs for the first
  // byte. Returns the count; 0 when nothing came; -1 when the peer closed the link or it
  // failed (`error` then holds the error number, 0 for an orderly close).
  long receive(std::string& out, std::size_t max, int waitMs, int* error = nullptr);
  // Sends every byte, completing partial writes; waits at most timeoutMs in all for room
  // in the socket. False with the error number when the link failed or stayed full.
  [[nodiscard]] bool sendAll(std::string_view bytes, int timeoutMs = 2000, int* error = nullptr);

 private:
  friend class TcpListener;
  explicit TcpClient(int fd) : fd_(fd) {}
  int fd_ = -1;
};

// A listening socket on 127.0.0.1 for the fake peers of the tests and for local use:
// port 0 takes a free port.
class TcpListener {
 public:
  TcpListener() = default;
  ~TcpListener();
  TcpListener(const TcpListener&) = delete;
  TcpListener& operator=(const TcpListener&) = delete;
  [[nodiscard]] bool listen(int port = 0);
  int port() const { return port_; }
  // An accepted connection, or a closed client when none came within waitMs.
  TcpClient accept(int waitMs);
  void close();

 private:
  int fd_ = -1;
  int port_ = 0;
};

}  // namespace zol::net
