// The net and roundtable list: a window of 18 logged QSOs in which the operator picks
// one to edit on the logging screen or logs a station off with the current time.
#pragma once

#include <cstdint>
#include <string>

#include "logscreen/state.h"

namespace zol::logscreen {


// The net list. Leaves ScreenState 4 (edit) with editQsoNumber and editFromNetList set
// when a QSO was picked, else ScreenState 1 (logging).
void NETROUNDTABLE();

// Whether a QSO of the date `qsoDate` ("YYYYMMDD") may still be logged off at the program
// clock's time `utc` (a day serial): it lies less than two days back. Counted in days,
// so that the turn of a month or a year is no gap.
bool canLogOff(const std::string& qsoDate, double utc);

}  // namespace zol::logscreen
