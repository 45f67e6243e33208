// The QSL status of a QSO as each award takes it, and the rules by which a QSO replaces
// the QSO an award already holds for a unit (a slot of a grid, a county, a Ten-Ten number,
// an island). The awards share the letter groups and most of the tests; each award's rule
// is the list of its tests, in the order they decide.
#pragma once

#include <string_view>

#include "common/qso_record.h"

namespace zol::awards {

// The letter groups: "RYCM" received, "SDBMYOE" sent. A blank is in no group. The
// lower-case "p" (a card received while ours is still pending) is a card received too.
bool isReceived(char letter);
bool isSent(char letter);
// "A" in either case.
bool isConfirmedA(char letter);

// The status of a QSO as a one-letter code (blank when there is none):
// the DXCC status: "C"/"M" received first, then "A" for a LoTW confirmation, then the
// support library's status (a lower-case "p" stays);
char dxccStatus(const QsoRecord& qso);
// the WAS status: "A" for a LoTW confirmation, else the support library's status as it
// comes (a lower-case "p" stays);
char wasStatus(const QsoRecord& qso);
// the status of WAZ, VUCC, counties, Ten-Ten and IOTA: the support library's alone.
char plainStatus(const QsoRecord& qso);
// The same from the two QSL letters.
char plainStatus(std::string_view qslSent, std::string_view qslRcvd);

// What an award holds for a unit, as the rules look at it.
struct HeldQso {
  char letter = ' ';
  char check = ' ';
  bool hasCall = false;
  std::string_view date;  // "YYYYMMDD" as stored (may be blank)
};

// The QSO that may take the unit's place.
struct NewQso {
  char status = ' ';
  std::string_view date;
};

// The automatic update of the whole logbook and the update after one save differ in a
// few tests.
enum class Way { PerQso, Automatic };

// Each rule says whether the new QSO replaces the held one.
bool dxccReplaces(const NewQso& q, const HeldQso& h, Way way);
bool wasReplaces(const NewQso& q, const HeldQso& h, Way way);
bool wazReplaces(const NewQso& q, const HeldQso& h, Way way);
bool vuccReplaces(const NewQso& q, const HeldQso& h, Way way);
bool countyReplaces(const NewQso& q, const HeldQso& h);
bool tenTenReplaces(const NewQso& q, const HeldQso& h);
bool iotaReplaces(const NewQso& q, const HeldQso& h);

}  // namespace zol::awards
