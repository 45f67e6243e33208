// The two text forms of a logged QSO that the logbook viewer, the match lists and the
// search show: one line of 80 columns, or four detail lines of 80 columns, each with
// its column headings. Both format the QSO in QsoBuffer.fileSlot.
// In contest mode the forms show the serial numbers and the multiplier key; during a
// search the columns follow its first field (logtools::search.QsoFieldNumber).
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace zol::logtools {

// One list line; with headerWanted set also the column header (the flag is cleared).
void FORMATQSOLINE(std::int16_t& headerWanted, std::string& header, std::string& line);

// The four detail lines of QSO number n; with headerWanted set also the three header
// lines (the flag is cleared).
void FORMATQSODETAIL(std::int16_t& headerWanted, std::array<std::string, 3>& headerLines,
                     std::array<std::string, 4>& detailLines, std::int32_t n);

}  // namespace zol::logtools
