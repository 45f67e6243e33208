// Shared state of the award tracking: the names of the open logbook's award files, the
// paths of the entity lists, and the flags by which each award knows that it has read
// the logbook's data.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zol::awards {

// The award files of a logbook, each the program folder + "Awards/" + the logbook name
// + its extension; the second of a pair is the copy a rebuild works from.
enum AwardFile : int {
  DXCC_FILE = 0,
  WAS_FILE, WAS_BACKUP, WAZ_FILE, WAZ_BACKUP, VUCC_FILE, VUCC_BACKUP, COUNTY_FILE, COUNTY_BACKUP,
  TENTEN_FILE, TENTEN_BACKUP, IOTA_FILE, IOTA_BACKUP, WPX_FILE, WPX_BACKUP,
  AWARD_FILE_COUNT
};
inline constexpr std::array<std::string_view, AWARD_FILE_COUNT> AWARD_FILE_EXTENSIONS = {
    ".DXC", ".WAS", ".W_S", ".WAZ", ".W_Z", ".VUC", ".V_C", ".CTY", ".C_Y",
    ".TEN", ".T_N", ".IOT", ".I_T", ".WPX", ".W_X"};
inline std::array<std::string, AWARD_FILE_COUNT> AwardFileNames;

// Set when an award has read the logbook's data into memory; 0 = not read yet.
enum AwardLoaded : int { VUCC_LOADED = 0, COUNTY_LOADED, TENTEN_LOADED, TENTEN_LOADED_2, IOTA_LOADED,
                         WPX_LOADED, AWARD_LOADED_COUNT };
inline std::array<std::int16_t, AWARD_LOADED_COUNT> AwardLoadedFlags{};

// The DXCC award file with its rebuild copy (set by DXCCOPEN, with the paths of the
// entity lists that the prefix library keeps).
inline std::string DxccFileName;
inline std::string DxccBackupName;

// -1 while the logging screen runs an award menu for the QSO on the screen.
inline std::int32_t awardFromLogScreen = 0;

// Back to the state of a program that has opened no logbook (for tests).
void resetState();

}  // namespace zol::awards
