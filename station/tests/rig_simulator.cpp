/*
 * The worker thread polls the peer end of the pseudo-terminal and appends each read both to the
 * record of received bytes and to a pending buffer. It cuts the pending bytes into frames by the
 * protocol's rule: up to ";" for text, up to FD for addressed frames, or every five bytes. Each
 * frame goes to handle, which takes the next scripted step if there is one, lets answer update the
 * rig state and build the reply, then applies the step, writes and counts. The test thread's
 * setters and getters share one mutex, and waitForCommands wakes on the condition variable
 * notified after each count.
 */
#include "station/tests/rig_simulator.h"

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

namespace zol::testing {

namespace {

// Zero-padded decimal of at least width digits, e.g. digits(14025000, 11) gives "00014025000";
// wider values are not cut.
std::string digits(std::int64_t value, int width) {
  char text[32];
  std::snprintf(text, sizeof text, "%0*lld", width, static_cast<long long>(value));
  return text;
}

// Two decimal digits a byte.
std::string bcd(std::int64_t value, int bytes, bool lowFirst) {
  std::string out;
  for (int i = 0; i < bytes; ++i) {
    // Each byte takes the lowest two remaining decimal digits, and digits beyond 2*bytes are
    // dropped. For example, 14025000 over 5 bytes gives the pairs 00, 50, 02, 14, 00.
    const int pair = static_cast<int>(value % 100);
    value /= 100;
    // lowFirst appends each pair, so the least significant comes first (00 50 02 14 00); otherwise
    // each pair is inserted at the front, so the most significant comes first.
    out.insert(lowFirst ? out.end() : out.begin(), static_cast<char>((pair / 10) << 4 | (pair % 10)));
  }
  return out;
}

std::int64_t fromBcd(const std::string& bytes, bool lowFirst) {
  std::int64_t value = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Accumulates from the most significant byte, which is the last one when lowFirst, so this
    // inverts bcd: 00 50 02 14 00 read from the end gives 0, 14, 1402, 140250, 14025000. Nibbles
    // above 9 are not checked.
    const unsigned char b = static_cast<unsigned char>(bytes[lowFirst ? bytes.size() - 1 - i : i]);
    value = value * 100 + (b >> 4) * 10 + (b & 0x0F);
  }
  return value;
}

}  // namespace

RigSimulator::RigSimulator(PtyPair& pty, Protocol protocol) : pty_(pty), protocol_(protocol) {
  mode_ = protocol == Protocol::Text ? 3 : protocol == Protocol::Addressed ? 0x03 : 0x02;  // CW
  // The worker starts only after mode_ has its protocol's code, so run never sees the default.
  thread_ = std::thread([this] { run(); });
}

RigSimulator::~RigSimulator() {
  // The worker checks stop_ at least once per 5 ms poll timeout, so the join returns soon after.
  stop_ = true;
  thread_.join();
}

void RigSimulator::setFrequency(std::int64_t hz) {
  std::lock_guard lock(mutex_);
  (vfoB_ ? frequencyB_ : frequency_) = hz;
}
std::int64_t RigSimulator::frequency() const {
  std::lock_guard lock(mutex_);
  return vfoB_ ? frequencyB_ : frequency_;
}
void RigSimulator::setMode(int code) {
  std::lock_guard lock(mutex_);
  mode_ = code;
}
int RigSimulator::mode() const {
  std::lock_guard lock(mutex_);
  return mode_;
}
void RigSimulator::setVfoB(bool b) {
  std::lock_guard lock(mutex_);
  vfoB_ = b;
}
std::string RigSimulator::received() const {
  std::lock_guard lock(mutex_);
  return received_;
}
int RigSimulator::commands() const {
  std::lock_guard lock(mutex_);
  return commands_;
}
void RigSimulator::clearReceived() {
  std::lock_guard lock(mutex_);
  received_.clear();
}
// The predicate is checked under the lock first, so a count already reached returns true at once;
// commands_ counts from construction and clearReceived does not reset it.
bool RigSimulator::waitForCommands(int count, int timeoutMs) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return commands_ >= count; });
}
void RigSimulator::setUnanswered(const std::string& name) {
  std::lock_guard lock(mutex_);
  unanswered_ = name;
}
void RigSimulator::script(std::deque<Step> steps) {
  std::lock_guard lock(mutex_);
  script_ = std::move(steps);
}

void RigSimulator::run() {
  while (!stop_) {
    pollfd p{pty_.peer(), POLLIN, 0};
    // A timeout, an error or an event other than readable input just loops back to recheck stop_.
    if (::poll(&p, 1, 5) <= 0 || !(p.revents & POLLIN)) continue;
    char buffer[512];
    const ssize_t n = ::read(pty_.peer(), buffer, sizeof buffer);
    if (n <= 0) continue;
    std::deque<std::string> frames;
    {
      std::lock_guard lock(mutex_);
      received_.append(buffer, static_cast<std::size_t>(n));
      pending_.append(buffer, static_cast<std::size_t>(n));
      // Takes every complete frame out of pending_; a partial frame stays there for the next read.
      // Five-byte frames are cut by length alone, whatever their content.
      for (;;) {
        std::size_t end = std::string::npos;
        if (protocol_ == Protocol::Text) {
          const std::size_t semi = pending_.find(';');
          if (semi != std::string::npos) end = semi + 1;
        } else if (protocol_ == Protocol::Addressed) {
          const std::size_t fd = pending_.find('\xFD');
          if (fd != std::string::npos) end = fd + 1;
        } else if (pending_.size() >= 5) {
          end = 5;
        }
        if (end == std::string::npos) break;
        frames.push_back(pending_.substr(0, end));
        pending_.erase(0, end);
      }
    }
    // Frames are handled outside the lock because handle takes the lock itself and may sleep for a
    // Delay step.
    for (const std::string& frame : frames) handle(frame);
  }
}

void RigSimulator::handle(const std::string& frame) {
  Step step;
  bool scripted = false;
  std::string reply;
  {
    std::lock_guard lock(mutex_);
    // Every frame consumes one step, so a script of n steps covers exactly the next n commands.
    if (!script_.empty()) {
      step = script_.front();
      script_.pop_front();
      scripted = true;
    }
    reply = answer(frame);  // a set command changes the rig even when the answer is scripted
  }
  // Silence drops the answer, Reply replaces it, and Delay sleeps before sending the protocol's
  // own answer.
  if (scripted && step.kind == Step::Silence) reply.clear();
  if (scripted && step.kind == Step::Reply) reply = step.bytes;
  if (scripted && step.kind == Step::Delay) std::this_thread::sleep_for(std::chrono::milliseconds(step.delayMs));
  // silent_ suppresses every write, but the command is still counted below.
  if (!silent_ && !reply.empty()) (void)pty_.write(reply);
  {
    std::lock_guard lock(mutex_);
    // The count rises only after the reply is written, so a test woken by waitForCommands finds
    // the answer already on the pty.
    ++commands_;
  }
  changed_.notify_all();
}

// The protocol's answer to one command (called with the lock held).
std::string RigSimulator::answer(const std::string& frame) {
  if (protocol_ == Protocol::Text) {
    // For example, "FA00007000000;" gives name "FA" and parameter "00007000000", which stoll turns
    // into 7000000.
    const std::string command = frame.substr(0, frame.size() - 1);
    const std::string name = command.substr(0, 2);
    const std::string parameter = command.size() > 2 ? command.substr(2) : std::string();
    if (name == unanswered_) return {};
    if (name == "ID") return "ID023;";
    // The answer is 38 characters: "IF", 11 frequency digits of the selected VFO, 16 fixed
    // characters, the mode's last digit at position 30, then "1" for VFO B or "0", and the tail.
    if (name == "IF")
      return "IF" + digits(vfoB_ ? frequencyB_ : frequency_, 11) + "00000+0000000000" + std::to_string(mode_ % 10) +
             (vfoB_ ? "1" : "0") + "000000;";
    if (name == "FA" || name == "FB") {
      std::int64_t& f = name == "FA" ? frequency_ : frequencyB_;
      if (parameter.empty()) return name + digits(f, 11) + ";";
      f = std::stoll(parameter);
      return {};
    }
    if (name == "MD" && !parameter.empty()) mode_ = parameter[0] - '0';
    return {};
  }
  if (protocol_ == Protocol::Addressed) {
    if (frame.size() < 6 || frame[0] != '\xFE' || frame[1] != '\xFE') return {};
    // The reply swaps the two address bytes so it goes back to the sender; data is everything
    // between the command byte and the final FD.
    const std::string head = std::string("\xFE\xFE", 2) + frame[3] + frame[2];
    const char command = frame[4];
    const std::string data = frame.substr(5, frame.size() - 6);
    // Reads back frequency_ as five BCD bytes, least significant first, whatever vfoB_ says.
    if (command == 0x03) return head + '\x03' + bcd(frequency_, 5, true) + '\xFD';
    if (command == 0x04) return head + '\x04' + static_cast<char>(mode_) + '\x01' + '\xFD';
    if (command == 0x05 && data.size() == 5) frequency_ = fromBcd(data, true);
    if (command == 0x06 && !data.empty()) mode_ = static_cast<unsigned char>(data[0]);
    // Every other well-formed frame, sets included, gets the head plus FB FD.
    return head + "\xFB\xFD";
  }
  // The opcode is the fifth byte. A read answers with the frequency in tens of hertz as four BCD
  // bytes, most significant first, then the mode byte: 14025000 gives 01 40 25 00.
  const unsigned char opcode = static_cast<unsigned char>(frame[4]);
  if (opcode == 0x03) return bcd(frequency_ / 10, 4, false) + static_cast<char>(mode_);
  // A set takes the first four bytes as BCD tens of hertz, so 01 40 25 00 sets 14025000.
  if (opcode == 0x01) frequency_ = fromBcd(frame.substr(0, 4), false) * 10;
  if (opcode == 0x07) mode_ = static_cast<unsigned char>(frame[0]);
  return {};
}

}  // namespace zol::testing
