#include <algorithm>

#include "common/basic.h"
#include "common/files.h"
#include "common/ini.h"
#include "lookup/lookup.h"
#include "platform/files/files.h"
#include "platform/secret/secret.h"
#include "platform/spawn/spawn.h"
#include "uploader/boxes.h"
#include "uploader/links.h"
#include "uploader/logsender.h"
#include "uploader/state.h"

namespace zol::uploader {

namespace {

// Where each service's password is kept in the keyring.
secret::Place placeOf(const std::string& section) { return {"logsender", section + "/Password"}; }

secret::Scrambler scrambler() {
  const std::string key = logsender.ScrambleKey;
  return [key](const std::string& text) { return lookup::SCRAMBLEPASSWORD(text, key); };
}

std::string readPassword(const IniDocument& ini, const std::string& section) {
  return TRIM(secret::recall(placeOf(section), ini.get(section, "Password", ""), scrambler()));
}

// What LOGSENDER.INI holds for a password: nothing when the keyring took it.
std::string storedPassword(const std::string& section, const std::string& password) {
  return secret::keep(placeOf(section), "LogSender: " + section + " password", password, scrambler()).storedValue;
}

bool startsWithNoCase(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && IEQUALS(text.substr(0, prefix.size()), prefix);
}

// The order of the sorted location box: letters in any case alike.
bool sortsBefore(const std::string& a, const std::string& b) {
  const std::string ua = UCASE(a), ub = UCASE(b);
  return ua != ub ? ua < ub : a < b;
}

void addSorted(std::vector<std::string>& list, const std::string& entry) {
  list.insert(std::upper_bound(list.begin(), list.end(), entry, sortsBefore), entry);
}

// Without TQSL the LoTW commands are greyed for the rest of the run. The Sign/upload
// button keeps its state: pressed, it says that TQSL is missing (E=1).
void disableLotw() {
  for (int id : {CMD_DOWNLOAD_REPORT, CMD_DELETE_LOCATIONS, CMD_FORGET_LOTW, CMD_SIGN_UPLOAD, CMD_START_TQSL,
                 CMD_ADD_LOCATION})
    logsender.greyed[id] = true;
}

// Where TQSL comes from, for the boxes that say it is missing.
std::string howToGetTqsl() {
  return lines({"TQSL is in the package trustedqsl; install it with", "    sudo apt install trustedqsl",
                "(or get it from the ARRL's LoTW web site) and start LogSender again."});
}

// Finds the TQSL folder: the one on PATH is taken as it is; any other is checked, and
// the operator may point to the program instead (at once when none is known). Found
// nowhere, the operator is told how to get it.
void findTqslFolder(std::string folder) {
  if (!folder.empty() && folder == logsender.pathTqslFolder) {
    logsender.tqslFolder = folder;
    return;
  }
  for (;;) {
    if (TRIM(folder).empty()) {
      FileDialog dialog{" Location of the TQSL program?", "/usr/bin", "", "TQSL program (tqsl);;All files (*)", ""};
      const std::optional<std::string> picked = links.openFile ? links.openFile(dialog) : std::nullopt;
      if (picked && !picked->empty()) {
        folder = FILEPATH(*picked);
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        if (!SETINI(settingsFile(), "TQSL", "ProgramDir", folder))
          box(" Error", "The TQSL folder could not be saved in " + settingsFile() + ".", mb::OK | mb::ICONSTOP);
      }
    }
    logsender.tqslFolder = folder;
    if (tqslProgramExists()) return;
    const int answer =
        box(" TQSL program not found",
            lines({"Unable to locate the tqsl program in the ", "specified folder. ", "", "Locate the TQSL program manually?"}),
            mb::YESNO | mb::ICONEXCLAMATION);
    if (answer == mb::IDYES) {
      folder.clear();
      continue;
    }
    box(" tqsl could not be located",
        lines({"As the TQSL program could not be located,", "all LoTW-related functions will be disabled.", "",
               howToGetTqsl()}),
        mb::OK | mb::ICONINFORMATION);
    disableLotw();
    return;
  }
}

bool flagOn(const IniDocument& ini, const char* section, const char* key, const char* defaultValue) {
  return TRIM(ini.get(section, key, defaultValue)) != "0";
}

}  // namespace

std::string settingsFile() { return programFolder() + "LOGSENDER.INI"; }

std::string tqslProgram() { return logsender.tqslFolder + "/" + TQSL_PROGRAM; }

bool tqslProgramExists() {
  return !logsender.tqslFolder.empty() && !spawn::findExecutable(fs::resolve(tqslProgram())).empty();
}

void READSETTINGS() {
  std::string text;
  if (fs::isFile(settingsFile()) && !fs::readAll(settingsFile(), text)) text.clear();
  const IniDocument ini(text);

  // The location list, sorted as the box shows it, and the entry of Location1 selected.
  Controls& c = logsender.controls;
  c.locations.clear();
  c.selected = -1;
  for (int i = 0; i < LOCATION_COUNT; ++i) {
    logsender.LocationList[static_cast<std::size_t>(i)] = ini.get("LOCATIONS", "Location" + std::to_string(i + 1), "");
    const std::string entry = TRIM(logsender.LocationList[static_cast<std::size_t>(i)]);
    if (!entry.empty()) addSorted(c.locations, entry);
  }
  for (std::size_t i = 0; i < c.locations.size(); ++i) {
    if (startsWithNoCase(c.locations[i], TRIM(logsender.LocationList[0]))) {
      c.selected = static_cast<int>(i);
      break;
    }
  }
  c.editText = c.selected >= 0 ? c.locations[static_cast<std::size_t>(c.selected)] : std::string();

  // An empty folder is what a run without TQSL stored: a TQSL installed since then is the
  // one on PATH, as if the key were not there.
  const std::string storedTqslFolder = TRIM(ini.get("TQSL", "ProgramDir", ""));
  findTqslFolder(storedTqslFolder.empty() ? logsender.pathTqslFolder : storedTqslFolder);

  c.suppressDateRange = flagOn(ini, "TQSL", "SuppressDateRange", "1");
  c.minimized = flagOn(ini, "TQSL", "AutoMinimizeTQSL", "0");
  c.useDefault = flagOn(ini, "LOCATIONS", "UseDefault", "0") && !c.locations.empty();
  c.tqslUpload = flagOn(ini, "TQSL", "TQSLUpload", "0");

  logsender.ScrambleKey = ini.get("LogSender", "ScrambleKey", SCRAMBLE_KEY);
  LotwSettings& l = logsender.lotw;
  l.Method = ini.get("LoTW", "Method", l.Method);
  l.MailHost = ini.get("LoTW", "MailHost", l.MailHost);
  l.MailFrom = ini.get("LoTW", "MailFrom", l.MailFrom);
  l.MailTo = ini.get("LoTW", "MailTo", l.MailTo);
  l.MailPort = ini.get("LoTW", "MailPort", l.MailPort);
  logsender.adifViewer = ini.get("ADIF", "ADIFViewer", logsender.adifViewer);
  l.MyCall = ini.get("LoTW", "MyCall", l.MyCall);
  l.LoginURL = ini.get("LoTW", "LoginURL", l.LoginURL);
  l.UserName = ini.get("LoTW", "UserName", l.UserName);
  l.Password = readPassword(ini, "LoTW");
  l.UploadURL = ini.get("LoTW", "UploadURL", l.UploadURL);
  l.TimeoutValue = ini.get("LoTW", "TimeoutValue", l.TimeoutValue);

  ClubLogSettings& k = logsender.clubLog;
  k.Email = ini.get("ClubLog", "Email", k.Email);
  k.Password = readPassword(ini, "ClubLog");
  k.Callsign = ini.get("ClubLog", "Callsign", k.Callsign);
  k.UploadURL = ini.get("ClubLog", "UploadURL", k.UploadURL);
  k.TimeoutValue = ini.get("ClubLog", "TimeoutValue", k.TimeoutValue);
  k.ApplicationKey = ini.get("ClubLog", "ApplicationKey", k.ApplicationKey);

  HamQthSettings& h = logsender.hamQth;
  h.Username = ini.get("HamQTH", "Username", h.Username);
  h.Password = readPassword(ini, "HamQTH");
  h.Callsign = ini.get("HamQTH", "Callsign", h.Callsign);
  h.UploadURL = ini.get("HamQTH", "UploadURL", h.UploadURL);
  h.TimeoutValue = ini.get("HamQTH", "TimeoutValue", h.TimeoutValue);
}

void WRITESETTINGS() {
  if (links.readControls) links.readControls();
  Controls& c = logsender.controls;

  // The location list from the box: a typed location that no entry begins with joins
  // it; the selected entry (among the ten kept) becomes Location1.
  if (c.selected < 0) {
    const std::string typed = TRIM(c.editText);
    const bool known = std::any_of(c.locations.begin(), c.locations.end(),
                                   [&](const std::string& e) { return startsWithNoCase(e, typed); });
    if (!typed.empty() && !known) addSorted(c.locations, typed);
  }
  std::vector<std::string> kept(c.locations.begin(),
                                c.locations.begin() + std::min<std::ptrdiff_t>(LOCATION_COUNT, std::ssize(c.locations)));
  if (c.selected > 0 && c.selected < static_cast<int>(kept.size()))
    std::swap(kept[0], kept[static_cast<std::size_t>(c.selected)]);
  for (int i = 0; i < LOCATION_COUNT; ++i)
    logsender.LocationList[static_cast<std::size_t>(i)] = i < std::ssize(kept) ? kept[static_cast<std::size_t>(i)] : "";

  const std::string path = settingsFile();
  // The file may hold passwords: it is made readable by its owner only before anything
  // goes in.
  if (!fs::exists(path) && !fs::writeAtomic(path, "")) {
    box(" Error", "The settings could not be saved in " + path + ".", mb::OK | mb::ICONSTOP);
    return;
  }
  fs::makePrivate(path);
  HeldIniFile held(path);
  IniDocument& ini = held.document();
  bool ok = true;
  auto put = [&](const char* section, const std::string& key, const std::string& value) {
    ok = ini.set(section, key, value) && ok;
  };
  for (int i = 0; i < LOCATION_COUNT; ++i)
    put("LOCATIONS", "Location" + std::to_string(i + 1), logsender.LocationList[static_cast<std::size_t>(i)]);
  put("TQSL", "SuppressDateRange", c.suppressDateRange ? "1" : "0");
  put("TQSL", "AutoMinimizeTQSL", c.minimized ? "1" : "0");
  put("LOCATIONS", "UseDefault", c.useDefault ? "1" : "0");
  put("TQSL", "TQSLUpload", c.tqslUpload ? "1" : "0");
  put("TQSL", "ProgramDir", logsender.tqslFolder);

  const LotwSettings& l = logsender.lotw;
  put("LoTW", "Method", l.Method);
  put("LoTW", "MailHost", l.MailHost);
  put("LoTW", "MailFrom", l.MailFrom);
  put("LoTW", "MailTo", l.MailTo);
  put("LoTW", "MailPort", l.MailPort);
  put("LoTW", "UserName", l.UserName);
  put("LoTW", "LoginURL", l.LoginURL);
  put("LoTW", "MyCall", l.MyCall);
  put("LoTW", "Password", storedPassword("LoTW", l.Password));
  put("LoTW", "UploadURL", l.UploadURL);
  put("LoTW", "TimeoutValue", l.TimeoutValue);

  const ClubLogSettings& k = logsender.clubLog;
  put("ClubLog", "Email", k.Email);
  put("ClubLog", "Password", storedPassword("ClubLog", k.Password));
  put("ClubLog", "Callsign", k.Callsign);
  put("ClubLog", "UploadURL", k.UploadURL);
  put("ClubLog", "TimeoutValue", k.TimeoutValue);

  const HamQthSettings& h = logsender.hamQth;
  put("HamQTH", "Username", h.Username);
  put("HamQTH", "Password", storedPassword("HamQTH", h.Password));
  put("HamQTH", "Callsign", h.Callsign);
  put("HamQTH", "UploadURL", h.UploadURL);
  put("HamQTH", "TimeoutValue", h.TimeoutValue);

  std::string error;
  if (!ok || !held.save(&error)) {
    box(" Error", "The settings could not be saved in " + path + ".\\n" + error, mb::OK | mb::ICONSTOP);
    return;
  }
  fs::makePrivate(path);
}

void FORGETLOTW() {
  logsender.lotw = LotwSettings{};
  WRITESETTINGS();
}

void FORGETCLUBLOG() {
  const std::string key = logsender.clubLog.ApplicationKey;
  logsender.clubLog = ClubLogSettings{};
  logsender.clubLog.ApplicationKey = key;
  WRITESETTINGS();
}

void FORGETHAMQTH() {
  logsender.hamQth = HamQthSettings{};
  WRITESETTINGS();
}

}  // namespace zol::uploader
