/*
 * Answers every time question from one process-wide ClockState behind a mutex. When the state is
 * frozen, the local serial and the zone come from it; otherwise they come from sysclock's UTC
 * microseconds and local offset. PDQTIMER and DELAYMILLISEC both build on localSerial and the same
 * state, so freezing the clock freezes the ticks too. A delay sleeps for real and then also
 * advances a frozen serial.
 */
#include "common/timing.h"

#include <cmath>
#include <mutex>

#include "platform/clock/clock.h"

namespace zol {

namespace {

constexpr double SECONDS_PER_DAY = 86400.0;
constexpr double UNIX_EPOCH_SERIAL = 25569.0;  // 1970-01-01 as a day serial
// The tick of the old PC timer: 1193182 Hz divided by 65536.
constexpr double TICKS_PER_SECOND = 1193182.0 / 65536.0;

struct ClockState {
  std::mutex lock;
  bool fixed = false;
  double serial = 0.0;
  double hoursToUtc = 0.0;
};

// A function-local static, built on the first call and shared by every caller.
ClockState& state() {
  static ClockState instance;
  return instance;
}

}  // namespace

namespace clock {

void setFixed(double localSerial, double hoursToUtc) {
  ClockState& s = state();
  std::lock_guard guard(s.lock);
  s.fixed = true;
  s.serial = localSerial;
  s.hoursToUtc = hoursToUtc;
}

void reset() {
  ClockState& s = state();
  std::lock_guard guard(s.lock);
  s.fixed = false;
  s.serial = 0.0;
  s.hoursToUtc = 0.0;
}

bool isFixed() {
  ClockState& s = state();
  std::lock_guard guard(s.lock);
  return s.fixed;
}

double localSerial() {
  {
    ClockState& s = state();
    std::lock_guard guard(s.lock);
    if (s.fixed) return s.serial;
  }
  const std::int64_t micros = sysclock::unixMicros();
  const std::int64_t seconds = micros / 1000000;
  // Adds the local offset of that second, in microseconds, so the serial counts local time and not
  // UTC.
  const double localMicros =
      static_cast<double>(micros) + 1e6 * sysclock::localOffsetSeconds(seconds);
  // Example: micros 0 with offset 0 gives 25569.0, midnight on 1970-01-01.
  return UNIX_EPOCH_SERIAL + localMicros / (1e6 * SECONDS_PER_DAY);
}

double hoursToUtc() {
  {
    ClockState& s = state();
    std::lock_guard guard(s.lock);
    if (s.fixed) return s.hoursToUtc;
  }
  const std::int64_t seconds = sysclock::unixMicros() / 1000000;
  // A zone east of UTC has a positive offset, so 19800 s becomes -5.5 hours.
  return -sysclock::localOffsetSeconds(seconds) / 3600.0;
}

}  // namespace clock

std::int32_t PDQTIMER() {
  const double serial = clock::localSerial();
  const double secondsSinceMidnight = (serial - std::floor(serial)) * SECONDS_PER_DAY;
  // Truncates: 43200 s at noon times 18.2065 ticks a second is 786521.6, which gives 786521.
  return static_cast<std::int32_t>(secondsSinceMidnight * TICKS_PER_SECOND);
}

void DELAYMILLISEC(std::int32_t milliseconds) {
  if (milliseconds <= 0) return;
  sysclock::sleepMillis(milliseconds);
  // A frozen clock still sees the delay pass, so that loops waiting on the clock end.
  ClockState& s = state();
  std::lock_guard guard(s.lock);
  // Advances by the whole delay in days, e.g. 110 ms is 110 / 86,400,000 days; a clock that is not
  // frozen is left alone.
  if (s.fixed) s.serial += milliseconds / (1000.0 * SECONDS_PER_DAY);
}

int ISNT() { return -1; }

}  // namespace zol
