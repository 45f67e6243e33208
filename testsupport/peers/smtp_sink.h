// A fake mail server on 127.0.0.1 for tests: it speaks SMTP, offers STARTTLS with the
// test certificate when asked to, takes every message and keeps a transcript of both
// sides (what went after STARTTLS is recorded as it was before encryption).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zol::testing {

struct SmtpSinkOptions {
  // The greeting, one reply line per entry ("220-..." continuation lines first).
  std::vector<std::string> greeting = {"220 sink.test ESMTP ready"};
  bool offerStartTls = true;
  // Replies in place of the usual ones, by command word ("MAIL", "RCPT", "DATA", and
  // "." for the end of the message), e.g. {"RCPT", "550 no such user"}.
  std::map<std::string, std::string> replies;
  // The reply to QUIT; empty hangs up without one.
  std::string quitReply = "221 bye";
  // Above 0: how long the sink takes to answer the end of a message it has taken.
  int acceptDelayMs = 0;
};

class SmtpSink {
 public:
  explicit SmtpSink(SmtpSinkOptions options = {});
  ~SmtpSink();
  SmtpSink(const SmtpSink&) = delete;
  SmtpSink& operator=(const SmtpSink&) = delete;

  int port() const;
  static std::string caFile();

  // Every line, "C: " from the client and "S: " from the sink, and "-- TLS --" where
  // the connection became encrypted.
  std::vector<std::string> transcript() const;
  std::string transcriptText() const;
  // The messages taken (the lines between DATA and ".", joined by CR LF, full stops
  // undoubled).
  std::vector<std::string> messages() const;
  // The envelope of the last message.
  std::string mailFrom() const;
  std::vector<std::string> recipients() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zol::testing
