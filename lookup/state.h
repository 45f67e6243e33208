// Shared state of the callsign look-up: which callbook sources are on, the stored
// credentials of the online services, and the QSL-manager database. The settings loader
// fills it; the look-up reads it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace zol::lookup {

// The callbook sources, in the order of their flags.
enum CallbookSource : int { SOURCE_RAC = 0, SOURCE_SAM, SOURCE_HAMCALL, SOURCE_QRZ, SOURCE_HAMQTH,
                            SOURCE_COUNT };

struct CallbookSettings {
  std::array<std::int16_t, SOURCE_COUNT> CallbookSourceFlags{};

  std::string QrzUser, QrzPassword;
  std::string HamQthUser, HamQthPassword;
  std::string HamCallUser, HamCallPassword;
  // What the online services gave at the last login (emptied to make the next look-up
  // log in again), and the county of the last look-up result.
  std::string QrzLoginKey, HamQthLoginId;
  std::string ResultCounty;
  std::string CallbookDrive = "D:\\     ";  // [Callsigndb] "drive", 8 characters
  std::int16_t LookupWhen = 2;              // 1 on F5, 2 when the callsign is entered
  std::int16_t MasterLogOn = 0;

  // The QSL-manager database.
  std::int32_t GolistDriveNumber = 0;
  std::int16_t GolistAvailable = 0;
  std::string GolistFolder;
  std::string GolistProgramPath;

  // The grid the last callsign look-up found, which gives the QSO its position, and the
  // flag with which a look-up for a label keeps the position as it is.
  std::string LookupGrid;
  bool SuppressGridPosition = false;

  // Time of the last login to the online callbook service (a day serial); 0 (the first
  // day of the calendar) makes the first look-up log in.
  double CallbookLoginTime = 0.0;
};
inline CallbookSettings callbook;

// What the last callsign look-up found, and the call it was made for.
struct CallbookResult {
  // The callsign to look up (12 characters), set by the caller.
  std::string lookupCall;
  // The five lines of the postal address, 35 characters each (line 1 the name).
  std::array<std::string, 5> addressLines;
  // -1 when the station was found.
  std::int16_t found = 0;
  // Set while a look-up is made for a label (keeps the QSO's position), and while labels
  // of several QSOs are printed (no boxes).
  std::int16_t labelMode = 0;
  std::int16_t labelBatch = 0;
};
inline CallbookResult result;

}  // namespace zol::lookup
