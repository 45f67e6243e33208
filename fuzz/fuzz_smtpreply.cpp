// A mail server that answers anything: the input, cut at each NUL byte, is the server's
// greeting and then its reply to each thing the client sends, played by a server on the
// loopback address. The message counts as sent only when the whole of it went to the
// server; a failure always says why, and a refusal quotes what the server sent.
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/mail/mail.h"

namespace {

// How long the server waits for the client's next words before it answers anyway, and
// how many replies it gives at the most.
constexpr int PATIENCE_MS = 10;
constexpr std::size_t MOST_REPLIES = 16;

constexpr const char* MESSAGE = "Subject: TQ8\r\n\r\nThe signed log.\r\n";
// The end of the message as it goes over the wire: its last line and the closing ".".
constexpr const char* MESSAGE_END = "The signed log.\r\n.\r\n";

struct Played {
  std::string sent;   // every byte the server sent
  std::string heard;  // every byte the client sent
};

// Reads what the client sends until a line is whole (or, in the message, until its
// closing "."), or until the client falls silent; false when it has gone.
bool readClient(int fd, bool inMessage, std::string& heard) {
  for (;;) {
    const bool whole = inMessage ? heard.find("\r\n.\r\n") != std::string::npos || heard.rfind(".\r\n", 0) == 0
                                 : heard.find('\n') != std::string::npos;
    if (whole) return true;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, PATIENCE_MS) <= 0) return true;
    char buffer[4096];
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    heard.append(buffer, static_cast<std::size_t>(n));
  }
}

void play(int listener, const std::vector<std::string_view>& replies, Played& played) {
  pollfd p{listener, POLLIN, 0};
  if (::poll(&p, 1, 2000) <= 0) return;
  const int fd = ::accept(listener, nullptr, nullptr);
  if (fd < 0) return;
  bool inMessage = false;
  for (std::size_t i = 0; i < std::min(replies.size(), MOST_REPLIES); ++i) {
    std::string reply(replies[i]);
    if (reply.empty() || reply.back() != '\n') reply += "\r\n";
    if (::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL) < 0) break;
    played.sent += reply;
    const bool dataAccepted = inMessage;
    std::string heard;
    const bool open = readClient(fd, dataAccepted, heard);
    played.heard += heard;
    if (!open) break;
    if (dataAccepted) {
      inMessage = false;
    } else {
      // The next reply answers DATA: a 3xx one lets the message come.
      inMessage = heard.rfind("DATA", 0) == 0 && i + 1 < replies.size() && !replies[i + 1].empty() &&
                  replies[i + 1][0] == '3';
    }
  }
  // Replies that the server gave while a slow client was still silent are already on their
  // way, so a client that has asked to send its message may send it after the last reply
  // and read a reply given before it as the answer: the server hears the message out,
  // until it ends, the client hangs up or stays silent a second.
  const auto unfinished = [&] {
    const std::string& heard = played.heard;
    return (heard.rfind("DATA", 0) == 0 || heard.find("\nDATA") != std::string::npos) &&
           heard.find(MESSAGE_END) == std::string::npos;
  };
  for (pollfd p{fd, POLLIN, 0}; unfinished() && ::poll(&p, 1, 1000) > 0;) {
    char buffer[4096];
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    played.heard.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zol;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string_view> replies = fuzzing::splitInput(input, std::string_view("\0", 1));

  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener, 1) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    fuzzing::fail("no server socket on the loopback address");
  Played played;
  std::thread server([&] { play(listener, replies, played); });

  mail::Server smtp;
  smtp.host = "127.0.0.1";
  smtp.port = ntohs(address.sin_port);
  smtp.timeoutSeconds = 1;
  smtp.encryption = mail::Encryption::WhenOffered;
  const mail::Result result = mail::send(smtp, "n0call@example.org", {"lotw@example.org"}, MESSAGE);
  server.join();
  ::close(listener);

  if (result.sent() && played.heard.find(MESSAGE_END) == std::string::npos)
    fuzzing::fail("the message counts as sent, but not all of it went");
  if (!result.sent() && result.error.empty()) fuzzing::fail("a failure without its reason");
  if (result.failure == mail::Failure::Rejected &&
      (result.serverReply.empty() || played.sent.find(result.serverReply) == std::string::npos))
    fuzzing::fail("a refusal that the server did not send: " + result.serverReply);
  return 0;
}
