// The worked-before and dupe check of the callsign on the logging screen.
#pragma once

#include "logbook/workedbefore.h"

namespace zol::logscreen {

// Lists the earlier QSOs of the screen QSO's callsign (in contest mode with the band and
// mode dupe rule only those on its band and mode) below the fields, newest first, and
// waits at each full page: Enter (outside contest mode) pastes the newest one's station
// data into the screen QSO, Esc leaves, a function key leaves and becomes the next
// command, any other key turns the page. A blank callsign does nothing.
void CHECKWORKEDBEFORE();

// The prior QSOs shown on one page: 13 in the one-line list, 12 in contest mode and 1 (a
// detail view) otherwise with "Prior QSO View" "Details".
int priorQsoPageSize();
// The dupe rule for the screen QSO (off outside contest mode or when the contest does not
// keep dupes by band and mode); notes its band and mode codes for the save.
logbook::DupeRule dupeRuleOfScreenQso();

}  // namespace zol::logscreen
