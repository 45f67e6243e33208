#include "platform/dde/dde.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace zol::dde {
namespace {

namespace stdfs = std::filesystem;

// A server of the service "Peer" in a thread of its own, in a runtime folder of the test's.
class Dde : public ::testing::Test {
 protected:
  void SetUp() override {
    runtime = stdfs::temp_directory_path() / ("zol-dde-" + std::to_string(::getpid()));
    stdfs::remove_all(runtime);
    stdfs::create_directories(runtime);
    stdfs::permissions(runtime, stdfs::perms::owner_all);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    server.addTopic("QSO");
    server.set("QSO", "Call", "W1AW");
    server.set("QSO", "Notes", "");
    ASSERT_TRUE(server.listen("Peer")) << server.error();
    serving = std::thread([this] {
      while (!stop) server.serve(20);
    });
  }
  void TearDown() override {
    stop = true;
    if (serving.joinable()) serving.join();
    server.close();
    stdfs::remove_all(runtime);
  }
  stdfs::path runtime;
  Server server;
  std::atomic<bool> stop{false};
  std::thread serving;
};

TEST_F(Dde, RequestAdviseAndPokeCarryTextsAsTheyAre) {
  Conversation qso;
  ASSERT_TRUE(qso.connect("Peer", "QSO")) << qso.error();
  EXPECT_EQ(qso.request("Call"), "W1AW");
  EXPECT_EQ(qso.request("CALL"), "W1AW");  // names match in any case
  EXPECT_EQ(qso.request("Nothing"), std::nullopt);

  ASSERT_TRUE(qso.advise("Notes"));
  auto seen = qso.changes(1000);
  ASSERT_EQ(seen.size(), 1u);  // the value when the link opens
  EXPECT_EQ(seen[0].value, "");

  const std::string odd = "tab\there\\nnot a line end\nline 2\r\xc3\xa9";
  server.set("QSO", "Notes", odd);
  server.set("QSO", "Notes", odd);  // each set is told, also with the same value
  server.set("QSO", "Call", "K1ABC");  // not advised
  seen = qso.changes(1000);
  if (seen.size() < 2) for (const Change& c : qso.changes(1000)) seen.push_back(c);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].item, "Notes");
  EXPECT_EQ(seen[0].value, odd);
  EXPECT_EQ(qso.request("Call"), "K1ABC");

  // A poke reaches the server and the other conversations that advise the item.
  Conversation other;
  ASSERT_TRUE(other.connect("Peer", "QSO"));
  ASSERT_TRUE(other.advise("Call"));
  EXPECT_EQ(other.changes(1000).size(), 1u);
  ASSERT_TRUE(qso.poke("Call", "DL1ABC"));
  EXPECT_EQ(server.value("QSO", "Call"), "DL1ABC");
  seen = other.changes(1000);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].value, "DL1ABC");
  EXPECT_TRUE(qso.changes(0).empty());  // the poking side is not told its own value
}

TEST_F(Dde, UnknownServicesAndTopicsAreRefusedAndAGoneServerEndsTheConversation) {
  Conversation c;
  EXPECT_FALSE(c.connect("Nobody", "QSO"));
  EXPECT_NE(c.error().find("no server of the service Nobody"), std::string::npos) << c.error();
  EXPECT_FALSE(c.connect("../Peer", "QSO"));
  EXPECT_FALSE(c.connect("Peer", "Info"));
  EXPECT_FALSE(c.connected());

  Server second;
  EXPECT_FALSE(second.listen("Peer"));  // the service has its server
  EXPECT_NE(second.error().find("another server"), std::string::npos) << second.error();

  ASSERT_TRUE(c.connect("Peer", "QSO"));
  ASSERT_TRUE(c.advise("Call"));
  stop = true;
  serving.join();
  server.close();
  for (int i = 0; i < 50 && c.connected(); ++i) c.changes(20);
  EXPECT_FALSE(c.connected());
  EXPECT_FALSE(c.request("Call").has_value());

  // A socket left behind by a server that ended is taken over.
  const std::string path = socketPath("Stale");
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ::close(fd);
  Server stale;
  EXPECT_TRUE(stale.listen("Stale")) << stale.error();
  struct stat st {};
  ASSERT_EQ(::stat(serviceFolder().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 077, 0u);
}

}  // namespace
}  // namespace zol::dde
