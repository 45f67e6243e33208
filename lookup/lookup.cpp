#include "lookup/lookup.h"

#include "common/basic.h"
#include "common/files.h"
#include "common/ini.h"
#include "lookup/state.h"
#include "platform/files/files.h"

namespace zol::lookup {

void resetState() {
  CallbookSourceFlags = {};
  QrzUser.clear();
  QrzPassword.clear();
  HamQthUser.clear();
  HamQthPassword.clear();
  HamCallUser.clear();
  HamCallPassword.clear();
  CallbookDrive = "D:\\     ";
  LookupWhen = 2;
  MasterLogOn = 0;
  GolistDriveNumber = 0;
  GolistAvailable = 0;
  GolistFolder.clear();
  GolistProgramPath.clear();
}

std::string SCRAMBLEPASSWORD(std::string_view text, std::string_view keyText) {
  // The printable characters but the blank and the double quote, which the settings
  // file would strip from the ends of a value.
  static const std::string ALPHABET = [] {
    std::string a;
    for (char c = 33; c < 127; ++c) {
      if (c != '"') a += c;
    }
    return a;
  }();
  const int range = static_cast<int>(ALPHABET.size());
  std::string out(text);
  if (keyText.empty()) return out;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const std::size_t at = ALPHABET.find(out[i]);
    if (at == std::string::npos) continue;
    const int k = static_cast<unsigned char>(keyText[i % keyText.size()]) % range;
    // c -> k - c within the alphabet: applying it twice gives c back.
    int m = (k - static_cast<int>(at)) % range;
    if (m < 0) m += range;
    out[i] = ALPHABET[static_cast<std::size_t>(m)];
  }
  return out;
}

void SETGOLISTPATH(std::int32_t driveNumber) {
  GolistAvailable = 0;
  GolistFolder.clear();
  GolistProgramPath.clear();
  if (driveNumber >= 1 && driveNumber <= 26) {
    const std::string folder = std::string(1, static_cast<char>('A' + driveNumber - 1)) + ":\\GOLIST\\";
    if (fs::isDirectory(folder)) {
      GolistAvailable = TRUE_FLAG;
      GolistFolder = folder;
      if (MHFILEEXISTS(folder + "GOWIN.EXE")) GolistProgramPath = folder + "GOWIN.EXE";
    } else if (showLookupError) {
      showLookupError("Valid GOLIST not found in " + folder);
    }
  }
  GolistDriveNumber = driveNumber;
  SETINI(programFolder() + "WIN-ZOL.INI", "GOLIST", "drivenum", NUMTEXT(driveNumber));
}

}  // namespace zol::lookup
