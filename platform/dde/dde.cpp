#include "platform/dde/dde.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace zol::dde {

namespace {

constexpr std::size_t LINE_LIMIT = 1 << 20;  // a longer line is no message of this layer

std::string escape(const std::string& field) {
  std::string out;
  out.reserve(field.size());
  for (char c : field) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

std::vector<std::string> fieldsOf(const std::string& text) {
  std::vector<std::string> fields(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\t') {
      fields.emplace_back();
    } else if (c == '\\' && i + 1 < text.size()) {
      const char n = text[++i];
      fields.back() += n == 't' ? '\t' : n == 'n' ? '\n' : n == 'r' ? '\r' : n;
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

bool sendAll(int fd, const std::string& bytes, int flags) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | flags);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool sameUser(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
}

// The folder exists, is a folder of this user's and no one else's.
bool privateFolder(const std::string& folder) {
  ::mkdir(folder.c_str(), 0700);
  struct stat st {};
  return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
         (st.st_mode & 077) == 0;
}

bool address(const std::string& path, sockaddr_un& addr) {
  addr = sockaddr_un{};
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return true;
}

int connectTo(const std::string& path, std::string& why) {
  sockaddr_un addr;
  if (!address(path, addr)) {
    why = "the socket's path is too long: " + path;
    return -1;
  }
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    why = std::strerror(errno);
    return -1;
  }
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    why = std::strerror(errno);
    ::close(fd);
    return -1;
  }
  return fd;
}

using Clock = std::chrono::steady_clock;

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

int remaining(Clock::time_point until) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

std::string messageLine(const std::vector<std::string>& fields) {
  std::string out;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i) out += '\t';
    out += escape(fields[i]);
  }
  return out + '\n';
}

std::optional<std::vector<std::string>> takeMessage(std::string& input) {
  const std::size_t end = input.find('\n');
  if (end == std::string::npos) return std::nullopt;
  std::string text = input.substr(0, end);
  input.erase(0, end + 1);
  return fieldsOf(text);
}

std::string serviceFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime == '/') return std::string(runtime) + "/win-zol-dde/";
  return "/tmp/win-zol-dde-" + std::to_string(::getuid()) + "/";
}

std::string socketPath(const std::string& service) { return serviceFolder() + service; }

bool Server::NoCase::operator()(const std::string& a, const std::string& b) const {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return lower(x) < lower(y); });
}

// ---- The client --------------------------------------------------------------------

Conversation::~Conversation() { disconnect(); }

void Conversation::disconnect() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  input_.clear();
}

bool Conversation::fail(const std::string& why) {
  error_ = why;
  return false;
}

bool Conversation::connect(const std::string& service, const std::string& topic, int timeoutMs) {
  disconnect();
  pending_.clear();
  error_.clear();
  topic_ = topic;
  if (service.empty() || service.find('/') != std::string::npos || service == "." || service == "..")
    return fail("\"" + service + "\" is no service name");
  std::string why;
  fd_ = connectTo(socketPath(service), why);
  if (fd_ < 0) return fail("no server of the service " + service + " runs (" + why + ")");
  if (!sameUser(fd_)) {
    disconnect();
    return fail("the server of the service " + service + " belongs to another user");
  }
  if (!send({"CONNECT", topic})) return false;
  const auto answer = reply(timeoutMs);
  if (!answer) return false;
  if ((*answer)[0] != "ACK") {
    disconnect();
    return fail("the server of the service " + service + " refuses the topic " + topic);
  }
  return true;
}

bool Conversation::send(const std::vector<std::string>& fields) {
  if (fd_ < 0) return fail("the conversation is not open");
  if (!sendAll(fd_, messageLine(fields), 0)) {
    disconnect();
    return fail("the server has gone");
  }
  return true;
}

bool Conversation::receive(int timeoutMs) {
  pollfd p{fd_, POLLIN, 0};
  int ready;
  do {
    ready = ::poll(&p, 1, timeoutMs);
  } while (ready < 0 && errno == EINTR);
  if (ready <= 0) return false;
  char buffer[4096];
  const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
  if (n <= 0) {
    disconnect();
    return fail("the server has gone");
  }
  input_.append(buffer, static_cast<std::size_t>(n));
  if (input_.size() > LINE_LIMIT && input_.find('\n') == std::string::npos) {
    disconnect();
    return fail("the server sends no messages of this kind");
  }
  return true;
}

std::optional<std::vector<std::string>> Conversation::reply(int timeoutMs) {
  const Clock::time_point until = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    while (auto message = takeMessage(input_)) {
      if ((*message)[0] == "CHANGE" && message->size() >= 3) {
        pending_.push_back({(*message)[1], (*message)[2]});
        continue;
      }
      return message;
    }
    if (fd_ < 0) return std::nullopt;
    if (!receive(remaining(until))) {
      if (fd_ >= 0) fail("the server does not answer");
      return std::nullopt;
    }
  }
}

std::optional<std::string> Conversation::request(const std::string& item, int timeoutMs) {
  if (!send({"REQUEST", item})) return std::nullopt;
  const auto answer = reply(timeoutMs);
  if (!answer) return std::nullopt;
  if ((*answer)[0] == "DATA" && answer->size() >= 3 && sameNoCase((*answer)[1], item)) return (*answer)[2];
  fail("the server has no item " + item);
  return std::nullopt;
}

bool Conversation::advise(const std::string& item, int timeoutMs) {
  if (!send({"ADVISE", item})) return false;
  const auto answer = reply(timeoutMs);
  return answer && ((*answer)[0] == "ACK" || fail("the server has no item " + item));
}

bool Conversation::unadvise(const std::string& item, int timeoutMs) {
  if (!send({"UNADVISE", item})) return false;
  const auto answer = reply(timeoutMs);
  return answer && (*answer)[0] == "ACK";
}

bool Conversation::poke(const std::string& item, const std::string& value, int timeoutMs) {
  if (!send({"POKE", item, value})) return false;
  const auto answer = reply(timeoutMs);
  return answer && ((*answer)[0] == "ACK" || fail("the server refuses the value of " + item));
}

std::vector<Change> Conversation::changes(int waitMs) {
  const auto takeChanges = [this] {
    while (auto message = takeMessage(input_))
      if ((*message)[0] == "CHANGE" && message->size() >= 3) pending_.push_back({(*message)[1], (*message)[2]});
  };
  takeChanges();
  if (pending_.empty() && fd_ >= 0) receive(waitMs);
  while (fd_ >= 0 && receive(0)) {
  }
  takeChanges();
  std::vector<Change> out(pending_.begin(), pending_.end());
  pending_.clear();
  return out;
}

// ---- The server --------------------------------------------------------------------

Server::~Server() { close(); }

bool Server::listen(const std::string& service) {
  close();
  std::lock_guard lock(mutex_);
  error_.clear();
  if (service.empty() || service.find('/') != std::string::npos || service == "." || service == "..") {
    error_ = "\"" + service + "\" is no service name";
    return false;
  }
  const std::string folder = serviceFolder();
  if (!privateFolder(folder.substr(0, folder.size() - 1))) {
    error_ = "the folder " + folder + " is not the user's own";
    return false;
  }
  const std::string path = socketPath(service);
  sockaddr_un addr;
  if (!address(path, addr)) {
    error_ = "the socket's path is too long: " + path;
    return false;
  }
  std::string why;
  const int other = connectTo(path, why);
  if (other >= 0) {
    ::close(other);
    error_ = "another server of the service " + service + " runs";
    return false;
  }
  ::unlink(path.c_str());  // left behind by a server that ended without closing
  listenFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(listenFd_, 8) != 0) {
    error_ = "the socket " + path + " cannot be made: " + std::strerror(errno);
    if (listenFd_ >= 0) ::close(listenFd_);
    listenFd_ = -1;
    return false;
  }
  path_ = path;
  return true;
}

void Server::close() {
  std::lock_guard lock(mutex_);
  for (Client& c : clients_) ::close(c.fd);
  clients_.clear();
  if (listenFd_ >= 0) {
    ::close(listenFd_);
    ::unlink(path_.c_str());
  }
  listenFd_ = -1;
}

void Server::addTopic(const std::string& topic) {
  std::lock_guard lock(mutex_);
  topics_.insert(topic);
}

std::string Server::value(const std::string& topic, const std::string& item) const {
  std::lock_guard lock(mutex_);
  const auto t = values_.find(topic);
  if (t == values_.end()) return {};
  const auto i = t->second.find(item);
  return i == t->second.end() ? std::string() : i->second;
}

void Server::set(const std::string& topic, const std::string& item, const std::string& value) {
  std::lock_guard lock(mutex_);
  values_[topic][item] = value;
  for (std::size_t i = clients_.size(); i-- > 0;) {
    Client& c = clients_[i];
    if (c.topic == topic && c.advised.count(item) && !send(c, {"CHANGE", item, value})) drop(i);
  }
}

int Server::conversations() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(clients_.size());
}

bool Server::send(Client& client, const std::vector<std::string>& fields) {
  // A client that does not read its messages loses its conversation rather than stop
  // the server.
  return sendAll(client.fd, messageLine(fields), MSG_DONTWAIT);
}

void Server::drop(std::size_t index) {
  ::close(clients_[index].fd);
  clients_.erase(clients_.begin() + static_cast<std::ptrdiff_t>(index));
}

void Server::accept() {
  for (;;) {
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    if (!sameUser(fd)) {
      ::close(fd);
      continue;
    }
    clients_.push_back(Client{fd, {}, {}, {}});
  }
}

bool Server::answer(Client& client, const std::vector<std::string>& m) {
  const std::string& verb = m[0];
  if (client.topic.empty()) {
    if (verb == "CONNECT" && m.size() >= 2 && topics_.count(m[1])) {
      client.topic = m[1];
      return send(client, {"ACK"});
    }
    send(client, {"NACK", "no such topic"});
    return false;
  }
  auto& items = values_[client.topic];
  const std::string item = m.size() >= 2 ? m[1] : std::string();
  const bool known = items.count(item) > 0;
  if (verb == "REQUEST") return known ? send(client, {"DATA", item, items[item]}) : send(client, {"NACK", "no such item"});
  if (verb == "ADVISE") {
    if (!known) return send(client, {"NACK", "no such item"});
    client.advised.insert(item);
    return send(client, {"ACK"}) && send(client, {"CHANGE", item, items[item]});
  }
  if (verb == "UNADVISE") {
    client.advised.erase(item);
    return send(client, {"ACK"});
  }
  if (verb == "POKE" && m.size() >= 3) {
    if (onPoke && !onPoke(client.topic, item, m[2])) return send(client, {"NACK", "value refused"});
    items[item] = m[2];
    if (!send(client, {"ACK"})) return false;
    for (Client& other : clients_)
      if (&other != &client && other.topic == client.topic && other.advised.count(item))
        send(other, {"CHANGE", item, m[2]});
    return true;
  }
  return send(client, {"NACK", "unknown message"});
}

void Server::serve(int waitMs) {
  std::vector<pollfd> watched;
  {
    std::lock_guard lock(mutex_);
    if (listenFd_ < 0) return;
    watched.push_back({listenFd_, POLLIN, 0});
    for (const Client& c : clients_) watched.push_back({c.fd, POLLIN, 0});
  }
  int ready;
  do {
    ready = ::poll(watched.data(), watched.size(), waitMs);
  } while (ready < 0 && errno == EINTR);
  if (ready <= 0) return;
  std::lock_guard lock(mutex_);
  if (listenFd_ < 0) return;
  if (watched[0].revents & POLLIN) accept();
  for (std::size_t w = 1; w < watched.size(); ++w) {
    if (!watched[w].revents) continue;
    std::size_t i = 0;
    while (i < clients_.size() && clients_[i].fd != watched[w].fd) ++i;
    if (i == clients_.size()) continue;  // dropped meanwhile
    char buffer[4096];
    const ssize_t n = ::recv(clients_[i].fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n <= 0) {
      if (n == 0 || (errno != EAGAIN && errno != EINTR)) drop(i);
      continue;
    }
    clients_[i].input.append(buffer, static_cast<std::size_t>(n));
    bool keep = clients_[i].input.size() <= LINE_LIMIT || clients_[i].input.find('\n') != std::string::npos;
    while (keep) {
      auto message = takeMessage(clients_[i].input);
      if (!message) break;
      keep = answer(clients_[i], *message);
    }
    if (!keep) drop(i);
  }
}

}  // namespace zol::dde
