// A WinKey keyer in host mode, simulated on the far side of a pseudo-terminal pair, for
// the tests of the keyer library and of the keyer screens.
//
// It takes the host's commands with their argument counts, answers the echo test, host
// open (its version), the version, status and speed-pot requests, keeps the speed and
// the other settings it was given, and "sends" buffered text at a given pace: each
// character leaves the buffer after `characterTime`, is echoed when the mode register
// asks for it (bit 2), and changes of its busy and buffer-full state are reported with
// status bytes (0xC0 | bits: 0 buffer more than two-thirds full, 1 paddle break-in,
// 2 busy). Every byte the host sent is kept in the transcript.
#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "testsupport/pty_pair.h"

namespace zol::testing {

class WinKeyEmulator {
 public:
  struct Options {
    std::uint8_t version = 23;
    bool silent = false;            // answers nothing, as a port with nothing attached
    int echoTestReply = -1;         // 0..255: answers the echo test with this byte instead
    bool answersHostOpen = true;
    std::chrono::milliseconds characterTime{3};
    std::size_t xoffAbove = 85;     // two-thirds of its 128-byte buffer
  };

  explicit WinKeyEmulator(Options options);
  WinKeyEmulator() : WinKeyEmulator(Options{}) {}
  ~WinKeyEmulator();
  WinKeyEmulator(const WinKeyEmulator&) = delete;
  WinKeyEmulator& operator=(const WinKeyEmulator&) = delete;

  const std::string& devicePath() const { return pair_.devicePath(); }
  // Whether a program holds the device side claimed (TIOCEXCL).
  bool deviceClaimed() const;

  // Every byte the host sent, in order.
  std::string transcript() const;
  // Waits until the transcript satisfies `done`; false when `timeout` passed first.
  bool waitForTranscript(const std::function<bool(const std::string&)>& done,
                         std::chrono::milliseconds timeout = std::chrono::milliseconds(3000)) const;
  bool waitForTranscriptEnding(std::string_view tail,
                               std::chrono::milliseconds timeout = std::chrono::milliseconds(3000)) const;

  // Bytes to the host as they are (a status, a pot reading, an echo).
  void sendToHost(std::string_view bytes);
  // The speed pot's position above the pot minimum, reported on the host's request.
  void setPot(std::uint8_t position);
  // While held, nothing leaves the buffer (the keyer is slow or keyed by hand).
  void hold(bool on);

  bool hostOpen() const;
  std::uint8_t speed() const;
  std::uint8_t modeRegister() const;
  // The characters keyed so far.
  std::string keyed() const;
  // The arguments last given with an immediate command (0x01 to 0x17).
  std::vector<std::uint8_t> lastArguments(std::uint8_t command) const;

 private:
  void run();
  std::size_t commandLength(const std::vector<std::uint8_t>& command) const;
  void execute(const std::vector<std::uint8_t>& command);
  void reply(std::uint8_t byte);
  std::uint8_t statusBits() const;
  void reportStatusChange();
  void progress(std::chrono::steady_clock::time_point now);

  Options options_;
  PtyPair pair_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::string transcript_;
  std::vector<std::uint8_t> pending_;            // the command being received
  std::deque<std::vector<std::uint8_t>> buffer_;  // buffered text and commands
  std::array<std::vector<std::uint8_t>, 0x20> arguments_;
  bool hostOpen_ = false;
  bool held_ = false;
  bool sending_ = false;
  std::uint8_t speed_ = 0;
  std::uint8_t mode_ = 0;
  std::uint8_t pot_ = 0;
  std::uint8_t reportedStatus_ = 0;
  std::string keyed_;
  std::chrono::steady_clock::time_point nextDone_{};
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace zol::testing
