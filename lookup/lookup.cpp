#include "lookup/lookup.h"

#include <optional>

#include "common/basic.h"
#include "common/files.h"
#include "common/ini.h"
#include "lookup/state.h"
#include "platform/files/files.h"
#include "common/prompt.h"

namespace zol::lookup {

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
  callbook.GolistAvailable = 0;
  callbook.GolistFolder.clear();
  callbook.GolistProgramPath.clear();
  if (driveNumber >= 1 && driveNumber <= 26) {
    const std::string folder = std::string(1, static_cast<char>('A' + driveNumber - 1)) + ":\\GOLIST\\";
    if (fs::isDirectory(folder)) {
      callbook.GolistAvailable = TRUE_FLAG;
      callbook.GolistFolder = folder;
      if (MHFILEEXISTS(folder + "GOWIN.EXE")) callbook.GolistProgramPath = folder + "GOWIN.EXE";
    } else {
      prompt::error("Valid GOLIST not found in " + folder);
    }
  }
  callbook.GolistDriveNumber = driveNumber;
  storeSetting(programFolder() + "WIN-ZOL.INI", "GOLIST", "drivenum", NUMTEXT(driveNumber));
}

namespace {

std::string settingsPath() { return programFolder() + "WIN-ZOL.INI"; }

void askLogin(const std::string& service, const std::string& userKey, const std::string& passwordKey,
              std::string_view keyText, std::string& user, std::string& password) {
  const std::optional<std::string> answer =
      prompt::input(" " + service + " login", "User name:" + std::string(1, '\0') + "Password:",
                    user + std::string(1, '\0'));
  if (!answer) return;
  const std::size_t nul = answer->find('\0');
  const std::string newUser = TRIM(answer->substr(0, nul));
  const std::string typed = nul == std::string::npos ? std::string() : TRIM(answer->substr(nul + 1));
  // An empty password keeps the stored one, unless the user name changed with it.
  const std::string newPassword = typed.empty() && newUser == user ? password : typed;
  const std::string path = settingsPath();
  if (!storeSetting(path, "Callsigndb", userKey, newUser)) return;
  if (!storeSetting(path, "Callsigndb", passwordKey, SCRAMBLEPASSWORD(newPassword, keyText))) return;
  fs::makePrivate(path);  // the file holds a password now
  user = newUser;
  password = newPassword;
}

}  // namespace

void CLEARLOGINS() {
  const std::string path = settingsPath();
  for (const char* key : {"QRZuser", "QRZpassword", "HamQTHuser", "HamQTHpassword", "BUKuser", "BUKpassword"})
    storeSetting(path, "Callsigndb", key, "");
  callbook.QrzUser.clear();
  callbook.QrzPassword.clear();
  callbook.HamQthUser.clear();
  callbook.HamQthPassword.clear();
  callbook.HamCallUser.clear();
  callbook.HamCallPassword.clear();
  callbook.QrzLoginKey.clear();
  callbook.HamQthLoginId.clear();
  callbook.CallbookSourceFlags.fill(0);
}

void ASKQRZLOGIN() {
  askLogin("QRZ.com XML", "QRZuser", "QRZpassword", QRZ_KEY_TEXT, callbook.QrzUser, callbook.QrzPassword);
}
void ASKHAMQTHLOGIN() {
  askLogin("HamQTH XML", "HamQTHuser", "HamQTHpassword", HAMQTH_KEY_TEXT, callbook.HamQthUser, callbook.HamQthPassword);
}
void ASKHAMCALLLOGIN() {
  askLogin("Hamcall online", "BUKuser", "BUKpassword", HAMCALL_KEY_TEXT, callbook.HamCallUser, callbook.HamCallPassword);
}

void CALLLOOKUP() {
  for (std::string& line : result.addressLines) line.assign(35, ' ');
  result.found = 0;
}

}  // namespace zol::lookup
