// The periodic timer that runs the program's background tick from the key wait, and the
// hold-off that keeps the tick idle around modal boxes.
#pragma once

#include <cstdint>

namespace zol::shell {

// Starts (or restarts) the periodic timer, holding the tick off for 10 ticks.
void TIMERON();
// Stops the timer; tickHoldOff becomes 25.
void TIMEROFF();
// Keeps what the tick draws off a box that a screen draws on the page while it waits for
// keys (the rotator control, the CW keyer): the tick goes on (the rig poll, the link, the
// clock beside the box) but nothing it writes lands inside the rectangle, for as long as
// this lives.
class BoxKeptFromTick {
 public:
  BoxKeptFromTick(int top, int left, int bottom, int right);
  ~BoxKeptFromTick();
  BoxKeptFromTick(const BoxKeptFromTick&) = delete;
  BoxKeptFromTick& operator=(const BoxKeptFromTick&) = delete;

 private:
  int id_;
};

// Makes the tick's band plan and band display act on the screen QSO's frequency and mode
// even when they did not change (after a redraw of the logging screen).
void forgetSeenFrequency();

// What the console's timer calls: one tick of the program (links.tick); returns 0.
std::int32_t TIMERCALLBACK(std::int32_t unused);

}  // namespace zol::shell
