// The net and roundtable list: a window of 18 logged QSOs in which the operator picks
// one to edit on the logging screen or logs a station off with the current time.
#pragma once

#include <cstdint>
#include <string>

namespace zol::logscreen {

// The window of the list, kept for the next visit while the logbook and its QSO count
// stay the same.
struct NetListState {
  std::int32_t NetFirst = 0;     // the QSOs shown on rows 3 to 20
  std::int32_t NetLast = 0;
  std::int32_t NetSelected = 0;  // the selected QSO and its row (3 to 20)
  std::int16_t NetRow = 3;
  std::string NetLogName;        // LogName and QsoCount when the window was last set
  std::int32_t NetCount = 0;
  std::string NetSelectedCall;
};
inline NetListState netList;

// The net list. Leaves ScreenState 4 (edit) with editQsoNumber and editFromNetList set
// when a QSO was picked, else ScreenState 1 (logging).
void NETROUNDTABLE();

// Whether a QSO of the date `qsoDate` ("YYYYMMDD") may still be logged off at the program
// clock's time `utc` (a day serial): it lies less than two days back. Counted in days,
// so that the turn of a month or a year is no gap.
bool canLogOff(const std::string& qsoDate, double utc);

}  // namespace zol::logscreen
