// WAS (Worked All States): the 50 states of STATES.LIB, the award file Awards/<log>.WAS of
// 50 grid records (record i = state i), its per-QSO and automatic updates, the manual
// update of one state and the state record editor.
#pragma once

#include <cstdint>
#include <string>

#include "awards/records.h"
#include "common/qso_record.h"

namespace zol::awards {

// Reads the 50 states from STATES.LIB when they are not read yet; a STATES.LIB of fewer
// than 50 entries (told once as it is read) leaves the state count 0.
void WASLOADSTATES();
// Creates the WAS file with 50 empty records when it does not exist; one of another size
// is written anew after a copy (repairUnitFile), and the operator told.
void WASCREATE();
// Writes the WAS file anew with 50 empty records.
void WASREBUILD();
// The slot the screens show for state i (1 to 50).
AwardSlot WASSHOWNSLOT(std::int32_t state);
// The state (1 to 50) of a 3-character code ("AL "); 0 when none.
std::int32_t wasStateOf(std::string_view code);

void WASUPDATEQSO(const QsoRecord& q);
void WASAUTOUPDATE();
void WASMANUALUPDATE();
// The states whose code holds the first character of the text, listed in a box; `result`
// gets the first listed code (empty when none).
void WASPOSSIBLE(const std::string& typed, std::string& result);
// The state record editor: menu entry with an empty text, award-pane entry with the
// screen QSO's state.
void WASEDITSTATE(std::string& state);

void WASMENU();
void WASUPDATEMENU();
void WASSETUPMENU();
void WASVIEW();
void WASQSLSUMMARYVIEW();
void WASQSLSUMMARYPRINT();
void WASRECORDPRINT();
void WASSUMMARY(std::int32_t& printFlag);

}  // namespace zol::awards
