// Conversations between programs by service, topic and item: a client asks a server for
// the value of an item (request), is told each time the server sets it (advise), and sets
// it itself (poke).
//
// The server of a service listens on the Unix-domain socket of that name in a folder of
// the user's own ($XDG_RUNTIME_DIR/win-zol-dde/, else /tmp/win-zol-dde-<uid>/, mode
// 0700); each side talks only to a peer of the same user. One connection is one
// conversation on one topic. The messages are lines of tab-separated fields, with tab,
// line end and backslash inside a field written as \t, \n, \r and \\:
//   client: CONNECT topic | REQUEST item | ADVISE item | UNADVISE item | POKE item value
//   server: ACK | NACK reason | DATA item value | CHANGE item value
// Every client message gets one reply (ACK, NACK or DATA), in order; CHANGE messages of
// the advised items come at any time in between. An ADVISE is followed by a CHANGE with
// the item's current value. Topic and item names match in any case; values are UTF-8
// text.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zol::dde {

// A message as its line on the wire: the fields escaped, joined by tabs, ended by "\n".
std::string messageLine(const std::vector<std::string>& fields);
// Takes the first whole message off the front of the bytes received (its fields); nothing
// while no line is whole.
std::optional<std::vector<std::string>> takeMessage(std::string& input);

// The folder of the services' sockets (with a trailing "/"), and one service's socket.
std::string serviceFolder();
std::string socketPath(const std::string& service);

struct Change {
  std::string item;
  std::string value;
};

class Conversation {
 public:
  Conversation() = default;
  ~Conversation();
  Conversation(const Conversation&) = delete;
  Conversation& operator=(const Conversation&) = delete;

  // Opens the conversation on `topic` with the server of `service`. False, with the
  // reason in error(), when no server of the service runs or it refuses the topic.
  bool connect(const std::string& service, const std::string& topic, int timeoutMs = 2000);
  void disconnect();
  bool connected() const { return fd_ >= 0; }
  const std::string& topic() const { return topic_; }
  const std::string& error() const { return error_; }

  // The item's value; nothing when the server has no such item or does not answer.
  std::optional<std::string> request(const std::string& item, int timeoutMs = 2000);
  // Asks to be told of every change of the item; its current value comes as the first.
  bool advise(const std::string& item, int timeoutMs = 2000);
  bool unadvise(const std::string& item, int timeoutMs = 2000);
  bool poke(const std::string& item, const std::string& value, int timeoutMs = 2000);

  // The socket, for an event loop to watch: readable when changes may have come.
  int descriptor() const { return fd_; }
  // The changes that have come, in order: waits up to `waitMs` for the first, then takes
  // what is there. A server that has gone ends the conversation (connected() false).
  std::vector<Change> changes(int waitMs = 0);

 private:
  bool send(const std::vector<std::string>& fields);
  // The next reply; changes that come before it are kept for changes().
  std::optional<std::vector<std::string>> reply(int timeoutMs);
  bool receive(int timeoutMs);
  bool fail(const std::string& why);

  int fd_ = -1;
  std::string topic_;
  std::string input_;
  std::deque<Change> pending_;
  std::string error_;
};

// The server of one service, for the program that offers the items. Its calls may come
// from several threads.
class Server {
 public:
  Server() = default;
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Takes the service's socket. False, with the reason in error(), when another server of
  // the service runs or the socket cannot be made.
  bool listen(const std::string& service);
  void close();
  const std::string& error() const { return error_; }

  // A topic that clients may connect to.
  void addTopic(const std::string& topic);
  // Sets an item's value and tells every conversation that advises it, also when the
  // value is the one it had.
  void set(const std::string& topic, const std::string& item, const std::string& value);
  std::string value(const std::string& topic, const std::string& item) const;
  // Decides on a client's poke (stored when it gives true); without it every poke is
  // stored.
  std::function<bool(const std::string& topic, const std::string& item, const std::string& value)> onPoke;

  // Accepts clients and answers their messages for up to `waitMs` (0: only what waits).
  void serve(int waitMs);
  // The number of open conversations.
  int conversations() const;

 private:
  // Names compared in any case (ASCII).
  struct NoCase {
    bool operator()(const std::string& a, const std::string& b) const;
  };
  struct Client {
    int fd = -1;
    std::string topic;
    std::string input;
    std::set<std::string, NoCase> advised;
  };
  void accept();
  bool answer(Client& client, const std::vector<std::string>& message);
  bool send(Client& client, const std::vector<std::string>& fields);
  void drop(std::size_t index);

  mutable std::mutex mutex_;
  int listenFd_ = -1;
  std::string path_;
  std::string error_;
  std::set<std::string, NoCase> topics_;
  std::map<std::string, std::map<std::string, std::string, NoCase>, NoCase> values_;
  std::vector<Client> clients_;
};

}  // namespace zol::dde
