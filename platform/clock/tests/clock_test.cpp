/*
 * Checks localOffsetSeconds against POSIX TZ strings and unixMicros against the standard library
 * clock, and checks that sleepMillis blocks at least the time asked and counts sleeps per thread.
 */
#include "platform/clock/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>

namespace {

// Sets TZ for one test and puts the old value back afterwards.
class TzGuard {
 public:
  explicit TzGuard(const char* tz) {
    if (const char* old = std::getenv("TZ")) {
      had_ = true;
      old_ = old;
    }
    setenv("TZ", tz, 1);
    // tzset makes the C library take up the new TZ at once.
    tzset();
  }
  ~TzGuard() {
    if (had_) setenv("TZ", old_.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

 private:
  bool had_ = false;
  std::string old_;
};

TEST(SysClock, OffsetFollowsZoneAndDaylightSaving) {
  TzGuard tz("CET-1CEST,M3.5.0,M10.5.0/3");
  EXPECT_EQ(zol::sysclock::localOffsetSeconds(1781395200), 7200);  // 2026-06-14 00:00 UTC
  EXPECT_EQ(zol::sysclock::localOffsetSeconds(1797206400), 3600);  // 2026-12-14 00:00 UTC
  // A nested guard: destructors run in reverse order, so TZ ends as it was before the test; the
  // same second under another TZ must not come from the cached offset.
  TzGuard india("IST-5:30");
  EXPECT_EQ(zol::sysclock::localOffsetSeconds(1797206400), 19800);
}

TEST(SysClock, ReadsWallClockAndSleepsAtLeastTheTime) {
  const auto wall = std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
  EXPECT_NEAR(static_cast<double>(zol::sysclock::unixMicros()), static_cast<double>(wall), 1e6);

  const auto start = std::chrono::steady_clock::now();
  const std::int64_t sleptBefore = zol::sysclock::millisSleptHere();
  zol::sysclock::sleepMillis(30);
  // A negative duration returns at once and adds nothing, so the count for this thread stays at
  // 30.
  zol::sysclock::sleepMillis(-5);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
  // Each thread counts its own sleeps: another thread's is not this one's.
  std::thread([] { zol::sysclock::sleepMillis(20); }).join();
  EXPECT_EQ(zol::sysclock::millisSleptHere() - sleptBefore, 30);
}

}  // namespace
