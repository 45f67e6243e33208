// One contact logged twice: the test that the logbook sort joins such QSOs by, and that
// FILE-ZOL counts the QSOs an appended logbook held already by.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/qso_record.h"

namespace zol::logbook {

// Whether `a` and `b` are one contact: the same callsign, date and time on to the minute
// (to the second with `forceSeconds`), and the same band and mode class, or, when either
// carries a LoTW "Y", one logged as "DATA" and the other in a data mode of DATAMODE.ZOL
// (LOADDATAMODES) on the same band. Without a LoTW "Y" their counties, grids and TRACK
// texts must be the same, an empty one included: a mobile across a county or grid line
// is two contacts.
bool sameQso(const QsoRecord& a, const QsoRecord& b, bool forceSeconds);

// A number that two QSOs sameQso joins always share (their callsign, date and time), so
// that the candidates for a QSO can be found without testing every other one.
std::uint64_t sameQsoGroup(const QsoRecord& q, bool forceSeconds);
// The same of a record image as stored, without building the record (a pass over a file).
std::uint64_t sameQsoGroup(std::string_view image, bool forceSeconds);

}  // namespace zol::logbook
