#include "testsupport/peers/name_server.h"

#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

#include "platform/net/net.h"

namespace zol::testing {

struct TestNameServer::Shared {
  std::mutex mutex;
  std::condition_variable gone;
  bool closed = false;
  std::map<std::string, std::string> names;
  int questions = 0;
};

TestNameServer::TestNameServer() : shared_(std::make_shared<Shared>()) {
  net::setResolver([shared = shared_](const std::string& host, int& error) -> std::vector<std::string> {
    std::unique_lock lock(shared->mutex);
    ++shared->questions;
    const auto known = shared->names.find(host);
    if (known != shared->names.end()) return {known->second};
    shared->gone.wait(lock, [&] { return shared->closed; });
    error = EAGAIN;
    return {};
  });
}

TestNameServer::~TestNameServer() {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->closed = true;
  }
  shared_->gone.notify_all();
  net::setResolver({});
  if (!net::joinLookups(10000)) std::abort();
}

void TestNameServer::answer(const std::string& name, const std::string& address) {
  std::lock_guard lock(shared_->mutex);
  shared_->names[name] = address;
}

int TestNameServer::questions() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->questions;
}

}  // namespace zol::testing
