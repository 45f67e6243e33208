// The system clock, the local time zone and blocking sleeps.
// Everything above this layer reads the time through zol::clock (common/timing.h),
// which tests can freeze; only this layer asks the operating system.
#pragma once

#include <cstdint>

namespace zol::sysclock {

// Wall-clock time in microseconds since 1970-01-01 00:00:00 UTC.
std::int64_t unixMicros();

// Offset of local time from UTC in seconds (local minus UTC, daylight saving included)
// at the given moment in seconds since 1970-01-01 UTC, per the TZ setting.
std::int32_t localOffsetSeconds(std::int64_t unixSeconds);

// Blocks the calling thread for at least `milliseconds` (nothing for 0 or less),
// even when signals interrupt the wait.
void sleepMillis(std::int64_t milliseconds);
// The milliseconds the calling thread has asked sleepMillis to block, all told: what a
// caller spent in it between two readings.
std::int64_t millisSleptHere();

}  // namespace zol::sysclock
