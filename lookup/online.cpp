// The QRZ and HamQTH online callbooks: a login that gives a session key, kept and reused
// for five minutes, then look-ups with it; the XML replies read into the look-up result.
// Both are reached over https only, the credentials and the key in the body of a form
// post, never in an address.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <functional>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "common/basic.h"
#include "common/console_kit.h"
#include "common/dates.h"
#include "common/prompt.h"
#include "common/qso_record.h"
#include "common/timing.h"
#include "logbook/state.h"
#include "lookup/links.h"
#include "lookup/lookup.h"
#include "lookup/online_internal.h"
#include "lookup/state.h"
#include "platform/codepage/codepage.h"
#include "platform/http/http.h"
#include "shell/state.h"

namespace zol::lookup {

// ---- The XML replies -------------------------------------------------------------------

XmlReply::XmlReply(const std::string& text) : document_(std::make_shared<pugi::xml_document>()) {
  // A reply cut short or otherwise broken still gives what was read before the fault.
  document_->load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_auto);
}

std::string XmlReply::value(const std::string& tag) const {
  const pugi::xml_node node = document_->find_node([&tag](const pugi::xml_node& n) {
    return n.type() == pugi::node_element && tag == n.name();
  });
  if (!node) return {};
  std::string text = codepage::fromUtf8(node.text().get(), codepage::OEM_CODE_PAGE);
  // A value is one line of a record: line breaks and other control characters go.
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  return TRIM(text);
}

std::string XmlReply::root() const { return document_->document_element().name(); }

std::string XMLTAGVALUE(const std::string& xml, const std::string& tag) { return XmlReply(xml).value(tag); }

std::string addressLine(const std::string& text) { return PADRIGHT(LEFT(text, ADDRESS_LINE_WIDTH), ADDRESS_LINE_WIDTH); }

std::string cityLine(const std::string& city, const std::string& rest) {
  const std::string town = TRIM(city), after = TRIM(rest);
  if (town.empty() || after.empty()) return town + after;
  return town + ", " + after;
}

namespace {


void writeAddress(const std::string& name, const std::string& street, const std::string& city,
                  const std::string& st, const std::string& zip) {
  result.addressLines[1] = addressLine(name);
  result.addressLines[2] = addressLine(street);
  result.addressLines[3] = addressLine(cityLine(city, st + " " + zip));
}

}  // namespace

void PARSEQRZREPLY(const std::string& reply) {
  const XmlReply xml(reply);
  CallbookResult& r = result;
  r.name = TRIM(xml.value("fname") + " " + xml.value("name"));
  const std::string street = xml.value("addr1");
  r.city = xml.value("addr2");
  r.state = xml.value("state");
  const std::string zip = xml.value("zip");
  r.iota = xml.value("iota");
  r.lotwUser = xml.value("lotw");
  const std::string countryLine = xml.value("country");
  writeAddress(r.name, street, r.city, r.state, zip);
  if (lookup::callbook.AddressLabelCountry) r.addressLines[4] = addressLine(countryLine);
  r.county = xml.value("county");
  r.grid = xml.value("grid");
  r.licenceClass = xml.value("class");
}

void PARSEHAMQTHREPLY(const std::string& reply) {
  const XmlReply xml(reply);
  CallbookResult& r = result;
  r.name = xml.value("adr_name");
  const std::string street = xml.value("adr_street1");
  r.city = xml.value("adr_city");
  r.state = xml.value("us_state");
  const std::string zip = xml.value("adr_zip");
  r.iota.clear();
  r.lotwUser = xml.value("lotw");
  if (UCASE(r.lotwUser) == "Y") r.lotwUser = "1";
  writeAddress(r.name, street, r.city, r.state, zip);
  if (lookup::callbook.AddressLabelCountry) r.addressLines[4].assign(ADDRESS_LINE_WIDTH, ' ');
  r.county = xml.value("us_county");
  r.grid = xml.value("grid");
  r.birthYear = xml.value("birth_year");
  // The service's manager goes straight into the QSO, an empty one too, so that no
  // manager of another station stays there; a station looked up for a label of another
  // QSO leaves the QSO alone. A search that fills in empty fields writes the QSO back to
  // the logbook: there the manager fills an empty QSL via only, and a logged one stays.
  QsoRecord& q = logbook::screenQso();
  const bool otherStation = state.labelBatch || state.qslManagerCall;
  const bool loggedManager = logbook::found.FillEmptyFields && !TRIM(q.get(qso::qslVia)).empty();
  if (!otherStation && !loggedManager) q.set(qso::qslVia, xml.value("qsl_via"));
  r.iota = xml.value("iota");
}

// ---- The exchange with a service ------------------------------------------------------

std::string failureCode(const http::Response& reply) {
  const long code = reply.code ? reply.code : reply.status;
  return "(ERROR " + std::to_string(code) + ")" + (reply.error.empty() ? "" : "\\n" + reply.error);
}

http::Response postForm(const std::string& host, const std::string& path,
                        const std::vector<std::pair<std::string, std::string>>& fields, std::int32_t timeoutMs) {
  http::Request request;
  request.url = "https://" + TRIM(host) + path;
  request.method = http::Method::Post;
  request.encoding = http::FormEncoding::UrlEncoded;
  for (const auto& [name, value] : fields) request.form.push_back(http::FormField::text(name, value));
  request.carriesSecret = true;
  // A reply is a few lines: the whole exchange has the time-out.
  request.connectTimeoutMs = timeoutMs > 0 ? timeoutMs : 6000;
  request.totalTimeoutMs = request.connectTimeoutMs;
  request.maxReplyBytes = 1u << 20;
  request.userAgent = "WIN-ZOL";
  // The logging screen is never held for a service that does not answer: the clock and
  // the rig poll go on while the reply is awaited, and a key the operator types ends the
  // wait.
  request.stopWhen = [] {
    ConsoleSleep(0);
    return links.keyWaiting && links.keyWaiting();
  };
  ConsoleSleep(0);  // the screen as it stands (the status line's search) is shown meanwhile
  http::Response reply = http::perform(request);
  // An error page of the server is no reply of the service.
  if (reply.completed() && reply.status >= 400) {
    reply.failure = http::Failure::Transfer;
    reply.error = "the server answered with status " + std::to_string(reply.status);
  }
  return reply;
}

bool unreachable(const http::Response& reply) {
  return reply.failure == http::Failure::CannotConnect || reply.failure == http::Failure::BadAddress ||
         reply.failure == http::Failure::TimedOut || reply.failure == http::Failure::Security;
}

bool serverError(const http::Response& reply) { return reply.status >= 400; }

bool outOfService(const http::Response& reply) {
  return unreachable(reply) || serverError(reply) || reply.failure == http::Failure::Stopped;
}

bool neverConnected(const http::Response& reply) {
  return reply.failure == http::Failure::CannotConnect || reply.failure == http::Failure::BadAddress ||
         reply.failure == http::Failure::Security ||
         (reply.failure == http::Failure::TimedOut && reply.timeLimit == http::TimeLimit::Connect);
}

bool serviceResting(const std::string& host) {
  const auto rest = state.serviceRests.find(host);
  // A clock put back (the end of summer time) does not make the rest longer than it is
  // (twice the rest leaves room for the rounding of day serials).
  const double left = rest == state.serviceRests.end() ? 0.0 : rest->second.until - NOW();
  if (left > 0.0 && left <= 2 * SERVICE_REST_SECONDS / 86400.0) {
    result.failed = true;
    return true;
  }
  return false;
}

void serviceNotReached(const std::string& host, const http::Response& reply, const std::string& message) {
  CallbookResult& r = result;
  r.found = 0;
  r.failed = true;
  // A key typed meanwhile: the operator moved on; the next callsign tries again.
  if (reply.failure == http::Failure::Stopped) return;
  LookupState::ServiceRest& rest = state.serviceRests[host];
  rest.until = NOW() + SERVICE_REST_SECONDS / 86400.0;
  if (rest.told) return;
  rest.told = true;
  prompt::error(message);
}

void serviceReached(const std::string& host) { state.serviceRests.erase(host); }

namespace {

// What tells one account from another, without keeping a second copy of its password.
std::size_t accountPrint(const std::string& user, const std::string& password) {
  return std::hash<std::string>{}(user + std::string(1, '\0') + password);
}

}  // namespace

Refusal offerAccountAgain(const std::string& service, const std::string& message, void (*askLogin)(),
                          const std::string& user, const std::string& password) {
  const Answer again = prompt::ask(message + "\\n\\nEnter the username and password again?\\n(No: go on without " +
                                       service + " look-ups.)",
                                   mb::YESNO, mb::ICONQUESTION, true);
  if (again == Answer::Yes) {
    shell::loop.cancelFlag = 0;
    askLogin();
    if (!shell::loop.cancelFlag && !user.empty() && !password.empty()) return Refusal::NewAccount;
  }
  state.refusedAccounts[service] = accountPrint(user, password);
  result.failed = true;
  return Refusal::SetAside;
}

bool accountSetAside(const std::string& service, const std::string& user, const std::string& password) {
  const auto refused = state.refusedAccounts.find(service);
  if (refused == state.refusedAccounts.end()) return false;
  if (refused->second != accountPrint(user, password)) {
    state.refusedAccounts.erase(refused);  // the account changed: it is tried
    return false;
  }
  result.failed = true;
  return true;
}

namespace {

// What tells the two services apart.
struct Service {
  std::string name;  // "QRZ", "HamQTH"
  CallbookSource source;
  const std::string& host;
  std::string path;
  std::string& user;
  std::string& password;
  std::string& key;
  void (*askLogin)();
  std::string rootTag;  // the element of every reply: "QRZDatabase", "HamQTH"
  std::string keyTag, errorTag;
  // The station's callsign in a reply, and the callsign asked for when the service
  // answers another station for it (none for HamQTH).
  std::string callTag, askedTag;
  std::string accountWords;  // "QRZ XML service", "HamQTH online service"
  std::vector<std::pair<std::string, std::string>> (*loginFields)(const std::string& user, const std::string& password);
  std::vector<std::pair<std::string, std::string>> (*lookupFields)(const std::string& key, const std::string& call);
  void (*read)(const std::string& reply);
};

bool keyIsOld() {
  const double minutes = (NOW() - callbook.CallbookLoginTime) * 24.0 * 60.0;
  return minutes >= 5.0 || minutes < 0.0;
}

// The service says the key is no longer good (expired, timed out, unknown).
bool keyRefused(const std::string& errorText) {
  return errorText.find("TIMEOUT") != std::string::npos || errorText.find("EXPIRED") != std::string::npos ||
         errorText.find("SESSION") != std::string::npos;
}

// The one deadline of a whole look-up, logins included.
class Deadline {
 public:
  explicit Deadline(std::int32_t ms) : end_(std::chrono::steady_clock::now() + std::chrono::milliseconds(ms)) {}
  // The time left, in milliseconds (0 when it has passed).
  std::int32_t left() const {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(end_ - std::chrono::steady_clock::now()).count();
    return static_cast<std::int32_t>(std::max<long long>(ms, 0));
  }

 private:
  std::chrono::steady_clock::time_point end_;
};

std::int32_t within(std::int32_t timeoutMs, const Deadline& deadline) {
  return std::max<std::int32_t>(1, std::min(timeoutMs > 0 ? timeoutMs : 6000, deadline.left()));
}

// The reply is about the callsign asked for: it names that call, or names none, or names
// it as the call the station it gives was asked for by.
bool answersCall(const Service& s, const XmlReply& xml, const std::string& call) {
  const std::string named = UCASE(xml.value(s.callTag));
  if (named.empty() || named == UCASE(call)) return true;
  return !s.askedTag.empty() && UCASE(xml.value(s.askedTag)) == UCASE(call);
}

enum class Login { Done, Retry, Failed, NewAccount };

Login logIn(const Service& s, const Deadline& deadline) {
  callbook.CallbookLoginTime = NOW();
  const http::Response reply =
      postForm(s.host, s.path, s.loginFields(s.user, s.password), within(callbook.LoginTimeoutMs, deadline));
  // A site that does not answer as the service (it takes the login and hangs up, or
  // answers with an empty page or a page of text) is told once and rested like one that
  // cannot be reached: every callsign would send the password again to the same silence.
  const std::string silent = s.name + " Internet site is not responding.\\n";
  if (reply.noReply) {
    serviceNotReached(s.host + s.path, reply, silent);
    return Login::Failed;
  }
  if (!reply.completed()) {
    const std::string message = (neverConnected(reply) ? "Could not open TCP port for " : "Failure sending commands to ") + s.name +
                                " Internet site.\\n" + failureCode(reply);
    if (outOfService(reply)) serviceNotReached(s.host + s.path, reply, message);
    else prompt::error(message);
    return Login::Failed;
  }
  const XmlReply xml(reply.body);
  s.key = xml.value(s.keyTag);
  // An empty page, or one that is not the service's XML (a page of text), says nothing
  // about the account: the site did not answer as the service.
  if (TRIM(reply.body).empty() || xml.root() != s.rootTag) {
    s.key.clear();
    serviceNotReached(s.host + s.path, reply, silent);
    return Login::Failed;
  }
  if (s.key.size() < 5) {
    s.key.clear();
    if (UCASE(xml.value(s.errorTag)).find("TIMEOUT") != std::string::npos) return Login::Retry;
    const std::string refused = "Could not establish " + s.name + " Internet session.\\n\\nPlease check your " +
                                s.accountWords + " \\nusername and password, or firewall settings. \\n\\nUSERNAME=" +
                                s.user;
    return offerAccountAgain(s.name, refused, s.askLogin, s.user, s.password) == Refusal::NewAccount ? Login::NewAccount
                                                                                                  : Login::Failed;
  }
  return Login::Done;
}

enum class Pass { Done, NewAccount };

Pass lookUpOnce(const Service& s) {
  CallbookResult& r = result;
  if (s.user.empty() || s.password.empty()) {
    s.key.clear();
    shell::loop.cancelFlag = 0;
    s.askLogin();
    // No account given: the call was not looked up, which the status line says.
    if (s.user.empty() || s.password.empty() || shell::loop.cancelFlag) {
      r.failed = true;
      return Pass::Done;
    }
  }
  // An account the service refused is not tried again until it changes.
  if (accountSetAside(s.name, s.user, s.password)) return Pass::Done;
  if (serviceResting(s.host + s.path)) return Pass::Done;
  const std::string call = LCASE(TRIM(state.lookupCall));
  // The whole look-up, logins and retries included, is over within the login's time-out.
  const Deadline deadline(callbook.LoginTimeoutMs > 0 ? callbook.LoginTimeoutMs : 6000);
  std::string lastFailure;  // the code of the last failed exchange, for the closing box
  bool keyRenewed = false;
  bool pageAskedAgain = false;
  for (int attempt = 1;; ++attempt) {
    if (attempt > 5 || (attempt > 1 && deadline.left() == 0)) {
      prompt::error("Error during " + s.name + " Internet lookup.\\n" +
                    (!lastFailure.empty() ? lastFailure
                     : attempt > 5        ? std::string("Five attempts were made with no response.")
                                          : std::string("The look-up's time (the login time-out) ran out.")));
      r.failed = true;
      return Pass::Done;
    }
    if (s.key.empty() || keyIsOld()) {
      const Login login = logIn(s, deadline);
      if (login == Login::Failed) {
        r.failed = true;
        return Pass::Done;
      }
      // A new account starts the look-up afresh, with its own time.
      if (login == Login::NewAccount) return Pass::NewAccount;
      if (login == Login::Retry) continue;
    }
    const http::Response reply =
        postForm(s.host, s.path, s.lookupFields(s.key, call), within(callbook.LookupTimeoutMs, deadline));
    if (!reply.completed()) {
      // A service that cannot be reached, or whose server answers with an error, is told
      // once and rested; the key stays good.
      if (outOfService(reply)) {
        serviceNotReached(s.host + s.path, reply, "Error during " + s.name + " Internet lookup.\\n" + failureCode(reply));
        return Pass::Done;
      }
      // A look-up whose reply could not be read is tried again with a new login.
      lastFailure = failureCode(reply);
      s.key.clear();
      continue;
    }
    lastFailure.clear();
    if (TRIM(reply.body).size() < 35) {
      DELAYMILLISEC(250);
      continue;
    }
    const XmlReply xml(reply.body);
    // A reply that is not the service's XML (a page of text) could not be read either: it
    // is asked once more after a new login. A second such page is the site's answer, not
    // the service's: the look-up failed, and the service is told once and rested as after
    // an error page of its server, so that the password is not sent again and again.
    if (xml.root() != s.rootTag) {
      if (!pageAskedAgain) {
        pageAskedAgain = true;
        s.key.clear();
        continue;
      }
      serviceNotReached(s.host + s.path, reply,
                        "Error during " + s.name + " Internet lookup.\\nThe site answered with a page that is no " +
                            s.name + " reply.");
      return Pass::Done;
    }
    serviceReached(s.host + s.path);
    const std::string error = UCASE(xml.value(s.errorTag));
    if (!error.empty()) {
      r.found = 0;
      // Only the service's word that the key expired logs in again, once.
      if (keyRefused(error) && !keyRenewed) {
        keyRenewed = true;
        s.key.clear();
        continue;
      }
      if (error.find("NOT FOUND") == std::string::npos) prompt::error(s.name + " lookup error: " + error);
      return Pass::Done;
    }
    // A station other than the one asked for is no answer, unless the service names the
    // call asked for as the one it answers (a call changed or shared).
    if (!answersCall(s, xml, call)) {
      r.found = 0;
      r.failed = true;
      return Pass::Done;
    }
    s.read(reply.body);
    r.found = r.name.empty() && r.city.empty() ? 0 : -1;
    return Pass::Done;
  }
}

void webLookup(const Service& s) {
  if (!callbook.CallbookSourceFlags[s.source]) return;
  // A refused login answered with a new account starts the look-up again.
  while (lookUpOnce(s) == Pass::NewAccount) continue;
}

}  // namespace

void QRZWEBLOOKUP() {
  CallbookSettings& cb = callbook;
  const Service qrz{"QRZ",
                    SOURCE_QRZ,
                    cb.QrzHost,
                    "/xml/current/",
                    cb.QrzUser,
                    cb.QrzPassword,
                    cb.QrzLoginKey,
                    ASKQRZLOGIN,
                    "QRZDatabase",
                    "Key",
                    "Error",
                    "call",
                    "xref",
                    "QRZ XML service",
                    [](const std::string& user, const std::string& password) {
                      return std::vector<std::pair<std::string, std::string>>{
                          {"username", user}, {"password", password}, {"agent", "WinZOL"}};
                    },
                    [](const std::string& key, const std::string& call) {
                      return std::vector<std::pair<std::string, std::string>>{{"s", key}, {"callsign", call}};
                    },
                    PARSEQRZREPLY};
  webLookup(qrz);
}

void HAMQTHWEBLOOKUP() {
  CallbookSettings& cb = callbook;
  const Service hamqth{"HamQTH",
                       SOURCE_HAMQTH,
                       cb.HamQthHost,
                       "/xml.php",
                       cb.HamQthUser,
                       cb.HamQthPassword,
                       cb.HamQthLoginId,
                       ASKHAMQTHLOGIN,
                       "HamQTH",
                       "session_id",
                       "error",
                       "callsign",
                       "",
                       "HamQTH online service",
                       [](const std::string& user, const std::string& password) {
                         return std::vector<std::pair<std::string, std::string>>{{"u", user}, {"p", password}};
                       },
                       [](const std::string& key, const std::string& call) {
                         return std::vector<std::pair<std::string, std::string>>{
                             {"id", key}, {"callsign", call}, {"prg", "WINZOL"}};
                       },
                       PARSEHAMQTHREPLY};
  webLookup(hamqth);
}

}  // namespace zol::lookup
