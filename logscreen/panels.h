// The status panels of the logging screen (rows 20 to 34): the award status panel with
// its band grid and award lines, the bottom window with the last QSOs or the link's
// activity, and the highlight of the current band's cell.
#pragma once

namespace zol::logscreen {

// The award panel of rows 20 to 26, as the award view setting chooses it.
void DRAWSTATUSPANEL();
void DRAWSPOTPANEL();
// The last 6 QSOs of the logbook, one line each (from row 28, or row 21 when the bottom
// window takes the award panel's place); the last 12 with their header from row 21.
void SHOWLAST6QSOS();
void SHOWLAST12QSOS();
// The empty band grid of rows 21 to 26: the VUCC bands when `vucc` is nonzero, else the
// HF bands with their Phone, CW and Other rows.
void BANDGRIDFRAME(int vucc);
// Highlights the cell of the screen QSO's band and mode class (the one highlighted before
// goes back to the panel's colour).
void BANDSTATUSCOLOR();

}  // namespace zol::logscreen
