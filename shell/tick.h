// The background tick: the periodic timer's work while the operator is in a screen
// (keyer speed, cluster link, rig poll, identification timer, spot line, band outputs and
// band plan, band display, clock), one phase per call.
//
// The main loop and every modal box keep the tick idle through tickHoldOff and the
// screen flags of shell/state.h; a held-off tick only counts the hold-off down.
#pragma once

#include <cstdint>

namespace zol::shell {

// Starts (or restarts) the periodic timer, holding the tick off for 10 ticks.
void TIMERON();
// Stops the timer; tickHoldOff becomes 25.
void TIMEROFF();
// What the console's timer calls: one BACKGROUNDTICK; returns 0.
std::int32_t TIMERCALLBACK(std::int32_t unused);
// One tick.
void BACKGROUNDTICK();

// Makes the next band-plan and band-display phases act on the screen QSO's frequency
// and mode even when they did not change (after a redraw of the logging screen).
void forgetSeenFrequency();

// The identification reminder: the interval of the next alarm, in seconds (270 with the
// short timer, else 570).
int idAlarmSeconds();

}  // namespace zol::shell
