// What the logbook search, sort and printing offer the rest of the program.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "logtools/state.h"

namespace zol::logtools {

// Sorts the open logbook by its sort field (logbook::LogSortField; 3 = date and time,
// a negative value the same field without a closing report). The logbook is copied to
// its .BAK file first and rewritten without its deleted QSOs, then made current again,
// which reloads the QSO count and the call index.
void SORTLOG();

// Clears rows 2 to 5, columns 28 to 50 of the logging screen, draws a 22-character rule
// at row 3, column 28 and blanks 24 characters at row 11, column 58.
void CLEARUPPERBOX();
// With "StoreQSLSentDate" on, a QSO of that slot whose QSL SENT is Y, D, B or M and
// whose INFO field is empty gets "<QSL: " and today's date in INFO.
void STAMPQSLDATE(int slot);

// The logbook search (ScreenState 8). Not available yet: the operator is told so.
void SEARCHLOG(int mode);

// Prints the logbook (1 all QSOs, 2 a range of numbers, 3 between dates, 4 QSOs with "P"
// in QSL SENT) in the DETAIL or QUICK view. Not available yet: the operator is told so.
void PRINTLOG(std::int32_t printType);
// The label screen for the callsign of the QSO in the QSO buffer's file slot: its postal
// address or QSL manager, and address, QSL or SWL labels. Not available yet: the operator
// is told so, and the QSO is left as it was.
void LABELFORCALL();
// Prints QSL or address labels (1 to 4 as PRINTLOG, 5 a test page; 1000 added for the
// dedicated label printer). Not available yet: the operator is told so.
void PRINTLABELS(std::int16_t printType);
// Prints the report file PRINT.TXT of the Output folder under a title ("Nothing to
// print!" when there is none). Printing is not available yet: the operator is told where
// the report is.
void PRINTTEXTFILE(const std::string& title);

// What the search asks of the console: a message box. Unwired: nothing shown.

}  // namespace zol::logtools
