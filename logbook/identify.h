// Who is this station? The identification of a callsign in the prefix library, as a
// value: the entity, its record (zones, continent, position), the WPX prefix, and the
// entities a shared prefix leaves to choose from. Every caller that needs "which entity
// is this call on this date" uses identifyCall; the logging screen's IDENTIFYSTATION
// asks the choice, publishes the result and fills the QSO on the screen.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/librecords.h"
#include "common/qso_record.h"

namespace zol::logbook {

// The rules in force for one identification.
struct IdentifyRules {
  // The QSO date ("YYYYMMDD"): a deleted entity counts only inside its dates.
  std::string date;
  // Deleted entities are passed over (spots, and the logging screen on request).
  bool skipDeleted = false;
  // Live logging (automatic logging): the date is today, so a deleted entity never counts
  // and a shared prefix beside a deleted entity goes to the active one at once.
  bool liveLogging = false;
  // The first record whose key leads the call decides, without the date rules (spots,
  // label printing, screens other than the logging screen).
  bool firstRecord = false;
  // The entity key the QSO already holds: of the entities a prefix is shared by, that one
  // is taken without a choice.
  std::string preferredEntity;
};

// What an identification found.
struct Identification {
  bool identified = false;       // a library record decided
  std::int32_t recordNumber = 0; // that record (1-based), 0 when none
  PrefixLibRecord record;        // that record as it stands (with its "*" kept)
  // Another active entity shares the record's prefix (its "*" then means something).
  bool sharedWithActive = false;
  // The records of a prefix several entities share, when the operator is to choose one
  // (more than one; the first is the one taken without a choice).
  std::vector<std::int32_t> candidates;
  bool wholeCall = false;        // the call (with its "/") has a key of its own
  bool portable = false;         // the call holds a "/" and was cut to the part that tells
  std::string workCall;          // the part of the call that identified it ("KP4" of
                                 // "K1ABC/KP4/P", "UA9" of "UA3ABC/9")
  PrefixLibRecord neighbour;     // the record after a "*" record of the same prefix

  // The entity key without "*"; empty when not identified.
  std::string entityKey() const;
  // The record's country name, trimmed at its end.
  std::string country() const;
  // The entity key as a spot shows it: with its "*" while another active entity shares
  // the prefix, otherwise without. A view into `record`.
  std::string_view spotEntityKey() const;
};

// A maritime or aeronautical mobile station: a part after a stroke is "MM" (also with a
// region digit, "MM2") or "AM". Such a station counts for no entity.
bool isMaritimeOrAirMobile(std::string_view call);

// Identifies `call` (trimmed; "" and "CQ" find nothing) by the prefix library, loading it
// first when it is not loaded. Touches no screen and no QSO. A maritime or aeronautical
// mobile station is identified with no entity, unless the library has a key for the
// whole call.
// A call with strokes is first looked up whole ("CALL=" keys), then without its
// operating suffixes (/P, /M, /MM, /AM, /QRP, /LH, /YOTA, ...); failing both, a part that
// is a prefix of the library decides over a callsign ("K1ABC/VP2E", "VP2E/K1ABC"), else
// the shorter part; a call-area digit moves the call into that area ("SM5ABC/2" is
// looked up as "SM2"). A designator the library does not know leaves the station's own
// call to decide.
Identification identifyCall(std::string_view call, const IdentifyRules& rules);

// The zone text of a library record (a deleted entity's record keeps it elsewhere).
std::string zoneOfRecord(const PrefixLibRecord& record);

// The country of an entity key typed into the QSO's entity field: sets CurrentCountry
// (empty when no entity has the key) and, from the entity's first PREFIX.LIB record,
// the distance and heading and the QSO's CQ zone.
void ENTITYLOOKUP(const std::string& key);

// The entity key (without "*"), country name and zone text of a callsign on the date of
// `qso`, without touching the screen; all three empty when the call is not identified.
// The QSO's state gives the zone of a US or Canadian call; its country picks among the
// entities of a shared prefix. A zone of several zones comes back empty.
void CALLTOENTITY(const std::string& call, const QsoRecord& qso, std::string& entityKey, std::string& country,
                  std::string& zone);

}  // namespace zol::logbook
