// The telnet link: connect and reconnect, receive in small non-blocking pieces with the
// keep-alive, send with recovery from a dropped link, and the list of sites kept in
// WIN-ZOL.INI.
#include "cluster/telnet.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cluster/cluster.h"
#include "cluster/state.h"
#include "common/basic.h"
#include "common/console_kit.h"
#include "common/ini.h"
#include "common/prompt.h"
#include "common/screen.h"
#include "common/timing.h"
#include "platform/net/net.h"
#include "shell/boxes.h"
#include "shell/state.h"

namespace zol::cluster {

namespace {

constexpr unsigned char IAC = 255, DONT = 254, DO = 253, WONT = 252, WILL = 251, SB = 250, SE = 240;
constexpr std::int32_t TICKS_PER_MINUTE = 1128;
// What is waiting at the node's socket is taken in pieces of this size, for at most
// READ_MS per call: a contest weekend or a skimmer feed brings spots faster than a small
// poll could take them. While the text not yet handled passes BACKLOG_MAX nothing more is
// read, so that the node waits (the connection's flow control) instead of the memory
// growing.
constexpr std::size_t RECEIVE_PIECE = 65536;
constexpr std::int64_t READ_MS = 2;
constexpr std::size_t BACKLOG_MAX = 1u << 20;
// A lost link is tried again at once, then every RETRY_TICKS PDQTIMER ticks (3 seconds)
// until it stands; a link that drops again within REOPEN_QUIET_TICKS (10 seconds) of being
// reopened waits RETRY_TICKS before its first try, so that a node that hangs up at once is
// not called without pause. A try is a connection the tick polls and never waits for: the
// node is given TRY_MS to answer, the look-up of its name LOOKUP_MS.
constexpr std::int32_t RETRY_TICKS = 54;
constexpr std::int32_t REOPEN_QUIET_TICKS = 180;
constexpr int TRY_MS = 1000;
constexpr int LOOKUP_MS = 10000;
// A node that has sent nothing at all SILENT_TICKS (15 seconds, the login wait of the
// terminal) after the link opened is told as down until it sends something.
constexpr std::int32_t SILENT_TICKS = 282;
// While a connection is made behind its wait box, it is waited for CONNECT_STEP_MS at a
// time, and as long the console's own wait runs (the tick, the look for Esc).
constexpr int CONNECT_STEP_MS = 10;

// The connection name of a link the operator gave up.
constexpr const char* DROPPED = "DROPPED OFFLINE!";

// Errors as the operator is told them: a host that does not answer, no network at all.
constexpr int ERROR_NOT_RESPONDING = 57, ERROR_NO_SOCKETS = 68;
// The operator ended the wait for a connection with Esc.
constexpr int ABANDONED = -1;

struct Link {
  net::TcpClient socket;
  TelnetFilter filter;
  // The connection being made: the tick's try on a lost link, or TELNETCONNECT's.
  net::TcpConnect attempt;
  std::string attemptSite;
};
Link& link() {
  static Link l;
  return l;
}

// The socket file number the rest of the program tests: nonzero while open.
void markOpen(bool open) { telnet.TelnetSocket = open ? 1 : 0; }

std::string iniPath() { return shell::settings.SettingsPath; }

std::string siteKey(int n) { return "site" + std::string(n < 10 ? "0" : "") + std::to_string(n); }

}  // namespace

const char* const BUILT_IN_SITES[9] = {
    "dxc.nc7j.com:7373",       "dxc.ve7cc.net:23",      "dxspider.co.uk:7300",
    "dx.k3lr.com:23",          "dxc.ai9t.com:7373",     "cluster.dl9gtb.de:8000",
    "telnet.reversebeacon.net:7000", "dxc.w1nr.net:23", "gb7mbc.spoo.org:8000"};
const char* const DEFAULT_SITE = "dxc.nc7j.com:7373";

std::string TelnetFilter::take(std::string_view bytes, std::string& replies) {
  // States: 0 text, 1 after IAC, 2 after WILL/WONT/DO/DONT (3 WILL, 4 DO, 5 the others),
  // 6 inside a sub-negotiation, 7 IAC inside it.
  std::string text;
  text.reserve(bytes.size());
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    switch (state) {
      case 0:
        if (c == IAC) state = 1;
        else text += ch;
        break;
      case 1:
        if (c == IAC) {
          text += ch;
          state = 0;
        } else if (c == WILL) state = 3;
        else if (c == DO) state = 4;
        else if (c == WONT || c == DONT) state = 5;
        else if (c == SB) state = 6;
        else state = 0;  // a command of two bytes (NOP, GA, ...)
        break;
      case 3:
      case 4:
        replies += static_cast<char>(IAC);
        replies += static_cast<char>(state == 3 ? DONT : WONT);
        replies += ch;
        state = 0;
        break;
      case 5: state = 0; break;
      case 6:
        if (c == IAC) state = 7;
        break;
      case 7: state = c == SE ? 0 : 6; break;
      default: state = 0; break;
    }
  }
  return text;
}

void splitSite(const std::string& site, std::string& host, int& port) {
  const std::string text = TRIM(site);
  const std::size_t colon = text.find(':', 1);
  if (colon != std::string::npos && colon > 0) {
    host = TRIM(text.substr(0, colon));
    port = static_cast<int>(VAL(TRIM(text.substr(colon + 1, 5))));
    if (port < 1 || port > 65535) port = 23;
  } else {
    host = text;
    port = 23;
  }
}

namespace {

void closeSocket() {
  link().attempt.cancel();
  link().socket.close();
  link().filter = TelnetFilter{};
  telnet.nodeSilent = false;
  markOpen(false);
}

}  // namespace

std::string siteToConnect(const std::string& site) {
  const std::string text = TRIM(site);
  // A site without a point (empty, "NONE", a bare word) takes the built-in host.
  return text.find('.') == std::string::npos ? std::string(DEFAULT_SITE) : text;
}

void closeTelnetLink() {
  closeSocket();
  telnet.linkLost = false;
}

namespace {

// A site is set: "last site" is not "NONE" and has 4 characters or more.
bool siteSet(const std::string& upperSite) { return upperSite != "NONE" && upperSite.size() >= 4; }

}  // namespace

std::int32_t ASKTELNETCONNECT() {
  if (!cluster::settings.TelnetOn) return 0;
  const std::string site = UCASE(TRIM(cluster::settings.TelnetLastSite));
  if (cluster::settings.TelnetAutoConnect && siteSet(site)) return -1;
  // The box of the logbook's load, still over the first screen at start-up, gives way
  // to the question or the list: nothing of its frame is left standing beside them.
  SplashBoxHide();
  if (!siteSet(site)) {
    shell::loop.cancelFlag = 0;
    PICKTELNETSITE(cluster::settings.TelnetLastSite);
    // Only a site chosen from the list connects: "[NONE]" switches the client off, and a
    // new site left empty leaves none set (the built-in host is not called in its place).
    return cluster::settings.TelnetOn && !shell::loop.cancelFlag &&
                   siteSet(UCASE(TRIM(cluster::settings.TelnetLastSite)))
               ? -1
               : 0;
  }
  return prompt::yes("Connect to TELNET host " + site) ? -1 : 0;
}

namespace {

// While the link's own box is up (its question, the wait of a connection), the
// background tick goes on with the clock and the rig poll (not with the link, which is
// the box's), whatever held it before.
class TickBesideLinkBox {
 public:
  TickBesideLinkBox()
      : holdOff_(shell::loop.tickHoldOff), busy_(shell::loop.tickBusy), asking_(telnet.asking) {
    telnet.asking = true;
    shell::loop.tickHoldOff = 0;
    shell::loop.tickBusy = 0;
  }
  ~TickBesideLinkBox() {
    telnet.asking = asking_;
    shell::loop.tickHoldOff = holdOff_;
    shell::loop.tickBusy = busy_;
  }
  TickBesideLinkBox(const TickBesideLinkBox&) = delete;
  TickBesideLinkBox& operator=(const TickBesideLinkBox&) = delete;

 private:
  std::int64_t holdOff_;
  std::int32_t busy_;
  bool asking_;
};

// What a failed connection is told with (error 57 or 68).
std::string failureReason(int code) {
  return code == ERROR_NOT_RESPONDING
             ? "Internet connection not available, \\nor Telnet site is not responding. - (Error 57)."
             : "Winsock 2.0 or better not found.  (Error 68).";
}

// The error a failed connection is told with.
int failureCode(net::ConnectStatus status) {
  return status == net::ConnectStatus::NoNetwork ? ERROR_NO_SOCKETS : ERROR_NOT_RESPONDING;
}

// Esc was typed, also after other keys: it is taken. The other keys stay, in order, for
// what comes next.
bool escapeTyped() { return ConsoleTakeKey("\x1b"); }

// Connects to host:port behind the wait box: one try of at most `firstMs` (for the
// look-up of the name and for each address), and when `tries` is 2 a second of
// `secondMs` after a pause (not for a numeric address, nor without sockets). The tick
// goes on meanwhile; Esc ends the wait. 0 when connected, else the error (57, 68), or
// ABANDONED.
int connectTo(const std::string& host, int port, int tries, int firstMs, int secondMs) {
  int code = 0;
  for (int attempt = 1; attempt <= tries; ++attempt) {
    closeSocket();
    const int ms = attempt == 1 ? firstMs : secondMs;
    link().attempt.start(host, port, ms, ms);
    net::ConnectStatus status;
    net::TcpClient client;
    while ((status = link().attempt.poll(client, CONNECT_STEP_MS)) == net::ConnectStatus::InProgress) {
      if (escapeTyped()) {
        closeSocket();
        return ABANDONED;
      }
      ConsoleSleep(CONNECT_STEP_MS);
    }
    if (status == net::ConnectStatus::Connected) {
      link().socket = std::move(client);
      return 0;
    }
    code = failureCode(status);
    if (code == ERROR_NO_SOCKETS || VAL(host) > 10) break;
    if (attempt < tries) ConsoleSleep(350);
  }
  closeSocket();
  return code;
}

// The link stands on `site`: the login armed, the site and the keep-alive kept.
void linkOpened(const std::string& site) {
  auto& s = cluster::settings;
  markOpen(true);
  s.TelnetLastSite = site;
  telnet.TelnetHost = site;
  telnet.linkLost = false;
  telnet.reopenFailures = 0;
  telnet.sendErrorCount = 0;
  telnet.loginCounter = 0;
  telnet.openedAt = PDQTIMER();
  telnet.heard = false;
  telnet.nodeSilent = false;
  // The login prompt is looked for in what this link brings, not in the last text of the
  // one before.
  terminal.previousText.clear();
  if (!s.TelnetPromptAtLogin) {
    telnet.autoLoginArmed = true;
    shell::loop.terminalHold = 0;
    shell::loop.tickBusy = 0;
  }
  if (!SETINI(iniPath(), "INTERNET TELNET", "last site", site)) {
    // The connection stands; the site is asked again at the next start.
  }
  std::string minutes = TRIM(GETINI(iniPath(), "INTERNET TELNET", "Keep Alive", "4"));
  if (minutes.empty() || VAL(minutes) < 1) minutes = "4";
  telnet.keepAliveTicks = static_cast<std::int32_t>(VAL(minutes)) * TICKS_PER_MINUTE;
  telnet.keepAliveDue = PDQTIMER() + telnet.keepAliveTicks;
  if (!SETINI(iniPath(), "INTERNET TELNET", "Keep Alive", minutes)) {
    // The value in use stands; nothing else depends on the file.
  }
}

}  // namespace

void TELNETCONNECT() {
  auto& s = cluster::settings;
  const std::string site = siteToConnect(s.TelnetLastSite);
  std::string host;
  int port = 23;
  splitSite(site, host, port);
  int code = 0;
  {
    // The connection is made step by step behind the wait box, and a failure told, while
    // the clock and the rig poll go on; Esc ends the wait.
    const TickBesideLinkBox beside;
    if (link().socket.isOpen()) {
      closeSocket();
      ConsoleSleep(500);
    }
    SPLASHBOX("Win-ZOL*", "Establishing TELNET connection with...", UCASE(host));
    code = connectTo(host, port, 2, 5000, 15000);
    SplashBoxHide();
    if (code != 0) {
      s.TelnetLastSite.clear();
      telnet.TelnetHost.clear();
      // Given up with Esc: the operator knows.
      if (code != ABANDONED)
        prompt::error("Could not open TELNET host " + UCASE(host) + "\\n\\n" + failureReason(code));
    }
  }
  if (code != 0) {
    shell::loop.tickHoldOff = 0;
    return;
  }
  linkOpened(site);
  shell::loop.tickHoldOff = 0;
}

namespace {

// The site the link is to be reopened on: the current site, else the host it was open to.
std::string siteInUse() {
  const std::string site = TRIM(cluster::settings.TelnetLastSite);
  if (!site.empty()) return site;
  return telnet.TelnetHost == DROPPED ? std::string() : TRIM(telnet.TelnetHost);
}

void tell(const std::string& text) { telnet.notice += "\r\n*** " + text + "\r\n"; }

// A PDQTIMER time has come; PDQTIMER starts again at midnight, so a time far ahead of now
// counts as passed.
bool due(std::int32_t when, std::int32_t span) {
  const std::int32_t now = PDQTIMER();
  return now >= when || when - now > 2 * span;
}

// The link is open again on `site` (the tries ended with linkOpened): told.
void reopened(const std::string& site) {
  telnet.reopenedAt = PDQTIMER();
  tell("Connected again to " + UCASE(site));
}

// Reopens the link on `site` with TELNETCONNECT and its boxes, the login answered again
// whatever "Prompt At Login" says. True when the link is open.
bool reopen(const std::string& site) {
  auto& s = cluster::settings;
  const std::int16_t prompt = s.TelnetPromptAtLogin;
  s.TelnetPromptAtLogin = 0;
  closeSocket();
  s.TelnetLastSite = site;
  TELNETCONNECT();
  s.TelnetPromptAtLogin = prompt;
  if (telnet.TelnetSocket == 0) return false;
  reopened(site);
  return true;
}

// The link is given up: no more tries until the operator connects again.
void giveUp() {
  closeSocket();
  telnet.TelnetHost = DROPPED;
  telnet.linkLost = false;
  telnet.sendErrorCount = 0;
  telnet.reopenFailures = 0;
  tell("Not connected: the link to the cluster was given up");
}

// The link is lost (closed by the node, or a send failed): the tick tries it again, at
// once unless it was reopened only a moment ago.
void lose(const std::string& site, const std::string& why) {
  closeSocket();
  const bool lately = telnet.reopenedAt >= 0 && !due(telnet.reopenedAt + REOPEN_QUIET_TICKS, REOPEN_QUIET_TICKS);
  telnet.linkLost = true;
  telnet.lostSite = site;
  telnet.reopenFailures = 0;
  telnet.reopenDue = PDQTIMER() + (lately ? RETRY_TICKS : 0);
  tell(why);
}

// The tick's tries on a lost link, one step a call, never waiting: a try under way is
// taken on, a new one started when one is due. A link that stands again answers the login
// again, whatever "Prompt At Login" says; a failure is told once, without a box (the
// logging screen and the terminal tell that the link is down).
void tryAgainWhenDue() {
  Link& l = link();
  if (!l.attempt.inProgress()) {
    if (!due(telnet.reopenDue, RETRY_TICKS)) return;
    closeSocket();
    l.attemptSite = siteToConnect(telnet.lostSite);
    std::string host;
    int port = 23;
    splitSite(l.attemptSite, host, port);
    l.attempt.start(host, port, TRY_MS, LOOKUP_MS);
  }
  net::TcpClient client;
  const net::ConnectStatus status = l.attempt.poll(client);
  if (status == net::ConnectStatus::InProgress) return;
  if (status == net::ConnectStatus::Connected) {
    auto& s = cluster::settings;
    const std::int16_t prompt = std::exchange(s.TelnetPromptAtLogin, std::int16_t{0});
    l.socket = std::move(client);
    linkOpened(l.attemptSite);
    s.TelnetPromptAtLogin = prompt;
    reopened(telnet.lostSite);
    return;
  }
  if (++telnet.reopenFailures == 1)
    tell("Could not connect to " + UCASE(l.attemptSite) + " (Error " + std::to_string(failureCode(status)) +
         "): trying again every few seconds");
  telnet.reopenDue = PDQTIMER() + RETRY_TICKS;
}

// Tells the send error and asks whether to connect again until the link is open (true)
// or the operator says no.
bool askReopen(const std::string& site, const std::string& error) {
  const TickBesideLinkBox beside;
  prompt::error(error);
  while (!site.empty()) {
    ConsoleSleep(1000);
    if (!prompt::yes("Do you want to RE-CONNECT")) break;
    if (reopen(site)) return true;
  }
  giveUp();
  return false;
}

// The node closed the link: the operator is told, and the tick reopens it.
void linkClosedByNode() {
  // After the operator's BYE or QUIT the node's close is the end of the session.
  if (TRIM(telnet.TelnetHost).empty()) {
    closeTelnetLink();
    tell("The node closed the link");
    return;
  }
  const std::string site = telnet.linkLost ? telnet.lostSite : siteInUse();
  lose(site, "The link to " + UCASE(site) + " was closed by the node: connecting again");
  tryAgainWhenDue();
}

}  // namespace

std::string connectionName() {
  if (!cluster::settings.TelnetOn) return {};
  if (telnet.TelnetSocket != 0 || telnet.TelnetHost == DROPPED) return TRIM(telnet.TelnetHost);
  return {};
}

bool telnetLinkDown() { return cluster::settings.TelnetOn && telnet.linkLost; }

std::string telnetDownReason() {
  if (!cluster::settings.TelnetOn) return {};
  if (telnet.linkLost) return "connecting again to " + UCASE(siteToConnect(telnet.lostSite));
  if (telnet.nodeSilent) return "nothing heard from " + UCASE(telnet.TelnetHost);
  return {};
}

std::int32_t TELNETRECEIVE(std::string& text) {
  text.clear();
  if (!cluster::settings.TelnetOn) return 0;
  if (telnet.TelnetSocket == 0 || !link().socket.isOpen()) {
    if (telnet.linkLost && !telnet.asking) tryAgainWhenDue();
    return 0;
  }
  // Everything that waits, read for a moment at most.
  std::string raw;
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    std::string piece;
    const long n = link().socket.receive(piece, RECEIVE_PIECE, 0);
    if (n < 0) {
      if (raw.empty()) {
        linkClosedByNode();
        return 0;
      }
      break;  // what came before the close is taken first; the next call sees the close
    }
    if (n == 0) break;
    raw += piece;
    if (std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(READ_MS)) break;
  }
  const std::int32_t now = PDQTIMER();
  if (!raw.empty()) {
    telnet.heard = true;
    telnet.nodeSilent = false;
    std::string replies;
    text = link().filter.take(raw, replies);
    if (!replies.empty() && !link().socket.sendAll(replies)) {
      // A refusal that cannot be sent: the next send finds the link broken.
    }
    telnet.keepAliveDue = now + telnet.keepAliveTicks;
    return static_cast<std::int32_t>(text.size());
  }
  // A node that took the link and has sent nothing since: told as down (the node may
  // wake up; whatever it sends ends it).
  if (!telnet.heard && !telnet.nodeSilent && due(telnet.openedAt + SILENT_TICKS, SILENT_TICKS)) {
    telnet.nodeSilent = true;
    tell(UCASE(telnet.TelnetHost) + " has sent nothing since the link was opened");
  }
  // PDQTIMER starts again at midnight: a due time far ahead of now is taken as passed.
  if (now > telnet.keepAliveDue || telnet.keepAliveDue - now > 2 * telnet.keepAliveTicks) {
    telnet.keepAliveDue = now + telnet.keepAliveTicks;
    if (!telnet.autoLoginArmed) {
      // The program's own send, never asked about, whichever screen is in front.
      const bool background = std::exchange(telnet.background, true);
      std::string blank = " ";
      if (!TELNETSEND(blank)) {
        // The link is tried again by the tick.
      }
      telnet.background = background;
    }
  }
  return 0;
}

void noteUnsent(const std::string& line) {
  // A bare Enter is named: an empty place after the colon reads as a cut message.
  telnet.notice += "\r\n*** Not sent, no link to the cluster: " + (line.empty() ? std::string("an empty line (Enter)") : line) + "\r\n";
}

bool telnetBacklogFull() { return telnet.TelnetReceiveBuffer.size() >= BACKLOG_MAX; }

bool TELNETSEND(std::string& line) {
  if (!cluster::settings.TelnetOn || line.empty()) return false;
  if (telnet.TelnetSocket == 0 && !telnet.linkLost) return false;
  const std::string out = TRIM(line) + "\n";
  int error = 0;
  if (telnet.TelnetSocket != 0 && link().socket.isOpen() && link().socket.sendAll(out, 2000, &error)) {
    telnet.sendErrorCount = 0;
    return true;
  }
  SplashBoxHide();
  const std::string site = telnet.linkLost ? telnet.lostSite : siteInUse();
  // What the tick sends (the keep-alive, the login, the wake-up) is never asked about: the
  // link is left to the tick's tries, which the logging screen tells.
  if (telnet.background || telnet.asking) {
    if (!telnet.linkLost) lose(site, "The link to " + UCASE(site) + " failed: connecting again");
    return false;
  }
  telnet.linkLost = true;
  telnet.lostSite = site;
  // The first failure in a row reconnects at once and sends the line again.
  if (++telnet.sendErrorCount == 1) {
    if (reopen(site)) return link().socket.sendAll(out);
    return false;
  }
  telnet.sendErrorCount = 0;
  if (askReopen(site, "Error sending to " + site + "\\nError code = " +
                          std::to_string(error == 0 ? 10057 : 10000 + error)))
    return link().socket.sendAll(out);
  return false;
}

bool telnetSendRaw(std::string_view bytes) {
  if (telnet.TelnetSocket == 0 || !link().socket.isOpen()) return false;
  return link().socket.sendAll(bytes);
}

// ---- the site list ----

namespace {

// A list box's title with its buttons "OK" and "CANCEL".
std::string withButtons(const std::string& title) {
  const std::string nul(1, '\0');
  return title + nul + "OK" + nul + "CANCEL";
}

// Reads the list from "site00" on, filling the empty keys 00-14: the three commands
// always, the built-in sites and the empty keys 12-14 only for a new list. Reading stops
// at the first empty key after site14.
std::vector<std::string> readSites(int& firstEmpty) {
  const std::string ini = iniPath();
  const bool newList = TRIM(GETINI(ini, "INTERNET TELNET", "site02", "")).empty();
  std::vector<std::string> sites;
  firstEmpty = -1;
  for (int n = 0; n < 100; ++n) {
    std::string value = TRIM(GETINI(ini, "INTERNET TELNET", siteKey(n), ""));
    if (value.empty() && n <= 2) {
      value = n == 0 ? "[REMOVE A SITE FROM LIST]" : n == 1 ? "[NONE]" : "[NEW TELNET SITE]";
      if (!SETINI(ini, "INTERNET TELNET", siteKey(n), value)) {
        // The list works from memory this time.
      }
    } else if (value.empty() && newList && n >= 3 && n <= 11) {
      value = BUILT_IN_SITES[n - 3];
      if (!SETINI(ini, "INTERNET TELNET", siteKey(n), value)) {
      }
    }
    if (value.empty()) {
      if (firstEmpty < 0) firstEmpty = n;
      if (n >= 14) break;
    }
    sites.push_back(value);
  }
  return sites;
}

}  // namespace

void PICKTELNETSITE(std::string& site) {
  auto& s = cluster::settings;
  int firstEmpty = -1;
  std::vector<std::string> sites = readSites(firstEmpty);
  std::vector<std::string> shown;
  for (const std::string& entry : sites)
    if (!entry.empty()) shown.push_back(entry);
  // The list opens on the current site, else on the first site after the commands.
  int start = 4;
  const std::string current = UCASE(TRIM(s.TelnetLastSite));
  for (std::size_t i = 0; i < shown.size(); ++i)
    if (!current.empty() && UCASE(shown[i]) == current) start = static_cast<int>(i + 1);
  start = std::min(start, static_cast<int>(shown.size()));
  const int choice = prompt::chooseFrom("Select Internet Telnet Site", withButtons(" Internet TELNET Site"), shown, start);
  const std::string picked = choice >= 1 && choice <= static_cast<int>(shown.size()) ? shown[static_cast<std::size_t>(choice - 1)] : "";
  if (picked.empty()) {
    shell::loop.cancelFlag = -1;
    return;
  }
  if (picked == "[REMOVE A SITE FROM LIST]") {
    DELETETELNETSITE();
    shell::loop.cancelFlag = -1;
    return;
  }
  if (picked == "[NONE]") {
    s.TelnetOn = 0;
    return;
  }
  std::string chosen = picked;
  if (picked == "[NEW TELNET SITE]") {
    const std::optional<std::string> answer =
        prompt::input("Win-ZOL* - Internet Telnet Host", "Enter the TELNET HOST NAME OR ADDRESS:", "");
    // Cancelled or left empty: the current site stays.
    if (!answer || TRIM(*answer).empty()) {
      site = s.TelnetLastSite;
      return;
    }
    chosen = TRIM(*answer);
    if (firstEmpty < 0) firstEmpty = static_cast<int>(sites.size());
    if (firstEmpty < 100 && !storeSetting(iniPath(), "INTERNET TELNET", siteKey(firstEmpty), chosen)) {
      // Told by storeSetting; the site is used this time all the same.
    }
  }
  site = chosen;
  s.TelnetLastSite = chosen;
}

void DELETETELNETSITE() {
  const std::string ini = iniPath();
  std::vector<std::string> sites;
  for (int n = 3; n < 100; ++n) {
    const std::string value = TRIM(GETINI(ini, "INTERNET TELNET", siteKey(n), ""));
    if (value.empty()) break;
    sites.push_back(value);
  }
  const int p = prompt::choose("Telnet Site TO DELETE:", withButtons(" DELETE Telnet Site"), sites);
  if (p < 1 || p > static_cast<int>(sites.size())) return;
  // The keys after it move up one, the former last key becomes empty.
  for (int n = p + 2; n < 100; ++n) {
    const std::string next = TRIM(GETINI(ini, "INTERNET TELNET", siteKey(n + 1), ""));
    if (!storeSetting(ini, "INTERNET TELNET", siteKey(n), next)) return;
    if (next.empty()) break;
  }
}

}  // namespace zol::cluster
