/*
 * Implements the TCP layer declared in net.h on POSIX sockets. Host-name look-ups run on threads
 * held in one process-wide Lookups registry. startLookup shares a running look-up for the same
 * name and resolver generation, and finished threads are joined whenever the registry is next
 * locked by startLookup or joinLookups. A TcpConnect::State moves from Idle to LookingUp or
 * Connecting (or Failed) in start, and each poll waits on the look-up's condition variable and
 * then tries the addresses one by one with non-blocking connects, each with its own deadline.
 * Every return from poll other than InProgress goes through State::end, which closes any socket,
 * drops the look-up and returns to Idle.
 */
#include "platform/net/net.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace zol::net {

namespace {

// The flags are read and then written back with O_NONBLOCK added, so the descriptor's other status
// flags are kept.
bool setNonBlocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL, 0);
  return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// Returns -1 on a poll error, 0 on time-out, and otherwise the revents bits. EINTR restarts the
// wait with the full ms. A negative ms waits without limit.
int waitFor(int fd, short events, int ms) {
  pollfd p{fd, events, 0};
  for (;;) {
    const int r = ::poll(&p, 1, ms);
    if (r < 0 && errno == EINTR) continue;
    return r <= 0 ? r : p.revents;
  }
}

using Clock = std::chrono::steady_clock;

// The value is clamped to 0 through 2^30 ms, so a past deadline gives 0 (poll returns at once) and
// a distant one still fits in an int.
int msUntil(Clock::time_point when) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(when - Clock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, 1 << 30));
}

// ---- the look-ups of host names ----

}  // namespace

// One look-up, shared by its thread and the connections waiting for it. Named, not in the
// file's anonymous namespace: a connection's state, declared in the header, holds one.
namespace detail {
// The look-up thread writes addresses and error, then sets done and notifies, all under mutex. A
// waiter that sees done under the same lock therefore sees the final results.
struct Lookup {
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
  std::vector<std::string> addresses;
  int error = 0;

  bool isDone() {
    std::lock_guard lock(mutex);
    return done;
  }
};
}  // namespace detail
using detail::Lookup;

namespace {

struct LookupThread {
  std::string host;
  // This is the resolver generation at start. startLookup shares a look-up only while that
  // generation is still current.
  unsigned generation = 0;
  std::shared_ptr<Lookup> lookup;
  std::thread thread;
};

// The look-up threads of the process. A look-up whose connection was given up goes on
// until the resolver returns; a second connection to the same name waits for it rather
// than starting another, so that a silent name server never gathers threads.
struct Lookups {
  std::mutex mutex;
  Resolver resolver;
  unsigned generation = 0;  // counts the resolvers put in place
  std::vector<LookupThread> threads;

  // Must be called with the registry mutex held. It joins only threads whose Lookup is done, and
  // such a thread has nothing left to do but release the lock and return, so join waits only
  // briefly.
  void joinEnded() {
    std::erase_if(threads, [](LookupThread& t) {
      if (!t.lookup->isDone()) return false;
      t.thread.join();
      return true;
    });
  }
  // At the end of the process a look-up still running in the system is left to it.
  ~Lookups() {
    // Destroying a joinable std::thread calls std::terminate, so threads still running are
    // detached instead.
    std::lock_guard lock(mutex);
    joinEnded();
    for (LookupThread& t : threads) t.thread.detach();
  }
};

Lookups& lookups() {
  static Lookups all;
  return all;
}

// getaddrinfo is called without a service. Each result is turned back into numeric text with
// NI_NUMERICHOST, and repeats are dropped so each address is tried only once.
std::vector<std::string> systemLookup(const std::string& host, int& error) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  const int found = ::getaddrinfo(host.c_str(), nullptr, &hints, &list);
  if (found != 0 || !list) {
    // EAI_SYSTEM carries its cause in errno. Every other resolver failure is reported as
    // EHOSTUNREACH.
    error = found == EAI_SYSTEM ? errno : EHOSTUNREACH;
    return {};
  }
  std::vector<std::string> addresses;
  for (const addrinfo* a = list; a; a = a->ai_next) {
    char text[NI_MAXHOST];
    if (::getnameinfo(a->ai_addr, a->ai_addrlen, text, sizeof text, nullptr, 0, NI_NUMERICHOST) != 0) continue;
    if (std::find(addresses.begin(), addresses.end(), text) == addresses.end()) addresses.emplace_back(text);
  }
  ::freeaddrinfo(list);
  // This covers the case where every entry failed to convert back to text.
  if (addresses.empty()) error = EHOSTUNREACH;
  return addresses;
}

// Under the registry lock, ended threads are reaped first. Then a look-up for the same host
// started under the current generation is reused, so a resolver installed by setResolver is never
// answered by an older look-up.
std::shared_ptr<Lookup> startLookup(const std::string& host) {
  Lookups& all = lookups();
  std::lock_guard lock(all.mutex);
  all.joinEnded();
  for (const LookupThread& t : all.threads)
    if (t.host == host && t.generation == all.generation) return t.lookup;
  auto lookup = std::make_shared<Lookup>();
  // The resolver is copied under the lock, so a later setResolver does not affect this thread.
  Resolver resolver = all.resolver ? all.resolver : Resolver(systemLookup);
  try {
    std::thread thread([lookup, resolver = std::move(resolver), host] {
      int error = 0;
      std::vector<std::string> addresses = resolver(host, error);
      std::lock_guard done(lookup->mutex);
      lookup->addresses = std::move(addresses);
      // A resolver that returns nothing with error 0 is reported as EHOSTUNREACH, so an empty
      // answer never carries error 0.
      lookup->error = lookup->addresses.empty() && error == 0 ? EHOSTUNREACH : error;
      lookup->done = true;
      lookup->ended.notify_all();
    });
    all.threads.push_back({host, all.generation, lookup, std::move(thread)});
  } catch (const std::system_error&) {
    // No thread to be had: the look-up fails at once.
    lookup->error = EAGAIN;
    // No other thread holds this Lookup yet, so done is set without its lock. It is never
    // registered, so the next start for the same host tries again.
    lookup->done = true;
  }
  return lookup;
}

// The socket address of a numeric address and port; false for anything else (a name).
bool numericAddress(const std::string& host, int port, sockaddr_storage& address, socklen_t& length) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  // AI_NUMERICHOST makes getaddrinfo reject names instead of resolving them, so this check never
  // waits on a name server.
  hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
  addrinfo* list = nullptr;
  const std::string service = std::to_string(port);
  if (host.empty() || ::getaddrinfo(host.c_str(), service.c_str(), &hints, &list) != 0 || !list) return false;
  // The copy is capped at the size of sockaddr_storage.
  length = static_cast<socklen_t>(std::min<std::size_t>(list->ai_addrlen, sizeof address));
  std::memcpy(&address, list->ai_addr, length);
  ::freeaddrinfo(list);
  return true;
}

}  // namespace

void setResolver(Resolver resolver) {
  Lookups& all = lookups();
  std::lock_guard lock(all.mutex);
  all.resolver = std::move(resolver);
  // Raising the generation stops look-ups started under the old resolver from being shared.
  ++all.generation;
}

// Each round, under the registry lock, reaps ended threads and picks the first one still running,
// then waits on that Lookup outside the registry lock until the shared deadline. The shared_ptr
// keeps the Lookup alive even if its entry is erased meanwhile. The next round joins it.
bool joinLookups(int waitMs) {
  Lookups& all = lookups();
  const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(waitMs, 0));
  for (;;) {
    std::shared_ptr<Lookup> running;
    {
      std::lock_guard lock(all.mutex);
      all.joinEnded();
      if (all.threads.empty()) return true;
      running = all.threads.front().lookup;
    }
    std::unique_lock lock(running->mutex);
    // Waiting without the registry lock lets startLookup and the look-up threads carry on
    // meanwhile.
    if (!running->ended.wait_until(lock, deadline, [&] { return running->done; })) return false;
  }
}

TcpClient::~TcpClient() { close(); }
// The moved-from client is left with -1, so only one object ever closes the descriptor.
TcpClient::TcpClient(TcpClient&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
TcpClient& TcpClient::operator=(TcpClient&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

void TcpClient::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

// A closed client returns -1 and max 0 returns 0. The method waits only when waitMs > 0, then
// makes one recv of at most 4096 bytes, so max 10000 still returns at most 4096. recv returning 0
// is an orderly close: -1 with error 0.
long TcpClient::receive(std::string& out, std::size_t max, int waitMs, int* error) {
  if (error) *error = 0;
  if (fd_ < 0 || max == 0) return fd_ < 0 ? -1 : 0;
  if (waitMs > 0 && waitFor(fd_, POLLIN, waitMs) == 0) return 0;
  char buffer[4096];
  const std::size_t want = max < sizeof buffer ? max : sizeof buffer;
  for (;;) {
    const ssize_t n = ::recv(fd_, buffer, want, 0);
    if (n > 0) {
      out.append(buffer, static_cast<std::size_t>(n));
      return n;
    }
    if (n == 0) return -1;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
    if (error) *error = errno;
    return -1;
  }
}

bool TcpClient::sendAll(std::string_view bytes, int timeoutMs, int* error) {
  if (error) *error = 0;
  if (fd_ < 0) {
    if (error) *error = ENOTCONN;
    return false;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!bytes.empty()) {
    // MSG_NOSIGNAL turns a dropped peer into EPIPE instead of SIGPIPE.
    const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      if (error) *error = errno;
      return false;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // One deadline covers the whole call across all partial writes. A poll error is also reported
    // as ETIMEDOUT here.
    if (left.count() <= 0 || waitFor(fd_, POLLOUT, static_cast<int>(left.count())) <= 0) {
      if (error) *error = ETIMEDOUT;
      return false;
    }
  }
  return true;
}

// ---- a connection made step by step ----

struct TcpConnect::State {
  // Idle means nothing is under way. Failed means start already decided the outcome, and it is
  // reported by the next poll.
  enum class Step : unsigned char { Idle, Failed, LookingUp, Connecting } step = Step::Idle;
  std::string host;
  int port = 0;
  int tryMs = 0;
  std::shared_ptr<Lookup> lookup;
  Clock::time_point lookupDeadline;
  std::vector<std::string> addresses;
  std::size_t next = 0;  // the address to try after the one under way
  int fd = -1;
  Clock::time_point tryDeadline;
  // Whether any socket was made decides between Refused and NoNetwork once the addresses run out.
  bool anySocket = false;
  int lastError = 0;
  // Read only in the Failed step.
  ConnectStatus failure = ConnectStatus::Refused;

  void closeSocket() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  // The single exit for every decided outcome: it resets the state, so a later poll without a new
  // start returns Refused.
  ConnectStatus end(ConnectStatus status, int error, int* errorOut) {
    closeSocket();
    lookup.reset();
    step = Step::Idle;
    if (errorOut) *errorOut = error;
    return status;
  }
  // Starts the connection to the next address; false when none is left.
  bool openNext() {
    while (next < addresses.size()) {
      sockaddr_storage address{};
      socklen_t length = 0;
      // next advances before the try, so a failing address is not tried again. A resolver answer
      // that is not numeric counts as EHOSTUNREACH.
      if (!numericAddress(addresses[next++], port, address, length)) {
        lastError = EHOSTUNREACH;
        continue;
      }
      const int s = ::socket(address.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
      if (s < 0) {
        lastError = errno;
        continue;
      }
      anySocket = true;
      // A non-blocking connect normally gives EINPROGRESS, but a loopback connect may finish at
      // once. Both cases wait for POLLOUT in poll, and each address gets tryMs from this moment.
      if (::connect(s, reinterpret_cast<const sockaddr*>(&address), length) == 0 || errno == EINPROGRESS) {
        fd = s;
        tryDeadline = Clock::now() + std::chrono::milliseconds(tryMs);
        return true;
      }
      lastError = errno;
      ::close(s);
    }
    return false;
  }
};

// The State lives behind a pointer, so the Lookup type and the socket details stay out of the
// header.
TcpConnect::TcpConnect() : state_(std::make_unique<State>()) {}
TcpConnect::~TcpConnect() { cancel(); }

// The look-up thread holds its own shared_ptr to the Lookup, so dropping this one leaves the
// look-up to end and be reaped later.
void TcpConnect::cancel() {
  state_->closeSocket();
  state_->lookup.reset();
  state_->step = State::Step::Idle;
}

bool TcpConnect::inProgress() const {
  return state_->step == State::Step::LookingUp || state_->step == State::Step::Connecting;
}

// Calls cancel first, so a socket from an earlier start is closed. tryMs is raised to at least 1
// ms, so every address gets a deadline in the future.
void TcpConnect::start(const std::string& host, int port, int tryMs, int lookupMs) {
  cancel();
  State& st = *state_;
  st.host = host;
  st.port = port;
  st.tryMs = std::max(tryMs, 1);
  st.addresses.clear();
  st.next = 0;
  st.anySocket = false;
  st.lastError = 0;
  sockaddr_storage address{};
  socklen_t length = 0;
  if (host.empty()) {
    // An empty host decides the outcome now: the first poll returns NoHost with EHOSTUNREACH.
    st.step = State::Step::Failed;
    st.failure = ConnectStatus::NoHost;
    st.lastError = EHOSTUNREACH;
  } else if (numericAddress(host, port, address, length)) {
    st.addresses = {host};  // nothing to look up
    st.step = State::Step::Connecting;
  } else {
    st.lookup = startLookup(host);
    // A negative lookupMs counts as 0. The first poll that finds the look-up unfinished then
    // returns NoHost with ETIMEDOUT.
    st.lookupDeadline = Clock::now() + std::chrono::milliseconds(std::max(lookupMs, 0));
    st.step = State::Step::LookingUp;
  }
}

ConnectStatus TcpConnect::poll(TcpClient& client, int waitMs, int* error) {
  State& st = *state_;
  if (error) *error = 0;
  // This deadline bounds only this call. Each wait uses the earlier of it and the step's own
  // deadline. For example, with waitMs 0, an unfinished look-up gives InProgress until
  // lookupDeadline passes.
  const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(waitMs, 0));
  switch (st.step) {
    // Polling when nothing was started gives Refused with ENOTCONN.
    case State::Step::Idle: return st.end(ConnectStatus::Refused, ENOTCONN, error);
    case State::Step::Failed: return st.end(st.failure, st.lastError, error);
    case State::Step::LookingUp: {
      {
        std::unique_lock lock(st.lookup->mutex);
        st.lookup->ended.wait_until(lock, std::min(deadline, st.lookupDeadline), [&] { return st.lookup->done; });
        if (!st.lookup->done) {
          lock.unlock();
          // This call's wait ran out before the look-up deadline.
          if (Clock::now() < st.lookupDeadline) return ConnectStatus::InProgress;
          return st.end(ConnectStatus::NoHost, ETIMEDOUT, error);
        }
        st.addresses = st.lookup->addresses;
        st.lastError = st.lookup->error;
      }
      st.lookup.reset();
      // With 0 ms, joinLookups reaps the finished look-up thread without waiting for the others.
      joinLookups();
      if (st.addresses.empty()) return st.end(ConnectStatus::NoHost, st.lastError, error);
      st.step = State::Step::Connecting;
      break;
    }
    case State::Step::Connecting: break;
  }
  for (;;) {
    if (st.fd < 0 && !st.openNext())
      return st.end(st.anySocket ? ConnectStatus::Refused : ConnectStatus::NoNetwork, st.lastError, error);
    // Writability means the connect has finished, whether it succeeded or failed. SO_ERROR tells
    // which.
    const int ready = waitFor(st.fd, POLLOUT, msUntil(std::min(deadline, st.tryDeadline)));
    if (ready > 0) {
      int soError = 0;
      socklen_t length = sizeof soError;
      if (::getsockopt(st.fd, SOL_SOCKET, SO_ERROR, &soError, &length) != 0) soError = errno;
      if (soError == 0) {
        const int one = 1;
        ::setsockopt(st.fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        // Exchanging leaves st.fd at -1, so end's closeSocket does not close the descriptor just
        // handed to client.
        client = TcpClient{std::exchange(st.fd, -1)};
        return st.end(ConnectStatus::Connected, 0, error);
      }
      st.lastError = soError;
    } else if (Clock::now() < st.tryDeadline) {
      return ConnectStatus::InProgress;
    } else {
      st.lastError = ETIMEDOUT;
    }
    // The next address gets a fresh tryMs. If this call's deadline has passed, its wait is 0 ms
    // and the call returns InProgress.
    st.closeSocket();  // on to the next address
  }
}

TcpListener::~TcpListener() { close(); }

void TcpListener::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

// Binds to loopback only. Port 0 lets the kernel choose, and getsockname reads the chosen port
// back. SO_REUSEADDR lets a port just closed be bound again. Non-blocking mode keeps accept4 from
// waiting.
bool TcpListener::listen(int port) {
  close();
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  socklen_t length = sizeof address;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0 || !setNonBlocking(fd)) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  port_ = ntohs(address.sin_port);
  return true;
}

TcpClient TcpListener::accept(int waitMs) {
  // The accepted socket is made non-blocking as well, matching the rest of this layer.
  if (fd_ < 0 || waitFor(fd_, POLLIN, waitMs) <= 0) return TcpClient{};
  const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  return fd < 0 ? TcpClient{} : TcpClient{fd};
}

}  // namespace zol::net
