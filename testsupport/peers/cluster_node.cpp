#include "testsupport/peers/cluster_node.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "platform/net/net.h"

namespace zol::testing {

struct ClusterNode::Impl {
  ClusterNodeOptions options;
  net::TcpListener listener;
  mutable std::mutex mutex;
  std::string received;
  std::string pending;  // text to send
  int connections = 0;
  int greeted = 0;
  std::size_t sent = 0;
  bool dropRequested = false;
  std::atomic<bool> hangUp{false};
  std::atomic<bool> stop{false};
  std::thread thread;

  void run() {
    while (!stop) {
      net::TcpClient client = listener.accept(50);
      if (!client.isOpen()) continue;
      {
        std::lock_guard lock(mutex);
        ++connections;
        dropRequested = false;
      }
      if (hangUp) continue;  // the client goes out of scope: closed
      if (options.greetAfterMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(options.greetAfterMs));
      const std::string iac = "\xFF\xFD\x01\xFF\xFB\x03";
      if (!client.sendAll(iac + options.greeting)) continue;
      {
        std::lock_guard lock(mutex);
        ++greeted;
      }
      auto next = std::chrono::steady_clock::now();
      while (!stop) {
        std::string in;
        const long n = client.receive(in, 65536, 2);
        std::string out;
        {
          std::lock_guard lock(mutex);
          if (n > 0) received += in;
          if (dropRequested) break;
          out.swap(pending);
          const auto now = std::chrono::steady_clock::now();
          while (sent < options.lines.size() && now >= next) {
            out += options.lines[sent++];
            if (options.intervalMs > 0) {
              next += std::chrono::milliseconds(options.intervalMs);
              break;
            }
          }
        }
        if (n < 0) break;
        if (!out.empty() && !client.sendAll(out, 10000)) break;
      }
      client.close();
    }
  }
};

ClusterNode::ClusterNode(ClusterNodeOptions options) : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
  if (!impl_->listener.listen()) return;
  impl_->thread = std::thread([this] { impl_->run(); });
}

ClusterNode::~ClusterNode() {
  impl_->stop = true;
  if (impl_->thread.joinable()) impl_->thread.join();
}

int ClusterNode::port() const { return impl_->listener.port(); }

std::string ClusterNode::received() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->received;
}

int ClusterNode::connections() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->connections;
}

std::size_t ClusterNode::linesSent() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->sent;
}

void ClusterNode::send(const std::string& text) {
  std::lock_guard lock(impl_->mutex);
  impl_->pending += text;
}

void ClusterNode::drop() {
  std::lock_guard lock(impl_->mutex);
  impl_->dropRequested = true;
}

void ClusterNode::hangUpAtOnce(bool on) { impl_->hangUp = on; }

bool ClusterNode::waitForGreeted(int count, int timeoutMs) const {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  const auto greeted = [&] {
    std::lock_guard lock(impl_->mutex);
    return impl_->greeted >= count;
  };
  while (!greeted() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return greeted();
}

bool ClusterNode::waitForReceived(const std::string& text, int timeoutMs) const {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < end) {
    if (received().find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return received().find(text) != std::string::npos;
}

}  // namespace zol::testing
