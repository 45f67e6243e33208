// The hand-off file of a QSO for WIN-ZOL's QSO data interface: 18 lines with CR LF in
// the Interface folder of the program folder, named "MixW_" + 8 capital letters + ".QSO".
// Lines 1 to 17 hold the QSO's fields as they stand (neither padded nor cut, a line
// break inside a field written as a blank), line 18 the checksum of lines 1 to 17.
#pragma once

#include <string>
#include <string_view>

namespace zol::digibridge {

// The fields of a QSO, in the order of the file's lines, as code page 850 text (the
// logbooks' code page, in which WIN-ZOL reads the file).
struct HandOff {
  std::string myCall, callsign, name, qth, reportSent, reportRcvd, frequency, mode, date, timeOn, timeOff, notes,
      power, track, iota, locator, qslSent;
};

// The checks of a QSO before it is handed over, in order; the item of the last that
// fails ("CALLSIGN", "RST SENT/RECEIVED", "FREQUENCY", "MODE", "QSO DATE",
// "QSO TIME ON"), or "" when every one holds.
std::string missingItem(const HandOff& qso);

// `prefix` and `n` capital letters, each drawn uniformly from A to Z.
std::string randomName(const std::string& prefix, int n);

// The logbook's mode for a mode name: the [MODETRANSLATIONS] value of DigiBridge.INI
// (`iniFile`) for it, else the name itself, cut to 5 characters and upper-cased.
std::string translateMode(const std::string& iniFile, const std::string& mode);

// The decimal sum of the character codes (0-255) of the text, plus a fixed addend.
constexpr int CHECKSUM_ADDEND = 2731;
std::string qsoChecksum(std::string_view text);

// The file's text: lines 1 to 17 and the checksum, each with CR LF.
std::string handOffText(const HandOff& qso);

// Writes the file into `folder` (with its trailing "/") under a name that no file there
// has: written whole under a hidden name first and then given its name, so that WIN-ZOL
// never reads it half written and no file is ever replaced. The path written, or ""
// with the reason in `error`.
std::string writeHandOff(const std::string& folder, const HandOff& qso, std::string& error);

}  // namespace zol::digibridge
