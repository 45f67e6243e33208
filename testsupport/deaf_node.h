// A DX cluster node that never answers a connection attempt, for the tests and the
// benchmarks of what waits on the network.
#pragma once

#include <vector>

namespace zol::testing {

// A listening port on 127.0.0.1 whose queue of connections is full and never taken: the
// attempts go unanswered (the system drops them), as with a node behind a firewall that
// drops them, until the attempt gives up.
class DeafNode {
 public:
  // A port of its own.
  DeafNode();
  // The port of `listener`, a listening socket on which nobody accepts any more (a node
  // of the test that stops answering); the socket stays the caller's.
  explicit DeafNode(int listener);
  ~DeafNode();
  DeafNode(const DeafNode&) = delete;
  DeafNode& operator=(const DeafNode&) = delete;
  int port() const { return port_; }

 private:
  void fill(int listener);
  int ownListener_ = -1;
  std::vector<int> fillers_;  // the connections that fill the queue
  int port_ = 0;
};

}  // namespace zol::testing
