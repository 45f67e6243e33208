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
// whose INFO field is empty gets "<QSL: " + today's date + ">" in INFO.
void STAMPQSLDATE(int slot);

// The logbook search, search and replace and export (ScreenState 8): options and type,
// output, fields and patterns, then the pass over the open logbook (or every logbook of
// its folder) with its output; returns when the operator leaves.
void SEARCHLOG(int mode);
// The time offset of the search's date and time shift: cancelFlag -1 when cancelled or 0.
void ASKTIMEOFFSET(double& hours);
// The logbook file the search writes its matches to (path with ".LOG"); for an existing
// file REPLACE, APPEND (startNote: its highest note number) or FORGET. cancelFlag -1
// when the operator left.
void ASKOUTPUTLOG(std::string& path, std::int32_t& startNote);
// After an ADIF export of the search: the question "Update LoTW SENT field for each QSO
// sent to ADIF", and on Yes LoTW SENT "Y" for every QSO whose call-index mark is "L" (the
// marks are cleared either way), with the awards updated.
void UPDATELOTWSENT();

// Prints the logbook (1 all QSOs, 2 a range of numbers, 3 between dates, 4 QSOs with "P"
// in QSL SENT) in the DETAIL or QUICK view (tools.DetailView), with a title and a first
// page number the operator gives.
void PRINTLOG(std::int32_t printType);
// The label box for the callsign of the QSO in the QSO buffer's file slot: its postal
// address (or its QSL manager's) for editing, and address, QSL or SWL labels.
void LABELFORCALL();
// Prints QSL or address labels (1 all QSOs, 2 a range, 3 between dates, 4 QSOs with "P"
// in QSL SENT, 5 a test page, 6 an SWL label, 7 the label box's QSO) in the address mode
// of tools.AddressLabelsMode, then offers the QSL SENT update of the QSOs that got
// labels. With 1000 added (1001 to 1007) the labels go to the dedicated label printer.
void PRINTLABELS(std::int16_t printType);
// Prints the report file PRINT.TXT of the Output folder under a title ("Nothing to
// print!" when there is none): 80 characters a line, a new page at a form feed.
void PRINTTEXTFILE(const std::string& title);

// After a label job: the question "Update logbook QSL SENT for PRINTED LABELS", and on
// Yes the QSL SENT letter of every QSO from `first` on whose call-index mark is "P"
// (the marks are cleared either way), with the awards updated. For the dedicated
// printer's 1004 the QSOs are those with "P" in QSL SENT (of the label box's station
// when it set a filter).
void UPDATEQSLSENT(std::int32_t& first, std::int16_t& printType);
// The letter rule of that update for the QSO number n in a QSO slot: blank and "N" become
// "Y", "P" the replacement letter, any other letter "Y" only when QSL RCVD is "Y". A
// changed QSO is written back and marked "*". False when the write failed (told).
[[nodiscard]] bool SETQSLSENT(std::int32_t n, int slot);

}  // namespace zol::logtools
