// One contact logged twice: the test that the logbook sort joins such QSOs by, and that
// FILE-ZOL counts the QSOs an appended logbook held already by.
#pragma once

#include <cstdint>

#include "common/qso_record.h"

namespace zol::logbook {

// Whether `a` and `b` are one contact: the same callsign, date and time on to the minute
// (to the second with `forceSeconds`), and the same band and mode class, or, when either
// carries a LoTW "Y", one logged as "DATA" and the other in a data mode of DATAMODE.ZOL
// (LOADDATAMODES) on the same band. Without a LoTW "Y" their counties, grids and TRACK
// texts must not differ where both have one: a mobile across a county or grid line is
// two contacts, while a QSO read from a file that lacked them is the same one.
bool sameQso(const QsoRecord& a, const QsoRecord& b, bool forceSeconds);

// A number that two QSOs sameQso joins always share (their callsign, date and time), so
// that the candidates for a QSO can be found without testing every other one.
std::uint64_t sameQsoGroup(const QsoRecord& q, bool forceSeconds);

}  // namespace zol::logbook
