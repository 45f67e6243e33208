// A rotator controller on the far side of a pseudo-terminal pair. It takes commands
// ending in a carriage return or ";", records each one, and follows the GS-232 set
// (Mxxx turns to an azimuth, S stops) and the DCU-1 set (AP1xxx; presets, AM1; turns, a
// bare ";" stops), so that a test sees both the bytes and where the antenna was sent.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/pty_pair.h"

namespace zol::testing {

class RotatorSimulator {
 public:
  explicit RotatorSimulator(PtyPair& pty);
  ~RotatorSimulator();
  RotatorSimulator(const RotatorSimulator&) = delete;
  RotatorSimulator& operator=(const RotatorSimulator&) = delete;

  // The commands received, each with its ending.
  std::vector<std::string> commands() const;
  // The azimuth the antenna was last sent to (-1 none) and whether it was stopped since.
  int azimuth() const;
  bool stopped() const;
  // Waits until `count` commands in all have come; false after `timeoutMs`.
  bool waitForCommands(std::size_t count, int timeoutMs) const;
  void clear();

 private:
  void run();
  void handle(const std::string& command);

  PtyPair& pty_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<std::string> commands_;
  std::string pending_;
  int azimuth_ = -1, preset_ = -1;
  bool stopped_ = false;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace zol::testing
