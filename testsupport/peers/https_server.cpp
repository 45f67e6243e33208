#include "testsupport/peers/https_server.h"

#include <atomic>
#include <chrono>
#include <condition_variable>

#include "testsupport/peers/peer_connection.h"
#include "testsupport/peers/test_certificate.h"

namespace zol::testing {

namespace {

std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::string trim(const std::string& s) {
  const std::size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return {};
  const std::size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

// The value of a parameter (name="value" or name=value) in a header value.
std::string parameter(const std::string& headerValue, const std::string& name) {
  const std::string l = lower(headerValue);
  std::size_t at = 0;
  while ((at = l.find(name + "=", at)) != std::string::npos) {
    if (at == 0 || l[at - 1] == ' ' || l[at - 1] == ';') {
      std::size_t start = at + name.size() + 1;
      if (start < headerValue.size() && headerValue[start] == '"') {
        const std::size_t end = headerValue.find('"', start + 1);
        return headerValue.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
      }
      const std::size_t end = headerValue.find(';', start);
      return trim(headerValue.substr(start, end == std::string::npos ? std::string::npos : end - start));
    }
    at += name.size();
  }
  return {};
}

const char* reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
  }
}

}  // namespace

std::string urlDecode(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%' && i + 2 < text.size()) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string HttpRequest::header(const std::string& name) const {
  for (const auto& [k, v] : headers)
    if (lower(k) == lower(name)) return v;
  return {};
}

std::string HttpRequest::path() const { return target.substr(0, target.find('?')); }

std::string HttpRequest::query(const std::string& key) const {
  const std::size_t q = target.find('?');
  if (q == std::string::npos) return {};
  const std::string all = target.substr(q + 1);
  std::size_t start = 0;
  while (start <= all.size()) {
    std::size_t end = all.find('&', start);
    if (end == std::string::npos) end = all.size();
    const std::string pair = all.substr(start, end - start);
    const std::size_t eq = pair.find('=');
    if (urlDecode(pair.substr(0, eq)) == key) return eq == std::string::npos ? "" : urlDecode(pair.substr(eq + 1));
    start = end + 1;
  }
  return {};
}

std::vector<HttpRequest::Field> HttpRequest::fields() const {
  std::vector<Field> out;
  const std::string type = header("Content-Type");
  if (lower(type).rfind("multipart/form-data", 0) == 0) {
    const std::string delimiter = "--" + parameter(type, "boundary");
    std::size_t at = body.find(delimiter);
    while (at != std::string::npos) {
      std::size_t start = at + delimiter.size();
      if (body.compare(start, 2, "--") == 0) break;
      start = body.find("\r\n", start);
      if (start == std::string::npos) break;
      start += 2;
      const std::size_t headEnd = body.find("\r\n\r\n", start);
      if (headEnd == std::string::npos) break;
      const std::size_t next = body.find("\r\n" + delimiter, headEnd + 4);
      if (next == std::string::npos) break;
      Field field;
      std::size_t line = start;
      while (line < headEnd) {
        std::size_t lineEnd = body.find("\r\n", line);
        if (lineEnd == std::string::npos || lineEnd > headEnd) lineEnd = headEnd;
        const std::string text = body.substr(line, lineEnd - line);
        if (lower(text).rfind("content-disposition:", 0) == 0) {
          field.name = parameter(text, "name");
          field.fileName = parameter(text, "filename");
        }
        line = lineEnd + 2;
      }
      field.value = body.substr(headEnd + 4, next - headEnd - 4);
      out.push_back(field);
      at = next + 2;
    }
  } else if (!body.empty()) {
    std::size_t start = 0;
    while (start <= body.size()) {
      std::size_t end = body.find('&', start);
      if (end == std::string::npos) end = body.size();
      const std::string pair = body.substr(start, end - start);
      const std::size_t eq = pair.find('=');
      out.push_back({urlDecode(pair.substr(0, eq)), "", eq == std::string::npos ? "" : urlDecode(pair.substr(eq + 1))});
      start = end + 1;
    }
  }
  return out;
}

std::string HttpRequest::field(const std::string& name) const {
  for (const Field& f : fields())
    if (f.name == name) return f.value;
  return {};
}

std::string HttpRequest::fileName(const std::string& name) const {
  for (const Field& f : fields())
    if (f.name == name) return f.fileName;
  return {};
}

struct HttpsServer::Impl {
  Handler handler;
  bool tls;
  detail::Listener listener;
  mutable std::mutex mutex;
  std::condition_variable wake;
  std::vector<HttpRequest> received;
  std::thread thread;

  void run() {
    for (;;) {
      const int fd = listener.accept();
      if (fd < 0) return;
      detail::Connection connection(fd);
      if (tls && !connection.startTls()) continue;
      serve(connection);
    }
  }

  void serve(detail::Connection& c) {
    HttpRequest request;
    std::string line;
    if (!c.readLine(line)) return;
    const std::size_t a = line.find(' ');
    const std::size_t b = line.rfind(' ');
    if (a == std::string::npos || b == a) return;
    request.method = line.substr(0, a);
    request.target = line.substr(a + 1, b - a - 1);
    while (c.readLine(line) && !line.empty()) {
      const std::size_t colon = line.find(':');
      if (colon != std::string::npos) request.headers.emplace_back(line.substr(0, colon), trim(line.substr(colon + 1)));
    }
    if (lower(request.header("Expect")) == "100-continue") c.write("HTTP/1.1 100 Continue\r\n\r\n");
    if (lower(request.header("Transfer-Encoding")) == "chunked") {
      for (;;) {
        if (!c.readLine(line)) return;
        const std::size_t size = std::stoul(line, nullptr, 16);
        std::string chunk;
        if (size > 0 && !c.readBytes(size, chunk)) return;
        request.body += chunk;
        c.readLine(line);
        if (size == 0) break;
      }
    } else if (const std::string length = request.header("Content-Length"); !length.empty()) {
      if (!c.readBytes(std::stoul(length), request.body)) return;
    }
    {
      std::lock_guard lock(mutex);
      received.push_back(request);
    }
    const HttpReply reply = handler(request);
    if (reply.delayMs > 0) {
      std::unique_lock lock(mutex);
      wake.wait_for(lock, std::chrono::milliseconds(reply.delayMs), [&] { return listener.stopped(); });
    }
    if (reply.closeWithoutReply || listener.stopped()) return;
    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + reason(reply.status) +
                       "\r\nContent-Type: " + reply.contentType +
                       "\r\nContent-Length: " + std::to_string(reply.body.size()) + "\r\nConnection: close\r\n";
    for (const auto& [name, value] : reply.headers) head += name + ": " + value + "\r\n";
    const std::string bytes = head + "\r\n" + reply.body;
    if (reply.byteEveryMs <= 0) {
      c.write(bytes);
      return;
    }
    for (char byte : bytes) {
      if (!c.write(std::string(1, byte))) return;
      std::unique_lock lock(mutex);
      if (wake.wait_for(lock, std::chrono::milliseconds(reply.byteEveryMs), [&] { return listener.stopped(); })) return;
    }
  }
};

HttpsServer::HttpsServer(Handler handler, bool tls) : impl_(std::make_unique<Impl>()) {
  impl_->handler = std::move(handler);
  impl_->tls = tls;
  if (tls) detail::serverContext();  // the certificate is made before the first client comes
  impl_->thread = std::thread([this] { impl_->run(); });
}

HttpsServer::~HttpsServer() {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->listener.stop();
  }
  impl_->wake.notify_all();
  impl_->thread.join();
}

int HttpsServer::port() const { return impl_->listener.port(); }

std::string HttpsServer::url(const std::string& path) const {
  return std::string(impl_->tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(port()) + path;
}

std::string HttpsServer::caFile() { return TestCertificate::get().caFile; }

std::vector<HttpRequest> HttpsServer::requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->received;
}

std::string HttpsServer::accessLog() const {
  std::string log;
  for (const HttpRequest& r : requests()) log += r.method + " " + r.target + "\n";
  return log;
}

}  // namespace zol::testing
