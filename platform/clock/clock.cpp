#include "platform/clock/clock.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <string>

namespace zol::sysclock {

std::int64_t unixMicros() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

std::int32_t localOffsetSeconds(std::int64_t unixSeconds) {
  // The answer for one second and one TZ is kept: the program asks for the same second
  // many times (every spot of a busy cluster), and each tzset() looks at the system's
  // time zone file again.
  struct Last {
    std::int64_t seconds = 0;
    std::string tz;
    bool tzSet = false;
    std::int32_t offset = 0;
    bool valid = false;
  };
  thread_local Last last;
  const char* tz = std::getenv("TZ");
  if (last.valid && last.seconds == unixSeconds && last.tzSet == (tz != nullptr) && (!tz || last.tz == tz))
    return last.offset;
  tzset();  // follow a TZ that changed while the program runs
  const std::time_t moment = static_cast<std::time_t>(unixSeconds);
  std::tm local{};
  if (localtime_r(&moment, &local) == nullptr) return 0;
  last.seconds = unixSeconds;
  last.tzSet = tz != nullptr;
  last.tz = tz ? tz : "";
  last.offset = static_cast<std::int32_t>(local.tm_gmtoff);
  last.valid = true;
  return last.offset;
}

namespace {
thread_local std::int64_t sleptHere = 0;
}  // namespace

std::int64_t millisSleptHere() { return sleptHere; }

void sleepMillis(std::int64_t milliseconds) {
  if (milliseconds <= 0) return;
  sleptHere += milliseconds;
  // An absolute deadline keeps the total wait exact when a signal cuts the sleep short.
  timespec deadline{};
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  deadline.tv_sec += static_cast<std::time_t>(milliseconds / 1000);
  deadline.tv_nsec += static_cast<long>((milliseconds % 1000) * 1000000);
  if (deadline.tv_nsec >= 1000000000L) {
    deadline.tv_sec += 1;
    deadline.tv_nsec -= 1000000000L;
  }
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
  }
}

}  // namespace zol::sysclock
