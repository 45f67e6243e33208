// The logbook viewer and the edit of logged QSOs by number or callsign.
//
// Their screens are not part of this build yet: each tells the operator so and leaves
// the QSO on the logging screen as it was.
#pragma once

#include <cstdint>
#include <string>

namespace zol::logscreen {

// The logbook viewer (QUICK or DETAIL view).
void VIEWLOGBOOK();

// Edits the logged QSOs whose callsign matches `search` (by number when n is above 0).
// Keeps the QSO in progress in QsoBuffer slot 0 for the caller to put back.
void EDITQSONUMBER(const std::string& search, std::int32_t& n);

}  // namespace zol::logscreen
