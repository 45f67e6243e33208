// The data modes that count as one mode class "DATA" (DATAMODE.ZOL), and the
// encoding of a text for a web address query.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zol::logbook {

constexpr std::size_t MAX_DATA_MODES = 200;

// (Re)loads DataModeList from DATAMODE.ZOL in the program folder: up to 200 items,
// trimmed and in upper case; an item starting with ";" is a comment. A missing file
// leaves the list empty.
void LOADDATAMODES();
// -1 when `mode` equals one of the listed modes exactly (case-sensitive), else 0.
std::int32_t ISDATAMODE(const std::string& mode);
// Letters and digits stay, a blank becomes "+", every other byte "%XX" (upper case).
std::string URLENCODE(std::string_view text);

}  // namespace zol::logbook
