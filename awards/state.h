// Shared state of the award tracking: the names of the open logbook's award files, the
// paths of the entity lists, the counts by which each award knows that it has read the
// logbook's data, and the in-memory indexes of the awards whose files are kept in order.
// The display band and mode of the award screens are settings (shell::settings).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "logbook/logfiles.h"

namespace zol::awards {

// The award files of the logbook are named in logbook/logfiles.h (AwardFile).
using enum logbook::AwardFile;
using logbook::AWARD_FILE_EXTENSIONS;

// What an award has read of the logbook's data: the VUCC grid count, the county count,
// the Ten-Ten record count and its VP sort option, the IOTA library count and the WPX
// record count; 0 = not read yet (or the option off).
enum AwardLoaded : int { VUCC_LOADED = 0, COUNTY_LOADED, TENTEN_LOADED, TENTEN_VP_SORT, IOTA_LOADED,
                         WPX_LOADED, AWARD_LOADED_COUNT };

struct AwardFiles {
  std::array<std::string, logbook::AWARD_FILE_COUNT> AwardFileNames;
  std::array<std::int32_t, AWARD_LOADED_COUNT> AwardLoadedFlags{};

  // The DXCC award file with its rebuild copy (set by DXCCOPEN, with the paths of the
  // entity lists that the prefix library keeps).
  std::string DxccFileName;
  std::string DxccBackupName;

  // -1 while the logging screen runs an award menu for the QSO on the screen.
  std::int32_t awardFromLogScreen = 0;

  // Counts the changes this program made to award files, so that a reader that keeps a
  // copy (the cluster's DXCC status) knows to look again.
  std::uint64_t awardFileChanges = 0;

  // The row of the bar in the DXCC and VUCC menus, where the operator left it.
  int dxccMenuRow = 8;
  int vuccMenuRow = 10;
};
inline AwardFiles files;

// The counts of AwardLoadedFlags by name.
inline std::int32_t& vuccGridCount() { return files.AwardLoadedFlags[VUCC_LOADED]; }
inline std::int32_t& countyCount() { return files.AwardLoadedFlags[COUNTY_LOADED]; }
inline std::int32_t& tenTenCount() { return files.AwardLoadedFlags[TENTEN_LOADED]; }
inline std::int32_t& tenTenVpSort() { return files.AwardLoadedFlags[TENTEN_VP_SORT]; }
inline std::int32_t& iotaCount() { return files.AwardLoadedFlags[IOTA_LOADED]; }
inline std::int32_t& wpxRecordCount() { return files.AwardLoadedFlags[WPX_LOADED]; }

// What the DXCC award and the entity choice share. Whether the operator is asked when
// several entities share a prefix is the setting shell::settings.DxccSkip (-1: ask).
struct DxccAwardState {
  // Set by the manual update of one prefix: the entity choice asks no question.
  std::int32_t noQuestion = 0;
  // The logbook number of the QSO held in the QSO buffer's file slot (0: not from the
  // logbook); an entity found for it is written back into that QSO.
  std::int32_t fileSlotRecord = 0;
};
inline DxccAwardState dxcc;

// The frequency window of the award screens, in MHz.
struct AwardWindow {
  double low = 0.0;
  double high = 10000.0;
};
inline AwardWindow window;

// The in-memory lists of the awards (entry 0 unused). Each is valid while its count in
// AwardLoadedFlags is above 0 (the WAS states while `stateCount` is 50).
struct AwardIndexes {
  std::vector<std::string> stateCodes = std::vector<std::string>(1);  // 3 characters
  std::vector<std::string> stateNames = std::vector<std::string>(1);
  std::int32_t stateCount = 0;
  std::vector<std::string> vuccGrids = std::vector<std::string>(1);     // 4 characters
  std::vector<std::string> countyNames = std::vector<std::string>(1);   // 20 characters
  std::vector<std::string> wpxPrefixes = std::vector<std::string>(1);   // 4 characters
  std::vector<std::string> tenTenNumbers = std::vector<std::string>(1, "0");
  std::vector<std::string> iotaKeys = std::vector<std::string>(1);      // 8 characters
  // The last refusal of COUNTIES.LIB told to the operator (a library missing, empty or
  // not of its form), so that it is told once; cleared by a library that is taken.
  std::string countyRefusal;
  // The same for IOTA.LIB.
  std::string iotaRefusal;
  // Ten-Ten: reload even when loaded; the VP-sorted copy is up to date.
  bool tenTenReload = false;
  bool tenTenVpCopyCurrent = false;
};
inline AwardIndexes indexes;

// Back to the state of a program that has opened no logbook.
void resetState();

}  // namespace zol::awards
