// The identification of the QSO on the logging screen, or of a spotted call.
#pragma once

#include <cstdint>
#include <string>

namespace zol::logscreen {

// Spot mode: any mode other than IDENTIFY_NORMAL.
constexpr std::int16_t IDENTIFY_NORMAL = 0;

// Identifies `call` (logbook::identifyCall). Normal mode fills the screen QSO (slot 2):
// entity key, country, CQ zone, WPX prefix, province or state, with the position,
// distance and heading, and the contest multiplier key; a prefix shared by several
// entities is decided by the QSO date or by asking the operator. Spot mode only sets
// SpotEntityKey, SpotCountry and SpotCall (deleted entities passed over) and leaves the
// QSO alone. The record decided on stays in PrefixRecordBuffer.
void IDENTIFYSTATION(const std::string& call, std::int16_t mode);

// A new callsign on the screen starts from a clean identification: the entity, country,
// zone and prefix of the call before it, its distance and heading, and what its look-ups
// showed beside it, all go.
void forgetIdentification();

}  // namespace zol::logscreen
