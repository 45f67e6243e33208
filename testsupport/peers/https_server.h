// A fake web server on 127.0.0.1 for tests: HTTPS with the test certificate (or plain
// HTTP), one connection at a time, each request answered by the test's handler. It
// keeps every request it received, so that a test can read what a client sent (and
// check that no secret travelled in an address).
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace zol::testing {

struct HttpRequest {
  std::string method;
  std::string target;  // path and query as sent
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;

  std::string header(const std::string& name) const;  // any case; "" when missing
  std::string path() const;                           // the target without its query
  std::string query(const std::string& key) const;    // a value of the query, decoded

  // The fields of a form body (multipart/form-data or urlencoded).
  struct Field {
    std::string name, fileName, value;
  };
  std::vector<Field> fields() const;
  // The value of a field ("" when missing), and the file name a file field was sent as.
  std::string field(const std::string& name) const;
  std::string fileName(const std::string& name) const;
};

struct HttpReply {
  HttpReply(int status = 200, std::string body = {}, std::string contentType = "text/plain", int delayMs = 0)
      : status(status), body(std::move(body)), contentType(std::move(contentType)), delayMs(delayMs) {}
  int status;
  std::string body;
  std::string contentType;
  int delayMs;                      // wait this long before answering
  int byteEveryMs = 0;              // above 0: send the reply a byte at a time, this far apart
  bool closeWithoutReply = false;  // hang up instead of answering
  std::vector<std::pair<std::string, std::string>> headers;  // further headers ("Location")
};

class HttpsServer {
 public:
  using Handler = std::function<HttpReply(const HttpRequest&)>;
  // `tls` false gives a plain HTTP server.
  explicit HttpsServer(Handler handler, bool tls = true);
  ~HttpsServer();
  HttpsServer(const HttpsServer&) = delete;
  HttpsServer& operator=(const HttpsServer&) = delete;

  int port() const;
  // "https://127.0.0.1:<port>" + path (or http:// for a plain server).
  std::string url(const std::string& path = "/") const;
  // The CA file that the client must trust.
  static std::string caFile();

  std::vector<HttpRequest> requests() const;
  // The request lines received, one per line, as a server's access log shows them.
  std::string accessLog() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The request target and body decoding used by HttpRequest: %XX and "+" in a query or
// urlencoded body.
std::string urlDecode(const std::string& text);

}  // namespace zol::testing
