// Who is this station? The look-ups of a callsign or an entity key in the prefix
// library: ENTITYLOOKUP and CALLTOENTITY (compact, no screen), IDENTIFYSTATION (the
// full identification of the QSO on the logging screen, or of a spotted call).
#pragma once

#include <cstdint>
#include <string>

namespace zol::logbook {

// The country of an entity key typed into the QSO's entity field: sets CurrentCountry
// (empty when no entity has the key) and, from the entity's first PREFIX.LIB record,
// the distance and heading and the QSO's CQ zone.
void ENTITYLOOKUP(const std::string& key);

// The entity key (without "*"), country name and zone text of a callsign, without
// touching the screen; all three empty when the call is not identified. A deleted
// entity counts only for the screen QSO's date; a zone of several zones comes back empty.
void CALLTOENTITY(const std::string& call, std::string& entityKey, std::string& country, std::string& zone);

// Spot mode: any mode other than IDENTIFY_NORMAL.
constexpr std::int16_t IDENTIFY_NORMAL = 0;

// Identifies `call`. Normal mode fills the screen QSO (slot 2): entity key, country, CQ
// zone, WPX prefix, province or state, with the position, distance and heading, and the
// contest multiplier key; a prefix shared by several entities is decided by the QSO date
// or by asking the operator. Spot mode only sets SpotEntityKey, SpotCountry and SpotCall
// (deleted entities passed over) and leaves the QSO alone. The record decided on stays in
// PrefixRecordBuffer.
void IDENTIFYSTATION(const std::string& call, std::int16_t mode);

}  // namespace zol::logbook
