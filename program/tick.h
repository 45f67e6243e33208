// The background tick: the periodic timer's work while the operator is in a screen
// (keyer speed, cluster link, rig poll, identification timer, spot line, band outputs and
// band plan, band display, clock), one phase per call.
//
// The main loop and every modal box keep the tick idle through tickHoldOff and the
// screen flags of shell/state.h; a held-off tick only counts the hold-off down.
#pragma once

#include <cstdint>

namespace zol::program {

// One tick: what the periodic timer of shell/timer.h runs.
void BACKGROUNDTICK();

// The identification reminder: the interval of the next alarm, in seconds (270 with the
// short timer, else 570).
int idAlarmSeconds();

}  // namespace zol::program
