// The TCP layer against a listener on 127.0.0.1: connect, both directions, a large send
// completed in pieces while the peer reads slowly, a dropped peer seen as an error (and
// not as the end of the program), a port where nobody listens, and connections that are
// made step by step: to a node that drops the attempts, through a name server that does
// not answer.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "platform/net/net.h"
#include "testsupport/deaf_node.h"
#include "testsupport/peers/name_server.h"

namespace zol::net {
namespace {

using Clock = std::chrono::steady_clock;

// The attempt polled until it is decided, each poll waiting up to 10 ms.
ConnectStatus connectNow(TcpClient& client, const std::string& host, int port, int* error = nullptr) {
  TcpConnect attempt;
  attempt.start(host, port, 1000, 5000);
  ConnectStatus status;
  while ((status = attempt.poll(client, 10, error)) == ConnectStatus::InProgress) {
  }
  return status;
}

TEST(Net, ConnectSendAndReceiveBothWays) {
  TcpListener listener;
  ASSERT_TRUE(listener.listen());
  TcpClient client;
  ASSERT_EQ(connectNow(client, "127.0.0.1", listener.port()), ConnectStatus::Connected);
  TcpClient server = listener.accept(1000);
  ASSERT_TRUE(server.isOpen());

  std::string got;
  EXPECT_EQ(client.receive(got, 160, 5), 0);  // nothing waiting: back after the time-out
  ASSERT_TRUE(server.sendAll("login: "));
  EXPECT_EQ(client.receive(got, 160, 1000), 7);
  EXPECT_EQ(got, "login: ");

  // Far more than a socket buffer holds: the send waits for room and completes.
  const std::string big(4 << 20, 'x');
  std::string taken;
  std::thread reader([&] {
    while (taken.size() < big.size())
      if (server.receive(taken, 65536, 100) < 0) break;
  });
  EXPECT_TRUE(client.sendAll(big, 10000));
  reader.join();
  EXPECT_EQ(taken.size(), big.size());
}

TEST(Net, ADroppedPeerIsAnErrorNotASignal) {
  TcpListener listener;
  ASSERT_TRUE(listener.listen());
  TcpClient client;
  ASSERT_EQ(connectNow(client, "localhost", listener.port()), ConnectStatus::Connected);
  listener.accept(1000).close();
  std::string got;
  EXPECT_EQ(client.receive(got, 160, 1000), -1);
  // Writing to the closed link fails with an error number; SIGPIPE would end the test.
  int error = 0;
  bool sent = true;
  for (int i = 0; i < 50 && sent; ++i) sent = client.sendAll(std::string(1000, 'y'), 100, &error);
  EXPECT_FALSE(sent);
  EXPECT_NE(error, 0);
}

TEST(Net, NobodyListeningOrNoSuchHost) {
  TcpListener listener;
  ASSERT_TRUE(listener.listen());
  const int port = listener.port();
  listener.close();
  TcpClient client;
  int error = 0;
  EXPECT_EQ(connectNow(client, "127.0.0.1", port, &error), ConnectStatus::Refused);
  EXPECT_EQ(error, ECONNREFUSED);
  EXPECT_FALSE(client.isOpen());
  EXPECT_EQ(connectNow(client, "no-such-host.invalid", 23), ConnectStatus::NoHost);
  EXPECT_EQ(connectNow(client, "", 23), ConnectStatus::NoHost);
}

// Polls the attempt without waiting until it is decided: no poll may take longer than a
// moment. The outcome, and how long it took in all.
struct Polled {
  ConnectStatus status = ConnectStatus::InProgress;
  int error = 0;
  double longestPollMs = 0;
  double tookMs = 0;
};
Polled pollUntilDecided(TcpConnect& attempt, TcpClient& client) {
  Polled p;
  const auto start = Clock::now();
  while (p.status == ConnectStatus::InProgress && Clock::now() - start < std::chrono::seconds(20)) {
    const auto before = Clock::now();
    p.status = attempt.poll(client, 0, &p.error);
    p.longestPollMs = std::max(p.longestPollMs, std::chrono::duration<double, std::milli>(Clock::now() - before).count());
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  p.tookMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  return p;
}

// A node that drops every attempt, and a name that its name server never answers: the
// caller is never held (each poll is back at once), and each gives up at its own time.
TEST(Net, ANodeThatDropsTheAttemptsOrANameNobodyAnswersNeverHoldTheCaller) {
  testing::DeafNode deaf;
  testing::TestNameServer names;
  names.answer("deaf.node.test", "127.0.0.1");
  struct Case {
    std::string host;
    int tryMs, lookupMs;
    ConnectStatus status;
    int error;
    int tookMs;  // at least
  };
  for (const Case& c : {Case{"127.0.0.1", 300, 5000, ConnectStatus::Refused, ETIMEDOUT, 300},
                        Case{"deaf.node.test", 300, 5000, ConnectStatus::Refused, ETIMEDOUT, 300},
                        Case{"silent.node.test", 5000, 300, ConnectStatus::NoHost, ETIMEDOUT, 300}}) {
    TcpConnect attempt;
    TcpClient client;
    attempt.start(c.host, deaf.port(), c.tryMs, c.lookupMs);
    const Polled p = pollUntilDecided(attempt, client);
    EXPECT_EQ(p.status, c.status) << c.host;
    EXPECT_EQ(p.error, c.error) << c.host;
    EXPECT_FALSE(client.isOpen()) << c.host;
    EXPECT_LT(p.longestPollMs, 50) << c.host;
    EXPECT_GE(p.tookMs, c.tookMs) << c.host;
    EXPECT_LT(p.tookMs, c.tookMs + 2000) << c.host;
  }
  // A name whose look-up still hangs is not asked again: the next connection to it waits
  // for the same look-up, so that a silent name server never gathers threads.
  const int asked = names.questions();
  TcpConnect attempt;
  TcpClient client;
  attempt.start("silent.node.test", deaf.port(), 300, 100);
  EXPECT_EQ(pollUntilDecided(attempt, client).status, ConnectStatus::NoHost);
  EXPECT_EQ(names.questions(), asked);
  EXPECT_FALSE(joinLookups(0));  // it still runs; the name server's end ends it
}

// A connection given up while its name is looked up, or while the node is silent, leaves
// nothing behind once the look-up ends.
TEST(Net, AConnectionGivenUpLeavesNothingBehind) {
  testing::DeafNode deaf;
  {
    testing::TestNameServer names;
    TcpConnect attempt;
    attempt.start("silent.node.test", deaf.port(), 1000, 5000);
    TcpClient client;
    EXPECT_EQ(attempt.poll(client), ConnectStatus::InProgress);
    attempt.cancel();
    EXPECT_FALSE(attempt.inProgress());
    attempt.start("127.0.0.1", deaf.port(), 1000, 5000);
    EXPECT_EQ(attempt.poll(client), ConnectStatus::InProgress);
  }  // the attempt is given up with the socket it held; the name server ends its look-up
  EXPECT_TRUE(joinLookups(0));
}

}  // namespace
}  // namespace zol::net
