// Small operations on the QSO being entered (QsoBuffer slot 2) that the logging screen,
// the settings loader and the background tick share.
#pragma once

#include <string>

namespace zol::logscreen {

// Stores a mode text: its first 4 characters as the mode, the 5th as modeExt.
void PUTMODE(std::string& mode);
// Puts the default sent and received reports of the screen QSO's mode in place and shows
// them on the logging screen. A report the operator typed is left alone, on the screen
// too: its field shows what the operator typed there, which may still be in the field
// editor and not yet in the QSO. Without `force` nothing happens while the mode is the
// one seen last.
void DEFAULTREPORTS(int force);
// Copies the station's data of the prior QSO in QsoBuffer slot 1 into the screen QSO:
// name, QTH, state, Ten-Ten, IOTA, manager, county, grid, zone and prefixes always;
// country, TRACK and INFO only where the screen QSO's field is empty. Reports, QSL
// flags, frequency, mode, date and times stay.
void PASTEPRIORQSO();
// Blanks the fields of the screen QSO that a callsign look-up fills, and forgets the
// look-up's grid and the grid shown for it.
void CLEARLOOKUPFIELDS();
// Fills the empty name, QTH, state, county and grid of the screen QSO from the last
// callsign look-up, and its IOTA reference whenever the look-up gave one; nothing when
// that look-up was made for a QSL manager's callsign.
void FILLFROMLOOKUP();
// The one-letter QSL flags (nonzero selector: QSL SENT at (18, 12), else QSL RCVD at
// (18, 26)) and LoTW flags (LoTW SENT at (19, 13), LoTW RCVD at (19, 27); anything but
// "Y" or "N" becomes "N"; LoTW RCVD "Y" also makes LoTW SENT "Y").
void EDITQSLFLAG(int selector);
void EDITLOTWFLAG(int selector);

}  // namespace zol::logscreen
