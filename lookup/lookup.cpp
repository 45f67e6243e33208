#include "lookup/lookup.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/basic.h"
#include "common/files.h"
#include "common/ini.h"
#include "common/prompt.h"
#include "lookup/state.h"
#include "platform/files/files.h"
#include "platform/secret/secret.h"
#include "shell/state.h"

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

namespace {

std::string settingsPath() { return programFolder() + "WIN-ZOL.INI"; }

// Where each password is kept in the keyring, under the settings key it stands for.
secret::Place placeOf(const std::string& passwordKey) { return {"win-zol", "Callsigndb/" + passwordKey}; }

std::string_view keyTextOf(const std::string& passwordKey) {
  if (passwordKey == "QRZpassword") return QRZ_KEY_TEXT;
  if (passwordKey == "HamQTHpassword") return HAMQTH_KEY_TEXT;
  return HAMCALL_KEY_TEXT;
}

secret::Scrambler scramblerOf(const std::string& passwordKey) {
  const std::string_view key = keyTextOf(passwordKey);
  return [key](const std::string& text) { return SCRAMBLEPASSWORD(text, key); };
}

// Writes keys of [Callsigndb] in one write, so that the file never holds some of them
// without the others (one account's user name with another's password). A failure is
// told, naming the first key, and the file stays as it was.
[[nodiscard]] bool storeCallbookKeys(const std::vector<std::pair<std::string, std::string>>& keys) {
  const std::string path = settingsPath();
  HeldIniFile held(path);
  bool set = held.readable();
  for (const auto& [key, value] : keys) set = set && SETINI(path, "Callsigndb", key, value);
  if (set && held.save()) return true;
  prompt::error("Could not save the setting \"" + keys.front().first + "\" of [Callsigndb] in " + path +
                ".\\nThe settings file stays as it was.");
  return false;
}

void askLogin(const std::string& service, const std::string& userKey, const std::string& passwordKey,
              std::string& user, std::string& password) {
  shell::loop.cancelFlag = 0;
  const std::optional<std::string> answer =
      prompt::inputSecret("Username/Password for " + service, "Username:" + std::string(1, '\0') + "Password:",
                    user + std::string(1, '\0'));
  if (!answer) {
    shell::loop.cancelFlag = -1;
    return;
  }
  const std::size_t nul = answer->find('\0');
  std::string newUser = TRIM(answer->substr(0, nul));
  // The password is kept as typed, blanks at its ends too.
  const std::string typed = nul == std::string::npos ? std::string() : answer->substr(nul + 1);
  // An empty user name keeps the stored credentials, whatever the password field holds;
  // an empty password keeps the stored one, unless the user name changed with it. The
  // whole password is kept, however long.
  const bool keepAll = newUser.empty();
  if (keepAll) newUser = user;
  const std::string newPassword = keepAll || (typed.empty() && newUser == user) ? password : typed;
  if (newUser.empty() || newPassword.empty()) {
    shell::loop.cancelFlag = -1;
    return;
  }
  const std::string path = settingsPath();
  const secret::Place place = placeOf(passwordKey);
  const std::string label = "WIN-ZOL: " + service + " password";
  secret::Keyring& keyring = secret::keyring();
  const std::optional<std::string> keptBefore = keyring.available() ? keyring.load(place) : std::nullopt;
  const secret::Kept kept = secret::keep(place, label, newPassword, scramblerOf(passwordKey));
  if (storeCallbookKeys({{userKey, newUser}, {passwordKey, kept.storedValue}})) {
    fs::makePrivate(path);  // the file may hold a password
  } else if (kept.inKeyring) {
    // The file keeps the user name it had: the keyring keeps the password that goes with it.
    if (keptBefore) (void)keyring.store(place, label, *keptBefore);
    else (void)keyring.erase(place);
  }
  // The account typed serves for the rest of the run even when it could not be stored.
  state.refusedAccounts.erase(service);  // the account given is tried, even the same one
  user = newUser;
  password = newPassword;
}

}  // namespace

std::string recallPassword(const std::string& passwordKey, const std::string& storedValue) {
  return secret::recall(placeOf(passwordKey), storedValue, scramblerOf(passwordKey));
}

void CLEARLOGINS() {
  std::vector<std::pair<std::string, std::string>> emptied;
  for (const char* key : {"QRZuser", "QRZpassword", "HamQTHuser", "HamQTHpassword", "BUKuser", "BUKpassword"})
    emptied.emplace_back(key, "");
  // A file that cannot take it says so once and keeps its user names: their passwords stay
  // in the keyring with them. The run forgets the credentials all the same.
  if (storeCallbookKeys(emptied))
    for (const char* key : {"QRZpassword", "HamQTHpassword", "BUKpassword"})
      (void)secret::keep(placeOf(key), "", "", scramblerOf(key));  // an empty password leaves the keyring
  callbook.QrzUser.clear();
  callbook.QrzPassword.clear();
  callbook.HamQthUser.clear();
  callbook.HamQthPassword.clear();
  callbook.HamCallUser.clear();
  callbook.HamCallPassword.clear();
  callbook.QrzLoginKey.clear();
  callbook.HamQthLoginId.clear();
  callbook.CallbookSourceFlags.fill(0);
  result.county.clear();
}

void ASKQRZLOGIN() {
  askLogin("QRZ", "QRZuser", "QRZpassword", callbook.QrzUser, callbook.QrzPassword);
}
void ASKHAMQTHLOGIN() {
  askLogin("HamQTH", "HamQTHuser", "HamQTHpassword", callbook.HamQthUser, callbook.HamQthPassword);
}
void ASKHAMCALLLOGIN() {
  askLogin("HAMCALL", "BUKuser", "BUKpassword", callbook.HamCallUser, callbook.HamCallPassword);
}

}  // namespace zol::lookup
