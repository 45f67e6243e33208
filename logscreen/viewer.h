// The logbook viewer and the edit of logged QSOs by number or callsign, with the pager
// of the match lists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "logscreen/state.h"

namespace zol::logscreen {


// The logbook viewer (QUICK or DETAIL view) of the open logbook; runs until Esc.
void VIEWLOGBOOK();
// Paints the viewer's page that starts at QSO `first` (below 1 counts as 1).
void DRAWVIEWPAGE(std::int32_t& first);

// Edits a logged QSO on the logging screen. number above 0: that QSO; 0: the operator
// picks from the QSOs whose callsign matches `call`; below 0: the operator picks from the
// list on the screen (or types a number in DETAIL view), |number| offered first. The QSO
// in progress is kept in QsoBuffer slot 0 meanwhile and put back afterwards.
void EDITQSONUMBER(const std::string& call, std::int32_t& number);

// Shows the QSO in QsoBuffer.fileSlot (number `number`) at the next row of a match list;
// at the end of a page waits for the paging keys. `first` starts a new list. On return
// `number` holds the QSO after which the caller goes on.
void PAGEQSOLIST(std::int32_t& number, std::int16_t first);
// The page of the match list, when it holds QSOs and has not waited yet, waits for the
// paging keys as a full page does; the next QSO starts a new page.
void ENDQSOPAGE(std::int32_t& number);

// Reads logged QSO n into the screen slot as stored (a deleted QSO with its data).
// False when n lies beyond the end of the logbook file.
bool readQsoForEdit(std::int32_t n);

// Back to the state of a program that has shown no viewer, list or net list.

}  // namespace zol::logscreen
