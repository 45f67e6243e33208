/*
 * Sends one web request through libcurl and turns its outcome into a Response whose failure kind
 * and message name the host and the limit or fault involved. For an ordinary request, perform lets
 * curl follow redirects. For one carrying a secret, it takes each redirect reply itself and goes
 * on only while the new address has the same origin. exchange checks the request, sets the curl
 * options, runs the transfer on a multi handle polled every 20 ms so the stop question is asked
 * often, and maps curl's result code to a Failure. Watch enforces the idle time-out from the
 * progress callback, and Sink caps the reply's size.
 */
#include "platform/http/http.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace zol::http {

namespace {

// Read from ZOL_CA_FILE once, on first use; setCaFile replaces it for every later exchange.
std::string& caFileSetting() {
  static std::string path = [] {
    const char* env = std::getenv("ZOL_CA_FILE");
    return std::string(env ? env : "");
  }();
  return path;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// The part after the scheme holds a host and no blank or control character.
bool wellFormedAfter(std::string_view url, std::size_t hostStart) {
  if (url.size() <= hostStart || url[hostStart] == '/' || url[hostStart] == ':') return false;
  for (char c : url)
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F) return false;
  return true;
}

struct Sink {
  std::string* body;
  std::size_t cap;
  bool tooLarge = false;
};

std::size_t collect(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const std::size_t n = size * count;
  // A chunk that would pass the cap is refused whole: with cap 1000 and 900 bytes kept, a 200-byte
  // chunk leaves the body at 900. Returning less than n makes curl end with CURLE_WRITE_ERROR, and
  // tooLarge tells exchange why.
  if (sink->body->size() + n > sink->cap) {
    sink->tooLarge = true;
    return 0;  // makes the transfer stop
  }
  sink->body->append(data, n);
  return n;
}

// Ends a transfer in which nothing has moved either way for the idle time-out (curl's
// own speed check averages over several seconds, which hides a silence that follows an
// upload).
struct Watch {
  // Starts when the Watch is made, before connecting, and only a change in the byte counts moves
  // it, so time spent connecting also counts toward the idle limit.
  std::chrono::steady_clock::time_point lastMove = std::chrono::steady_clock::now();
  curl_off_t down = 0, up = 0;
  long idleMs;
  bool timedOut = false;
  const std::function<bool()>* stopWhen = nullptr;
  bool stopped = false;
};

// Any nonzero return ends the transfer with CURLE_ABORTED_BY_CALLBACK; stopped and timedOut record
// the reason, which exchange needs to tell a stop from an idle time-out.
int watchProgress(void* user, curl_off_t, curl_off_t down, curl_off_t, curl_off_t up) {
  auto* watch = static_cast<Watch*>(user);
  if (watch->stopWhen && *watch->stopWhen && (*watch->stopWhen)()) {
    watch->stopped = true;
    return 1;
  }
  const auto now = std::chrono::steady_clock::now();
  if (down != watch->down || up != watch->up) {
    watch->down = down;
    watch->up = up;
    watch->lastMove = now;
    return 0;
  }
  if (now - watch->lastMove >= std::chrono::milliseconds(watch->idleMs)) {
    watch->timedOut = true;
    return 1;
  }
  return 0;
}

// While a transfer waits, its stop question is asked at least this often, so that a stop
// (a key the operator typed) ends it at once and the caller's own work asked for with it
// goes on.
constexpr int STOP_CHECK_MS = 20;

struct MultiDeleter {
  void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};

// Runs the transfer to its end, or until the stop question says so (CURLE_ABORTED_BY_CALLBACK).
CURLcode runTransfer(CURL* c, Watch& watch) {
  // Each transfer gets its own multi handle, so the easy handle is driven without blocking and the
  // loop can ask the stop question between polls.
  std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
  if (!multi || curl_multi_add_handle(multi.get(), c) != CURLM_OK) return CURLE_FAILED_INIT;
  CURLcode result = CURLE_OK;
  for (;;) {
    int running = 0;
    if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
      result = CURLE_FAILED_INIT;
      break;
    }
    if (running == 0) {
      int left = 0;
      while (const CURLMsg* message = curl_multi_info_read(multi.get(), &left))
        if (message->msg == CURLMSG_DONE) result = message->data.result;
      break;
    }
    // Asked here as well as in the progress callback, so a stop takes effect within about
    // STOP_CHECK_MS even when curl calls no callback.
    if (watch.stopWhen && *watch.stopWhen && (*watch.stopWhen)()) {
      watch.stopped = true;
      result = CURLE_ABORTED_BY_CALLBACK;
      break;
    }
    if (curl_multi_poll(multi.get(), nullptr, 0, STOP_CHECK_MS, nullptr) != CURLM_OK) {
      result = CURLE_FAILED_INIT;
      break;
    }
  }
  curl_multi_remove_handle(multi.get(), c);
  return result;
}

std::string hostOf(const std::string& url) {
  std::size_t start = url.find("://");
  start = start == std::string::npos ? 0 : start + 3;
  const std::size_t end = url.find_first_of(":/?#", start);
  return url.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

Response failed(Failure failure, std::string error, int code = 0) {
  Response r;
  r.failure = failure;
  r.error = std::move(error);
  r.code = code;
  return r;
}

constexpr long MAX_REDIRECTS = 5;

Response timedOut(TimeLimit limit, std::string error, int code) {
  Response r = failed(Failure::TimedOut, std::move(error), code);
  r.timeLimit = limit;
  return r;
}

// "30 seconds", "1 second", "1.5 seconds": to a tenth of a second (a limit worked out from
// a deadline is a few milliseconds short of the round figure it was given as).
std::string durationText(long ms) {
  // Rounded to the nearest tenth from 100 ms up: 29996 becomes 30000 and "30 seconds"; 1500 gives
  // "1.500", trimmed to "1.5 seconds".
  if (ms >= 100) ms = (ms + 50) / 100 * 100;
  if (ms == 1000) return "1 second";
  if (ms % 1000 == 0) return std::to_string(ms / 1000) + " seconds";
  std::string text = std::to_string(ms / 1000) + "." + std::to_string(1000 + ms % 1000).substr(1);
  while (text.back() == '0') text.pop_back();
  return text + " seconds";
}

// A host given as an address rather than a name: nothing is looked up for it.
bool isAddress(const std::string& host) {
  if (!host.empty() && host.front() == '[') return true;
  in_addr v4{};
  in6_addr v6{};
  return ::inet_pton(AF_INET, host.c_str(), &v4) == 1 || ::inet_pton(AF_INET6, host.c_str(), &v6) == 1;
}

struct CurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct MimeDeleter {
  void operator()(curl_mime* m) const { curl_mime_free(m); }
};

}  // namespace

std::string Origin::defaultPort() const { return scheme == "https" ? "443" : scheme == "http" ? "80" : ""; }
// The port is shown only when it differs from the scheme's default: "a.example" on 443 for https,
// "a.example:8080" otherwise.
std::string Origin::name() const { return port == defaultPort() ? host : host + ":" + port; }

Origin originOf(std::string_view url) {
  Origin o;
  const std::size_t scheme = url.find("://");
  if (scheme == std::string_view::npos) return o;
  o.scheme = lower(std::string(url.substr(0, scheme)));
  const std::size_t start = scheme + 3;
  const std::size_t end = url.find_first_of("/?#", start);
  std::string authority(url.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
  if (const std::size_t at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
  const std::size_t bracket = authority.rfind(']');
  const std::size_t colon = authority.rfind(':');
  if (colon != std::string::npos && (bracket == std::string::npos || colon > bracket)) {
    o.port = authority.substr(colon + 1);
    authority.resize(colon);
  }
  o.host = lower(authority);
  if (o.port.empty()) o.port = o.defaultPort();
  return o;
}

void setCaFile(std::string path) { caFileSetting() = std::move(path); }
std::string caFile() { return caFileSetting(); }

bool isHttps(std::string_view url) { return startsWithNoCase(url, "https://") && wellFormedAfter(url, 8); }

bool isWebAddress(std::string_view url) {
  return isHttps(url) || (startsWithNoCase(url, "http://") && wellFormedAfter(url, 7));
}

// Every byte but letters, digits and - . _ ~ becomes %XX in upper-case hex, a blank included: "a
// b&c" becomes "a%20b%26c".
std::string percentEncode(std::string_view value) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (char ch : value) {
    const auto c = static_cast<unsigned char>(ch);
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '.' || c == '_' || c == '~';
    if (plain) {
      out += ch;
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 0x0F];
    }
  }
  return out;
}

std::string formEncode(const std::vector<std::pair<std::string, std::string>>& pairs) {
  std::string out;
  for (const auto& [key, value] : pairs) {
    if (!out.empty()) out += '&';
    out += percentEncode(key) + "=" + percentEncode(value);
  }
  return out;
}

namespace {

// One exchange. Without `follow` a redirect is not followed: the reply of the redirect
// comes back, with the address it leads to in `redirect`.
Response exchange(const Request& request, bool follow, std::string& redirect) {
  static std::once_flag once;
  // curl_global_init runs once per process, even when the first requests come from several threads
  // at once.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

  // The request is checked before any curl handle exists: the address, then a secret over plain
  // http, then each file to be uploaded.
  if (!isWebAddress(request.url)) return failed(Failure::BadAddress, "not a web address (https://...): " + request.url);
  const bool secure = isHttps(request.url);
  if (request.carriesSecret && !secure)
    return failed(Failure::PlainHttpRefused,
                  "a password is never sent over plain http; the address must begin with https://");
  for (const FormField& field : request.form) {
    if (field.isFile() && ::access(field.filePath.c_str(), R_OK) != 0)
      return failed(Failure::FileUnreadable, "cannot read the file " + field.filePath);
  }

  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) return failed(Failure::CannotStart, "the web request could not be set up");
  CURL* c = curl.get();
  // Curl writes a detailed message here; it stays empty when there is none, and curl_easy_strerror
  // is used instead.
  char errorBuffer[CURL_ERROR_SIZE] = {};
  Response response;
  Sink sink{&response.body, request.maxReplyBytes};
  // The same list limits redirects, so curl itself refuses one from https to http for a request
  // with a secret, ending with CURLE_UNSUPPORTED_PROTOCOL.
  const char* protocols = request.carriesSecret ? "https" : "http,https";
  // The milliseconds field wins, then the seconds field, then 30 seconds: connectTimeoutMs 0 and
  // connectTimeoutSeconds 5 give 5000.
  const long connectTimeoutMs = request.connectTimeoutMs > 0        ? request.connectTimeoutMs
                                 : request.connectTimeoutSeconds > 0 ? request.connectTimeoutSeconds * 1000
                                                                     : 30000;
  const long idleTimeoutMs = request.idleTimeoutMs > 0        ? request.idleTimeoutMs
                             : request.idleTimeoutSeconds > 0 ? request.idleTimeoutSeconds * 1000
                                                              : 30000;

  curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  // A transfer that ends (a stop, a time-out) while the name of its host is still being
  // looked up ends at once: the look-up thread is left to finish on its own instead of
  // being waited for, which a name server that does not answer would make seconds.
  curl_easy_setopt(c, CURLOPT_QUICK_EXIT, 1L);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, protocols);
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, follow ? 1L : 0L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, MAX_REDIRECTS);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, connectTimeoutMs);
  // No total limit unless one is set; perform relies on this when it gives a redirect the time
  // still left.
  if (request.totalTimeoutMs > 0) curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, request.totalTimeoutMs);
  Watch watch;
  watch.idleMs = idleTimeoutMs;
  watch.stopWhen = &request.stopWhen;
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, watchProgress);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &watch);
  curl_easy_setopt(c, CURLOPT_USERAGENT, request.userAgent.c_str());
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
  // An empty list asks for every encoding curl can decode; the reply is unpacked before collect
  // sees it, so the cap counts decoded bytes.
  curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
  const std::string ca = caFile();
  if (!ca.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, ca.c_str());

  std::unique_ptr<curl_mime, MimeDeleter> mime;
  // Declared outside the branch because CURLOPT_POSTFIELDS keeps only a pointer, which must stay
  // valid until the transfer ends.
  std::string encoded;
  if (request.method == Method::Post) {
    if (request.encoding == FormEncoding::UrlEncoded) {
      std::vector<std::pair<std::string, std::string>> pairs;
      for (const FormField& field : request.form) pairs.emplace_back(field.name, field.value);
      encoded = formEncode(pairs);
      curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, static_cast<long>(encoded.size()));
      curl_easy_setopt(c, CURLOPT_POSTFIELDS, encoded.c_str());
    } else {
      mime.reset(curl_mime_init(c));
      if (!mime) return failed(Failure::CannotStart, "the web request could not be set up");
      for (const FormField& field : request.form) {
        curl_mimepart* part = curl_mime_addpart(mime.get());
        curl_mime_name(part, field.name.c_str());
        if (field.isFile()) {
          // The file is read during the transfer; a failure then gives CURLE_READ_ERROR, reported
          // as FileUnreadable.
          curl_mime_filedata(part, field.filePath.c_str());
          if (!field.fileName.empty()) curl_mime_filename(part, field.fileName.c_str());
          curl_mime_type(part, field.contentType.c_str());
        } else {
          curl_mime_data(part, field.value.data(), field.value.size());
        }
      }
      curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());
    }
  }

  const CURLcode code = runTransfer(c, watch);
  const int number = static_cast<int>(code);
  const std::string detail = errorBuffer[0] ? std::string(errorBuffer) : std::string(curl_easy_strerror(code));
  const std::string host = hostOf(request.url);
  switch (code) {
    case CURLE_OK: {
      // Any status, 404 included, comes back here with the body; the status itself is not judged.
      curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response.status);
      const char* location = nullptr;
      // Only when not following does the redirect address go back to perform.
      if (!follow && curl_easy_getinfo(c, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location) redirect = location;
      return response;
    }
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
      return failed(Failure::CannotConnect, "cannot connect to " + host + " (" + detail + ")", number);
    case CURLE_OPERATION_TIMEDOUT: {
      // Not connected yet: the connection's time-out (or the deadline, when that came
      // first) ran out while connecting; once connected only the deadline can end it.
      curl_off_t connected = 0;
      // For https the connection counts as made only once the secure handshake is done; a zero
      // time means it never got that far.
      curl_easy_getinfo(c, secure ? CURLINFO_APPCONNECT_TIME_T : CURLINFO_CONNECT_TIME_T, &connected);
      if (connected == 0) {
        // The message names whichever limit ran out first: a 10000 ms deadline with the default
        // 30000 ms connect limit gives "within 10 seconds".
        const long limit = request.totalTimeoutMs > 0 ? std::min(request.totalTimeoutMs, connectTimeoutMs)
                                                      : connectTimeoutMs;
        // Still waiting for the host's address: the name server, not the host, was silent.
        curl_off_t named = 0;
        curl_easy_getinfo(c, CURLINFO_NAMELOOKUP_TIME_T, &named);
        // A host given by name whose look-up never finished points at the name server rather than
        // the host.
        if (named == 0 && !isAddress(host))
          return timedOut(TimeLimit::Connect,
                          "the address of " + host + " was not found: the name server gave no answer within " +
                              durationText(limit),
                          number);
        return timedOut(TimeLimit::Connect, "no connection to " + host + " within " + durationText(limit), number);
      }
      if (request.totalTimeoutMs > 0)
        return timedOut(TimeLimit::Total,
                        "no answer from " + host + " in time: the exchange was not over within " +
                            durationText(request.totalTimeoutMs),
                        number);
      return timedOut(TimeLimit::Connect, "no answer from " + host + " in time (" + detail + ")", number);
    }
    case CURLE_ABORTED_BY_CALLBACK:
      // An idle time-out is reported with CURLE_OPERATION_TIMEDOUT, the code of curl's own
      // time-outs, rather than the abort code.
      if (watch.stopped) return failed(Failure::Stopped, "the exchange with " + host + " was ended before its reply", number);
      if (watch.timedOut)
        return timedOut(TimeLimit::Idle, "no answer from " + host + " for " + durationText(idleTimeoutMs),
                        static_cast<int>(CURLE_OPERATION_TIMEDOUT));
      return failed(Failure::Transfer, "the exchange with " + host + " was stopped", number);
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_USE_SSL_FAILED:
      return failed(Failure::Security, "the secure connection to " + host + " failed (" + detail + ")", number);
    case CURLE_UNSUPPORTED_PROTOCOL:
      // The address was already checked to be http or https, so here this comes from a redirect to
      // a scheme outside the protocol list.
      return failed(Failure::Security, host + " sent the request on to an address that is not allowed (" + detail + ")", number);
    case CURLE_READ_ERROR:
      return failed(Failure::FileUnreadable, "a file of the request could not be read (" + detail + ")", number);
    case CURLE_GOT_NOTHING: {
      Response r = failed(Failure::Transfer, host + " closed the connection without a reply", number);
      // noReply marks a connection closed with no reply at all, which callers can tell from other
      // transfer failures.
      r.noReply = true;
      return r;
    }
    case CURLE_WRITE_ERROR:
      // A write error not caused by the reply cap falls through to the general message.
      if (sink.tooLarge)
        return failed(Failure::TooLarge, "the reply of " + host + " is larger than " +
                                             std::to_string(request.maxReplyBytes) + " bytes", number);
      [[fallthrough]];
    default:
      return failed(Failure::Transfer, "the exchange with " + host + " failed (" + detail + ")", number);
  }
}

}  // namespace

Response perform(const Request& request) {
  std::string redirect;
  if (!request.carriesSecret) return exchange(request, true, redirect);
  // A password or session key goes to the host the request names and to no other: each
  // redirect is looked at before it is followed, and one to another host is refused.
  const Origin named = originOf(request.url);
  const auto started = std::chrono::steady_clock::now();
  // Each hop changes url, method and form in this copy; the caller's request stays as given.
  Request hop = request;
  for (long redirects = 0;; ++redirects) {
    redirect.clear();
    Response response = exchange(hop, false, redirect);
    // A failure, a reply without a redirect address, or a status outside 300 to 399 ends the loop
    // with that reply.
    if (!response.completed() || redirect.empty() || response.status < 300 || response.status > 399) return response;
    const Origin next = originOf(redirect);
    // A redirect to any other origin is refused before anything is sent there, and the refusal
    // keeps the redirect's status.
    if (!(next == named)) {
      Response refused = failed(Failure::Security, "the server " + named.name() + " sent the request on to " +
                                                      (next.host.empty() ? redirect : next.name()) +
                                                      "; the password is sent only to " + named.name() +
                                                      ", so the request was not sent there");
      refused.status = response.status;
      return refused;
    }
    // redirects counts the hops already followed, so five are followed and the sixth redirect
    // reply ends here.
    if (redirects == MAX_REDIRECTS)
      return failed(Failure::Transfer, "the server " + named.host + " sent the request on more than " +
                                           std::to_string(MAX_REDIRECTS) + " times");
    hop.url = redirect;
    // As a browser does: a form sent on with 301, 302 or 303 becomes a plain request for
    // the new page; 307 and 308 send it again as it was.
    if (response.status == 303 || ((response.status == 301 || response.status == 302) && hop.method == Method::Post)) {
      hop.method = Method::Get;
      hop.form.clear();
    }
    if (request.totalTimeoutMs > 0) {
      const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
      // The next hop gets what is left of the deadline: 10000 ms with 4200 spent gives 5800. It
      // gets at least 1 ms, because zero would leave exchange setting no limit at all.
      hop.totalTimeoutMs = std::max(1L, request.totalTimeoutMs - static_cast<long>(spent.count()));
    }
  }
}

}  // namespace zol::http
