// The program's clock and the timing calls of the support library.
// Every reading of the time (NOW, PDQTIMER, DATETODAY, GETTIMEZONE) goes through
// zol::clock, so that tests can set the time and the time zone.
#pragma once

#include <cstdint>

namespace zol {

namespace clock {

// Freezes the clock at a local day serial (days since 1899-12-30, the time as the
// fraction). `hoursToUtc` is what GETTIMEZONE then reports: the hours to add to local
// time to get UTC. A frozen clock moves only by the delays of DELAYMILLISEC.
void setFixed(double localSerial, double hoursToUtc = 0.0);
// Back to the system clock and time zone.
void reset();
bool isFixed();

// The current local time as a day serial.
double localSerial();
// Hours to add to the current local time to get UTC (e.g. -2 two hours east of UTC).
double hoursToUtc();

}  // namespace clock

// Ticks of about 18.2 a second (65536 to 1193182 seconds each) since local midnight.
std::int32_t PDQTIMER();
// Blocks for the given number of milliseconds; nothing for 0 or less.
void DELAYMILLISEC(std::int32_t milliseconds);
// Nonzero: this system has the features of the NT family (always so here).
int ISNT();

}  // namespace zol
