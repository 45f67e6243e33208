// A rig on the far side of a pseudo-terminal pair: it speaks one of three CAT protocols
// (text commands ending in ";", addressed binary frames from FE FE to FD, 5-byte
// commands), keeps a frequency and a mode that the commands set and read, records every
// byte it receives, and follows a script for its next answers (a reply of the test's own,
// a delay, silence, garbage).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "testsupport/pty_pair.h"

namespace zol::testing {

class RigSimulator {
 public:
  enum class Protocol { Text, Addressed, FiveByte };
  struct Step {
    enum Kind { Reply, Delay, Silence } kind = Reply;
    std::string bytes;  // Reply: sent instead of the answer (garbage, a wrong length ...)
    int delayMs = 0;    // Delay: the answer comes this late
  };

  RigSimulator(PtyPair& pty, Protocol protocol);
  ~RigSimulator();
  RigSimulator(const RigSimulator&) = delete;
  RigSimulator& operator=(const RigSimulator&) = delete;

  // The rig's frequency in hertz and its mode in the protocol's own code (text: the digit
  // "1" LSB ... "7" CW reverse; binary: the mode byte).
  void setFrequency(std::int64_t hz);
  std::int64_t frequency() const;
  void setMode(int code);
  int mode() const;
  void setVfoB(bool b);

  // What the rig got, and how many commands.
  std::string received() const;
  int commands() const;
  void clearReceived();
  // Waits until `count` commands in all have come; false after `timeoutMs`.
  bool waitForCommands(int count, int timeoutMs) const;
  // The next commands answered by these steps, then as the protocol says again.
  void script(std::deque<Step> steps);
  // Answers nothing at all while set.
  void setSilent(bool silent) { silent_ = silent; }
  // Text protocol: the commands of this name ("FB") are taken but never answered.
  void setUnanswered(const std::string& name);

 private:
  void run();
  void handle(const std::string& frame);
  std::string answer(const std::string& frame);

  PtyPair& pty_;
  Protocol protocol_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::string received_, pending_;
  int commands_ = 0;
  std::int64_t frequency_ = 14025000, frequencyB_ = 7000000;
  int mode_ = 0;
  bool vfoB_ = false;
  std::deque<Step> script_;
  std::string unanswered_;
  std::atomic<bool> silent_{false};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace zol::testing
