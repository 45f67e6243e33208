// A name server for the tests of what waits on the network: it stands in for the
// system's look-up of host names while it lives.
#pragma once

#include <memory>
#include <string>

namespace zol::testing {

// A name given to answer() gets its address at once; any other question is never
// answered, until the name server goes: the look-ups waiting on it then end unanswered
// and are joined.
class TestNameServer {
 public:
  TestNameServer();
  ~TestNameServer();
  TestNameServer(const TestNameServer&) = delete;
  TestNameServer& operator=(const TestNameServer&) = delete;
  void answer(const std::string& name, const std::string& address);
  // How many questions came so far.
  int questions() const;

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};

}  // namespace zol::testing
