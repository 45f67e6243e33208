// Shared state of the award tracking: the names of the open logbook's award files, the
// paths of the entity lists, and the flags by which each award knows that it has read
// the logbook's data.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "logbook/logfiles.h"

namespace zol::awards {

// The award files of the logbook are named in logbook/logfiles.h (AwardFile).
using enum logbook::AwardFile;
using logbook::AWARD_FILE_EXTENSIONS;

// Set when an award has read the logbook's data into memory; 0 = not read yet.
enum AwardLoaded : int { VUCC_LOADED = 0, COUNTY_LOADED, TENTEN_LOADED, TENTEN_LOADED_2, IOTA_LOADED,
                         WPX_LOADED, AWARD_LOADED_COUNT };

struct AwardFiles {
  std::array<std::string, logbook::AWARD_FILE_COUNT> AwardFileNames;
  std::array<std::int16_t, AWARD_LOADED_COUNT> AwardLoadedFlags{};

  // The DXCC award file with its rebuild copy (set by DXCCOPEN, with the paths of the
  // entity lists that the prefix library keeps).
  std::string DxccFileName;
  std::string DxccBackupName;

  // -1 while the logging screen runs an award menu for the QSO on the screen.
  std::int32_t awardFromLogScreen = 0;
};
inline AwardFiles files;

}  // namespace zol::awards
