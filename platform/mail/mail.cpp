/*
 * Sends a finished mail message over SMTP through libcurl, and builds such messages as multipart
 * MIME with base64 attachments. send picks plain, STARTTLS or implicit TLS from the setting or the
 * port, puts the greeting name in the path of the smtp or smtps address, and streams the message
 * through feed() from an Upload cursor. While the dialogue runs, watch() records the server's
 * reply lines in Replies. Once it ends, the libcurl result and those lines are mapped to a Failure
 * with a message in words. CA checking uses the same CA file setting as the http module.
 */
#include "platform/mail/mail.h"

#include <curl/curl.h>
#include <unistd.h>

#include <memory>
#include <mutex>
#include <random>

#include "platform/http/http.h"

namespace zol::mail {

namespace {

// A read cursor into the message; the string must live until curl_easy_perform returns.
struct Upload {
  const std::string* text;
  std::size_t at = 0;
};

// Copies as much as fits in curl's buffer and moves the cursor on. For a 100-byte message and a
// 64-byte buffer it returns 64, then 36, then 0, and 0 tells curl the upload is over.
std::size_t feed(char* buffer, std::size_t size, std::size_t count, void* user) {
  auto* upload = static_cast<Upload*>(user);
  const std::size_t n = std::min(size * count, upload->text->size() - upload->at);
  upload->text->copy(buffer, n, upload->at);
  upload->at += n;
  return n;
}

// The server's reply lines as they come in: the first refusal (a 4xx or 5xx reply) is
// what ended the dialogue, whatever the server answers to the QUIT that follows.
struct Replies {
  std::string last;
  std::string refusal;
};

// curl hands every debug item here; only incoming header items, which for SMTP are the server's
// reply lines, are looked at. Returning 0 keeps the transfer going.
int watch(CURL*, curl_infotype type, char* data, std::size_t size, void* user) {
  if (type != CURLINFO_HEADER_IN) return 0;
  auto* replies = static_cast<Replies*>(user);
  std::string line(data, size);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  if (line.empty()) return 0;
  replies->last = line;
  // Only the first 4xx or 5xx line is kept, so a later reply to QUIT cannot replace the refusal.
  if (replies->refusal.empty() && (line[0] == '4' || line[0] == '5')) replies->refusal = line;
  return 0;
}

struct CurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct ListDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

std::string withoutFolder(const std::string& name) {
  // With no separator, find_last_of gives npos and npos + 1 wraps to 0, so the whole name is kept;
  // "C:\logs\a.adi" becomes "a.adi". Quotes and control bytes become "_" because the name goes
  // inside a quoted header value.
  std::string out = name.substr(name.find_last_of("/\\") + 1);
  for (char& c : out)
    if (c == '"' || static_cast<unsigned char>(c) < 32) c = '_';
  return out;
}

}  // namespace

// 587 demands STARTTLS, 465 starts encrypted, and any other port uses STARTTLS only when the
// server offers it.
Encryption encryptionFor(int port) {
  if (port == 587) return Encryption::Required;
  if (port == 465) return Encryption::Implicit;
  return Encryption::WhenOffered;
}

// Each 3 bytes become 4 characters. A final single byte gives 2 characters and "==", and a final
// pair gives 3 characters and "=", so "M" encodes as "TQ==". The reserve is exactly the output
// length.
std::string base64(std::string_view bytes) {
  static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8 |
                       static_cast<unsigned char>(bytes[i + 2]);
    out += alphabet[v >> 18 & 63];
    out += alphabet[v >> 12 & 63];
    out += alphabet[v >> 6 & 63];
    out += alphabet[v & 63];
  }
  const std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (rest == 2) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += alphabet[v >> 18 & 63];
    out += alphabet[v >> 12 & 63];
    out += rest == 2 ? alphabet[v >> 6 & 63] : '=';
    out += '=';
  }
  return out;
}

// The mutex serialises use of the shared random_device; each call adds 32 hex digits, taken from
// the low 4 bits of a draw.
std::string newBoundary() {
  static std::mutex mutex;
  static std::random_device device;
  std::lock_guard lock(mutex);
  static const char* hex = "0123456789ABCDEF";
  std::string out = "Boundary.";
  for (int i = 0; i < 32; ++i) out += hex[device() & 15];
  return out;
}

std::string localHostName() {
  char name[256] = {};
  // Passing one byte less than the buffer leaves a final zero even if the name is cut short; a
  // failure or empty name falls back to "localhost".
  if (::gethostname(name, sizeof name - 1) != 0 || name[0] == 0) return "localhost";
  return name;
}

// Every line ends in CRLF. The caller's headers come first, then the us-ascii 7bit text part, so
// the text lines must be plain ASCII. Each attachment follows as base64 in lines of 76 characters,
// and "--" after the boundary closes the message.
std::string multipartMessage(const std::vector<std::string>& headers, const std::string& boundary,
                             const std::vector<std::string>& textLines, const std::vector<Attachment>& attachments) {
  std::string m;
  auto line = [&m](const std::string& text) { m += text + "\r\n"; };
  for (const std::string& h : headers) line(h);
  line("MIME-Version: 1.0");
  line("Content-Type: multipart/mixed; boundary=\"" + boundary + "\"");
  line("");
  line("--" + boundary);
  line("Content-Type: text/plain; charset=\"us-ascii\"");
  line("Content-Transfer-Encoding: 7bit");
  line("");
  for (const std::string& t : textLines) line(t);
  line("");
  for (const Attachment& a : attachments) {
    line("--" + boundary);
    line("Content-Type: " + a.contentType + "; name=\"" + withoutFolder(a.fileName) + "\"");
    line("Content-Transfer-Encoding: base64");
    line("");
    const std::string encoded = base64(a.bytes);
    for (std::size_t at = 0; at < encoded.size(); at += 76) line(encoded.substr(at, 76));
  }
  line("--" + boundary + "--");
  return m;
}

Result send(const Server& server, const std::string& from, const std::vector<std::string>& recipients,
            const std::string& message) {
  static std::once_flag once;
  // call_once runs the global libcurl setup a single time, even when several threads send at once.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  Result result;
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) {
    result.failure = Failure::Other;
    result.error = "the mail transfer could not be set up";
    return result;
  }
  CURL* c = curl.get();
  const Encryption encryption =
      server.encryption == Encryption::ByPort ? encryptionFor(server.port) : server.encryption;
  const bool implicitTls = encryption == Encryption::Implicit;
  // The path of the address is the name the client greets the server with.
  const std::string url = std::string(implicitTls ? "smtps://" : "smtp://") + server.host + ":" +
                          std::to_string(server.port) + "/" + localHostName();
  std::unique_ptr<curl_slist, ListDeleter> rcpts;
  // Each recipient goes into the list in angle brackets; rcpts owns the list and frees it after
  // the transfer.
  for (const std::string& r : recipients) rcpts.reset(curl_slist_append(rcpts.release(), ("<" + r + ">").c_str()));
  const std::string mailFrom = "<" + from + ">";
  Upload upload{&message};
  Replies replies;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  // A timeout of 0 or less means 60 seconds, used both for connecting and for silence.
  const long timeout = server.timeoutSeconds > 0 ? server.timeoutSeconds : 60;

  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  // WhenOffered tries STARTTLS and goes on unencrypted if the server lacks it; Required and
  // Implicit demand encryption.
  curl_easy_setopt(c, CURLOPT_USE_SSL, encryption == Encryption::WhenOffered ? static_cast<long>(CURLUSESSL_TRY)
                                                                            : static_cast<long>(CURLUSESSL_ALL));
  curl_easy_setopt(c, CURLOPT_MAIL_FROM, mailFrom.c_str());
  curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpts.get());
  curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(c, CURLOPT_READFUNCTION, feed);
  curl_easy_setopt(c, CURLOPT_READDATA, &upload);
  curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(message.size()));
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, timeout);
  // Less than 1 byte per second for the whole timeout ends the transfer, which acts as a silence
  // limit.
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, timeout);
  curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, watch);
  curl_easy_setopt(c, CURLOPT_DEBUGDATA, &replies);
  curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);  // makes curl hand the server's lines to watch()
  const std::string ca = http::caFile();
  if (!ca.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, ca.c_str());

  const CURLcode code = curl_easy_perform(c);
  if (code == CURLE_OK) return result;
  // curl's own detailed message is used when it wrote one, otherwise the general text for the
  // code.
  const std::string detail = errorBuffer[0] ? std::string(errorBuffer) : std::string(curl_easy_strerror(code));
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
      result.failure = Failure::CannotConnect;
      result.error = "cannot connect to " + server.host + " (" + detail + ")";
      break;
    case CURLE_USE_SSL_FAILED:
      result.failure = Failure::Security;
      result.error = "the mail server " + server.host + " offers no encryption (STARTTLS) on port " +
                     std::to_string(server.port) + ", which needs it; nothing was sent";
      break;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CACERT_BADFILE:
      result.failure = Failure::Security;
      result.error = "the secure connection to " + server.host + " failed (" + detail + ")";
      break;
    case CURLE_OPERATION_TIMEDOUT:
      // If no reply line ever came, not even the greeting, the server was never really reached, so
      // this counts as CannotConnect.
      result.failure = replies.last.empty() ? Failure::CannotConnect : Failure::TimedOut;
      result.error = "no answer from " + server.host + " in time (" + detail + ")";
      break;
    default:
      // A refusal line, or any server line before a garbled reply, means the server turned the
      // message down, and its own words become the error.
      if (!replies.refusal.empty() || (!replies.last.empty() && code == CURLE_WEIRD_SERVER_REPLY)) {
        result.failure = Failure::Rejected;
        result.serverReply = replies.refusal.empty() ? replies.last : replies.refusal;
        result.error = result.serverReply;
      } else {
        result.failure = Failure::Other;
        result.error = "the mail exchange with " + server.host + " failed (" + detail + ")";
      }
  }
  return result;
}

}  // namespace zol::mail
