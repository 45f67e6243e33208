// The background tick: the periodic timer's work while the operator is in a screen
// (keyer speed, cluster link, rig poll, identification timer, spot line, band outputs and
// band plan, band display, clock), one phase per call.
//
// The main loop, the input boxes and long work keep the tick idle through tickHoldOff and
// the screen flags of shell/state.h; a held-off tick only counts the hold-off down. The
// message and question boxes are layers it goes on under, and a box a screen draws on the
// page keeps its rectangle from the tick's drawing (shell::BoxKeptFromTick).
#pragma once

#include <cstdint>

namespace zol::program {

// One tick: one phase of the background work.
void BACKGROUNDTICK();
// What the periodic timer of shell/timer.h runs. While a rig, a cluster or TNC link, the
// spots file, the WinKey or a hold-off needs the tick, one BACKGROUNDTICK, the timer's
// pace going on. Otherwise only the clock and the timers shown on the screen change, once
// a second: a whole cycle of phases at once, the clock read fresh, and the next call at
// the next turn of the second (a key brings it back at once, see TimerDelayNext).
void timerTick();

// The identification reminder: the interval of the next alarm, in seconds (270 with the
// short timer, else 570).
int idAlarmSeconds();

// The default reports of the screen QSO's mode, when the mode changes under the operator
// (the rig's mode, the band plan's). A report field the cursor is in keeps what the
// operator typed there; one still untouched takes the new default, shown in the field
// editor as well. `force` as for DEFAULTREPORTS.
void defaultReportsBesideTheField(int force);

}  // namespace zol::program
