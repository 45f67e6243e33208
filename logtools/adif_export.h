// The logbook search's ADIF export: the file's header, and one QSO appended as one ADIF
// record. The record itself is built by the suite's ADIF record builder
// (common/adif_record.h) under WIN-ZOL's rules.
#pragma once

#include <cstdint>
#include <string>

namespace zol::logtools {

// Creates (or replaces) the ADIF file at `path` with its header; `subtitle`, when not
// empty, is shown under the logbook line. The file appears whole or not at all; false,
// after a message, when it could not be written.
[[nodiscard]] bool WRITEADIFHEADER(const std::string& path, const std::string& subtitle);

// What became of one QSO.
enum class AdifAppend {
  Written,  // the record is in the file; AdifExportCount counts it
  Skipped,  // refused: search.adifRefusals counts it under its reason
  Failed,   // the file could not be written (told); cancelFlag is -1
};

// Appends the QSO in QsoBuffer.fileSlot as one record to the text file open for
// appending under `fileNumber`; `qsoNumber` names the QSO. A QSO that ADIF cannot carry
// (callsign, date, times, neither frequency nor band, no mode ADIF knows) is not written;
// the search's closing box tells how many were refused and why, and names them in a list.
[[nodiscard]] AdifAppend WRITEADIFRECORD(int fileNumber, std::int32_t qsoNumber);

}  // namespace zol::logtools
