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

// F3: while a QSO is edited by number, the next logged QSO of its callsign (a beep with
// sounds on when there is none); otherwise the net list, a QSO picked there opened for
// editing.
void actionNextOrNetList();
// F7 outside contest mode: the label screen for the QSO on the screen.
void actionLabel();
// F8 outside an edit: the data terminal with a spot source on, else the logbook in the
// QUICK view.
void actionDataTerminalOrViewer();
// F9 outside an edit with a spot source on: the cluster window for the QSO's frequency
// and callsign (or the last heard ones); a spot picked there is taken over.
void actionClusterWindow();
// F11: the newest spot taken over, when a new one has come in and no QSO is edited.
void actionPounce();
// F12: the rotator, when a rotator is set.
void actionRotator();
// A spot line clicked on the screen (its spot already picked into the scratch slot).
void actionSpotClick();

}  // namespace zol::logscreen
