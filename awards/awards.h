// What the award tracking offers the rest of the program: the award files named at each
// logbook load, the DXCC award kept in step with the libraries, and the per-QSO updates
// that the save of a QSO on the logging screen runs.
#pragma once

#include <string>

#include "awards/state.h"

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
void DXCCUPDATEQSO();
// Takes the screen QSO (by callsign and date) out of every slot of the entity `key`
// (first 8 characters); nothing when the DXCC file holds no such entity.
void DXCCREMOVEQSO(const std::string& key, const std::string& callsign);

}  // namespace zol::awards
