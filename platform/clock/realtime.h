// Timing for a sender that switches a line by the millisecond (the built-in CW keyer):
// waits on absolute deadlines of the monotonic clock, so that the time spent between two
// waits does not lengthen the elements, and real-time scheduling while a text goes out.
#pragma once

#include <cstdint>

namespace zol::sysclock {

// Milliseconds of the monotonic clock (since an arbitrary start).
std::int64_t monotonicMillis();

// A run of waits, each ending a given time after the previous one ended.
class Metronome {
 public:
  Metronome();  // the first wait counts from now
  // Counts the next wait from now.
  void restart();
  // Blocks until `milliseconds` after the end of the previous wait (at once when that
  // moment has passed).
  void wait(std::int32_t milliseconds);

 private:
  std::int64_t deadlineNanos_ = 0;
};

// While it lives the calling thread runs at real-time priority (first-in first-out), when
// the system grants it; the scheduling it had comes back when it ends.
class RealTimePriority {
 public:
  RealTimePriority();
  ~RealTimePriority();
  RealTimePriority(const RealTimePriority&) = delete;
  RealTimePriority& operator=(const RealTimePriority&) = delete;
  // Whether the system granted it.
  bool granted() const { return granted_; }

 private:
  bool granted_ = false;
  int policy_ = 0;
  int priority_ = 0;
};

}  // namespace zol::sysclock
