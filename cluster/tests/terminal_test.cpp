// The foreground data terminal against a fake cluster node: the automatic login as the
// operator sees it, and the typed lines recalled from the history.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>

#include "cluster/cluster.h"
#include "cluster/state.h"
#include "cluster/telnet.h"
#include "cluster/tests/spot_fixture.h"
#include "common/basic.h"
#include "common/screen.h"
#include "platform/console/console.h"
#include "platform/net/net.h"
#include "shell/state.h"
#include "testsupport/peers/cluster_node.h"

namespace zol::cluster {
namespace {

using zol::testing::ClusterNode;

class ForegroundTerminal : public testing::TelnetTest {
 protected:
  void run() {
    shell::loop.ScreenState = shell::SCREEN_DATA_TERMINAL;
    DATATERMINAL();
  }
  // The script's first steps: the node's greeting, a pass of the terminal that takes it
  // and answers with the login, and the login at the node. The terminal makes no pass
  // while a step waits, so the pass that answers comes after the greeting is there.
  void loginFirst(const ClusterNode& node) {
    script->then([&node] { EXPECT_TRUE(node.waitForGreeted(1, NODE_WAIT_MS)); }).pause(1);
    script->then([&node] { EXPECT_TRUE(node.waitForReceived("DL1TST\r\n", NODE_WAIT_MS)); });
  }
};

TEST_F(ForegroundTerminal, TheLoginStandsBelowThePromptAndEachSentLineIsRecalled) {
  // The terminal opens without a link and connects (without asking) to the node.
  ClusterNode node;
  cluster::settings.TelnetLastSite = "127.0.0.1:" + std::to_string(node.port());
  cluster::settings.TelnetAutoConnect = -1;
  auto& s = *script;
  std::string greetingRow;
  // The keys are read while the login waits: the node has greeted before they come, and
  // the terminal has taken the greeting (a pass) before the screen is looked at.
  s.then([&] { node.waitForGreeted(1, NODE_WAIT_MS); }).pause(1);
  s.then([&] {
    node.waitForReceived("DL1TST\r\n", NODE_WAIT_MS);
    for (int r = 2; r <= 28; ++r)
      if (row(r).find("Welcome") != std::string::npos) greetingRow = row(r);
  });
  s.keys("first\r").keys("second\r").keys("third\r");
  s.key("Up").key("Up").key("Up").key("Enter");  // three back: the first line
  s.then([&] { node.waitForReceived("third\r\nfirst\r\n", NODE_WAIT_MS); });
  s.key("Esc");
  run();
  const std::string& text = terminal.scrollBack;
  const std::size_t prompt = text.find("Please enter your call: ");
  ASSERT_NE(prompt, std::string::npos);
  EXPECT_GT(text.find(">>> DL1TST"), prompt) << text.substr(prompt);
  // The first text of the empty buffer starts at the left edge.
  EXPECT_EQ(greetingRow.substr(0, 24), "Welcome to the test node");
  EXPECT_NE(node.received().find("first\r\nsecond\r\nthird\r\nfirst\r\n"), std::string::npos) << node.received();
  EXPECT_EQ(terminal.history[5], "DL1TST");
  EXPECT_EQ(terminal.history[6], "first");
  EXPECT_EQ(terminal.history[7], "second");
  EXPECT_EQ(terminal.history[8], "third");
  EXPECT_EQ(terminal.history[9], "first");
}

// Up past the oldest line leaves the input line empty and Down brings the oldest back; with
// the type-ahead off a Backspace reaches the node as the typed characters did, an F1
// command goes out whole, and BYE sent key by key ends the session as a typed-ahead one does.
TEST_F(ForegroundTerminal, HistoryEndsBackspaceAndCommandWithoutTypeAhead) {
  ClusterNode node;
  cluster::settings.TelnetLastSite = "127.0.0.1:" + std::to_string(node.port());
  cluster::settings.TelnetAutoConnect = -1;
  for (int i = 0; i < 10; ++i) terminal.history[static_cast<std::size_t>(i)] = "h" + std::to_string(i);
  auto& s = *script;
  std::string pastOldest;
  loginFirst(node);
  for (int i = 0; i < 11; ++i) s.key("Up");
  s.then([&] { pastOldest = row(35); });
  s.key("Down").key("Enter");  // the oldest line: h1, since the login pushed h0 out
  s.then([&] { node.waitForReceived("h1\r\n", NODE_WAIT_MS); });
  s.key("Tab").keys("ab").key("Backspace").keys("c").key("Enter");
  s.then([&] { node.waitForReceived("ab\bc\r\n", NODE_WAIT_MS); });
  s.key("F1").keys("sh/dx").key("Enter");
  s.then([&] { node.waitForReceived("sh/dx\r\n", NODE_WAIT_MS); });
  s.keys("bye").key("Enter");
  s.then([&] { node.waitForReceived("bye\r\n", NODE_WAIT_MS); });
  s.key("Esc");
  run();
  EXPECT_EQ(TRIM(pastOldest), "");
  EXPECT_NE(node.received().find("DL1TST\r\nh1\r\nab\bc\r\nsh/dx\r\nbye\r\n"), std::string::npos) << node.received();
  EXPECT_EQ(TRIM(telnet.TelnetHost), "");
}

// A node that takes the link and never sends a prompt: Esc brings the logging screen back
// at once, not after the login's wait.
TEST_F(ForegroundTerminal, EscLeavesAtOnceWhileTheLoginWaitsForASilentNode) {
  net::TcpListener mute;  // the system takes the connection; nobody answers on it
  ASSERT_TRUE(mute.listen());
  cluster::settings.TelnetLastSite = "127.0.0.1:" + std::to_string(mute.port());
  cluster::settings.TelnetAutoConnect = -1;
  for (const int escAfterMs : {700, 6300}) {
    SCOPED_TRACE(escAfterMs);
    closeTelnetLink();
    script->pause(escAfterMs).key("Esc");
    const std::int64_t start = console::current().nowMs();
    run();
    EXPECT_EQ(shell::loop.ScreenState, shell::SCREEN_LOGGING);
    EXPECT_LT(console::current().nowMs() - start, escAfterMs + 1000);
    EXPECT_TRUE(script->scriptDone());
  }
}

// What the operator types while the login waits stays in the input line: the callsign
// answers the prompt as a line of its own, with the type-ahead on or off, also on a link
// opened after one whose last text was the prompt.
TEST_F(ForegroundTerminal, TheLoginAnswersThePromptAndKeepsWhatWasTypedMeanwhile) {
  net::TcpListener quiet;  // greets only when the test says so
  ASSERT_TRUE(quiet.listen());
  cluster::settings.TelnetLastSite = "127.0.0.1:" + std::to_string(quiet.port());
  cluster::settings.TelnetAutoConnect = -1;
  shell::loop.ScreenState = shell::SCREEN_LOGGING;
  DATATERMINAL();  // the terminal made ready in the background
  for (const bool typeAheadOn : {true, false}) {
    SCOPED_TRACE(typeAheadOn);
    closeTelnetLink();
    terminal.typeAheadOn = typeAheadOn;
    terminal.typeAhead[5].clear();
    terminal.history[9].clear();
    net::TcpClient node;
    std::string login, inputLine;
    script->keys("abc").then([&] {
      node = quiet.accept(2000);
      ASSERT_TRUE(node.sendAll("Please enter your call: "));
    });
    script->pause(1).then([&] {
      while (login.find("DL1TST\r\n") == std::string::npos && node.receive(login, 160, 2000) > 0) {
      }
      inputLine = row(35);
    });
    script->key("Esc");
    run();
    EXPECT_NE(login.find("DL1TST\r\n"), std::string::npos) << login;
    EXPECT_EQ(login.find("abc") != std::string::npos, !typeAheadOn) << login;
    EXPECT_EQ(inputLine.substr(0, 4), "abc ");
    EXPECT_EQ(terminal.history[9], "DL1TST");
  }
}

// The F1 command field, highlighted as the logging screen leaves its fields, shows every
// character as it is typed, the last of a quick burst too.
TEST_F(ForegroundTerminal, TheCommandFieldShowsABurstOfTypedKeysWhole) {
  ClusterNode node;
  cluster::settings.TelnetLastSite = "127.0.0.1:" + std::to_string(node.port());
  cluster::settings.TelnetAutoConnect = -1;
  shell::editor.editHighlight = true;
  auto& s = *script;
  std::string field;
  loginFirst(node);
  s.key("F1").bytes("WXYZ");  // one read of the terminal brings the burst
  s.then([&] { field = row(29).substr(0, 16); });
  s.key("Enter");
  s.then([&] { node.waitForReceived("WXYZ\r\n", NODE_WAIT_MS); });
  s.key("Esc");
  run();
  EXPECT_EQ(field, "\xB0 COMMAND: WXYZ ") << field;
}

// A transfer has row 29 to itself: the file, the count and the key that ends it, with
// nothing of the key bar between them; the key bar comes back when it ends.
TEST_F(ForegroundTerminal, ATransferShowsItsCountOnARowOfItsOwn) {
  ClusterNode node;
  cluster::settings.TelnetLastSite = "127.0.0.1:" + std::to_string(node.port());
  cluster::settings.TelnetAutoConnect = -1;
  const std::string upload(8 * 1024, 'u');
  folder.write("UP.TXT", upload);
  auto& s = *script;
  std::string sending, after, receiving, ended;
  loginFirst(node);
  s.key("F4").keys("UP.TXT      \r");
  s.pause(20);
  s.then([&] { sending = row(29); });  // part of the file sent
  s.pause(3000);
  s.then([&] { after = row(29); });  // the whole file sent
  s.key("F3").keys("\r");
  s.then([&] {
    node.send("captured text\r\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // on its way meanwhile
  });
  s.pause(500);
  s.then([&] { receiving = row(29); });
  s.key("Esc");
  s.then([&] { ended = row(29); });
  s.key("Esc");
  run();
  EXPECT_NE(node.received().find(upload), std::string::npos);
  EXPECT_TRUE(std::regex_match(sending, std::regex(" Sent Bytes: [0-9]+ of 8192 +<Esc> = End "))) << sending;
  const std::string capture = folder / "DOWNLOAD.TXT";
  EXPECT_EQ(receiving, PADRIGHT(" WRITING FILE " + (capture.size() <= 32 ? capture : "..." + RIGHT(capture, 29)), 46) +
                           PADRIGHT(" RCVD Bytes: 15", 22) + "<Esc> = End ");
  const std::string keyBar =
      "\xB0 F1 ^C \xB0 F2 Print \xB0 F3 Dwnload \xB0 F4 Upload \xB0 F5-F10 Macro \xB0 PgUp Scroll \xB0 Esc \xB0";
  for (const std::string& bar : {after, ended}) EXPECT_EQ(bar, keyBar);
  EXPECT_EQ(folder.read("DOWNLOAD.TXT"), "captured text\r\n");
}

// The file of a transfer is taken with Enter: Backspace at the name's first character
// leaves the name to be edited again (the file offered is not sent), and a name longer
// than the one offered fits. While the file goes out, typed keys are not acted on.
TEST_F(ForegroundTerminal, ATransferTakesItsFileWithEnterAndKeepsTypedKeysOutOfIt) {
  ClusterNode node;
  cluster::settings.TelnetLastSite = "127.0.0.1:" + std::to_string(node.port());
  cluster::settings.TelnetAutoConnect = -1;
  folder.write("UP.TXT", "the file offered\r\n");
  const std::string upload = std::string(16 * 1024, 'u') + "\r\n";
  folder.write("A-LONGER-NAME.TXT", upload);
  terminal.lastSendName = "UP.TXT";
  shell::editor.ActionCode = 1201;  // as the logging screen's F8 leaves it
  auto& s = *script;
  loginFirst(node);
  s.key("F4").key("Backspace");
  for (int i = 0; i < 6; ++i) s.key("Del");
  s.keys("A-LONGER-NAME.TXT\r").keys("zz\r");
  s.pause(500);  // the passes that send the file
  s.then([&] { node.waitForReceived(upload, 5000); });
  s.key("Esc");
  run();
  EXPECT_TRUE(prompts.errors.empty()) << prompts.errors.front();
  EXPECT_EQ(node.received().find("the file offered"), std::string::npos);
  EXPECT_NE(node.received().find(upload), std::string::npos);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(node.received().find("zz"), std::string::npos) << RIGHT(node.received(), 40);
  EXPECT_EQ(terminal.lastSendName, "A-LONGER-NAME.TXT");
}

// While a box of the logging screen is open over the bottom rows (the worked-before list
// keeps the screen busy), the link's text neither puts the DIGI marker on it nor, once
// the text stops, the frame line that the marker covered.
class BackgroundTerminal : public testing::SpotTest {};

TEST_F(BackgroundTerminal, TheDigiMarkerStaysOffABoxOfTheBusyLoggingScreen) {
  cluster::settings.DxTelnetStatus = -1;
  shell::loop.ScreenState = shell::SCREEN_LOGGING;
  shell::settings.BottomWindowMode = 3;
  const auto piece = [] { spots.SpotsLine = PADRIGHT("To ALL de K1TTT: test", 76) + "\r\n"; };
  const std::string inBox = "a listed QSO   ";
  for (const bool busy : {true, false}) {
    shell::loop.ScreenBusy = busy ? -1 : 0;
    MHPRNTNT(inBox, 27, 36, 0);
    piece();
    DATATERMINAL();
    EXPECT_EQ(text(27, 36, 15), busy ? inBox : " DIGI Activity ") << busy;
  }
  // The box opens over the marker; the next pass without text leaves it alone.
  shell::loop.ScreenBusy = -1;
  MHPRNTNT(inBox, 27, 36, 0);
  DATATERMINAL();
  EXPECT_EQ(text(27, 36, 15), inBox);
  shell::loop.ScreenBusy = 0;
}

// A line of the outside program's spots file is taken in the background without a
// pause: the tick that serves the link sleeps for nothing, and its cycle (a line each)
// is the breath between two lines.
TEST_F(BackgroundTerminal, ASpotsFileLineIsTakenWithoutAPause) {
  cluster::settings.DxTelnetStatus = -1;
  shell::loop.ScreenState = shell::SCREEN_LOGGING;
  for (const bool piece : {true, false}) {
    SCOPED_TRACE(piece);
    if (piece) spots.SpotsLine = PADRIGHT("To ALL de K1TTT: test", 76) + "\r\n";
    const std::int64_t start = console::current().nowMs();
    DATATERMINAL();
    EXPECT_EQ(console::current().nowMs() - start, 0);
  }
  EXPECT_NE(terminal.scrollBack.find("To ALL de K1TTT: test"), std::string::npos) << terminal.scrollBack;
}

}  // namespace
}  // namespace zol::cluster
