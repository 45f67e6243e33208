// TCP connections on Linux: the one place that opens, polls and writes a socket for the
// cluster link. Sockets are non-blocking; every wait is bounded by a time-out in
// milliseconds, so that a caller servicing the link from the timer tick never hangs.
// A connection is made step by step (TcpConnect): the caller polls it, and the look-up of
// a host name, which the system cannot do without blocking, runs on a thread of its own.
// Writes never raise SIGPIPE: a dropped peer is an error number, not the end of the
// program.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zol::net {

enum class ConnectStatus : unsigned char {
  Connected,
  NoHost,      // the name could not be resolved, or its look-up did not end in time
  Refused,     // the host answered no, or did not answer in time
  NoNetwork,   // no socket could be made at all
  InProgress,  // not decided yet: poll again
};

// Looks a host name up: the host's addresses in numeric form ("192.0.2.7", "2001:db8::1"),
// none when the name is not known (`error` then holds an error number). It is called on a
// look-up thread, never on the thread that connects, and may take as long as it takes:
// the connection stops waiting for it at its own deadline.
using Resolver = std::function<std::vector<std::string>(const std::string& host, int& error)>;
// Puts `resolver` in place of the system's look-up for the look-ups started from now on
// (tests stand in a name server this way); an empty function brings the system's back.
void setResolver(Resolver resolver);
// Joins the look-up threads that have ended, waiting up to waitMs for those still running.
// True when none is left. Look-ups whose connection was given up are left to end on their
// own (the system's look-up cannot be interrupted) and are joined here or by a later call.
bool joinLookups(int waitMs = 0);

class TcpClient {
 public:
  TcpClient() = default;
  ~TcpClient();
  TcpClient(TcpClient&& other) noexcept;
  TcpClient& operator=(TcpClient&& other) noexcept;
  TcpClient(const TcpClient&) = delete;
  TcpClient& operator=(const TcpClient&) = delete;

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
  friend class TcpConnect;
  explicit TcpClient(int fd) : fd_(fd) {}
  int fd_ = -1;
};

// A connection being made, one step at each poll, so that the caller (the timer tick, a
// wait box that keeps the clock going) is never held: the host name is looked up on a
// thread of its own (a numeric address needs none), then each address of the host is
// given a moment to answer.
class TcpConnect {
 public:
  TcpConnect();
  ~TcpConnect();
  TcpConnect(const TcpConnect&) = delete;
  TcpConnect& operator=(const TcpConnect&) = delete;

  // Starts connecting to host:port; returns at once. The look-up of the name may take up
  // to lookupMs, each address up to tryMs. A connection under way is given up first.
  void start(const std::string& host, int port, int tryMs, int lookupMs);
  // Takes the connection on as far as it goes, waiting at most waitMs (0: not at all).
  // InProgress while it is not decided; else the outcome, with the open connection in
  // `client` when Connected and the error number of a failure in `error`.
  ConnectStatus poll(TcpClient& client, int waitMs = 0, int* error = nullptr);
  bool inProgress() const;
  // Gives the connection up; its look-up, when one runs, is left to end on its own.
  void cancel();

 private:
  struct State;
  std::unique_ptr<State> state_;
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
