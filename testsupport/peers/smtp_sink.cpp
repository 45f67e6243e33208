#include "testsupport/peers/smtp_sink.h"

#include <chrono>
#include <mutex>
#include <thread>

#include "testsupport/peers/peer_connection.h"
#include "testsupport/peers/test_certificate.h"

namespace zol::testing {

namespace {

std::string upperWord(const std::string& line) {
  std::string word = line.substr(0, line.find_first_of(" :"));
  for (char& c : word)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return word;
}

}  // namespace

struct SmtpSink::Impl {
  SmtpSinkOptions options;
  detail::Listener listener;
  mutable std::mutex mutex;
  std::vector<std::string> lines;
  std::vector<std::string> taken;
  std::string from;
  std::vector<std::string> rcpts;
  std::thread thread;

  void note(const std::string& line) {
    std::lock_guard lock(mutex);
    lines.push_back(line);
  }

  bool say(detail::Connection& c, const std::string& reply) {
    note("S: " + reply);
    return c.write(reply + "\r\n");
  }

  std::string replyFor(const std::string& word, const std::string& usual) const {
    const auto it = options.replies.find(word);
    return it == options.replies.end() ? usual : it->second;
  }

  void run() {
    for (;;) {
      const int fd = listener.accept();
      if (fd < 0) return;
      detail::Connection connection(fd);
      serve(connection);
    }
  }

  void serve(detail::Connection& c) {
    for (const std::string& line : options.greeting)
      if (!say(c, line)) return;
    std::string line;
    while (c.readLine(line)) {
      note("C: " + line);
      const std::string word = upperWord(line);
      if (word == "EHLO") {
        say(c, "250-sink.test greets you");
        if (options.offerStartTls && !c.secure()) say(c, "250-STARTTLS");
        say(c, "250 8BITMIME");
      } else if (word == "HELO") {
        say(c, "250 sink.test");
      } else if (word == "STARTTLS" && options.offerStartTls && !c.secure()) {
        say(c, "220 go ahead");
        if (!c.startTls()) return;
        note("-- TLS --");
      } else if (word == "MAIL") {
        const std::string reply = replyFor("MAIL", "250 OK");
        if (reply.rfind("250", 0) == 0) {
          std::lock_guard lock(mutex);
          from = line.substr(line.find(':') + 1);
          rcpts.clear();
        }
        say(c, reply);
      } else if (word == "RCPT") {
        const std::string reply = replyFor("RCPT", "250 OK");
        if (reply.rfind("250", 0) == 0) {
          std::lock_guard lock(mutex);
          rcpts.push_back(line.substr(line.find(':') + 1));
        }
        say(c, reply);
      } else if (word == "DATA") {
        const std::string reply = replyFor("DATA", "354 end with <CR><LF>.<CR><LF>");
        say(c, reply);
        if (reply.rfind("354", 0) != 0) continue;
        std::string message;
        bool first = true;
        while (c.readLine(line) && line != ".") {
          note("C: " + line);
          if (!first) message += "\r\n";
          first = false;
          message += line.rfind("..", 0) == 0 ? line.substr(1) : line;
        }
        note("C: .");
        {
          std::lock_guard lock(mutex);
          taken.push_back(message);
        }
        if (options.acceptDelayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(options.acceptDelayMs));
        say(c, replyFor(".", "250 queued"));
      } else if (word == "QUIT") {
        if (!options.quitReply.empty()) say(c, options.quitReply);
        return;
      } else if (word == "RSET" || word == "NOOP") {
        say(c, "250 OK");
      } else {
        say(c, "500 command not recognised");
      }
    }
  }
};

SmtpSink::SmtpSink(SmtpSinkOptions options) : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
  detail::serverContext();
  impl_->thread = std::thread([this] { impl_->run(); });
}

SmtpSink::~SmtpSink() {
  impl_->listener.stop();
  impl_->thread.join();
}

int SmtpSink::port() const { return impl_->listener.port(); }

std::string SmtpSink::caFile() { return TestCertificate::get().caFile; }

std::vector<std::string> SmtpSink::transcript() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->lines;
}

std::string SmtpSink::transcriptText() const {
  std::string text;
  for (const std::string& line : transcript()) text += line + "\n";
  return text;
}

std::vector<std::string> SmtpSink::messages() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->taken;
}

std::string SmtpSink::mailFrom() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->from;
}

std::vector<std::string> SmtpSink::recipients() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->rcpts;
}

}  // namespace zol::testing
