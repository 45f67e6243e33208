/*
 * Starts and stops the console timer with a tick hold-off, forwards each timer call to links.tick
 * when one is linked, and, through BoxKeptFromTick, registers a screen rectangle with the current
 * console for exactly the lifetime of the object.
 */
#include "shell/timer.h"

#include "common/console_kit.h"
#include "platform/console/console.h"
#include "shell/links.h"
#include "shell/state.h"

namespace zol::shell {

void TIMERON() {
  loop.tickHoldOff = 10;
  OnTimer(-20, TIMERCALLBACK);
}

void TIMEROFF() {
  loop.tickHoldOff = 25;
  OnTimer(0, TIMERCALLBACK);
}

BoxKeptFromTick::BoxKeptFromTick(int top, int left, int bottom, int right)
    : id_(console::current().keepFromTimer(top, left, bottom, right)) {}
BoxKeptFromTick::~BoxKeptFromTick() { console::current().releaseFromTimer(id_); }

void forgetSeenFrequency() {
  loop.planFrequency.clear();
  loop.planMode.clear();
  loop.bandFrequency.clear();
  loop.bandMode.clear();
}

std::int32_t TIMERCALLBACK(std::int32_t) {
  // With no tick linked, a timer call does nothing.
  if (links.tick) links.tick();
  return 0;
}

}  // namespace zol::shell
