// The status panels of the logging screen (rows 20 to 33): the award status panel, the
// bottom window with its spots, and the band cells. Their first form draws nothing
// beyond a blank panel area; the award status lines come with the award views.
#pragma once

#include "common/radio.h"

namespace zol::logscreen {

void DRAWSTATUSPANEL();
void DRAWSPOTPANEL();
// The last 6 QSOs of the logbook, one line each (from row 28, or row 21 when the bottom
// window takes the award panel's place); the last 12 with their header from row 21.
void SHOWLAST6QSOS();
void SHOWLAST12QSOS();
// Colours the band cells of the status panel for a band and mode.
void BANDSTATUSCOLOR(const BandInfo& band);

}  // namespace zol::logscreen
