// Shared state of GearCodes: where EQUIPMENT.INI is and the file as it was read, which
// the save changes to what the editor holds.
#pragma once

#include <string>

#include "gearcodes/inifile.h"

namespace zol::gearcodes {

struct GearCodesState {
  std::string iniPath;  // EQUIPMENT.INI in the program folder
  cIniFile file;        // as read at the start (the sample code when there was none)
};
inline GearCodesState gearcodes;

// Back to the state before start-up (for tests).
inline void resetState() { gearcodes = GearCodesState{}; }

}  // namespace zol::gearcodes
