// The layouts of one label (QSL, SWL, multi-QSO, address) and the texts they are made of.
#pragma once

#include <cstdint>
#include <string>

#include "common/qso_record.h"
#include "platform/print/print.h"

namespace zol::logtools {

// The callsign line of a QSL label: with ManagerPrint on and a QSL via (or `manager`),
// the callsign + "  VIA  " + the manager, or + "  (DCT)" for DCT/DIRECT; otherwise the
// 12 characters of the callsign, each followed by a blank (trailing blanks dropped).
std::string labelCallsignLine(const QsoRecord& qso, const std::string& manager);
// A mode as a label prints it: as the logbook holds it, upper case.
std::string labelModeText(const std::string& mode);
// The frequency in MHz with three decimals; ".000" becomes ".0".
std::string labelFrequencyText(const std::string& frequency);

// The date (format code 10) and HH:MM of a QSO as the labels print them.
std::string labelDateText(const QsoRecord& qso);
std::string labelTimeText(const QsoRecord& qso);
// A satellite QSO (mode "SAT") and the blank-separated words of its TRACK field (0 the
// satellite, 1 its mode); an empty text for a word that is not there.
bool labelSatellite(const QsoRecord& qso);
std::string labelTrackWord(const QsoRecord& qso, int index);
// "Printed by Win-ZOL* v. " + the version + "   -   " + the product's web address.
std::string labelPrintedByLine();

// The comment line of the QSL labels: the kept one, or chosen from the list of stored
// ones and edited (Cancel sets cancelFlag).
void CHOOSEQSLCOMMENT(std::int16_t printType);
// The labels to skip on a sheet: count becomes the first label position (1 for the
// single-label types, which never ask).
void ASKSKIPLABELS(std::int32_t& count);

// The label layouts for the QSO in the file slot, on the current label.
void QSLLABEL(print::LabelWriter& labels);
void SWLLABEL(print::LabelWriter& labels);
void ADDRESSLABEL(print::LabelWriter& labels);
// Gathers the unlabelled QSOs of the file slot's callsign from QSO `first` on (at most 3,
// 8 for label type 21; a satellite QSO ends it, with no label), and when there are more
// than one prints one label for them and marks them "P"; tools.multiQsoCount tells how
// many (1 after a satellite QSO).
void MULTIQSOLABEL(std::int32_t first, std::int16_t printType, print::LabelWriter& labels);

}  // namespace zol::logtools
