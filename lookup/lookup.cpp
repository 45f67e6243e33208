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
  // Each character is combined (XOR) with the key character at its place, the key
  // repeating. A result that would be a control character, a blank, an apostrophe or a
  // double quote keeps the character as it was; so does a character that is one of
  // those itself, which makes the same call undo the scramble for every password (and
  // keeps the settings file from stripping quotes off a value's ends).
  auto keep = [](unsigned char c) { return c < 33 || c == '\'' || c == '"' || c >= 127; };
  std::string out(text);
  if (keyText.empty()) return out;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto c = static_cast<unsigned char>(out[i]);
    const auto x = static_cast<unsigned char>(c ^ static_cast<unsigned char>(keyText[i % keyText.size()]));
    if (!keep(c) && !keep(x)) out[i] = static_cast<char>(x);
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
