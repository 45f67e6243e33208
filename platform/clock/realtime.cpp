/*
 * Reads the monotonic clock, and chains absolute deadlines in Metronome so that work done between
 * waits does not stretch the timing. RealTimePriority switches the calling thread to SCHED_FIFO
 * for as long as the object lives and puts the earlier policy back when it ends.
 */
#include "platform/clock/realtime.h"

#include <sched.h>
#include <time.h>

#include <cerrno>

namespace zol::sysclock {

namespace {

constexpr std::int64_t NANOS_PER_SECOND = 1000000000;

std::int64_t monotonicNanos() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * NANOS_PER_SECOND + now.tv_nsec;
}

}  // namespace

std::int64_t monotonicMillis() { return monotonicNanos() / 1000000; }

Metronome::Metronome() { restart(); }

void Metronome::restart() { deadlineNanos_ = monotonicNanos(); }

void Metronome::wait(std::int32_t milliseconds) {
  // Adding to the previous deadline rather than to now prevents drift; when the deadline has
  // already passed, clock_nanosleep returns at once.
  if (milliseconds > 0) deadlineNanos_ += static_cast<std::int64_t>(milliseconds) * 1000000;
  timespec until{};
  until.tv_sec = static_cast<time_t>(deadlineNanos_ / NANOS_PER_SECOND);
  until.tv_nsec = static_cast<long>(deadlineNanos_ % NANOS_PER_SECOND);
  while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
}

RealTimePriority::RealTimePriority() {
  sched_param current{};
  policy_ = ::sched_getscheduler(0);
  if (policy_ < 0 || ::sched_getparam(0, &current) != 0) return;
  priority_ = current.sched_priority;
  sched_param wanted{};
  // One above the lowest FIFO priority; without the privilege the call fails, granted_ stays false
  // and the destructor changes nothing.
  wanted.sched_priority = ::sched_get_priority_min(SCHED_FIFO) + 1;
  granted_ = ::sched_setscheduler(0, SCHED_FIFO, &wanted) == 0;
}

RealTimePriority::~RealTimePriority() {
  if (!granted_) return;
  sched_param before{};
  before.sched_priority = priority_;
  (void)::sched_setscheduler(0, policy_, &before);
}

}  // namespace zol::sysclock
