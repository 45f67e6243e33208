#include "logscreen/keycommands.h"

#include <algorithm>

#include "cluster/cluster.h"
#include "cluster/state.h"
#include "common/basic.h"
#include "common/console_kit.h"
#include "common/fileio.h"
#include "common/files.h"
#include "common/ini.h"
#include "common/prompt.h"
#include "common/screen.h"
#include "common/shellsound.h"
#include "common/version.h"
#include "common/webpage.h"
#include "contest/state.h"
#include "helplib/helpzol.h"
#include "logbook/datamode.h"
#include "logbook/state.h"
#include "logscreen/logscreen.h"
#include "logscreen/logscreen_internal.h"
#include "logscreen/panels.h"
#include "logscreen/state.h"
#include "logtools/logtools.h"
#include "logtools/state.h"
#include "platform/files/files.h"
#include "shell/boxes.h"
#include "shell/fieldeditor.h"
#include "shell/fieldend.h"
#include "shell/links.h"
#include "shell/state.h"
#include "station/setup.h"
#include "station/state.h"
#include "station/station.h"

namespace zol::logscreen {

using shell::colours;
using shell::editor;
using shell::loop;
using shell::settings;

namespace {

namespace ex = shell::exitcode;

std::string raw(const QsoRecord& q, qso::Field f) { return std::string(q.raw(f)); }
bool editing() { return shell::qsoEdit.editInProgress != 0; }
void backToField() { editor.ActionCode = editor.returnField > 0 ? editor.returnField : 1; }

bool cancelEdit() {
  cancelQsoEdit();
  return true;
}

// Blanks and NUL characters removed at both ends.
std::string trimAll(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c == '\0') c = ' ';
  return TRIM(s);
}

// ---- Ctrl keys ------------------------------------------------------------------------

bool editByCallsign() {
  markWwvLine();
  if (shell::qsoEdit.editFromPane) {
    editor.ActionCode = shell::exitcode::REDRAW;
    return true;
  }
  if (shell::qsoEdit.editFromNetList) {
    shell::qsoEdit.editFromNetList = 0;
    restoreQsoInProgress();
    settings.autoLogging = loop.savedAutoLogging;
  }
  if (shell::qsoEdit.editByNumber) {
    shell::qsoEdit.editByNumber = 0;
    loop.cancelFlag = -1;
    loop.ScreenState = shell::SCREEN_LOGGING;
    screen.EditReturnMark = true;  // the next entry asks for the callsign again
    return false;
  }
  shell::ASKPARTIALCALL();
  // The box asks for a partial callsign: the match list takes it as such, also after the
  // Edit menu's exact look-up.
  if (loop.ScreenState == shell::SCREEN_EDIT_BY_CALL) logtools::tools.ExactCallMatch = 0;
  return false;
}

bool cwKeyerScreen() {
  markWwvLine();
  auto& dev = station::devices;
  const bool voice = station::CWKEYERREADY() != 0;
  if (dev.KeyerPortChoice > 0 && !editing() && !voice) {
    const KeyFieldKept kept;
    MAINMENUERASE();
    const int station = std::clamp<int>(dev.CurrentStation, 1, 2);
    const std::string model = UCASE(TRIM(dev.DeviceTable[static_cast<std::size_t>(5 + station)].type));
    if (dev.WinKeyInUse) station::WINKEYKEYER(-1);
    else if (model != "NONE" && !model.empty()) station::BUILTINKEYER(-1);
    loop.ScreenState = shell::SCREEN_LOGGING;
  } else if (!voice && dev.KeyerPortChoice <= 0) {
    prompt::error(" No CW port enabled.");
  }
  backToField();
  rearmDxccGrid();
  REFRESHLOGSCREEN();
  return true;
}

// Ctrl-O: the other station (or the rig link reset on a one-station set-up), then a new QSO.
bool switchStation() {
  station::SELECTSTATION();
  if (shell::links.updateMenuStates) shell::links.updateMenuStates();
  STARTNEWQSO();
  return true;
}

bool wwvLine() {
  if (editing()) return cancelEdit();
  cluster::settings.WwvInfo = cluster::settings.WwvInfo ? 0 : -1;
  if (!storeSetting(settings.SettingsPath, "TNC", "WWVInfo", cluster::settings.WwvInfo ? "1" : "0")) {
    // Told by storeSetting; the line follows the switch for this run all the same.
  }
  if (cluster::settings.WwvInfo && loop.ScreenState == shell::SCREEN_LOGGING && !loop.contestMode) {
    cluster::spots.WwvPending = 0;
    const std::string text = TRIM(cluster::spots.WwvLine);
    if (!text.empty()) {
      MHPRNTNT(std::string(80, ' '), 1, 1, colours.boxColor);
      MHPRNTNT(text, 1, 2, colours.boxColor);
    }
  } else {
    // Row 1 goes back to the menu bar, which the WWV line stood over.
    MHPRNTNT(std::string(80, ' '), 1, 1, colours.mainColor);
    MAINMENUDRAW();
  }
  backToField();
  return true;
}

bool dupeCheckSwitch() {
  if (editing()) return cancelEdit();
  editor.scrollLockOn = !editor.scrollLockOn;
  if (editor.scrollLockOn) {
    SETLOCKKEY(145, 0xFF);
    prompt::message("Dupe/QSL checking is now OFF.\\nThis also inhibits any callsign database lookup.", mb::OK,
                    " Dupe/QSL checking");
  } else {
    SETLOCKKEY(145, 0);
    prompt::message("Dupe/QSL checking is now ON.", mb::OK, " Dupe/QSL checking");
    markWwvLine();
  }
  editor.ActionCode = 1;
  return true;
}

bool qsoDataInterface() {
  if (loop.contestMode) {
    prompt::error("Interfacing is not available in contest mode.");
    editor.ActionCode = 1;
    return true;
  }
  if (editing() || loop.interfaceMode) {
    editor.ActionCode = 1;
    return true;
  }
  if (!PSHELLEXECUTE("digibridge", {})) {
    prompt::error("Unable to start the QSO Data interface.");
    loop.interfaceMode = 0;
    editor.ActionCode = 1;
    return true;
  }
  // The partner program of the bridge takes the station's ports meanwhile.
  auto& dev = station::devices;
  if (dev.WinKeyInUse) {
    (void)station::wkClose();  // -9 only says that the keyer was not open
    station::BUILTINKEYER(999);
  }
  dev.KeyerPortChoice = 0;
  station::closePortFile(station::keyer.keyerComFile);  // the serial port a built-in keyer held
  station::keyer.keyerComFile = 0;
  station::rig.RotatorOn = 0;
  station::closePortFile(dev.RotorPortFile);
  // A rig port closed here is marked unavailable: the end of the interface opens it again.
  if (dev.RigPortFile > 0 && SERIALPORT(dev.RigPortFile)) {
    station::closePortFile(dev.RigPortFile);
    station::rig.RigPortUnavailable = -1;
    dev.PortsReopenRequest = -1;
  }
  loop.interfaceMode = -1;
  loop.savedAutoLogging = settings.autoLogging;
  loop.ScreenState = shell::SCREEN_QSO_INTERFACE;
  return false;
}

bool labelOrCopy() {
  if (!loop.contestMode) {
    if (TRIM(logtools::labelSettings.DedicatedLabelPrinter).empty()) {
      prompt::error("No dedicated label printer defined. Please refer to the user's manual.");
      backToField();
      return true;
    }
    QsoRecord& label = logbook::book.QsoBuffer[logbook::fileSlot];
    label = logbook::book.LastSavedQso;
    if (!trimAll(label.raw(qso::callsign)).empty()) {
      for (qso::Field f : {qso::timeOn, qso::qsoDate, qso::frequency, qso::power, qso::reportSent, qso::mode, qso::modeExt}) {
        std::string text(label.raw(f));
        std::replace(text.begin(), text.end(), '\0', ' ');
        label.set(f, text);
      }
      logtools::tools.LabelPrinting = 0;
      const QsoRecord kept = logbook::screenQso();  // the printing works in the screen slot
      logtools::PRINTLABELS(1007);
      logbook::screenQso() = kept;
    }
    backToField();
    return true;
  }
  // Contest mode: the previous QSO is copied onto the screen.
  const QsoRecord& last = logbook::book.LastSavedQso;
  if (trimAll(last.raw(qso::callsign)).empty()) return false;
  QsoRecord& q = logbook::screenQso();
  q = last;
  Run.currentCall = trimAll(q.raw(qso::callsign));
  q.set(qso::infoField, contest::definition.ContestName);
  q.clear(qso::trackField);
  const auto& def = contest::definition;
  if (def.multState && def.multCountry) {
    if (TRIM(contest::multipliers.MultKey).empty()) q.clear(qso::state);
    q.clear(qso::dxccPrefix);
  } else if (def.multGrid) {
    q.clear(qso::grid);
  } else if (def.multState) {
    q.clear(qso::state);
  } else if (def.multTenTen) {
    q.clear(qso::tenTen);
  } else if (def.multIota) {
    q.clear(qso::iota);
  }
  MHPRNTNT(" DATA COPIED FROM PREV. QSO  ", 1, 51, colours.highlightColor);
  screen.keepScreenQso = -1;
  DRAWQSOFIELDS();
  editor.ActionCode = (def.RcvdExchangeFirst || def.MultiplierKinds == 0) ? 2 : 3;
  return true;
}

// Ctrl-F1 to Ctrl-F10: the terminal macro of that number goes to the cluster link.
bool terminalMacro(int n) {
  if (n >= 1 && n <= 10 && (station::devices.TncOn || cluster::settings.TelnetOn)) {
    const KeyFieldKept kept;  // a macro's parameter is typed in a field of its own
    std::string rest;
    cluster::SENDMACRO(n, rest);
    DRAWSPOTPANEL();
  }
  backToField();
  return true;
}

// Ctrl-D: the "Send DX SPOT" box with the screen QSO's frequency and callsign.
bool sendDxSpot() {
  const QsoRecord& q = logbook::screenQso();
  std::string frequency = PADRIGHT(raw(q, qso::frequency), 9), call = PADRIGHT(raw(q, qso::callsign), 12);
  {
    const KeyFieldKept kept;  // the box's fields end with their own
    cluster::SENDDXSPOT(frequency, call);
  }
  REFRESHLOGSCREEN();
  backToField();
  return true;
}

// A keyer key: memory `n` (0 for keypad 0, 1 for Ctrl-1 ...), or the voice keyer's message.
bool keyerMemory(int n) {
  auto& dev = station::devices;
  const bool voice = station::CWKEYERREADY() != 0;
  if (dev.KeyerPortChoice > 0 && !voice) {
    bool redraw = true;
    if (n >= 0 && n <= 9) {
      const KeyFieldKept kept;  // keyboard sending types in a field of its own
      loop.tickHoldOff = 99999;
      const int m = n == 9 ? 0 : n;  // Ctrl-9 and keypad 0: keyboard sending
      if (dev.WinKeyInUse) station::WINKEYKEYER(m);
      else station::BUILTINKEYER(m);
      loop.ScreenState = shell::SCREEN_LOGGING;
      loop.tickHoldOff = 0;
      redraw = !(m > 0 && dev.WinKeyInUse);
    }
    backToField();
    if (redraw) REFRESHLOGSCREEN();
  } else if (voice) {
    std::int32_t message = n;
    station::VOICEKEYER(message);
    backToField();
    REFRESHLOGSCREEN();  // the recording boxes stood over it
  } else {
    backToField();
  }
  return true;
}

// ---- Alt keys: the web pages and the outside programs -----------------------------------

std::string screenCall() { return trimAll(logbook::screenQso().raw(qso::callsign)); }

// The host of a web page: [Web Pages] of WIN-ZOL.INI, else the service's public address.
std::string pageHost(const std::string& key, const std::string& fallback) {
  std::string host = TRIM(GETINI(settings.SettingsPath, "Web Pages", key, fallback));
  while (!host.empty() && host.back() == '/') host.pop_back();
  return host;
}

void openPage(const std::string& address) {
  if (!OPENWEBPAGEBESIDE(address, " Win-ZOL*")) prompt::error("The web page " + address + " could not be opened.");
}

bool callsignPage(const std::string& key, const std::string& fallback, const std::string& before,
                  const std::string& after) {
  if (screenCall().size() < 3) return false;
  openPage(pageHost(key, fallback) + before + logbook::URLENCODE(webCall(screenCall())) + after);
  backToField();
  return true;
}

bool voacapPage(const std::string& path) {
  openPage(pageHost("VOACAP", "https://www.voacap.com") + path);
  backToField();
  return true;
}

// The position of a deleted DXCC entity is known only from a grid.
bool deletedEntityWithoutGrid() {
  if (!logbook::found.PrefixRecordBuffer.isDeleted() || TRIM(logbook::screenQso().raw(qso::grid)).size() >= 4) return false;
  prompt::message("Win-ZOL* is unable to display the location\\nof a deleted DXCC entity unless a GRID is entered.",
                  mb::OK, " Deleted DXCC entity");
  return true;
}

bool locationMap() {
  if (screenCall().size() < 3 || deletedEntityWithoutGrid()) return false;
  const std::string host = pageHost("Map", "");
  if (host.empty()) {
    prompt::error("No address is set for the location map.\\nEnter it as \"Map\" in the section [Web Pages] of " +
                     settings.SettingsPath + ".");
    backToField();
    return true;
  }
  std::string label = screenCall();
  if (const std::string grid = TRIM(logbook::screenQso().raw(qso::grid)); !grid.empty()) label += " (" + grid + ")";
  using logbook::URLENCODE;
  openPage(host + "/zolmap/index206.php?lat=" + URLENCODE(logbook::found.TargetLatitude) +
           "&lon=" + URLENCODE(logbook::found.TargetLongitude) + "&mylat=" + URLENCODE(settings.MyLatitude) +
           "&mylon=" + URLENCODE(settings.MyLongitude) + "&qrz=" + URLENCODE(label));
  backToField();
  return true;
}

// The outside programs driven by automation (DX Atlas, HAMCap) are Windows programs;
// asking for their automation object never gives one here, and the box says so.
bool automationObject(const std::string& /*progId*/) { return false; }

bool dxAtlas() {
  if (screenCall().size() < 3 || deletedEntityWithoutGrid()) return false;
  if (!automationObject("DxAtlas.Atlas") && !automationObject("DxAtlas.Atlas")) {
    prompt::message("Unable to establish communication with DX Atlas. \\n\\n"
                    "DX Atlas is a program for Windows, which WIN-ZOL for Linux cannot drive.",
                    mb::OK, " Error");
    return false;
  }
  return false;
}

bool hamCap() {
  if (screenCall().size() < 3) return false;
  if (!automationObject("HamCap.HamCapApp") && !automationObject("HamCap.HamCapApp")) {
    prompt::message("Unable to establish communication with HAMCap. \\n\\n"
                    "HAMCap is a program for Windows, which WIN-ZOL for Linux cannot drive.",
                    mb::OK, " Error");
    return false;
  }
  return false;
}

bool userShellScript() {
  const std::string path = shellScriptPath();
  if (!MHFILEEXISTS(path)) {
    prompt::error("There is no shell script " + path + " to start.");
    backToField();
    return true;
  }
  const std::vector<std::string> args = shellScriptArguments(logbook::screenQso());
  MOUSEHOURGLASS();
  // The script runs on this terminal, not in a window of its own: it ends, nobody closes it.
  SplashBoxShow(0, 1, 0x7FFF, 0x7FFF, "Win-ZOL* SHELL IN PROGRESS.", "Win-ZOL* will be QRV again once",
                FILENAMEONLY(path) + " has ended.");
  std::string error;
  const int status = PSHELLTOAPP(path, args, 1, &error);
  station::LOADCWMEMORIES();
  SplashBoxHide();
  MOUSEARROW();
  if (status < 0) {
    prompt::error("The shell script " + path + " could not be started." +
                     (error.empty() ? std::string() : "\\n(" + error + ")"));
  }
  backToField();
  return true;
}

}  // namespace

void cancelQsoEdit() {
  markWwvLine();
  loop.ScreenState = shell::SCREEN_EDIT_QSO;
  loop.FullRedraw = true;
  loop.PartialRedraw = false;
  editor.ActionCode = shell::exitcode::REDRAW;
}

void SETLOCKKEY(std::int32_t virtualKey, std::uint8_t wanted) {
  const bool on = wanted != 0;
  if ((LockKeyState(virtualKey) != 0) != on) SetLockKeyState(virtualKey, on ? 1 : 0);
}

std::string webCall(const std::string& callsign) {
  std::string t = UCASE(TRIM(callsign));
  std::string result = t;
  for (int pass = 0; pass < 5; ++pass) {
    const std::size_t slash = t.find('/');
    if (slash != std::string::npos && slash > 0) {
      const std::string before = t.substr(0, slash);
      const std::string after = t.substr(slash + 1);
      result = before.size() > after.size() ? before : after;
    } else {
      result = t;
    }
    const auto endsWith = [&](const std::string& tail) {
      return t.size() >= tail.size() && t.compare(t.size() - tail.size(), tail.size(), tail) == 0;
    };
    if (endsWith("/M") || endsWith("/P") || endsWith("/R")) result = t.substr(0, t.size() - 2);
    else if (endsWith("/MM")) result = t.substr(0, t.size() - 3);
    else if (endsWith("/QRP")) result = t.substr(0, t.size() - 4);
    if (t.find('/') == std::string::npos) break;
    t = result;
  }
  return result;
}

std::vector<std::string> shellScriptArguments(const QsoRecord& q) {
  // Each value trimmed, its double quotes written as "'", and "|", "<" and ">" as ".",
  // as the scripts written for this command have always received them.
  const auto value = [](std::string text, std::size_t minimum) {
    text = trimAll(text);
    if (text.size() < minimum) return std::string("(NULL)");
    for (char& c : text) {
      if (c == '"') c = '\'';
      if (c == '|' || c == '<' || c == '>') c = '.';
    }
    return text;
  };
  const std::string date = trimAll(q.raw(qso::qsoDate));
  const std::string time = trimAll(q.raw(qso::timeOn));
  const std::string stamp = (date + " " + time).size() >= 15 ? date + "_" + time : std::string();
  std::string mode = value(raw(q, qso::mode), 2);
  if (mode != "(NULL)") mode += trimAll(q.raw(qso::modeExt));
  return {value(raw(q, qso::operatorCall), 2), value(raw(q, qso::callsign), 2), value(stamp, 15),
          value(raw(q, qso::reportSent), 2),   value(raw(q, qso::reportRcvd), 2), value(raw(q, qso::name), 2),
          value(raw(q, qso::frequency), 1),    mode,                               value(raw(q, qso::power), 1),
          value(raw(q, qso::infoField), 1)};
}

// The help library waits a few seconds for the viewer's answer: it does so beside the
// keys and the tick, and what it says is told from the tick.
void openHelpFile(const std::string& title, const std::string& file) {
  const std::string path = programFolder() + file;
  tellWhenDone(
      [path] {
        char why[1024] = "";
        return OPENHELP(path.c_str(), why, sizeof why) == OPENHELP_STARTED ? std::string() : std::string(why);
      },
      title);
}

std::string shellScriptPath() { return fs::resolve(programFolder() + "ZOLSHELL.sh"); }

std::optional<bool> keyCommand(const shell::FieldEnd& end) {
  switch (end.key) {
    case ex::CTRL_D: return sendDxSpot();
    case ex::CTRL_E: return editByCallsign();
    case ex::CTRL_K: return cwKeyerScreen();
    case ex::CTRL_O: return switchStation();
    case ex::CTRL_B: return wwvLine();
    case ex::CTRL_J: return dupeCheckSwitch();
    case ex::CTRL_I: return qsoDataInterface();
    case ex::CTRL_P: return labelOrCopy();
    case ex::CTRL_H:
      openHelpFile(PROGRAM_TITLE);
      backToField();
      return true;
    case ex::CTRL_FN: return terminalMacro(end.field);
    case ex::KEYER: return keyerMemory(end.field);
    case ex::ALT_X: return userShellScript();
    case ex::ALT_W: return callsignPage("HamQTH", "https://www.hamqth.com", "/", "");
    case ex::ALT_G: return locationMap();
    case ex::ALT_D: return dxAtlas();
    case ex::ALT_Z: return voacapPage("/prediction.html");
    case ex::ALT_R: return voacapPage("/coverage.html");
    case ex::ALT_P: return hamCap();
    case ex::ALT_M: return callsignPage("APRS", "https://aprs.fi", "/?call=", "&mt=roadmap&z=11&timerange=86400");
    case ex::ALT_B: return callsignPage("HamCall", "https://hamcall.net", "/call?callsign=", "");
    case ex::ALT_Q: return callsignPage("QRZ", "https://www.qrz.com", "/db/", "");
    default: return std::nullopt;
  }
}

}  // namespace zol::logscreen
