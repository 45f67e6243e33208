// The program's version, in one place for every title, message and settings key that shows it.
#pragma once

namespace zol {

inline constexpr const char* PROGRAM_VERSION = "1.00";
inline constexpr const char* PROGRAM_BUILD = "2026-12-14-1";
// "Win-ZOL* 1.00": the title of the program's own message boxes.
inline constexpr const char* PROGRAM_TITLE = "Win-ZOL* 1.00";

}  // namespace zol
