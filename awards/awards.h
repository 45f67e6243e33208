// What the award tracking offers the rest of the program: the award files named at each
// logbook load, the DXCC award kept in step with the libraries, and the per-QSO updates
// that the save of a QSO on the logging screen runs.
#pragma once

#include <string>

#include "awards/state.h"
#include "common/qso_record.h"

namespace zol::awards {

// Names the award files of the open logbook (the program folder's Awards/ + its name +
// each award's extension), forgets what the awards had read of the previous logbook and
// prepares the DXCC award for it.
void SETAWARDFILENAMES();

// Prepares the DXCC award for the open logbook: the paths of the entity lists and of the
// DXCC file with its rebuild copy; the libraries loaded, and aligned anew from PREFIX.LIB
// when the entity lists are short or older than PREFIX.LIB; the DXCC file rebuilt when it
// does not hold one record per entity.
void DXCCOPEN();

// Rebuilds the DXCC file in the order of the entity table from a copy of itself (.DX_):
// every entity keeps its slots under its key, new entities get empty records. When the
// copy cannot be made the file is left as it was.
void DXCCREBUILD();

// ---- The updates after a save (the QSO in the QSO buffer's screen slot) -----------------
// Each refuses a deleted QSO.

// The DXCC slot of the QSO's entity, band and mode.
void DXCCUPDATEQSO(const QsoRecord& qso);
// Takes a QSO, as the logbook held it, out of the one DXCC slot it can hold (its entity,
// mode class and band) when that slot holds its callsign and date; the other QSOs of the
// station stay. Nothing when the DXCC file holds no such entity. (Not every slot of the
// entity with that callsign and the edited QSO's new date: a station worked twice on one
// day keeps its other band's slot, and a QSO whose date was edited still leaves its own.)
void DXCCREMOVEQSO(const QsoRecord& old);
// A logged QSO saved again (`before` as the logbook held it, `after` as it is now): when
// its callsign, entity, date, band, mode class, DXCC status or report received changed,
// or it was deleted or marked not to count ("-" sent), it leaves the award slots that held
// it, each once. UPDATEAWARDS enters it afterwards as it is now.
void leaveOldSlots(const QsoRecord& before, const QsoRecord& after);

// Enters the screen QSO, as it was just written to the logbook, into each award file
// whose field it holds: DXCC, WAS, WAZ, VUCC, WPX, Ten-Ten and IOTA, in that order. A
// deleted QSO enters none.
void UPDATEAWARDS(const QsoRecord& qso);
// Which of those updates a QSO calls for; false (and none) for a deleted QSO.
struct AwardSteps {
  bool dxcc = false, was = false, waz = false, vucc = false, wpx = false, tenTen = false, iota = false;
  bool operator==(const AwardSteps&) const = default;
};
bool awardsWanted(const QsoRecord& qso, AwardSteps& steps);

}  // namespace zol::awards
