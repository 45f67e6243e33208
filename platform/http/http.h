// HTTPS requests (GET and form POST) through libcurl: one blocking call per request,
// with time-outs, a cap on the size of the reply and the error in plain words; a
// question asked every few milliseconds meanwhile can end it.
//
// A request that carries a password goes only over https, redirects included; a plain
// http address is refused before anything is sent. Its password goes only to the host it
// names: a redirect to another host (or port) is refused, not followed.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zol::http {

// One field of a form. A file field sends the file's bytes, named by `fileName` (the
// name the server sees; never the local folder).
struct FormField {
  std::string name;
  std::string value;     // the text of a text field
  std::string filePath;  // set for a file field
  std::string fileName;  // the file field's name as sent; the last part of filePath when empty
  std::string contentType = "application/octet-stream";

  static FormField text(std::string name, std::string value) { return {std::move(name), std::move(value), {}, {}}; }
  static FormField file(std::string name, std::string path, std::string sentName = {}) {
    return {std::move(name), {}, std::move(path), std::move(sentName)};
  }
  bool isFile() const { return !filePath.empty(); }
};

enum class Method { Get, Post };
// How a POST sends its fields: as multipart/form-data (files allowed) or as an
// application/x-www-form-urlencoded body (text fields only).
enum class FormEncoding { Multipart, UrlEncoded };

struct Request {
  std::string url;
  Method method = Method::Get;
  FormEncoding encoding = FormEncoding::Multipart;
  std::vector<FormField> form;
  // The request sends a password or another secret (in the form): only https is used.
  bool carriesSecret = false;
  // Seconds to wait for the connection, and for the server to send or take anything
  // once connected (a slow but moving transfer goes on). 0 or less takes the default.
  long connectTimeoutSeconds = 30;
  long idleTimeoutSeconds = 30;
  // The same in milliseconds, for a service whose time-outs are set that finely; above
  // 0 they take the place of the seconds. (A silence is noticed within about a second.)
  long connectTimeoutMs = 0;
  long idleTimeoutMs = 0;
  // Above 0: the overall deadline. The whole exchange (connection, request, reply) must
  // be over within this many milliseconds, however steadily the server sends: a server
  // that answers a byte at a time keeps it no longer.
  long totalTimeoutMs = 0;
  // A reply longer than this is dropped and the request fails.
  std::size_t maxReplyBytes = 64u << 20;
  std::string userAgent = "WIN-ZOL";
  // Asked while the exchange waits, every few milliseconds (at least every 20 ms): true
  // ends the exchange, Failure::Stopped. The caller may do its own waiting work in it.
  std::function<bool()> stopWhen;
};

enum class Failure {
  None,
  BadAddress,        // not an http or https address
  PlainHttpRefused,  // http address for a request that carries a secret
  FileUnreadable,    // a file of the form cannot be read
  CannotStart,       // the transfer could not be set up
  CannotConnect,     // name not resolved or connection refused
  TimedOut,          // no connection, or the server went silent, within the time-out
  Security,          // the server's certificate or the encryption failed, or the server
                     // sent a request that carries a secret on to another host
  TooLarge,          // the reply passed maxReplyBytes
  Transfer,          // the connection broke or the server spoke nonsense
  Stopped,           // stopWhen ended the exchange
};

// Which time limit ended a request that timed out.
enum class TimeLimit {
  None,
  Connect,  // no connection within the connection time-out
  Idle,     // nothing moved for the idle time-out
  Total,    // the exchange was not over by its overall deadline
};

struct Response {
  Failure failure = Failure::None;
  TimeLimit timeLimit = TimeLimit::None;  // set when failure is TimedOut
  long status = 0;     // the HTTP status code of the reply (0 when none came)
  std::string body;    // the reply's content
  std::string error;   // why it failed, in plain words; empty on success
  int code = 0;        // the transfer library's number for the failure (0 when none)
  // The server took the request and closed the connection without a word of reply.
  bool noReply = false;
  // The exchange completed (whatever the status code says).
  bool completed() const { return failure == Failure::None; }
};

// Sends the request and waits for the reply.
Response perform(const Request& request);

// The CA certificates (a PEM file) that server certificates are checked against; empty
// for the system's own. Starts as $ZOL_CA_FILE when that is set.
void setCaFile(std::string path);
std::string caFile();

// True for "https://host..." (scheme in any case); isWebAddress also takes "http://".
bool isHttps(std::string_view url);
bool isWebAddress(std::string_view url);

// Where an address leads: its scheme, host and port, lower case, the port the scheme's
// own when none is written; the user part of an authority ("user@host") is no part of
// the host. A request that carries a secret follows a redirect only to the same origin.
struct Origin {
  std::string scheme, host, port;
  bool operator==(const Origin&) const = default;
  // The host, with its port when that is not the scheme's own.
  std::string name() const;
  std::string defaultPort() const;  // "443" for https, "80" for http, else ""
};
Origin originOf(std::string_view url);

// The value with every byte but A-Z a-z 0-9 - . _ ~ written as %XX.
std::string percentEncode(std::string_view value);
// "k1=v1&k2=v2" with every key and value percent-encoded.
std::string formEncode(const std::vector<std::pair<std::string, std::string>>& pairs);

}  // namespace zol::http
