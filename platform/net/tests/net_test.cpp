// The TCP layer against a listener on 127.0.0.1: connect, both directions, a large send
// completed in pieces while the peer reads slowly, a dropped peer seen as an error (and
// not as the end of the program), and a port where nobody listens.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/net/net.h"

namespace zol::net {
namespace {

TEST(Net, ConnectSendAndReceiveBothWays) {
  TcpListener listener;
  ASSERT_TRUE(listener.listen());
  TcpClient client;
  ASSERT_EQ(client.connect("127.0.0.1", listener.port(), 1000), ConnectStatus::Connected);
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
  ASSERT_EQ(client.connect("localhost", listener.port(), 1000), ConnectStatus::Connected);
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
  EXPECT_EQ(client.connect("127.0.0.1", port, 1000, &error), ConnectStatus::Refused);
  EXPECT_NE(error, 0);
  EXPECT_FALSE(client.isOpen());
  EXPECT_EQ(client.connect("no-such-host.invalid", 23, 1000), ConnectStatus::NoHost);
}

}  // namespace
}  // namespace zol::net
