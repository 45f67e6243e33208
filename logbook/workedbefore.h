// The search of the call index behind the worked-before and dupe check: the earlier QSOs
// of a callsign, newest first, found without reading the logbook.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zol::logbook {

// In contest mode only a dupe counts: the same band, and the same mode unless any mode
// will do (a VHF contest).
struct DupeRule {
  bool on = false;
  char bandCode = ' ';
  std::string modeCode;  // the two-character mode code of the QSO on the screen
  bool anyMode = false;
};

// The number of the newest QSO below `before` (QsoCount + 1 to search from the last one)
// whose call index entry holds `callsign` (compared over the whole 12-character field)
// and passes the dupe rule; 0 when there is none. A deleted QSO has a blank entry and is
// never found.
std::int32_t PRIORQSOBEFORE(std::string_view callsign, const DupeRule& rule, std::int32_t before);

}  // namespace zol::logbook
