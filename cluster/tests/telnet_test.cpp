// The telnet link, the data terminal, the macros and the spot sending against a fake DX
// cluster node on 127.0.0.1: what the node's transcript holds, what reaches the spot list.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "cluster/cluster.h"
#include "cluster/state.h"
#include "cluster/telnet.h"
#include "cluster/terminal.h"
#include "cluster/tests/spot_fixture.h"
#include "common/basic.h"
#include "common/console_kit.h"
#include "common/dates.h"
#include "common/ini.h"
#include "common/qso_record.h"
#include "common/timing.h"
#include "common/screen.h"
#include "contest/state.h"
#include "logbook/state.h"
#include "platform/console/headless.h"
#include "shell/links.h"
#include "shell/state.h"
#include "station/state.h"
#include "platform/net/net.h"
#include "testsupport/peers/cluster_node.h"
#include "testsupport/deaf_node.h"
#include "testsupport/peers/name_server.h"

namespace zol::cluster {
namespace {

using testing::dxLine;
using testing::record;
using Clock = std::chrono::steady_clock;
using zol::testing::ClusterNode;
using zol::testing::ClusterNodeOptions;

std::size_t occurrences(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size()) ++n;
  return n;
}

class TelnetLink : public testing::TelnetTest {
 protected:
  // The login of a new link is given up after a number of passes of the terminal. The tick
  // makes a few of them a second; the passes below come as fast as the machine allows, and
  // the node's thread may not have greeted the link before they are spent. So a link's
  // login is looked for only once the node has greeted it: the test follows the node's
  // steps, not the speed of the machine.
  void connect(const ClusterNode& node) {
    cluster::settings.TelnetLastSite = "127.0.0.1:" + std::to_string(node.port());
    TELNETCONNECT();
    ASSERT_NE(telnet.TelnetSocket, 0) << (prompts.errors.empty() ? "" : prompts.errors.back());
    ASSERT_TRUE(node.waitForGreeted(1, NODE_WAIT_MS));
  }
  // The link the tick opens again after the node closed it (its login waiting), greeted by
  // the node as its connection `n`: passes stop as soon as the link stands, and go on once
  // the greeting is there to be read.
  void reopenedAndGreeted(const ClusterNode& node, int n) {
    ASSERT_TRUE(pump([&] { return telnet.autoLoginArmed; }));
    ASSERT_TRUE(node.waitForGreeted(n, NODE_WAIT_MS));
    EXPECT_EQ(node.connections(), n);
  }
  // Background passes of the terminal, as the tick makes them, until `done` or 10 s.
  template <typename Done>
  bool pump(Done done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
      DATATERMINAL();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
};

TEST_F(TelnetLink, LoginOnceSpotsInTheBackgroundAndTheNodesOptionsRefused) {
  ClusterNodeOptions options;
  for (int i = 0; i < 40; ++i)
    options.lines.push_back(dxLine("W3LPL", "14025.0", "JA" + std::to_string(i) + "XYZ", "CW 599"));
  options.lines.push_back("\xFF\xFB\x18" "WWV de VE7CC <18>:   SFI=150, A=5, K=1, No Storms -> No Storms\r\n");
  options.intervalMs = 2;
  ClusterNode node(options);
  connect(node);
  EXPECT_EQ(telnet.TelnetHost, "127.0.0.1:" + std::to_string(node.port()));
  EXPECT_EQ(GETINI(shell::settings.SettingsPath, "INTERNET TELNET", "last site", ""), telnet.TelnetHost);
  EXPECT_EQ(GETINI(shell::settings.SettingsPath, "INTERNET TELNET", "Keep Alive", ""), "4");
  ASSERT_TRUE(pump([&] { return cluster::settings.SpotCount == 40 && !TRIM(spots.WwvLine).empty(); }))
      << cluster::settings.SpotCount;
  EXPECT_EQ(spotList().size(), 40u);
  // The callsign went out once, on the prompt; the option requests were refused.
  ASSERT_TRUE(node.waitForReceived("\xFF\xFE\x18", NODE_WAIT_MS));
  EXPECT_EQ(occurrences(node.received(), "DL1TST\r\n"), 1u) << node.received();
  EXPECT_NE(node.received().find("\xFF\xFC\x01"), std::string::npos);  // WONT ECHO
  EXPECT_NE(node.received().find("\xFF\xFE\x03"), std::string::npos);  // DONT SUPPRESS-GO-AHEAD
  // Nothing of the negotiation reached the screen's buffer.
  EXPECT_EQ(terminal.scrollBack.find('\xFF'), std::string::npos);
  EXPECT_NE(terminal.scrollBack.find("Please enter your call"), std::string::npos);
  EXPECT_EQ(spots.WwvLine.substr(0, 6), "WWV DE");
}

TEST_F(TelnetLink, SpotsMacrosAndKeepAliveGoToTheNode) {
  ClusterNode node;
  connect(node);
  ASSERT_TRUE(pump([&] { return !telnet.autoLoginArmed; }));
  // A DX spot as the spot box sends it.
  sendSpotCommand(spotCommand("7.003.50", "DL1ABC", "up 2"));
  EXPECT_TRUE(node.waitForReceived("DX 7003.5 DL1ABC up 2\r\n", NODE_WAIT_MS)) << node.received();
  // Macro 3: the %-macros of the screen QSO, a control character, the last line kept.
  logbook::screenQso().set(qso::callsign, "JA1XYZ");
  folder.write("3.KEY", "sh/dx %C<cr>\r\n^C<CR>\r\ntalk ^\r\n");
  std::string rest;
  SENDMACRO(3, rest);
  EXPECT_TRUE(node.waitForReceived("sh/dx JA1XYZ\r\n\x03\r\n", NODE_WAIT_MS)) << node.received();
  EXPECT_EQ(rest, "talk ^");
  SENDMACRO(4, rest);
  ASSERT_EQ(prompts.errors.size(), 1u);
  EXPECT_NE(prompts.errors[0].find("Could not find a macro file called "), std::string::npos);
  // Esc stops a macro after the line being sent, also when a key was typed before it;
  // that key stays for the terminal's input line.
  folder.write("6.KEY", "one<CR>\r\ntwo<CR>\r\nthree<CR>\r\nfour<CR>\r\n");
  script->keys("x").key("Esc");
  SENDMACRO(6, rest);
  EXPECT_TRUE(node.waitForReceived("one\r\n", NODE_WAIT_MS)) << node.received();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(node.received().find("two"), std::string::npos) << node.received();
  EXPECT_EQ(ConsoleINKEY(), "x");
  // After the idle time (4 minutes by default) one LF keeps the link alive.
  const std::size_t before = node.received().size();
  clock::setFixed(DATETOSERIAL("20261214") + TIMETOSERIAL("135100"));
  std::string text;
  TELNETRECEIVE(text);
  EXPECT_TRUE(node.waitForReceived(std::string(node.received().substr(0, before)) + "\n", NODE_WAIT_MS));
  TELNETRECEIVE(text);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(node.received().size(), before + 1);
}

// A data-terminal macro's "%N": in a contest that sends serial numbers the serial sent,
// cut as the keyer sends it; otherwise the first name.
using DataTerminalMacro = testing::SpotTest;
TEST_F(DataTerminalMacro, NumberIsTheSerialInAContestAndTheFirstNameOtherwise) {
  folder.write("5.KEY", "TU %N 73\r\n");
  logbook::screenQso().set(qso::name, "JOHN SMITH");
  logbook::screenQso().set(qso::serialSent, "0012");
  std::string rest;
  SENDMACRO(5, rest);
  EXPECT_EQ(rest, "TU JOHN 73");
  shell::loop.contestMode = -1;
  contest::multipliers.NextSerial = 13;
  station::keyer.serialLetters = -1;
  SENDMACRO(5, rest);
  EXPECT_EQ(rest, "TU A2 73");
}

// The node closes the link: the operator reads that it was lost, the link is open again
// at once with the login answered, and the spots go on reaching the list.
TEST_F(TelnetLink, ALinkTheNodeClosesComesBackAndSpotsFlowAgain) {
  ClusterNodeOptions options;
  for (int i = 0; i < 200; ++i) options.lines.push_back(dxLine("W3LPL", "14025.0", "K" + std::to_string(i) + "DX", "CW"));
  options.intervalMs = 5;
  ClusterNode node(options);
  shell::settings.BottomWindowMode = 1;
  shell::loop.ScreenState = shell::SCREEN_LOGGING;
  connect(node);
  ASSERT_TRUE(pump([&] { return cluster::settings.SpotCount >= 20; }));
  node.drop();
  // The bottom window tells it, as the link stands again (the spots that follow the
  // greeting soon scroll it away).
  bool told = false;
  ASSERT_TRUE(pump([&] {
    told = told || shown().find("Connected again") != std::string::npos;
    return told && telnet.autoLoginArmed;
  }));
  ASSERT_TRUE(node.waitForGreeted(2, NODE_WAIT_MS));
  ASSERT_TRUE(pump([&] { return occurrences(node.received(), "DL1TST\r\n") == 2; })) << node.received();
  ASSERT_TRUE(pump([&] { return cluster::settings.SpotCount == 200; })) << cluster::settings.SpotCount;
  EXPECT_TRUE(prompts.errors.empty());
  EXPECT_TRUE(prompts.questions.empty());
  const std::string site = "127.0.0.1:" + std::to_string(node.port());
  EXPECT_NE(terminal.scrollBack.find("*** The link to " + site + " was closed by the node: connecting again"),
            std::string::npos);
  EXPECT_NE(terminal.scrollBack.find("*** Connected again to " + site), std::string::npos);
  EXPECT_EQ(telnet.TelnetHost, site);
  // The keep-alive goes out on the new link.
  const std::size_t before = node.received().size();
  clock::setFixed(DATETOSERIAL("20261214") + TIMETOSERIAL("135100"));
  std::string text;
  TELNETRECEIVE(text);
  EXPECT_TRUE(node.waitForReceived(node.received().substr(0, before) + "\n", NODE_WAIT_MS));
}

// A link that drops again soon after it came back is back within a few seconds, without a
// question: the first try at once, after a drop just after a reconnect one a few seconds
// later, so that a node that hangs up at once is not called without pause. The node takes
// a moment to greet each link, as a busy one does (or one whose thread a loaded machine
// runs late): each login still answers its greeting.
TEST_F(TelnetLink, ALinkThatDropsAgainSoonAfterItCameBackIsBackWithinSecondsWithoutAQuestion) {
  ClusterNodeOptions options;
  options.greetAfterMs = 1500;
  ClusterNode node(options);
  connect(node);
  ASSERT_TRUE(pump([&] { return !telnet.autoLoginArmed; }));
  node.drop();
  reopenedAndGreeted(node, 2);
  EXPECT_FALSE(telnetLinkDown());
  ASSERT_TRUE(pump([&] { return occurrences(node.received(), "DL1TST\r\n") == 2; })) << node.received();
  node.drop();
  ASSERT_TRUE(pump([&] { return telnetLinkDown(); }));
  EXPECT_EQ(telnetDownReason(), "connecting again to 127.0.0.1:" + std::to_string(node.port()));
  DATATERMINAL();
  EXPECT_EQ(node.connections(), 2);
  clock::setFixed(clock::localSerial() + 3.0 / 86400.0);
  reopenedAndGreeted(node, 3);
  EXPECT_FALSE(telnetLinkDown());
  ASSERT_TRUE(pump([&] { return occurrences(node.received(), "DL1TST\r\n") == 3; })) << node.received();
  EXPECT_TRUE(prompts.questions.empty());
  EXPECT_TRUE(prompts.errors.empty());
}

// A node that is gone: the link is tried again every few seconds without a box, the
// terminal text says why it failed. A line the operator sends meanwhile reconnects at once
// (and tells why it cannot), a second one asks, and with No the link is given up (the
// terminal names it "DROPPED OFFLINE!"); what is typed or sent afterwards is not reported
// as sent.
TEST_F(TelnetLink, ANodeThatIsGoneIsTriedAgainQuietlyAndAskedAboutOnlyWhenSending) {
  auto node = std::make_unique<ClusterNode>();
  connect(*node);
  ASSERT_TRUE(pump([&] { return !telnet.autoLoginArmed; }));
  const std::string site = "127.0.0.1:" + std::to_string(node->port());
  node.reset();
  ASSERT_TRUE(pump([&] { return terminal.scrollBack.find("*** Could not connect to " + site) != std::string::npos; }));
  EXPECT_TRUE(telnetLinkDown());
  for (int i = 0; i < 3; ++i) {
    clock::setFixed(clock::localSerial() + 3.0 / 86400.0);
    DATATERMINAL();
  }
  EXPECT_EQ(occurrences(terminal.scrollBack, "*** Could not connect to "), 1u);  // told once
  EXPECT_TRUE(prompts.errors.empty());
  EXPECT_TRUE(prompts.questions.empty());

  std::string line = "sh/dx\r";
  EXPECT_FALSE(TELNETSEND(line));
  ASSERT_EQ(prompts.errors.size(), 1u);
  EXPECT_EQ(prompts.errors[0].rfind("Could not open TELNET host 127.0.0.1\\n", 0), 0u) << prompts.errors[0];
  prompts.answer(true);   // connect again: refused once more
  prompts.answer(false);  // then give up
  EXPECT_FALSE(TELNETSEND(line));
  ASSERT_EQ(prompts.errors.size(), 3u);
  EXPECT_EQ(prompts.errors[1].rfind("Error sending to " + site + "\\nError code = ", 0), 0u) << prompts.errors[1];
  EXPECT_EQ(prompts.questions, (std::vector<std::string>{"Do you want to RE-CONNECT", "Do you want to RE-CONNECT"}));
  EXPECT_EQ(telnet.TelnetHost, "DROPPED OFFLINE!");
  EXPECT_EQ(telnet.TelnetSocket, 0);
  EXPECT_FALSE(telnetLinkDown());
  // Nothing more is tried, and a line is not sent.
  EXPECT_FALSE(TELNETSEND(line));
  clock::setFixed(clock::localSerial() + 3.0 / 86400.0);
  DATATERMINAL();
  EXPECT_EQ(prompts.errors.size(), 3u);
  // A typed line in the terminal: told as not sent, never echoed as sent; a bare Enter
  // is named.
  std::string title;
  script->then([&] { title = row(1); }).keys("sh/dx\r\r").key("Esc");
  shell::loop.ScreenState = shell::SCREEN_DATA_TERMINAL;
  prompts.answer(false);  // the terminal offers to connect
  DATATERMINAL();
  EXPECT_EQ(title.rfind(" Telnet Connection: DROPPED OFFLINE! ", 0), 0u) << title;
  EXPECT_NE(terminal.scrollBack.find("*** Not sent, no link to the cluster: sh/dx"), std::string::npos);
  EXPECT_EQ(terminal.scrollBack.find(">>> sh/dx"), std::string::npos);
  EXPECT_NE(terminal.scrollBack.find("*** Not sent, no link to the cluster: an empty line (Enter)\r\n"), std::string::npos);
  EXPECT_EQ(terminal.scrollBack.find("cluster: \r\n"), std::string::npos);
  // A spot: the box says it did not go.
  sendSpotCommand(spotCommand("7.003.50", "DL1ABC", "up 2"));
  ASSERT_EQ(prompts.errors.size(), 4u);
  EXPECT_EQ(prompts.errors[3], "The spot was not sent to the cluster (no link):\\nDX 7003.5 DL1ABC up 2");
}

// A send that fails: reconnected at once and the line sent on the new link.
TEST_F(TelnetLink, AFailedSendReconnectsAndSendsTheLine) {
  ClusterNode node;
  connect(node);
  ASSERT_TRUE(pump([&] { return !telnet.autoLoginArmed; }));
  telnet.linkLost = true;  // as a send that found the socket broken leaves it
  telnet.lostSite = telnet.TelnetHost;
  closeTelnetLink();
  telnet.linkLost = true;
  std::string line = "sh/dx\r";
  EXPECT_TRUE(TELNETSEND(line));
  EXPECT_TRUE(node.waitForReceived("sh/dx\r\n", NODE_WAIT_MS)) << node.received();
  EXPECT_TRUE(prompts.errors.empty());
  EXPECT_FALSE(telnet.linkLost);
}

TEST_F(TelnetLink, AHostThatDoesNotAnswerIsToldAndForgotten) {
  cluster::settings.TelnetLastSite = "127.0.0.1:1";
  TELNETCONNECT();
  EXPECT_EQ(telnet.TelnetSocket, 0);
  EXPECT_EQ(cluster::settings.TelnetLastSite, "");
  ASSERT_EQ(prompts.errors.size(), 1u);
  EXPECT_EQ(prompts.errors[0], "Could not open TELNET host 127.0.0.1\\n\\nInternet connection not available, "
                               "\\nor Telnet site is not responding. - (Error 57).");
  std::string host;
  int port = 0;
  for (const auto& [site, wantHost, wantPort] : std::vector<std::tuple<std::string, std::string, int>>{
           {"dxc.example.org:8000", "dxc.example.org", 8000}, {":7300", ":7300", 23}, {"localhost", "localhost", 23}}) {
    splitSite(site, host, port);
    EXPECT_EQ(host, wantHost);
    EXPECT_EQ(port, wantPort);
  }
  // A site without a point takes the built-in host.
  for (const std::string site : {"", "NONE", "localhost", "localhost:7300", "nodename"})
    EXPECT_EQ(siteToConnect(site), DEFAULT_SITE) << site;
  EXPECT_EQ(siteToConnect(" 10.1.2.3:7300 "), "10.1.2.3:7300");
}

// A lost link whose node drops every attempt, or whose name nobody answers: the tick's
// tries never hold its pass (the clock, the rig poll and the keys go on beside them), the
// logging screen tells that the link is down, and a try that fails is told once.
TEST_F(TelnetLink, TriesOnANodeThatDropsTheAttemptsOrANameNobodyAnswersNeverHoldTheTick) {
  zol::testing::DeafNode deaf;
  zol::testing::TestNameServer names;
  names.answer("deaf.node.test", "127.0.0.1");
  const std::string port = std::to_string(deaf.port());
  for (const std::string host : {"127.0.0.1", "deaf.node.test", "silent.node.test"}) {
    SCOPED_TRACE(host);
    const std::string site = host + ":" + port;
    closeTelnetLink();
    terminal.scrollBack.clear();
    telnet.linkLost = true;  // as a node that closed the link leaves it
    telnet.lostSite = site;
    telnet.reopenDue = PDQTIMER();
    telnet.reopenFailures = 0;
    double longestMs = 0;
    const auto start = Clock::now();
    while (Clock::now() - start < std::chrono::milliseconds(1500)) {
      const auto before = Clock::now();
      DATATERMINAL();
      longestMs = std::max(longestMs, std::chrono::duration<double, std::milli>(Clock::now() - before).count());
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_LT(longestMs, 200);
    EXPECT_EQ(telnetDownReason(), "connecting again to " + UCASE(site));
    EXPECT_EQ(telnet.TelnetSocket, 0);
    // The node had a second to answer; the name server has not answered at all yet.
    const bool named = host == "silent.node.test";
    EXPECT_EQ(occurrences(terminal.scrollBack, "*** Could not connect to " + UCASE(site) + " (Error 57)"),
              named ? 0u : 1u)
        << terminal.scrollBack;
  }
  EXPECT_EQ(names.questions(), 2);
  EXPECT_TRUE(prompts.errors.empty());
}

// The connection made at start, from the menu or the terminal waits behind its box for a
// node that does not answer (it drops the attempts, or nobody answers for its name): the
// timer goes on meanwhile, and Esc ends the wait without an error box, also when a key was
// typed before it; that key stays for the screen behind the box.
TEST_F(TelnetLink, TheWaitForAConnectionKeepsTheTimerGoingAndEndsWithEsc) {
  zol::testing::DeafNode deaf;
  zol::testing::TestNameServer names;
  for (const std::string host : {"127.0.0.1", "silent.node.test"}) {
    for (const std::string typed : {"", "k"}) {
      SCOPED_TRACE(host + " after '" + typed + "'");
      prompts.errors.clear();
      int ticks = 0;
      console::current().setTimer(50, [&] { ++ticks; });
      cluster::settings.TelnetLastSite = host + ":" + std::to_string(deaf.port());
      bool boxSeen = false;
      int ticksSeen = 0;
      script->pause(500).then([&] {
        boxSeen = shown().find("Establishing TELNET connection with...") != std::string::npos;
        ticksSeen = ticks;
      });
      script->keys(typed).key("Esc");
      const auto start = Clock::now();
      TELNETCONNECT();
      const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
      console::current().setTimer(0, nullptr);
      EXPECT_TRUE(boxSeen) << shown();
      EXPECT_GE(ticksSeen, 5);
      EXPECT_LT(took, 3000);  // not the tries' 20 seconds
      EXPECT_EQ(shown().find("Establishing TELNET"), std::string::npos);
      EXPECT_EQ(telnet.TelnetSocket, 0);
      EXPECT_EQ(cluster::settings.TelnetLastSite, "");
      EXPECT_TRUE(prompts.errors.empty()) << prompts.errors.front();
      EXPECT_EQ(ConsoleINKEY(), typed);
      EXPECT_TRUE(script->scriptDone());
    }
  }
}

// A node that takes the link and never sends anything: after the login wait the logging
// screen tells it as it tells a dropped link, until the node speaks.
TEST_F(TelnetLink, ANodeThatTakesTheLinkAndSaysNothingIsToldAfterTheLoginWait) {
  net::TcpListener mute;  // the system takes the connection; nobody answers on it
  ASSERT_TRUE(mute.listen());
  const std::string site = "127.0.0.1:" + std::to_string(mute.port());
  cluster::settings.TelnetLastSite = site;
  TELNETCONNECT();
  ASSERT_NE(telnet.TelnetSocket, 0);
  DATATERMINAL();
  EXPECT_EQ(telnetDownReason(), "");
  clock::setFixed(clock::localSerial() + 16.0 / 86400.0);
  DATATERMINAL();
  EXPECT_EQ(telnetDownReason(), "nothing heard from " + site);
  EXPECT_NE(terminal.scrollBack.find("*** " + site + " has sent nothing since the link was opened"), std::string::npos);
  EXPECT_FALSE(telnetLinkDown());  // the link stands: no new connection for it
  net::TcpClient node = mute.accept(1000);
  ASSERT_TRUE(node.sendAll("Please enter your call: "));
  ASSERT_TRUE(pump([&] { return telnetDownReason().empty(); }));
  std::string login;
  while (login.find("DL1TST\r\n") == std::string::npos && node.receive(login, 160, 2000) > 0) {
  }
  EXPECT_NE(login.find("DL1TST\r\n"), std::string::npos) << login;
}

// The site list opens on the current site; a new site left empty keeps the current one.
TEST_F(TelnetLink, TheSiteListOpensOnTheCurrentSiteAndAnEmptyNewSiteKeepsIt) {
  writeIni("[INTERNET TELNET]\r\nstatus=ON\r\nsite00=[REMOVE A SITE FROM LIST]\r\nsite01=[NONE]\r\n"
           "site02=[NEW TELNET SITE]\r\nsite03=dx.one.example:7300\r\nsite04=dx.two.example:8000\r\n");
  for (const auto& [current, start] : std::vector<std::pair<std::string, int>>{
           {"dx.two.example:8000", 5}, {"elsewhere.example", 4}, {"", 4}}) {
    cluster::settings.TelnetLastSite = current;
    std::string site = current;
    shell::loop.cancelFlag = 0;
    PICKTELNETSITE(site);  // cancelled
    EXPECT_EQ(prompts.choiceStarts.back(), start) << current;
  }
  cluster::settings.TelnetLastSite = "dx.two.example:8000";
  std::string site = cluster::settings.TelnetLastSite;
  shell::loop.cancelFlag = 0;
  prompts.choices.push_back(3);  // [NEW TELNET SITE]
  prompts.type("   ");
  PICKTELNETSITE(site);
  EXPECT_EQ(site, "dx.two.example:8000");
  EXPECT_EQ(cluster::settings.TelnetLastSite, "dx.two.example:8000");
  EXPECT_EQ(shell::loop.cancelFlag, 0);
}

// The start-up question stands alone on the screen: the box of the logbook's load, which
// stays over the first screen while the load goes on behind it, goes before the question,
// none of its frame left under it. The same for the site list without a site set.
TEST_F(TelnetLink, TheConnectQuestionLeavesNoneOfTheLoadBoxUnderIt) {
  useConsolePrompts();
  for (const char* site : {"dx.one.example:7300", "NONE"}) {
    SCOPED_TRACE(site);
    cluster::settings.TelnetOn = -1;
    cluster::settings.TelnetLastSite = site;
    SPLASHBOX("Loading/refreshing logbook...", "MAIN", "QSOs:1");
    std::string screen;
    script->then([&] { screen = shown(); });
    script->key("Esc");
    (void)ASKTELNETCONNECT();
    EXPECT_EQ(std::count(screen.begin(), screen.end(), '\xC8'), 1) << screen;  // one box's corner
    EXPECT_EQ(screen.find("Loading/refreshing"), std::string::npos) << screen;
  }
}

// Without a site set the site list is offered: only a site chosen from it connects;
// "[NONE]", a new site left empty or cancelled, and Esc connect to nothing (not to the
// built-in host). The list has the buttons OK and CANCEL.
TEST_F(TelnetLink, OnlyASiteChosenFromTheListConnects) {
  struct Case {
    std::string what;
    int choice;
    std::optional<std::string> newSite;
    bool connects;
  };
  for (const Case& c : std::vector<Case>{{"[NONE]", 2, std::nullopt, false},
                                         {"new site left empty", 3, "  ", false},
                                         {"new site cancelled", 3, std::nullopt, false},
                                         {"Esc", 0, std::nullopt, false},
                                         {"a new site", 3, "dx.new.example:7300", true},
                                         {"a built-in site", 4, std::nullopt, true}}) {
    SCOPED_TRACE(c.what);
    cluster::settings.TelnetOn = -1;
    cluster::settings.TelnetLastSite = "NONE";
    prompts.choices.push_back(c.choice);
    if (c.choice == 3) prompts.inputs.push_back(c.newSite);
    EXPECT_EQ(ASKTELNETCONNECT() != 0, c.connects);
    EXPECT_EQ(cluster::settings.TelnetOn != 0, c.choice != 2);
    EXPECT_EQ(prompts.choiceTitles.back(), std::string(" Internet TELNET Site\0OK\0CANCEL", 31));
  }
  EXPECT_EQ(cluster::settings.TelnetLastSite, BUILT_IN_SITES[0]);
}

// The foreground terminal: capture to DOWNLOAD.TXT with REPLACE and APPEND, an upload
// that sends its bytes, a typed line with the history.
TEST_F(TelnetLink, TheTerminalCapturesUploadsAndSendsTypedLines) {
  ClusterNode node;
  connect(node);
  ASSERT_TRUE(pump([&] { return !telnet.autoLoginArmed; }));
  folder.write("DOWNLOAD.TXT", "old text");
  folder.write("UP.TXT", "first line\r\nsecond line\r\n");
  const auto wait = [&](const std::string& what) {
    return [&node, what] { node.waitForReceived(what, NODE_WAIT_MS); };
  };
  auto& s = *script;
  // F3 and "1": the old capture replaced by what the node sends.
  s.key("F3").key("Enter").keys("1");
  s.then([&] {
    node.send("captured one\r\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  });
  s.pause(20).key("Esc");
  // F3 and "2": appended after the old text.
  s.key("F3").key("Enter").keys("2");
  s.then([&] {
    node.send("captured two\r\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  });
  s.pause(20).key("Esc");
  // F4: the upload's bytes go to the node.
  s.key("F4").keys("UP.TXT      ").key("Enter").pause(20);
  s.then(wait("second line\r\n"));
  s.keys("sh/dx 5\r");
  s.then(wait("sh/dx 5\r\n"));
  s.key("Esc");
  shell::loop.ScreenState = shell::SCREEN_DATA_TERMINAL;
  DATATERMINAL();
  EXPECT_EQ(shell::loop.ScreenState, shell::SCREEN_LOGGING);
  EXPECT_TRUE(prompts.errors.empty()) << prompts.errors.front();
  EXPECT_EQ(folder.read("DOWNLOAD.TXT"), "captured one\r\n\rcaptured two\r\n");
  EXPECT_NE(node.received().find("first line\r\nsecond line\r\n"), std::string::npos) << node.received();
  EXPECT_NE(node.received().find("sh/dx 5\r\n"), std::string::npos);
  EXPECT_EQ(terminal.history[9], "sh/dx 5");
  EXPECT_NE(terminal.scrollBack.find(">>> sh/dx 5"), std::string::npos);
}

// The foreground terminal writes the spots to the list as they come (not only when it is
// left), and F2 then Esc prints the text captured meanwhile, not an older print file.
TEST_F(TelnetLink, TheTerminalKeepsSpotsAsTheyComeAndPrintsWhatItCaptured) {
  ClusterNode node;
  connect(node);
  ASSERT_TRUE(pump([&] { return !telnet.autoLoginArmed; }));
  folder.write("Output/PRINT.TXT", "an old report");
  std::string printed;
  shell::links.printTextFile = [&](const std::string&) { printed = folder.read("Output/PRINT.TXT"); };
  std::size_t listWhileIn = 0;
  auto& s = *script;
  s.key("F2");
  s.then([&] {
    node.send(dxLine("W3LPL", "14025.0", "JA1XYZ", "CW 599"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  });
  s.pause(50);
  s.then([&] { std::this_thread::sleep_for(std::chrono::milliseconds(250)); });
  s.pause(50);
  s.then([&] { listWhileIn = folder.read("WIN-ZOL.SPT").size(); });
  s.key("Esc");
  shell::loop.ScreenState = shell::SCREEN_DATA_TERMINAL;
  DATATERMINAL();
  shell::links.printTextFile = nullptr;
  EXPECT_EQ(listWhileIn, 68u);
  EXPECT_NE(printed.find("JA1XYZ"), std::string::npos) << printed;
  EXPECT_EQ(printed.find("an old report"), std::string::npos) << printed;
}

// The DIGI marker of the logging screen stays off the bottom window only where that
// window lists a contest's needed multipliers.
TEST_F(TelnetLink, TheDigiMarkerFollowsTheContestsMultipliers) {
  ClusterNode node;
  connect(node);
  ASSERT_TRUE(pump([&] { return !telnet.autoLoginArmed; }));
  shell::loop.ScreenState = shell::SCREEN_LOGGING;
  shell::settings.BottomWindowMode = 4;
  MHPRNTNT(std::string(15, '\xC4'), 27, 36, 0);
  for (const auto& [kinds, marker] : std::vector<std::pair<int, bool>>{{0, true}, {1, false}}) {
    contest::definition.MultiplierKinds = static_cast<std::int16_t>(kinds);
    const std::string line = "text of the node " + std::to_string(kinds);
    node.send(line + "\r\n");
    ASSERT_TRUE(pump([&] { return terminal.scrollBack.find(line) != std::string::npos; }));
    EXPECT_EQ(text(27, 36, 15) == " DIGI Activity ", marker) << kinds;
    DATATERMINAL();  // a pass without text puts the frame line back
    EXPECT_NE(text(27, 36, 15), " DIGI Activity ");
  }
  contest::definition.MultiplierKinds = 0;
}

// What the node sends is captured with its own line ends (a CR alone stays one, unless
// "Add LF at end of line" puts a LF after each CR), while the screen's buffer has CR LF.
// Its BEL rings the bell when sounds are on and puts no character on the screen; the
// automatic login rings it too.
TEST_F(TelnetLink, TheCaptureKeepsTheNodesLineEndsAndABellOnlyRings) {
  struct Case {
    bool addLf, sounds;
    std::string captured;
    int bells;
  };
  const Case cases[] = {{false, true, "one\rtwo\r\nthree\r\nfour\n", 1},
                        {true, false, "one\r\ntwo\r\n\nthree\r\n\nfour\n", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.addLf);
    cluster::settings.AddLfAtLineEnd = c.addLf ? -1 : 0;
    shell::settings.SoundsOn = c.sounds ? -1 : 0;
    shell::loop.ScreenState = shell::SCREEN_LOGGING;
    shell::settings.BottomWindowMode = 1;
    ClusterNode node;
    const int before = script->beeps();
    connect(node);
    ASSERT_TRUE(pump([&] { return !telnet.autoLoginArmed; }));
    EXPECT_EQ(script->beeps(), before + 1);  // the login's
    folder.write("CAP.TXT", "");
    terminal.downloadPath = folder / "CAP.TXT";
    terminal.downloadActive = true;
    node.send("one\rtwo\r\n\athree\r\nfour\n");
    EXPECT_TRUE(pump([&] { return folder.read("CAP.TXT").find("four") != std::string::npos; }));
    terminal.downloadActive = false;
    EXPECT_EQ(folder.read("CAP.TXT"), c.captured);
    EXPECT_EQ(script->beeps(), before + 1 + c.bells);
    if (!c.addLf) {
      EXPECT_NE(terminal.scrollBack.find("one\r\ntwo\r\nthree\r\nfour\r\n"), std::string::npos);
    }
    for (int r = 1; r <= 36; ++r) EXPECT_EQ(row(r).find('\x07'), std::string::npos) << r << ": " << row(r);
    closeTelnetLink();
  }
}

// Whatever a node ends its lines with (CR LF as most do, a LF alone, a CR alone), each
// kind of line is read as it is from a CR LF node: a spot line (also one cut short before
// the next, also one on the hit list) becomes its record in the spot list and CLUSTER.LOG
// with its alarm, a WWV bulletin the top line, a SHOW/DX reply its spots, and plain text
// or garbage no spot; each line stands on a line of its own in the scroll-back buffer.
TEST_F(TelnetLink, EachKindOfLineIsReadWhateverItsLineEnd) {
  ClusterNode node;
  connect(node);
  ASSERT_TRUE(pump([&] { return !telnet.autoLoginArmed; }));
  cluster::settings.ClusterAutoLog = -1;
  cluster::settings.UseShowDx = -1;
  folder.write("Win-ZOL.HIT", "VP8\r\n");
  readHitList();
  const auto bare = [](const std::string& line) { return line.substr(0, line.size() - 2); };  // no CR LF
  // The record of a SHOW/DX reply line: its frequency, then its columns from the callsign.
  const auto showDx = [](const std::string& kHz, const std::string& call) {
    const std::string line = testing::showDxLine(kHz, call, "CW", "W3LPL");
    return line.substr(0, 9) + PADRIGHT(UCASE(line.substr(9, 50)), 52) + "SHOW/DX";
  };
  struct Kind {
    const char* what;
    std::vector<std::string> lines;
    std::vector<std::string> records;  // what they add to the spot list, in order
    std::string wwv;                   // the top line they make; empty: none
    std::string heard;                 // the alarm they sound
  };
  const std::pair<const char*, std::string> ends[] = {{"CR LF", "\r\n"}, {"LF", "\n"}, {"CR", "\r"}};
  int n = 0;
  for (const auto& [endName, end] : ends) {
    const std::string t = std::to_string(++n);  // each line end's own callsigns: no repeats
    const std::string bulletin = "WWV de VE7CC <18>:   SFI=15" + t + ", A=5, K=1, No Storms";
    const std::vector<Kind> kinds = {
        {"a spot cut short, then a whole one",
         {"DX de K2XX:      14030.0  DL" + t + "ABC       CW", bare(dxLine("W3LPL", "14025.0", "JA" + t + "XYZ", "CW 599"))},
         {record("14030.0", "DL" + t + "ABC", "CW", "", "K2XX"), record("14025.0", "JA" + t + "XYZ", "CW 599", "1344Z", "W3LPL")},
         "",
         "ALARM"},
        {"a spot on the hit list",
         {bare(dxLine("K1TTT", "14195.0", "VP8" + t + "X", "UP 5"))},
         {record("14195.0", "VP8" + t + "X", "UP 5", "1344Z", "K1TTT")},
         "",
         "KLAXON"},
        {"a WWV bulletin", {bulletin}, {}, UCASE(bulletin), ""},
        {"a SHOW/DX reply",
         {"sh/dx 2", bare(testing::showDxLine("21074.0", "ZS" + t + "SDX", "CW", "W3LPL")),
          bare(testing::showDxLine("7003.5", "OH" + t + "SDX", "CW", "W3LPL")), "DL1TST de NODE 14-Dec-2026 1344Z >"},
         {showDx("21074.0", "ZS" + t + "SDX"), showDx("7003.5", "OH" + t + "SDX")},
         "",
         "ALARM"},
        {"plain text and garbage",
         {"To ALL de K1TTT: contest this weekend", std::string("\x01\x02 DX d3 \x7f#"), "Hello " + t}, {}, "", ""},
    };
    for (const Kind& k : kinds) {
      SCOPED_TRACE(std::string(endName) + ": " + k.what);
      const std::size_t listBefore = spotList().size();
      const std::size_t logBefore = folder.read("Logs/CLUSTER.LOG").size();
      spots.LastSpotAlarm = 0;
      std::string text;
      for (const std::string& line : k.lines) text += line + end;
      // A line after them: once it is on the screen, they have all been taken.
      const std::string last = "END OF " + std::string(k.what) + " " + t;
      node.send(text + last + end);
      ASSERT_TRUE(pump([&] { return terminal.scrollBack.find(last) != std::string::npos; }));
      for (const std::string& line : k.lines)
        EXPECT_NE(terminal.scrollBack.find(line + "\r\n"), std::string::npos) << "not a line of its own: " << line;
      const std::vector<std::string> list = spotList();
      ASSERT_EQ(list.size(), listBefore + k.records.size());
      for (std::size_t i = 0; i < k.records.size(); ++i) EXPECT_EQ(list[listBefore + i], k.records[i]) << i;
      const std::string log = folder.read("Logs/CLUSTER.LOG");
      ASSERT_EQ(log.size(), logBefore + k.records.size() * QsoRecord::SIZE);
      for (std::size_t i = 0; i < k.records.size(); ++i)
        EXPECT_EQ(QsoRecord::read(log.substr(logBefore + i * QsoRecord::SIZE, QsoRecord::SIZE)).get(qso::callsign),
                  TRIM(k.records[i].substr(10, 12)));
      if (!k.wwv.empty()) {
        EXPECT_EQ(spots.WwvLine, k.wwv);
      }
      EXPECT_EQ(tones->heard(), k.heard);
      EXPECT_EQ(spots.LastSpotAlarm, k.heard == "KLAXON" ? -1 : 0);
    }
  }
}

// 10,000 spots at full speed while the logging screen shows the terminal in its bottom
// window: every one reaches the spot list.
TEST_F(TelnetLink, TenThousandSpotsAtFullSpeedAreAllKept) {
  ClusterNodeOptions options;
  const char* const kHz[] = {"1823.0", "3525.5", "7003.5", "14025.0", "21074.0", "28480.0"};
  for (int i = 0; i < 10000; ++i)
    options.lines.push_back(dxLine("W3LPL", kHz[i % 6], "K" + std::to_string(i) + "X", "CW " + std::to_string(i % 40)));
  ClusterNode node(options);
  shell::settings.BottomWindowMode = 1;
  shell::loop.ScreenState = shell::SCREEN_LOGGING;
  connect(node);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (cluster::settings.SpotCount < 10000 && std::chrono::steady_clock::now() < end) DATATERMINAL();
  EXPECT_EQ(cluster::settings.SpotCount, 10000);
  flushSpotList();
  EXPECT_EQ(folder.read("WIN-ZOL.SPT").size(), 10000u * 68);
  EXPECT_EQ(spotList().back().substr(10, 12), "K9999X      ");
}

// The receive path's line ends and bells: what the capture file takes, and what the
// screen and the parser see.
TEST(TerminalText, BellsAndLineEnds) {
  struct Case {
    std::vector<std::string> pieces;  // the text as it came, piece by piece
    bool addLf;
    std::string captured, shown;
    bool bell;
  };
  for (const Case& c : std::vector<Case>{{{"a\rb\r"}, false, "a\rb\r", "a\r\nb\r\n", false},
                                        {{"a\r\nb\a"}, false, "a\r\nb", "a\r\nb", true},
                                        {{"a\nb\n"}, false, "a\nb\n", "a\r\nb\r\n", false},
                                        {{"a\n\nb"}, false, "a\n\nb", "a\r\n\r\nb", false},
                                        {{"a\r\a\nb"}, false, "a\r\nb", "a\r\nb", true},
                                        {{"a\r", "\nb\r", "c\n"}, false, "a\r\nb\rc\n", "a\r\nb\r\nc\r\n", false},
                                        {{"a\r\nb\rc"}, true, "a\r\n\nb\r\nc", "a\r\n\nb\r\nc", false},
                                        {{"a\r", "\nb\nc"}, true, "a\r\n\nb\nc", "a\r\n\nb\r\n\nc", false},
                                        {{"\a\a"}, false, "", "", true}}) {
    SCOPED_TRACE(c.pieces.front());
    std::string captured, shown;
    bool bell = false, afterCr = false;
    for (const std::string& piece : c.pieces) {
      std::string text = piece;
      bell |= cleanReceived(text, c.addLf);
      captured += text;
      shown += screenText(piece, c.addLf, afterCr);
    }
    EXPECT_EQ(bell, c.bell);
    EXPECT_EQ(captured, c.captured);
    EXPECT_EQ(shown, c.shown);
  }
  TelnetFilter filter;
  std::string replies;
  // A sequence cut between two pieces, a sub-negotiation, a doubled IAC.
  std::string text = filter.take("ab\xFF", replies);
  text += filter.take("\xFD\x18" "c\xFF\xFA\x18\x01\xFF\xF0" "d\xFF\xFF" "e", replies);
  EXPECT_EQ(text, "abcd\xFF" "e");
  EXPECT_EQ(replies, "\xFF\xFC\x18");
}

}  // namespace
}  // namespace zol::cluster
