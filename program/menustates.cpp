/*
 * Brings each pull-down menu item's check mark and enabled state into line with the settings, the
 * logbook, the device table and the screen state. Small helpers wrap MenuItemProperty so that a
 * boolean picks CHECK or UNCHECK and ENABLE or GREY, and checkOne treats a run of ids as a radio
 * group. Per-station helpers work out which item of a submenu stands for a stored port or model,
 * and UPDATEMENUSTATES calls them for station 1 and then station 2. Item ids follow menu * 100 +
 * n, so each helper derives its base from the menu number. Only properties are set, so the menus
 * must already exist; BUILDMENUS calls this after creating them.
 */
#include "program/menustates.h"

#include <array>
#include <string>

#include "cluster/cluster.h"
#include "cluster/state.h"
#include "contest/state.h"
#include "common/basic.h"
#include "common/console_kit.h"
#include "common/files.h"
#include "common/ini.h"
#include "logbook/state.h"
#include "logtools/state.h"
#include "lookup/state.h"
#include "program/state.h"
#include "shell/state.h"
#include "station/setup.h"
#include "station/state.h"

namespace zol::program {

namespace {

void prop(int menu, int id, int property) { MenuItemProperty(menu, id, property); }
void check(int menu, int id, bool on) { prop(menu, id, on ? menuprop::CHECK : menuprop::UNCHECK); }
void enable(int menu, int id, bool on) { prop(menu, id, on ? menuprop::ENABLE : menuprop::GREY); }
// Both ends are inclusive, so first..last covers last - first + 1 items.
void enableRange(int menu, int first, int last, bool on) {
  for (int id = first; id <= last; ++id) enable(menu, id, on);
}
// Checks `chosen` and unchecks the other items first..last (0 checks none).
void checkOne(int menu, int first, int last, int chosen) {
  // Every id in the range gets a property call. A `chosen` outside the range, such as 0, leaves
  // all of them unchecked.
  for (int id = first; id <= last; ++id) check(menu, id, id == chosen);
}

// The index is not checked; callers pass the station device slot constants or a station number.
const station::DeviceSettings& device(int number) { return station::devices.DeviceTable[static_cast<std::size_t>(number)]; }

bool multiplierKindsSet() { return contest::definition.MultiplierKinds != 0; }

// In menuRig, base+2 is the COM port and base+3..base+7 are baud, data, stop, parity and XVTR
// offset. With NONE or PEGASUS all of these are greyed. With KACHINA only the COM port stays
// enabled. The handshake items base+8 and base+9 are left untouched.
void rigItems(int menu, int base, const std::string& model) {
  enable(menu, base + 2, model != "NONE" && model != "PEGASUS");
  enableRange(menu, base + 3, base + 7, model != "NONE" && model != "PEGASUS" && model != "KACHINA");
}

// In menuRotor, base+2..base+6 are the serial settings and base+7 is the offset. ARSWIN greys only
// the serial settings. NONE greys the offset too.
void rotorItems(int menu, int base, const std::string& model) {
  enableRange(menu, base + 2, base + 6, model != "NONE" && model != "ARSWIN");
  enable(menu, base + 7, model != "NONE");
}

// Item 2500 + station of menu 25 is greyed when the station has no rig, no keyer port and no
// rotor. VAL yields 0 for an empty or non-numeric port text. When greyed, the item's check mark is
// not changed.
void switchStationItem(int station) {
  const int id = 2500 + station;
  const auto s = static_cast<std::size_t>(station);
  const bool noRig = device(station).type == "NONE";
  const bool noKeyer = VAL(station::devices.KeyerPortAddress[s]) == 0;
  const bool noRotor = UCASE(device(station == 1 ? station::ROTOR1 : station::ROTOR2).type) == "NONE";
  if (noRig && noKeyer && noRotor) {
    enable(25, id, false);
    return;
  }
  enable(25, id, true);
  check(25, id, station::devices.CurrentStation == station);
}

// The standard parallel-port base addresses, in menu order.
constexpr std::array<int, 4> LPT_BASES = {888, 632, 956, 700};

// Without a port the NONE item (base+1) is checked. AntennaType 2 selects the Standard items
// base+2..base+6, and any other type shifts the choice 5 items to the Custom ones. Example:
// station 2, port 632, type 1 gives 2900 + 2 + 1 + 5 = 2908 (Custom LPT2). An unlisted port above
// 500 selects LPTx. A nonzero unlisted port at or below 500 leaves chosen at 0, so nothing is
// checked.
void antennaSwitchItems(int station) {
  const int menu = station == 1 ? 28 : 29;
  const int base = menu * 100;
  const auto s = static_cast<std::size_t>(station);
  const int port = station::devices.AntennaPort[s];
  int chosen = base + 1;
  if (port != 0) {
    const int offset = station::devices.AntennaType[s] == 2 ? 0 : 5;
    chosen = 0;
    for (std::size_t i = 0; i < LPT_BASES.size(); ++i)
      if (port == LPT_BASES[i]) chosen = base + 2 + static_cast<int>(i) + offset;
    if (chosen == 0 && port > 500) chosen = base + 6 + offset;
  }
  checkOne(menu, base + 1, base + 11, chosen);
}

// The stored port text is parsed and looked up in the address table. Example: station 1 with port
// 1020 checks 3000 + 7. An unlisted port above 500 is resolved through the settings file's CW1 or
// CW2 "type": "2" checks LPTx (base+6), and anything else checks COMx (base+11).
void cwKeyerItems(int station) {
  const int menu = station == 1 ? 30 : 31;
  const int base = menu * 100;
  const auto s = static_cast<std::size_t>(station);
  const std::string& model = device(station == 1 ? station::CW1 : station::CW2).type;
  const int port = VALINT32(station::devices.KeyerPortAddress[s]);
  static constexpr std::array<std::pair<int, int>, 8> ports = {
      {{890, 2}, {634, 3}, {958, 4}, {702, 5}, {1020, 7}, {764, 8}, {1004, 9}, {748, 10}}};
  int chosen = 0;
  for (const auto& [address, item] : ports)
    if (port == address) chosen = base + item;
  if (chosen == 0 && port > 500) {
    const std::string type = GETINI(shell::settings.SettingsPath, station == 1 ? "CW1" : "CW2", "type", "0");
    chosen = base + (type == "2" ? 6 : 11);
  }
  checkOne(menu, base + 2, base + 11, chosen);
  // This comes after checkOne, so a NONE model keeps its check marks but has all port items
  // greyed.
  if (model == "NONE") enableRange(menu, base + 2, base + 11, false);
  // For WinKey, base+3 is the "Use Win-ZOL* defaults" item from menuCwKeyer. Setting it after
  // checkOne overrides the radio-group result.
  if (model == "WinKey") check(menu, base + 3, station::keyer.WinKeyDefaults != 0);
  // The high-priority item only makes sense with a port, so a missing or non-positive port greys
  // it without changing its check mark.
  if (port <= 0) {
    enable(menu, base + 12, false);
  } else {
    enable(menu, base + 12, true);
    check(menu, base + 12, station::keyer.KeyerPriority != 0);
  }
}

// Starts on LPTx (base+6), and an exact standard address moves it to base+2..base+5. Only a port
// below 501 falls back to NONE, so an unlisted port of 501 or more stays on LPTx. Example: port 0
// checks base+1, and port 956 checks base+4.
void voiceKeyerItems(int station) {
  const int menu = station == 1 ? 43 : 44;
  const int base = menu * 100;
  const int port = VALINT32(station::devices.VoicePortAddress[static_cast<std::size_t>(station)]);
  int chosen = base + 6;
  for (std::size_t i = 0; i < LPT_BASES.size(); ++i)
    if (port == LPT_BASES[i]) chosen = base + 2 + static_cast<int>(i);
  if (chosen == base + 6 && port < 501) chosen = base + 1;
  checkOne(menu, base + 1, base + 6, chosen);
}

// The i-th table value checks item menu*100 + 1 + i. A colour missing from the table checks none
// of the nine items.
void labelColourItems(int menu, std::int32_t colour) {
  static constexpr std::array<std::int32_t, 9> colours = {0,        255,      65280,    65535,   16711680,
                                                          16711935, 16776960, 16777215, 12632256};
  int chosen = 0;
  for (std::size_t i = 0; i < colours.size(); ++i)
    if (colour == colours[i]) chosen = menu * 100 + 1 + static_cast<int>(i);
  checkOne(menu, menu * 100 + 1, menu * 100 + 9, chosen);
}

// Sets the callbook source flags (menu 10), the drive or Internet choice (menu 11), the lookup
// timing (menu 12) and the GOLIST location (menu 27).
void callbookItems() {
  using namespace lookup;
  check(10, 1001, callbook.CallbookSourceFlags[SOURCE_HAMCALL] != 0);
  check(10, 1002, callbook.CallbookSourceFlags[SOURCE_QRZ] != 0);
  check(10, 1003, callbook.CallbookSourceFlags[SOURCE_RAC] != 0);
  check(10, 1004, callbook.CallbookSourceFlags[SOURCE_SAM] != 0);
  check(10, 1006, callbook.CallbookSourceFlags[SOURCE_HAMQTH] != 0);
  check(10, 1005, callbook.MasterLogOn != 0);

  const std::string& letters = menus.driveLetters;  // as the drive items were built
  // The cap of 24 matches the cap menuDrives used when it created items 1101..1124.
  const int drives = static_cast<int>(std::min<std::size_t>(letters.size(), 24));
  // Padding to 8 characters lets a shorter stored value such as a single drive letter be compared
  // against "INTERNET" without a length check. Only its first character is then compared with each
  // drive letter.
  const std::string drive = UCASE(PADRIGHT(callbook.CallbookDrive, 8));
  const bool internet = drive == "INTERNET";
  check(11, 1125, internet);
  for (int j = 1; j <= drives; ++j)
    check(11, 1100 + j, !internet && UCASE(std::string(1, letters[static_cast<std::size_t>(j - 1)])) == drive.substr(0, 1));
  // The Internet item is enabled only when one of the sources that can be used online is switched
  // on.
  enable(11, 1125, callbook.CallbookSourceFlags[SOURCE_QRZ] != 0 || callbook.CallbookSourceFlags[SOURCE_HAMCALL] != 0 ||
                       callbook.CallbookSourceFlags[SOURCE_HAMQTH] != 0);

  check(12, 1201, callbook.LookupWhen == 1);
  check(12, 1202, callbook.LookupWhen == 2);

  if (callbook.GolistDriveNumber > 0) {
    // In menuGolist, 2701 is "Not Installed", 2701 + k is the k-th drive and 2702 + drives is the
    // program folder. A drive number n therefore checks 2701 + n.
    checkOne(27, 2701, 2702 + drives, 2701 + callbook.GolistDriveNumber);
  } else {
    checkOne(27, 2701, 2702 + drives, 2701);
  }
}

}  // namespace

// haveQsos and the cluster link state are read once and reused by several groups below.
void UPDATEMENUSTATES() {
  const bool haveQsos = logbook::book.QsoCount >= 1;
  const bool cluster = cluster::clusterLinkOn();

  // File, Operation, Edit Log and SORT.
  check(2, 210, true);
  check(4, 401, shell::settings.autoLogging != 0);
  // Manual logging is checked only on the logging screen, so on any other screen neither logging
  // mode is checked.
  check(4, 402, shell::loop.ScreenState == shell::SCREEN_LOGGING && shell::settings.autoLogging == 0);
  for (int id : {404, 405, 412}) enable(4, id, haveQsos);
  enableRange(6, 601, 627, haveQsos);
  enableRange(8, 801, 804, haveQsos);
  const std::string& keyerModel = device(station::devices.CurrentStation == 2 ? station::CW2 : station::CW1).type;
  enable(4, 407, station::devices.KeyerPortChoice > 0 && keyerModel != "NONE");
  for (int id : {408, 409, 410}) enable(4, id, cluster);

  // Contest.
  check(5, 501, shell::loop.contestMode != 0);
  enableRange(5, 502, 506, shell::loop.contestMode != 0);

  // View.
  int awardItem = 0;
  // Award items are checked only while the lower window is in a mode below 4. AwardView 1..4
  // checks 702..705, and any other value checks 706. Example: AwardView 3 checks 704 (WAZ).
  if (shell::settings.BottomWindowMode < 4) awardItem = shell::settings.AwardView >= 1 && shell::settings.AwardView <= 4 ? 701 + shell::settings.AwardView : 706;
  checkOne(7, 702, 706, awardItem);
  for (int id : {710, 711, 715, 716}) enable(7, id, cluster);
  static constexpr std::array<int, 8> bottomItems = {0, 710, 711, 712, 713, 714, 715, 716};
  // Maps bottom-window modes 1..7 to their View items; mode 4, for example, checks 713. Mode 0 or
  // an out-of-range mode checks none.
  const int bottomItem = shell::settings.BottomWindowMode >= 1 && shell::settings.BottomWindowMode <= 7 ? bottomItems[static_cast<std::size_t>(shell::settings.BottomWindowMode)] : 0;
  checkOne(7, 710, 716, bottomItem);
  // A contest without a multiplier table (prefixes) has no list of needed ones to show:
  // the choice would only leave the lower screen empty.
  if (shell::loop.contestMode) enable(7, 713, multiplierKindsSet() && contest::multipliers.MultiplierCount > 0);

  // View Prior QSOs.
  if (shell::settings.BottomWindowMode == 4 && multiplierKindsSet()) {
    // Mode 4 with multiplier kinds forces the one-line view and greys the detailed one.
    check(38, 3801, true);
    enable(38, 3802, false);
  } else {
    enable(38, 3802, true);
    check(38, 3801, shell::settings.PriorQsoDetails == 0);
    check(38, 3802, shell::settings.PriorQsoDetails != 0);
  }

  // Paper size.
  check(39, 3901, shell::settings.LabelPaperCode == 50);
  // Any paper code other than 50 shows as A4.
  check(39, 3902, shell::settings.LabelPaperCode != 50);

  // Station devices.
  rigItems(21, 2100, device(station::RIG1).type);
  rigItems(23, 2300, device(station::RIG2).type);
  rotorItems(22, 2200, device(station::ROTOR1).type);
  rotorItems(24, 2400, device(station::ROTOR2).type);
  switchStationItem(1);
  switchStationItem(2);
  // The TNC is switched off with "OFF" rather than "NONE". That value greys its serial items
  // 2602..2606 but not the model item.
  enableRange(26, 2602, 2606, device(station::TNC).type != "OFF");
  antennaSwitchItems(1);
  antennaSwitchItems(2);
  cwKeyerItems(1);
  cwKeyerItems(2);
  voiceKeyerItems(1);
  voiceKeyerItems(2);

  // Telnet.
  check(41, 4101, cluster::settings.DxTelnetStatus == 0 && cluster::settings.TelnetOn == 0);
  check(41, 4102, cluster::settings.DxTelnetStatus != 0);
  check(41, 4103, cluster::settings.TelnetOn != 0);
  enable(41, 4104, cluster::settings.TelnetOn != 0);
  enable(41, 4105, cluster::settings.TelnetOn != 0);
  check(41, 4104, cluster::settings.TelnetAutoConnect != 0);
  check(41, 4105, cluster::settings.TelnetPromptAtLogin == 0);

  // Rotator turn.
  enable(4, 406, station::rotatorInUse());

  // SORT: the field the logbook was last sorted by.
  checkOne(6, 601, 627, logbook::book.LogSortField >= 1 && logbook::book.LogSortField <= 27 ? 600 + logbook::book.LogSortField : 0);

  callbookItems();

  // Print and labels.
  check(13, 1303, shell::settings.PrintPreview != 0);
  // The id follows the style number, not the on-screen order. Style 21, for example, checks 1721,
  // which menuLabelSetup lists ninth.
  checkOne(17, 1701, 1722, 1700 + logtools::labelSettings.LabelStyle);
  check(19, 1901, lookup::callbook.AddressLabelCallsign != 0);
  check(19, 1902, lookup::callbook.AddressLabelCountry != 0);
  check(19, 1903, logtools::labelSettings.MultiQsoLabels != 0);
  check(19, 1904, logtools::labelSettings.AddressLabelFirst != 0);
  check(19, 1905, logtools::labelSettings.KeepCommentLine != 0);
  check(19, 1907, logtools::labelSettings.KeepSwlCommentLine != 0);
  check(19, 1908, logtools::labelSettings.WinZolOnLabels != 0);
  labelColourItems(45, logtools::labelSettings.LabelCallsignColor);
  labelColourItems(46, logtools::labelSettings.LabelCommentColor);
  // Landscape is offered only for styles 1 and 2 and styles 16..18. For every other style it is
  // unchecked and greyed.
  if (logtools::labelSettings.LabelStyle < 3 || (logtools::labelSettings.LabelStyle >= 16 && logtools::labelSettings.LabelStyle <= 18)) {
    enable(19, 1906, true);
    check(19, 1906, logtools::labelSettings.LandscapeLabels != 0);
  } else {
    check(19, 1906, false);
    enable(19, 1906, false);
  }

  // Options.
  check(16, 1608, shell::settings.SoundsOn != 0);
  check(16, 1612, shell::settings.HideLotw != 0);
  check(33, 3301, shell::settings.NotepadPerCallsign != 0);
  check(33, 3302, shell::settings.NotepadPerCallsign == 0);
  check(34, 3401, shell::settings.keyboardAction == 0);
  check(34, 3402, shell::settings.keyboardAction != 0);
  // capitalizeMode 0..3 checks 3501..3504.
  checkOne(35, 3501, 3504, 3501 + shell::settings.capitalizeMode);
  check(40, 4001, shell::settings.NumericKeypad != 0);
  check(40, 4002, shell::settings.NumericKeypad == 0);
  // AutoModeSet 0..3 checks 3601..3604. The ids, not the display order, follow the value: 3604 is
  // listed second.
  checkOne(36, 3601, 3604, 3601 + shell::settings.AutoModeSet);
  check(36, 3605, station::rig.NoRigMode != 0);
  check(36, 3606, station::rig.RigModeSetLast != 0);
  check(37, 3701, shell::settings.AutoUtc != 0);
  check(37, 3702, shell::settings.AutoUtc == 0);
  check(42, 4201, shell::settings.PromptClearScreen != 0);
  check(42, 4202, shell::settings.PromptQsy != 0);
  check(42, 4203, shell::settings.PromptFreq != 0);
  check(42, 4204, shell::settings.PromptOperator != 0);
}

}  // namespace zol::program
