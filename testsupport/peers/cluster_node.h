// A fake DX cluster node on 127.0.0.1 for tests: it greets each connection with a login
// prompt (with a telnet option request in front), sends the lines it is given at a steady
// rate, takes what the client sends, and drops the link on cue or hangs up at once. What the client sent is
// kept for the test to check.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace zol::testing {

struct ClusterNodeOptions {
  // Sent on each connection (IAC DO ECHO and IAC WILL SUPPRESS-GO-AHEAD in front).
  std::string greeting = "Welcome to the test node\r\nPlease enter your call: ";
  // Lines sent after the greeting, one every `intervalMs` (0: all at once).
  std::vector<std::string> lines;
  int intervalMs = 0;
  // How long a busy node takes after it accepts a connection before it greets it.
  int greetAfterMs = 0;
};

class ClusterNode {
 public:
  explicit ClusterNode(ClusterNodeOptions options = {});
  ~ClusterNode();
  ClusterNode(const ClusterNode&) = delete;
  ClusterNode& operator=(const ClusterNode&) = delete;

  int port() const;
  // Every byte the clients sent, over all connections.
  std::string received() const;
  int connections() const;
  // Waits until `count` connections have been greeted (true) or the time is up.
  bool waitForGreeted(int count, int timeoutMs) const;
  // How many of the given lines were sent so far.
  std::size_t linesSent() const;
  // Sends more text on the open connection.
  void send(const std::string& text);
  // Closes the open connection (the node goes on listening).
  void drop();
  // While on, every connection is closed as soon as it is accepted, before the greeting.
  void hangUpAtOnce(bool on);
  // Waits until the text has been received (true) or the time is up.
  bool waitForReceived(const std::string& text, int timeoutMs) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zol::testing
