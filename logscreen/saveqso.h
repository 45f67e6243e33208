// The save of the QSO on the logging screen and the QSO-rate figure it keeps.
#pragma once

#include <string>

#include "logscreen/state.h"

namespace zol::logscreen {

// The save step shared by F1 and the edit-mode keys: stamps, contest fields, the write
// into the logbook (record editQsoNumber while a logged QSO is edited, else appended),
// then the award files and, outside an edit, the counters and a new QSO at the next
// pass. False when the logbook was not written: the QSO stays on the screen and the
// cursor goes to `comeBack`.
[[nodiscard]] bool SAVESCREENQSO(int comeBack);

// The QSOs-per-hour figure over ten saves that took from `tenSavesAgo` to `now` (local
// day serials): the next whole number above 10.06 / hours, with the leading blank of a
// positive number; "" when no time passed.
std::string rateFigure(double now, double tenSavesAgo);
// Counts a save (its local time, and the number, callsign, date and time on it was saved
// under) and brings the contest rate line up to date: empty until the eleventh save of
// the run.
void noteSaveForRate(const LogScreenState::RateSave& save);
// The contest rate and the time since the last QSO count what was logged in the logbook
// open: with another one open (a new logbook, one chosen) they start again as at the
// program's start, with no rate and the time from now; the logbook read again (after a
// restore, an import, a sort) they count only the saves it still holds.
void rateFollowsOpenLogbook();
// The logbook in use got another name (`from` and `to` folder and name): its rate, its
// time since the last QSO and the QSO last logged in it go on under the new name.
void logbookRenamed(const std::string& from, const std::string& to);

}  // namespace zol::logscreen
