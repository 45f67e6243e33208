// Where is the station? STATES.LIB (U.S. states and Canadian provinces with position,
// name, zone and time offset), grids turned into positions, and the great-circle
// distance, beam heading and local time from the operator's station.
#pragma once

#include <string>
#include <vector>

#include "common/librecords.h"

namespace zol::logbook {

std::string statesLibPath();  // program folder + "STATES.LIB"
// Every entry of STATES.LIB in file order (a missing file has none).
std::vector<StatesLibEntry> readStatesLib();

// Trims `code` in place; for a code of exactly two characters the code of the first
// STATES.LIB entry that it contains, else "" (case-sensitive).
std::string FINDSTATECODE(std::string& code);

// The CQ zone a state of STATES.LIB gives a station whose call's prefix gives
// `prefixZone`: the state's one zone; of a state in several zones ("02/05") the prefix's
// where it is one of them, else none ("").
std::string zoneOfState(const std::string& stateZones, const std::string& prefixZone);

// Looks the screen QSO's state up in STATES.LIB: `name` receives the state's display
// name ("" when not listed). The QSO takes the state's position when it has no grid and
// its CQ zone when it has none; distance and heading are shown.
void STATELOOKUP(std::string& name);

// The position of a Maidenhead locator (4 or 6 characters; a 4-character one means the
// middle of its square): into the record buffer's position, TargetLatitude and
// TargetLongitude, with distance and heading. An invalid or short grid changes nothing.
void GRIDTOLATLON(const std::string& grid);

// Distance, beam heading, reverse heading and local standard time of a position seen
// from the station's own ([General] "mylat", "mylon"), into HeadingDegrees,
// ReverseHeading, HeadingText, DistanceKm and DistanceText, and on the screen.
void DISTANCEHEADING(float latitude, float longitude);
// The same results for a station whose position is not known: nothing to show.
void DISTANCEUNKNOWN();
// Distance and heading to the position of a library record, which becomes the target
// position; a deleted entity's record holds dates where the position would be, so its
// position (like that of a record without one) is not known.
void distanceToRecord(const PrefixLibRecord& record);
// No station at all (a new QSO, "CQ"): the results emptied and their lines blanked, so
// that nothing of the station before stays on the screen.
void DISTANCECLEAR();
// The beam heading line beside the fields (in a contest, and in the award views from VUCC
// on) drawn again with the heading last worked out, for a page drawn anew with the same
// station on it; nothing while no heading is known.
void showHeadingLineAgain();

}  // namespace zol::logbook
