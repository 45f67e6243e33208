// The Setup menu items that are not station hardware: the callsign database and its
// look-up choices, the QSL-manager database, telnet, and the Options submenu. Each
// changes its setting in memory and writes it to WIN-ZOL.INI at once.
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "cluster/cluster.h"
#include "cluster/state.h"
#include "common/basic.h"
#include "common/console_kit.h"
#include "common/dates.h"
#include "common/dialogs.h"
#include "common/files.h"
#include "common/ini.h"
#include "common/location.h"
#include "common/prompt.h"
#include "common/screen.h"
#include "logbook/logfiles.h"
#include "logbook/state.h"
#include "logscreen/state.h"
#include "lookup/lookup.h"
#include "lookup/state.h"
#include "platform/files/files.h"
#include "program/colours_setup.h"
#include "program/menu_commands.h"
#include "program/settings.h"
#include "program/state.h"
#include "shell/state.h"
#include "shell/timer.h"
#include "station/state.h"

namespace zol::program {

namespace {

// A one-character separator for the multi-field input boxes. It joins the title with the button
// names, and joins the prompts and the starting values. Answers come back with '\0' between
// fields, where stationLocation and customLogFields split them.
const std::string NUL(1, '\0');

// Inverts a switch and writes `on` or `off` for its new state.
template <typename Int>
void toggle(Int& flag, const std::string& section, const std::string& key, const char* on, const char* off) {
  // Switches hold 0 or -1; each caller chooses the words written for on and off, such as ON/OFF or
  // YES/NO.
  flag = flag ? 0 : -1;
  shell::storeProgramSetting(section, key, flag ? on : off);
}

// ---- callsign database ------------------------------------------------------------------

void callbookSource(lookup::CallbookSource source, const char* name) {
  // Switching a source on switches every other source off, so the type written names that one
  // source. Switching it off writes NONE. Any change to on also clears the county of the last
  // look-up.
  auto& flags = lookup::callbook.CallbookSourceFlags;
  auto& flag = flags[static_cast<std::size_t>(source)];
  flag = flag ? 0 : -1;
  std::string type = "NONE";
  if (flag) {
    type = name;
    for (std::size_t i = 0; i < flags.size(); ++i)
      if (i != static_cast<std::size_t>(source)) flags[i] = 0;
    lookup::result.county.clear();
  }
  shell::storeProgramSetting("Callsigndb", "type", type);
}

void forgetLogins() {
  lookup::CLEARLOGINS();
  // Only the stored type becomes NONE; the source flags in memory are left as they are.
  prompt::message("All online login credentials deleted.", 0, "Username/password deleted");
  shell::storeProgramSetting("Callsigndb", "type", "NONE");
}

void callbookDrive(std::int32_t id) {
  auto& cb = lookup::callbook;
  // Item 1125 picks the internet. The login box of whichever source is on is shown, and afterwards
  // the key or id kept for QRZ or HamQTH is cleared. The drive field is always padded to 8
  // characters.
  if (id == 1125) {
    cb.CallbookDrive = PADRIGHT("INTERNET", 8);
    const auto& flags = cb.CallbookSourceFlags;
    if (flags[lookup::SOURCE_QRZ]) {
      lookup::ASKQRZLOGIN();
      cb.QrzLoginKey.clear();
    } else if (flags[lookup::SOURCE_HAMQTH]) {
      lookup::ASKHAMQTHLOGIN();
      cb.HamQthLoginId.clear();
    } else if (flags[lookup::SOURCE_HAMCALL]) {
      lookup::ASKHAMCALLLOGIN();
    }
    // Cleared so that cancelling a login box is not left set for the dispatcher's tail.
    shell::loop.cancelFlag = 0;
  } else {
    const std::string& letters = menus.driveLetters;  // the item picked is one of the menu as built
    // Ids 1101 to 1124 pick the nth letter of the drive letters the menu was built from. With
    // letters "CDE", 1102 gives "D:\". An id past the list returns without writing anything.
    const std::size_t n = static_cast<std::size_t>(id - 1100);
    if (n < 1 || n > letters.size()) return;
    cb.CallbookDrive = PADRIGHT(std::string(1, letters[n - 1]) + ":\\", 8);
  }
  shell::storeProgramSetting("Callsigndb", "drive", cb.CallbookDrive);
}

// ---- telnet -----------------------------------------------------------------------------

void closeTelnet() {
  cluster::closeTelnetLink();
  cluster::telnet.TelnetHost.clear();
  cluster::telnet.TelnetReceiveBuffer.clear();
}

void telnetSite(MenuOutcome& outcome) {
  auto& s = cluster::settings;
  // TelnetOn is forced on before the picker runs. A cancel puts back the old state; a picker that
  // clears TelnetOn without a cancel leads to OFF being written.
  const std::int16_t wasOn = s.TelnetOn;
  const std::string previousSite = TRIM(s.TelnetLastSite);
  s.TelnetOn = -1;
  shell::loop.cancelFlag = 0;
  cluster::PICKTELNETSITE(s.TelnetLastSite);
  // Internet telnet and DX telnet are not left on together; item 4102 keeps the same rule from the
  // other side.
  if (s.TelnetOn && !shell::loop.cancelFlag) {
    const std::string site = TRIM(s.TelnetLastSite);
    s.DxTelnetStatus = 0;
    shell::storeProgramSetting("DXTELNET", "status", "OFF");
    shell::storeProgramSetting("INTERNET TELNET", "status", "ON");
    // With no site before or after but a link still open, the link is only closed.
    if (previousSite.empty() && site.empty() && cluster::telnet.TelnetSocket != 0) {
      closeTelnet();
    } else {
      // The tick is held off while the old link is closed and the new one is made; it is set back
      // to 0 right after.
      shell::loop.tickHoldOff = 999999;
      if (wasOn && cluster::telnet.TelnetSocket != 0) {
        std::string bye = "bye";
        if (!cluster::TELNETSEND(bye)) {
          // The link is closed below in any case.
        }
        ConsoleSleep(500);
      }
      closeTelnet();
      cluster::TELNETCONNECT();
      shell::loop.tickHoldOff = 0;
      // A site that could not be reached was told in a box and forgotten: the data
      // terminal stays closed, as after a failed connection at start-up.
      if (!TRIM(s.TelnetLastSite).empty() && cluster::telnet.TelnetSocket != 0) {
        shell::editor.ActionCode = 1201;
        outcome.loggingScreenTask = true;  // the data terminal opens on the new link
        logscreen::screen.MenuMarker = true;
      }
    }
  } else if (!shell::loop.cancelFlag) {
    // The picker switched telnet off: only the status is written. A cancel, handled below, writes
    // nothing.
    shell::storeProgramSetting("INTERNET TELNET", "status", "OFF");
  } else {
    s.TelnetOn = wasOn;
  }
  shell::loop.cancelFlag = 0;
}

// ---- station location and the clock -----------------------------------------------------

// A latitude or longitude as typed: a decimal number (a comma for the point is taken)
// within -limit..limit, nothing else around it. Degrees are typed without leading zeroes
// (05 or -07 is refused, as the box says); a zero before the point is no leading zero,
// so that 0.5 and -0.12, the stations near the equator or the prime meridian, are taken.
std::optional<std::string> coordinate(std::string text, double limit) {
  // Examples traced through the checks: "45,5" becomes "45.5" and is returned. "05" is refused by
  // the leading-zero check. "-0.5" passes, because a point follows the zero. "1.2.3" is refused at
  // its second point. "+" alone has no digits. "91" is over the 90 limit. The normalised text is
  // returned, not the number.
  text = TRIM(UCASE(text));
  for (char& c : text)
    if (c == ',') c = '.';
  if (text.empty() || text.size() > 12) return std::nullopt;
  std::size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0;
  if (i + 1 < text.size() && text[i] == '0' && text[i + 1] >= '0' && text[i + 1] <= '9') return std::nullopt;
  int digits = 0, points = 0;
  for (; i < text.size(); ++i) {
    if (text[i] >= '0' && text[i] <= '9') ++digits;
    else if (text[i] == '.' && ++points == 1) continue;
    else return std::nullopt;
  }
  if (digits == 0) return std::nullopt;
  const double value = std::strtod(text.c_str(), nullptr);
  if (!(std::fabs(value) <= limit)) return std::nullopt;
  return text;
}

void stationLocation() {
  auto& s = shell::settings;
  shell::TIMEROFF();
  std::string latitude = s.MyLatitude, longitude = s.MyLongitude;
  for (;;) {
    const std::optional<std::string> answer =
        prompt::input(" Enter your station location" + NUL + "OK" + NUL + "CANCEL",
                      "Latitude DD.dd (-SOUTH, +NORTH):" + NUL + "Longitude DDD.dd (-WEST, +EAST):",
                      TRIM(s.MyLatitude) + NUL + TRIM(s.MyLongitude));
    if (!answer) {
      shell::TIMERON();
      return;
    }
    const std::size_t nul = answer->find('\0');
    // Because latitude and longitude start as the stored values, the break writes those same
    // values back unchanged.
    if (nul == std::string::npos || TRIM(answer->substr(0, nul)).empty()) break;  // the stored values stay
    const auto lat = coordinate(answer->substr(0, nul), 90.0);
    // Only the first 10 characters of the longitude are checked.
    const auto lon = coordinate(LEFT(answer->substr(nul + 1), 10), 180.0);
    if (lat && lon) {
      latitude = *lat;
      longitude = *lon;
      break;
    }
    prompt::message("Please refer to the Win-ZOL* user's manual for information\\non how to correctly enter your "
                    "latitude/longitude.\\n\\nDO NOT include any leading zeroes for degrees.",
                    mb::ICONEXCLAMATION, " Error parsing latitude/longitude");
  }
  // Memory changes only when both writes succeed; if the first write fails, the second is not
  // tried. The grid below is worked from memory, so after a failed write it shows the old
  // location.
  if (storeSetting(s.SettingsPath, "General", "mylat", latitude) &&
      storeSetting(s.SettingsPath, "General", "mylon", longitude)) {
    s.MyLatitude = latitude;
    s.MyLongitude = longitude;
  }
  const std::string locator =
      LATLON2GRID(static_cast<float>(VAL(s.MyLatitude)), static_cast<float>(VAL(s.MyLongitude)));
  prompt::message("The Latitude/longitude  " + s.MyLatitude + " / " + s.MyLongitude + " places\\n" +
                      "your QTH in GRID SQUARE: " + locator + "\\n \\n" +
                      "Refer to the Win-ZOL* user's manual and re-enter \\n" + "latitude/longitude if this is not correct.",
                  mb::TOPMOST, "");
  shell::TIMERON();
}

void applyTimeDifference(const std::string& hours) {
  // Hours become a fraction of a day: "-5" gives about -0.2083, and "5.5" about 0.2292. Program
  // time is the current time plus that offset.
  shell::settings.UtcOffsetDays = VAL(hours) / 24.0;
  shell::settings.ProgramUtc = nowToTheSecond() + shell::settings.UtcOffsetDays;
}

void automaticUtc() {
  shell::settings.AutoUtc = -1;
  shell::storeProgramSetting("General", "Auto UTC", "ON");
  // The hours text from the system is stored and applied as it comes, without the checks of the
  // manual box.
  const std::string hours = TRIM(GETTIMEZONE());
  shell::storeProgramSetting("General", "timediff", hours);
  prompt::message("UTC Time Difference is " + hours + "\\n hours based on Windows.", mb::TOPMOST,
                  " UTC Time Difference/Offset");
  applyTimeDifference(hours);
}

// Hours from UTC as typed: a number within -14..14.
std::optional<std::string> hoursFromUtc(std::string text) {
  // strtod must use the whole text and the value must lie within ±14. The character check then
  // refuses forms that strtod takes but the box does not, such as "1e1". A comma is taken as the
  // point, so "5,5" gives "5.5".
  text = TRIM(text);
  for (char& c : text)
    if (c == ',') c = '.';
  if (text.empty() || text.size() > 8) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (end == nullptr || *end != '\0' || !(std::fabs(value) <= 14.0)) return std::nullopt;
  if (text.find_first_not_of("+-.0123456789") != std::string::npos) return std::nullopt;
  return text;
}

void manualTimeDifference() {
  // Automatic UTC is switched off before the box is shown. A cancel therefore leaves manual mode
  // on, with the offset that was already there.
  shell::settings.AutoUtc = 0;
  shell::storeProgramSetting("General", "Auto UTC", "OFF");
  shell::TIMEROFF();
  for (;;) {
    const std::optional<std::string> answer =
        prompt::input(" Win-ZOL* - TIME DIFFERENCE SET" + NUL + "OK" + NUL + "CANCEL",
                      "Enter TIME DIFFERENCE (Hours from UTC):", TRIM(NUMTEXT(24.0 * shell::settings.UtcOffsetDays)));
    if (!answer) break;
    if (const auto hours = hoursFromUtc(*answer)) {
      shell::storeProgramSetting("General", "timediff", *hours);
      applyTimeDifference(*hours);
      break;
    }
    prompt::message("The time difference is a number of hours from -14 to 14,\\nsuch as -5 or 5.5.",
                    mb::ICONEXCLAMATION, " Win-ZOL* - TIME DIFFERENCE SET");
  }
  shell::TIMERON();
}

// ---- other options ----------------------------------------------------------------------

void customLogFields() {
  shell::TIMEROFF();
  auto& book = logbook::book;
  const std::optional<std::string> answer = prompt::input(" Enter names for custom fields in log",
                                                          "TRACK field Name:" + NUL + "INFO field Name:",
                                                          book.TrackLabel + NUL + book.InfoLabel);
  shell::TIMERON();
  // A cancel sets cancelFlag and writes nothing.
  if (!answer) {
    shell::loop.cancelFlag = -1;
    return;
  }
  const std::size_t nul = answer->find('\0');
  const std::string track = UCASE(TRIM(answer->substr(0, nul)));
  // An empty TRACK name keeps both names as they were. Otherwise INFO is cut to 10 characters, and
  // with no second field it becomes empty.
  if (!track.empty()) {
    book.TrackLabel = track;
    book.InfoLabel = nul == std::string::npos ? std::string() : UCASE(LEFT(TRIM(answer->substr(nul + 1)), 10));
  }
  // The two names go to the logbook's .TRK file, one per line, even when nothing was changed.
  const std::string path = book.LogFolder + book.LogName + ".TRK";
  std::string why;
  if (!fs::writeAtomic(path, book.TrackLabel + "\r\n" + book.InfoLabel + "\r\n", &why))
    prompt::error("Could not write " + path + ".\\n" + why + "\\nThe field names hold until the program ends.");
}

void bandPlan() {
  auto& s = shell::settings;
  const std::string remembered = s.BandplanRegion;
  // GETFILE lists the Bandplans folder. The remembered region is restored when nothing is chosen,
  // the name is empty, or ActionCode is above 100. The folder is always set back to the program's
  // own.
  CHANGEDIR(programFolder() + "Bandplans");
  std::string name = s.BandplanRegion;
  const std::string chosen = GETFILE("*.BPL", name, "Bandplan Display");
  if (chosen.empty() || TRIM(name).empty() || shell::editor.ActionCode > 100) {
    s.BandplanRegion = remembered;
  } else {
    s.BandplanRegion = name;
    shell::storeProgramSetting("General", "Bandplan", name);
  }
  CHANGEDIR(programFolder());
  shell::loop.tickHoldOff = 1;
}

void notepads(bool perCallsign) {
  // The setting is written first, and the logbook is then opened again with the new choice.
  shell::storeProgramSetting("Notepads", "For Callsign", perCallsign ? "YES" : "NO");
  shell::settings.NotepadPerCallsign = perCallsign ? -1 : 0;
  logbook::OPENLOGBOOK();
}

void choice(std::int16_t& value, std::int16_t chosen, const std::string& key) {
  value = chosen;
  shell::storeProgramSetting("General", key, NUMTEXT(static_cast<int>(chosen)));
}

}  // namespace

bool SETUPMENUCOMMAND(std::int32_t id, MenuOutcome& outcome) {
  auto& s = shell::settings;
  auto& cb = lookup::callbook;
  // Ids 1101 to 1125 pick the drive or the internet. Ids 2701 to 2728 pass GOLIST indexes 0 to 27,
  // and ids 3501 to 3504 store capitalisation modes 0 to 3.
  if (id >= 1101 && id <= 1125) {
    callbookDrive(id);
    return true;
  }
  if (id >= 2701 && id <= 2728) {
    lookup::SETGOLISTPATH(id - 2701);
    return true;
  }
  if (id >= 3501 && id <= 3504) {
    choice(s.capitalizeMode, static_cast<std::int16_t>(id - 3501), "Capitalization");
    return true;
  }
  switch (id) {
    case 1001: callbookSource(lookup::SOURCE_HAMCALL, "HAMCALL"); return true;
    case 1002: callbookSource(lookup::SOURCE_QRZ, "QRZ"); return true;
    case 1003: callbookSource(lookup::SOURCE_RAC, "RAC"); return true;
    case 1004: callbookSource(lookup::SOURCE_SAM, "SAM"); return true;
    case 1006: callbookSource(lookup::SOURCE_HAMQTH, "HAMQTH"); return true;
    case 1007: forgetLogins(); return true;
    case 1005: toggle(cb.MasterLogOn, "Callsigndb", "master", "ON", "OFF"); return true;
    case 1201:
    case 1202:
      // 1201 stores look-up choice 1, and 1202 stores 2.
      cb.LookupWhen = static_cast<std::int16_t>(id - 1200);
      shell::storeProgramSetting("Callsigndb", "lookup", id == 1201 ? "1" : "2");
      return true;
    case 4101:
      cluster::settings.DxTelnetStatus = 0;
      cluster::settings.TelnetOn = 0;
      shell::storeProgramSetting("DXTELNET", "status", "OFF");
      shell::storeProgramSetting("INTERNET TELNET", "status", "OFF");
      return true;
    case 4102:
      // Switching DX telnet on switches internet telnet off; switching it off leaves internet
      // telnet as it is.
      cluster::settings.DxTelnetStatus = cluster::settings.DxTelnetStatus ? 0 : -1;
      shell::storeProgramSetting("DXTELNET", "status", cluster::settings.DxTelnetStatus ? "ON" : "OFF");
      if (cluster::settings.DxTelnetStatus) {
        cluster::settings.TelnetOn = 0;
        shell::storeProgramSetting("INTERNET TELNET", "status", "OFF");
      }
      return true;
    case 4103: telnetSite(outcome); return true;
    case 4104: toggle(cluster::settings.TelnetAutoConnect, "INTERNET TELNET", "Auto Connect", "ON", "OFF"); return true;
    case 4105: toggle(cluster::settings.TelnetPromptAtLogin, "INTERNET TELNET", "Prompt At Login", "ON", "OFF"); return true;
    case 1601: stationLocation(); return true;
    case 3701: automaticUtc(); return true;
    case 3702: manualTimeDifference(); return true;
    case 1605:
      // The remembered date-range answers are cleared before a new date format is picked.
      shell::answers.lastRangeStartDate.clear();
      shell::answers.lastRangeEndDate.clear();
      GETDATEFMT(s.SettingsPath, s.DateFormatCode, s.DateFormatName);
      return true;
    case 1607: SETUPCOLORS(); return true;
    case 1608: toggle(s.SoundsOn, "General", "Sounds", "ON", "OFF"); return true;
    case 1609:
      MAINMENUERASE();
      SETUPDEFAULTREPORTS();
      return true;
    case 1611: customLogFields(); return true;
    case 1612: toggle(s.HideLotw, "General", "Hide LOTW", "YES", "NO"); return true;
    case 1613: bandPlan(); return true;
    case 3301: notepads(true); return true;
    case 3302: notepads(false); return true;
    case 3401: s.keyboardAction = 0; shell::storeProgramSetting("General", "Keyboard Action", "0"); return true;
    case 3402: s.keyboardAction = -1; shell::storeProgramSetting("General", "Keyboard Action", "-1"); return true;
    case 3601: choice(s.AutoModeSet, 0, "Auto Mode Set"); return true;
    case 3602: choice(s.AutoModeSet, 1, "Auto Mode Set"); return true;
    case 3603: choice(s.AutoModeSet, 2, "Auto Mode Set"); return true;
    case 3604: choice(s.AutoModeSet, 3, "Auto Mode Set"); return true;
    case 3605: toggle(station::rig.NoRigMode, "General", "No Rig Mode", "YES", "NO"); return true;
    case 3606: toggle(station::rig.RigModeSetLast, "General", "Rig Mode Set Last", "YES", "NO"); return true;
    case 3801: s.PriorQsoDetails = 0; shell::storeProgramSetting("General", "Prior QSO View", "One-LINE"); return true;
    case 3802: s.PriorQsoDetails = -1; shell::storeProgramSetting("General", "Prior QSO View", "Details"); return true;
    case 4001: s.NumericKeypad = -1; shell::storeProgramSetting("General", "Numeric Keypad", "ON"); return true;
    case 4002: s.NumericKeypad = 0; shell::storeProgramSetting("General", "Numeric Keypad", "OFF"); return true;
    case 4201: toggle(s.PromptClearScreen, "General", "Prompt for Clear Screen", "YES", "NO"); return true;
    case 4202: toggle(s.PromptQsy, "General", "Prompt for QSY", "YES", "NO"); return true;
    case 4203: toggle(s.PromptFreq, "General", "Prompt for freq", "YES", "NO"); return true;
    case 4204: toggle(s.PromptOperator, "General", "Prompt for Operator", "YES", "NO"); return true;
    default: return false;
  }
}

}  // namespace zol::program
