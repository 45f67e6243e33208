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
inline std::array<std::int16_t, SOURCE_COUNT> CallbookSourceFlags{};

inline std::string QrzUser, QrzPassword;
inline std::string HamQthUser, HamQthPassword;
inline std::string HamCallUser, HamCallPassword;
inline std::string CallbookDrive = "D:\\     ";  // [Callsigndb] "drive", 8 characters
inline std::int16_t LookupWhen = 2;              // 1 on F5, 2 when the callsign is entered
inline std::int16_t MasterLogOn = 0;

// The QSL-manager database.
inline std::int32_t GolistDriveNumber = 0;
inline std::int16_t GolistAvailable = 0;
inline std::string GolistFolder;
inline std::string GolistProgramPath;

// Back to the state of a program without look-up settings (for tests).
void resetState();

}  // namespace zol::lookup

namespace zol::lookup {
// Time of the last login to the online callbook service (a day serial); start-up sets
// 1 January 1900, 00:00, so that the first look-up logs in.
inline double CallbookLoginTime = 0.0;
}  // namespace zol::lookup
