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

// A click on the logging screen's award pane (actions 7001 DXCC, 7002 WAS, 7003 WAZ,
// 7004 VUCC): the award's menu runs for the QSO on the screen, straight into its record
// editor, with awardFromLogScreen set; the award's display band and mode are kept around
// it. A WAZ click needs the QSO's zone, a VUCC click its grid. The caller redraws.
void AWARDPANE(int action);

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
