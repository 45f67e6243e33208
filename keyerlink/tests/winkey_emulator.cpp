#include "winkey_emulator.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace zol::testing {

namespace {

using Clock = std::chrono::steady_clock;

// Bytes of each immediate and buffered command, the command byte included (0x00 and
// 0x16 depend on their second byte).
constexpr std::size_t LENGTHS[0x20] = {2, 2, 2, 2, 3, 4, 2, 1, 1, 2, 1, 2, 2, 2, 2, 16,
                                       2, 2, 2, 1, 2, 1, 2, 2, 2, 2, 2, 3, 2, 2, 1, 1};

bool buffered(std::uint8_t command) { return command >= 0x18; }

}  // namespace

WinKeyEmulator::WinKeyEmulator(Options options) : options_(options) {
  thread_ = std::thread([this] { run(); });
}

WinKeyEmulator::~WinKeyEmulator() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  thread_.join();
}

bool WinKeyEmulator::deviceClaimed() const {
  int held = 0;
  return ::ioctl(pair_.deviceSide(), TIOCGEXCL, &held) == 0 && held != 0;
}

std::string WinKeyEmulator::transcript() const {
  std::lock_guard lock(mutex_);
  return transcript_;
}

bool WinKeyEmulator::waitForTranscript(const std::function<bool(const std::string&)>& done,
                                       std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return done(transcript_); });
}

bool WinKeyEmulator::waitForTranscriptEnding(std::string_view tail, std::chrono::milliseconds timeout) const {
  return waitForTranscript([&](const std::string& t) { return std::string_view(t).ends_with(tail); }, timeout);
}

void WinKeyEmulator::sendToHost(std::string_view bytes) {
  std::lock_guard lock(mutex_);
  (void)pair_.write(bytes);
}

void WinKeyEmulator::setPot(std::uint8_t position) {
  std::lock_guard lock(mutex_);
  pot_ = position;
}

void WinKeyEmulator::hold(bool on) {
  std::lock_guard lock(mutex_);
  held_ = on;
}

bool WinKeyEmulator::hostOpen() const {
  std::lock_guard lock(mutex_);
  return hostOpen_;
}

std::uint8_t WinKeyEmulator::speed() const {
  std::lock_guard lock(mutex_);
  return speed_;
}

std::uint8_t WinKeyEmulator::modeRegister() const {
  std::lock_guard lock(mutex_);
  return mode_;
}

std::string WinKeyEmulator::keyed() const {
  std::lock_guard lock(mutex_);
  return keyed_;
}

std::vector<std::uint8_t> WinKeyEmulator::lastArguments(std::uint8_t command) const {
  std::lock_guard lock(mutex_);
  return command < arguments_.size() ? arguments_[command] : std::vector<std::uint8_t>{};
}

void WinKeyEmulator::run() {
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (stop_) return;
    }
    pollfd p{pair_.peer(), POLLIN, 0};
    const int ready = ::poll(&p, 1, 2);
    std::lock_guard lock(mutex_);
    if (stop_) return;
    if (ready > 0 && (p.revents & POLLIN)) {
      char bytes[256];
      const ssize_t n = ::read(pair_.peer(), bytes, sizeof bytes);
      for (ssize_t i = 0; i < n; ++i) {
        const auto byte = static_cast<std::uint8_t>(bytes[i]);
        transcript_ += static_cast<char>(byte);
        if (options_.silent) continue;
        pending_.push_back(byte);
        if (pending_.size() >= commandLength(pending_)) {
          execute(pending_);
          pending_.clear();
        }
      }
    }
    progress(Clock::now());
    changed_.notify_all();
  }
}

std::size_t WinKeyEmulator::commandLength(const std::vector<std::uint8_t>& command) const {
  const std::uint8_t first = command[0];
  if (first >= 0x20) return 1;
  if (first == 0x00) {
    if (command.size() < 2) return 2;
    switch (command[1]) {
      case 0x00: return 3;        // calibrate, then the host's 0xFF
      case 0x04: return 3;        // echo test and its byte
      case 0x0D: return 2 + 256;  // load the EEPROM
      case 0x0E: return 3;        // send a stored message
      case 0x0F: return 3;        // load the extension mode register
      default: return 2;
    }
  }
  if (first == 0x16) {
    if (command.size() < 2) return 2;
    return command[1] == 0x00 ? 2 : 3;
  }
  return LENGTHS[first];
}

void WinKeyEmulator::reply(std::uint8_t byte) {
  const char c = static_cast<char>(byte);
  (void)pair_.write(std::string_view(&c, 1));
}

void WinKeyEmulator::execute(const std::vector<std::uint8_t>& command) {
  const std::uint8_t first = command[0];
  if (first == 0x00) {
    switch (command[1]) {
      case 0x02:
        if (!options_.answersHostOpen) break;
        hostOpen_ = true;
        reportedStatus_ = 0;
        reply(options_.version);
        break;
      case 0x03:
        hostOpen_ = false;
        buffer_.clear();
        sending_ = false;
        break;
      case 0x04:
        reply(options_.echoTestReply >= 0 ? static_cast<std::uint8_t>(options_.echoTestReply) : command[2]);
        break;
      case 0x09:
        reply(options_.version);
        break;
      default:
        break;
    }
    return;
  }
  if (!hostOpen_) return;  // outside host mode only the admin commands count
  if (first >= 0x20 || buffered(first)) {
    buffer_.push_back(command);
    return;
  }
  arguments_[first].assign(command.begin() + 1, command.end());
  switch (first) {
    case 0x02: speed_ = command[1]; break;
    case 0x07: reply(static_cast<std::uint8_t>(0x80 | (pot_ & 0x3F))); break;
    case 0x08:
      if (!buffer_.empty()) buffer_.pop_back();
      break;
    case 0x0A: buffer_.clear(); break;
    case 0x0E: mode_ = command[1]; break;
    case 0x0F:
      mode_ = command[1];
      speed_ = command[2];
      break;
    case 0x15: reply(static_cast<std::uint8_t>(0xC0 | statusBits())); break;
    default: break;
  }
}

std::uint8_t WinKeyEmulator::statusBits() const {
  std::uint8_t bits = 0;
  if (buffer_.size() > options_.xoffAbove) bits |= 0x01;
  if (sending_ || !buffer_.empty()) bits |= 0x04;
  return bits;
}

void WinKeyEmulator::reportStatusChange() {
  const std::uint8_t bits = statusBits();
  if (bits == reportedStatus_) return;
  reportedStatus_ = bits;
  reply(static_cast<std::uint8_t>(0xC0 | bits));
}

void WinKeyEmulator::progress(Clock::time_point now) {
  if (!hostOpen_) return;
  if (sending_ && now >= nextDone_) {
    sending_ = false;
    const char done = keyed_.back();
    if (mode_ & 0x04) reply(static_cast<std::uint8_t>(done));  // serial echo of what went out
  }
  while (!sending_ && !held_ && !buffer_.empty()) {
    const std::vector<std::uint8_t> item = buffer_.front();
    buffer_.pop_front();
    if (item[0] < 0x20) continue;  // a buffered command takes no time here
    keyed_ += static_cast<char>(item[0]);
    sending_ = true;
    nextDone_ = now + options_.characterTime;
  }
  reportStatusChange();
}

}  // namespace zol::testing
