/*
 * Imitates three online callbook services for tests on one local HTTPS server. Every request
 * reaches answer on the server's side under one mutex, which routes it by path to qrz, hamqth or
 * hamcall. Each of these counts the request as a login or a look-up. It then uses up at most one
 * pending fault counter in a fixed order before building the normal reply. Logins append a fresh
 * session key to keys_, which later look-ups must send back. Stations are stored under upper-cased
 * calls, so look-ups ignore case, and tests read the counts back through logins and lookups under
 * the same mutex.
 */
#include "lookup/tests/peer/callbook_server.h"

#include <algorithm>

namespace zol::testing {

namespace {

// Only &, < and > become entities, so "A&B" goes out as "A&amp;B"; quotes pass unchanged, which is
// enough for element text.
std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

// One indented line per pair, in the given order; only values are escaped, and repeated names give
// repeated elements.
std::string elements(const std::vector<std::pair<std::string, std::string>>& fields) {
  std::string out;
  for (const auto& [name, value] : fields) out += "    <" + name + ">" + escaped(value) + "</" + name + ">\n";
  return out;
}

// Goes through unsigned char so bytes above 127 never reach toupper as negative values; applied
// both to stored calls and to requested ones, so "dl0abc" finds "DL0ABC".
std::string upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

HttpReply hangUp() {
  HttpReply reply;
  reply.closeWithoutReply = true;
  return reply;
}

// Lets the replies skip adding a call element when the station's own elements already carry one.
bool names(const std::vector<std::pair<std::string, std::string>>& fields, const std::string& element) {
  return std::any_of(fields.begin(), fields.end(), [&](const auto& field) { return field.first == element; });
}

const std::string TEXT_PAGE = "The service is resting for maintenance. Please come back later today.\n";
// Status 200 with plain text, so a client cannot tell this page from a reply by its status alone.
HttpReply textPage() { return HttpReply(200, TEXT_PAGE, "text/plain"); }
HttpReply serverError() { return HttpReply(500, "Internal Server Error: the database went away."); }

// Status 200 even for service errors, because those travel as Error elements inside the document.
HttpReply xml(const std::string& body) { return HttpReply(200, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + body, "text/xml"); }

std::string qrzDatabase(const std::string& inner) {
  return "<QRZDatabase version=\"1.34\" xmlns=\"http://xml.qrz.com\">\n" + inner + "</QRZDatabase>\n";
}
std::string qrzSession(const std::string& inner) {
  // Every session block ends with the same fixed Count and GMTime elements; inner must bring its
  // own indentation and newline.
  return "  <Session>\n" + inner + "    <Count>12</Count>\n    <GMTime>Sun Nov 16 03:51:47 2025</GMTime>\n  </Session>\n";
}
std::string hamqthDoc(const std::string& inner) {
  return "<HamQTH version=\"2.8\" xmlns=\"https://www.hamqth.com\">\n" + inner + "</HamQTH>\n";
}

}  // namespace

// The handler captures this, so server_ has to be built after the members it reads.
FakeCallbook::FakeCallbook() : server_([this](const HttpRequest& request) { return answer(request); }) {}

// A later add for the same call, in any case, replaces the earlier station.
void FakeCallbook::add(const std::string& call, Station station) {
  std::lock_guard<std::mutex> lock(mutex_);
  stations_[upper(call)] = std::move(station);
}

// Replaces the whole set, so counters left from an earlier call are dropped rather than added to.
void FakeCallbook::setFaults(const Faults& faults) {
  std::lock_guard<std::mutex> lock(mutex_);
  faults_ = faults;
}

// Answers 0 for a service never seen, without inserting it.
int FakeCallbook::logins(const std::string& service) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto it = logins_.find(service);
  return it == logins_.end() ? 0 : it->second;
}

int FakeCallbook::lookups(const std::string& service) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto it = lookups_.find(service);
  return it == lookups_.end() ? 0 : it->second;
}

// Uses up one unit only while the counter is positive; zero or negative counters stay as they are.
// Callers hold the mutex.
bool FakeCallbook::takeFault(int& counter) {
  if (counter <= 0) return false;
  --counter;
  return true;
}

// The lock is held for the whole reply, so the test's setters and counters never see a half-done
// request. The method is checked before the path, so a GET to a known path gets 405.
HttpReply FakeCallbook::answer(const HttpRequest& request) {
  std::lock_guard<std::mutex> lock(mutex_);
  const std::string path = request.path();
  if (request.method != "POST") return HttpReply(405, "POST only");
  if (path == "/xml/current/") return qrz(request);
  if (path == "/xml.php") return hamqth(request);
  if (path == "/call") return hamcall(request);
  return HttpReply(404, "not here");
}

HttpReply FakeCallbook::qrz(const HttpRequest& request) {
  // A non-empty username marks a login; anything else counts as a look-up, even without a key.
  if (!request.field("username").empty()) {
    ++logins_["qrz"];
    if (takeFault(faults_.droppedLogins)) return hangUp();
    if (takeFault(faults_.textLogins)) return textPage();
    if (takeFault(faults_.emptyLogins)) return HttpReply(200, "", "text/xml");
    if (takeFault(faults_.loginTimeouts)) return xml(qrzDatabase(qrzSession("    <Error>Session Timeout</Error>\n")));
    if (request.field("username") != user || request.field("password") != password)
      return xml(qrzDatabase(qrzSession("    <Error>Username/password incorrect</Error>\n")));
    // Keys are never removed, and each login adds a distinct one; the second login adds the prefix
    // plus "2", and earlier keys stay valid.
    keys_.push_back("f0e1d2c3b4a5" + std::to_string(++keyCount_));
    return xml(qrzDatabase(qrzSession("    <Key>" + keys_.back() + "</Key>\n")));
  }
  ++lookups_["qrz"];
  // Built in a lambda so every look-up outcome, faults included, gets the delay set below.
  HttpReply reply = [&]() -> HttpReply {
    if (takeFault(faults_.droppedLookups)) return hangUp();
    if (takeFault(faults_.textPages)) return textPage();
    if (takeFault(faults_.serverErrors)) return serverError();
    if (takeFault(faults_.shortReplies)) return HttpReply(200, "<QRZDatabase/>", "text/xml");
    // 2u << 20 spaces, that is 2,097,152, inside the root element.
    if (takeFault(faults_.hugeReplies)) return xml(qrzDatabase(std::string(2u << 20, ' ')));
    const std::string key = request.field("s");
    // A pending expiredKeys fault wins even for a valid key. An unknown or empty key gets the same
    // time-out without using up a counter.
    if (takeFault(faults_.expiredKeys) || std::find(keys_.begin(), keys_.end(), key) == keys_.end())
      return xml(qrzDatabase(qrzSession("    <Error>Session Timeout</Error>\n")));
    // Used for one look-up only: it is copied and cleared before the reply, and the key is still
    // echoed beside it.
    if (!faults_.lookupError.empty()) {
      const std::string error = faults_.lookupError;
      faults_.lookupError.clear();
      return xml(qrzDatabase(qrzSession("    <Key>" + key + "</Key>\n    <Error>" + escaped(error) + "</Error>\n")));
    }
    const std::string call = upper(request.field("callsign"));
    const auto it = stations_.find(call);
    if (it == stations_.end() || it->second.qrz.empty())
      return xml(qrzDatabase(qrzSession("    <Key>" + key + "</Key>\n    <Error>Not found: " + call + "</Error>\n")));
    // The call is added from the upper-cased request, for example "dl0abc" gives
    // <call>DL0ABC</call>.
    const std::string named = names(it->second.qrz, "call") ? "" : "    <call>" + call + "</call>\n";
    return xml(qrzDatabase("  <Callsign>\n" + named + elements(it->second.qrz) +
                           "  </Callsign>\n" + qrzSession("    <Key>" + key + "</Key>\n")));
  }();
  // Logins returned earlier, so only look-ups are delayed.
  reply.delayMs = faults_.delayMs;
  return reply;
}

HttpReply FakeCallbook::hamqth(const HttpRequest& request) {
  // Unlike the QRZ path, no loginTimeouts fault is consulted here.
  if (!request.field("u").empty()) {
    ++logins_["hamqth"];
    if (takeFault(faults_.droppedLogins)) return hangUp();
    if (takeFault(faults_.textLogins)) return textPage();
    if (takeFault(faults_.emptyLogins)) return HttpReply(200, "", "text/xml");
    if (request.field("u") != user || request.field("p") != password)
      return xml(hamqthDoc("<session>\n<error>Wrong user name or password</error>\n</session>\n"));
    // Shares keys_ and keyCount_ with qrz, so a key from either service's login passes either
    // service's look-up.
    keys_.push_back("09b0ae90050be03c452ad235a1f2915ad684393c" + std::to_string(++keyCount_));
    return xml(hamqthDoc("<session>\n<session_id>" + keys_.back() + "</session_id>\n</session>\n"));
  }
  ++lookups_["hamqth"];
  HttpReply reply = [&]() -> HttpReply {
    if (takeFault(faults_.droppedLookups)) return hangUp();
    if (takeFault(faults_.textPages)) return textPage();
    if (takeFault(faults_.serverErrors)) return serverError();
    if (takeFault(faults_.shortReplies)) return HttpReply(200, "<HamQTH/>", "text/xml");
    const std::string key = request.field("id");
    if (takeFault(faults_.expiredKeys) || std::find(keys_.begin(), keys_.end(), key) == keys_.end())
      return xml(hamqthDoc("<session>\n<error>Session does not exist or expired</error>\n</session>\n"));
    const std::string call = upper(request.field("callsign"));
    const auto it = stations_.find(call);
    if (it == stations_.end() || it->second.hamqth.empty())
      return xml(hamqthDoc("<session>\n<error>Callsign not found</error>\n</session>\n"));
    const std::string named =
        names(it->second.hamqth, "callsign") ? "" : "<callsign>" + request.field("callsign") + "</callsign>\n";
    return xml(hamqthDoc("<search>\n" + named + elements(it->second.hamqth) + "</search>\n"));
  }();
  reply.delayMs = faults_.delayMs;
  return reply;
}

// No login step: credentials come with each look-up, so logins("hamcall") stays 0, and dropped,
// huge and expired-key faults are never used here.
HttpReply FakeCallbook::hamcall(const HttpRequest& request) {
  ++lookups_["hamcall"];
  HttpReply reply = [&]() -> HttpReply {
    if (takeFault(faults_.textPages)) return textPage();
    if (takeFault(faults_.serverErrors)) return serverError();
    // Thirty 'x' bytes with HttpReply's default content type.
    if (takeFault(faults_.shortReplies)) return HttpReply(200, std::string(30, 'x'));
    if (request.field("username") != user || request.field("password") != password)
      return HttpReply(200, "Error: the user name or password was not accepted for a look-up.");
    const std::string call = upper(request.field("callsign"));
    const auto it = stations_.find(call);
    if (it == stations_.end() || it->second.hamcall.empty())
      return HttpReply(200, "The callsign " + call + " was NOT FOUND in the database.");
    return HttpReply(200, it->second.hamcall);
  }();
  reply.delayMs = faults_.delayMs;
  return reply;
}

}  // namespace zol::testing
