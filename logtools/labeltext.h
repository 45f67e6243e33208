// The texts the labels are made of, on sheets and on the dedicated label printer alike:
// the callsign line, the date, time, frequency and mode of a QSO, its satellite, the
// "Printed by" line and the sample address of the test labels.
#pragma once

#include <array>
#include <string>

#include "common/qso_record.h"

namespace zol::logtools {

// The callsign line of a QSL label: with ManagerPrint on and a QSL via (or `manager`),
// the callsign + "  VIA  " + the manager, or + "  (DCT)" for DCT/DIRECT; otherwise the
// 12 characters of the callsign, each followed by a blank (trailing blanks dropped).
std::string labelCallsignLine(const QsoRecord& qso, const std::string& manager);
// The QSL manager a QSO's address is looked up under: its QSL via, trimmed, when that has
// more than 2 characters and says neither DIRECT nor DCT; empty when the station's own
// callsign is the one to look up.
std::string labelQslManager(const QsoRecord& qso);
// A mode as a label prints it: its ADIF name (RTTY for FSK, CW for CWR, PSK31 for BPSK),
// USB and LSB as they are, a mode ADIF does not name as logged.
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
// The %-macros of a label's text (a comment line) from the QSO in QsoBuffer slot `slot`:
// %N is the serial sent while the contest running gives serial numbers, else the first
// name; a serial prints as the number it is (the keyer's number options are the keyer's).
void expandLabelMacros(std::string& text, int slot);
// "Printed by Win-ZOL* v. " + the version, and "   -   " + the web address of [Labels]
// "WebAddress" when the operator set one.
std::string labelPrintedByLine();

// The address the test labels print in place of a looked-up one.
inline const std::array<std::string, 5> LABEL_SAMPLE_ADDRESS = {"A. Sample", "1 Example Road", "Second Floor",
                                                                "0000 SAMPLETOWN", "SAMPLELAND"};

}  // namespace zol::logtools
