// Internal to the test peers: a listening socket on 127.0.0.1 and one accepted
// connection that reads lines and bytes, plain or through TLS (also switched to TLS in
// the middle, as STARTTLS does).
#pragma once

#include <openssl/ssl.h>

#include <atomic>
#include <string>

namespace zol::testing::detail {

// The TLS context of a server with the test certificate.
SSL_CTX* serverContext();

class Listener {
 public:
  Listener();  // binds 127.0.0.1 on a free port
  ~Listener();
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;
  int port() const { return port_; }
  // Waits for a connection; -1 once stop() was called.
  int accept();
  void stop();
  bool stopped() const { return stopped_; }

 private:
  int fd_ = -1;
  int wake_[2] = {-1, -1};
  int port_ = 0;
  std::atomic<bool> stopped_{false};
};

class Connection {
 public:
  explicit Connection(int fd);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Switches to TLS as the server; false when the handshake fails.
  bool startTls();
  bool secure() const { return ssl_ != nullptr; }
  // One line without its CR LF; false at the end of the stream.
  bool readLine(std::string& line);
  bool readBytes(std::size_t count, std::string& out);
  bool write(const std::string& bytes);

 private:
  bool fill();
  int fd_;
  SSL* ssl_ = nullptr;
  std::string buffer_;
};

}  // namespace zol::testing::detail
