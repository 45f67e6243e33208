// The award screens: each award's main menu, which the Awards menu of the menu bar opens
// and the logging screen's award pane opens for the QSO on the screen (with
// awardFromLogScreen set, the menu goes straight to that QSO's record in the editor), and
// the screens they lead to.
#pragma once

#include <cstdint>
#include <string>

#include "awards/county.h"
#include "awards/iota.h"
#include "awards/tenten.h"
#include "awards/vucc.h"
#include "awards/was.h"
#include "awards/waz.h"
#include "awards/wpx.h"

namespace zol::awards {

// ---- DXCC ----
void DXCCMENU();
void DXCCUPDATEMENU();
void DXCCSETUPMENU();
// The record editor: menu entry with an empty text (the operator types a prefix or a
// callsign, which the text receives); award-pane entry with the screen QSO's entity.
void DXCCEDIT(std::string& search);
void DXCCVIEW();
void DXCCQSLSUMMARYVIEW();
// The summary on the screen (flag 0) or appended to the open report (flag -1, set back to 0).
void DXCCSUMMARY(std::int32_t& printFlag);
void DXCCRECORDPRINT();
void DXCCQSLSUMMARYPRINT();
void DXCCAPPLICATION();

}  // namespace zol::awards
