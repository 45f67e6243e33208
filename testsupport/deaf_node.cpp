#include "testsupport/deaf_node.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace zol::testing {

DeafNode::DeafNode() {
  ownListener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (ownListener_ < 0 || ::bind(ownListener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(ownListener_, 0) != 0)
    std::abort();
  fill(ownListener_);
}

DeafNode::DeafNode(int listener) { fill(listener); }

// Connects to the listener until an attempt is left unanswered: the queue is full then.
void DeafNode::fill(int listener) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  if (::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) std::abort();
  port_ = ntohs(address.sin_port);
  for (int i = 0; i < 64; ++i) {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (s < 0) std::abort();
    fillers_.push_back(s);
    if (::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) continue;
    if (errno != EINPROGRESS) std::abort();
    pollfd p{s, POLLOUT, 0};
    if (::poll(&p, 1, 200) == 0) return;  // dropped: the queue is full
  }
  std::abort();
}

DeafNode::~DeafNode() {
  for (int s : fillers_) ::close(s);
  if (ownListener_ >= 0) ::close(ownListener_);
}

}  // namespace zol::testing
