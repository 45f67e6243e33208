// The function keys of the logging screen for a logged QSO under edit and for the
// station of the QSO on the screen.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zol::logscreen {

// The QSL letters F8 (QSL SENT) and F9 (QSL RCVD) step through while a QSO is edited.
inline constexpr std::string_view QSL_SENT_CYCLE = "YNPBDMEOI- ";
inline constexpr std::string_view QSL_RCVD_CYCLE = "NYACME ";
// The letter after `letter` in `cycle`; the first one after the last or for a letter
// not in the cycle.
std::string nextLetter(std::string_view cycle, const std::string& letter);

// Record n of the logbook into the screen QSO as it stands, a deleted QSO with its data;
// false when there is no such record.
bool readLoggedQso(std::int32_t n);

// F4 while editing: asks, then deletes (the QSO leaves its entity's DXCC record and its
// note goes) or restores the QSO and writes it at once.
void actionDeleteOrRestore();
// F5: the entity and country of the callsign looked up again.
void actionUpdateCountry();
// F8 and F9 while editing: the next QSL SENT or QSL RCVD letter, written at once.
void actionQslLetter(bool sent);
// PgDn and PgUp: the next or previous logged QSO while editing, else the needed
// multipliers' next or previous page.
void actionPage(bool down);

}  // namespace zol::logscreen
