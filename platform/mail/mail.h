// Sending e-mail over SMTP through libcurl, and composing a MIME message with
// attachments.
//
// The connection is encrypted with STARTTLS whenever the server offers it; on port 587
// (message submission) the server must offer it, or nothing is sent; port 465 speaks
// TLS from the start. Server certificates are checked against the CA file of the http
// layer (http::setCaFile), else the system's.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zol::mail {

// How the connection is encrypted.
enum class Encryption {
  ByPort,       // Required on port 587, Implicit on 465, WhenOffered elsewhere
  WhenOffered,  // STARTTLS when the server offers it
  Required,     // STARTTLS, or nothing is sent
  Implicit,     // TLS from the start (smtps)
};

struct Server {
  std::string host;
  int port = 25;
  long timeoutSeconds = 60;  // for the connection and for every reply
  Encryption encryption = Encryption::ByPort;
};

// What ByPort means for a port.
Encryption encryptionFor(int port);

enum class Failure {
  None,
  CannotConnect,  // no connection to the server
  Rejected,       // the server refused a step (its reply is in `serverReply`)
  Security,       // the encryption failed, or port 587 offers none
  TimedOut,       // the server stopped answering
  Other,
};

struct Result {
  Failure failure = Failure::None;
  std::string error;        // in plain words; empty when sent
  std::string serverReply;  // the server's reply line that ended the dialogue, if any
  // The server accepted the message (whatever it answered to the QUIT afterwards).
  bool sent() const { return failure == Failure::None; }
};

// Hands the message (header and body lines ending with CR LF) to the server for the
// recipients. A line that begins with "." is doubled on the way, as SMTP needs.
Result send(const Server& server, const std::string& from, const std::vector<std::string>& recipients,
            const std::string& message);

// The bytes in base64 (RFC 2045 alphabet, "=" padding) as one line.
std::string base64(std::string_view bytes);
// A new multipart boundary: "Boundary." and 32 random hexadecimal digits.
std::string newBoundary();
// The computer's host name (for the greeting to the server).
std::string localHostName();

struct Attachment {
  std::string fileName;  // the name the recipient sees; a folder part is dropped
  std::string bytes;
  std::string contentType = "application/octet-stream";
};

// A multipart/mixed message: the header lines given, "MIME-Version" and the
// multipart "Content-Type", then a plain-text part of the text lines (7-bit) and each
// attachment in base64 lines of 76 characters. Lines end with CR LF.
std::string multipartMessage(const std::vector<std::string>& headers, const std::string& boundary,
                             const std::vector<std::string>& textLines, const std::vector<Attachment>& attachments);

}  // namespace zol::mail
