/*
 * Builds the text definitions of the pull-down menus and of the logging screen's popup, and turns
 * a popup choice into an editor action code or a view change. A definition is a '|'-separated list
 * in which "caption=id" is a command, "caption>n" opens menu n, "-" is a separator and "^" starts
 * a column; the Items builder assembles these. menuDefinition maps each menu number to its text,
 * and several menus are drawn from the device table, the recent logs, the drive letters or contest
 * mode, so BUILDMENUS must run again when those change. BUILDMENUS registers every definition,
 * creates the menu system and then sets check marks through UPDATEMENUSTATES. LOGPOPUPMENU builds,
 * shows and destroys its popup on each call.
 */
#include "program/menutree.h"

#include <algorithm>

#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "cluster/cluster.h"
#include "station/station.h"
#include "logscreen/logscreen.h"
#include "logscreen/panels.h"
#include "common/prompt.h"
#include "common/basic.h"
#include "common/console_kit.h"
#include "common/files.h"
#include "common/ini.h"
#include "common/qso_record.h"
#include "common/timing.h"
#include "logbook/state.h"
#include "program/menustates.h"
#include "program/state.h"
#include "logbook/recentlogs.h"
#include "shell/state.h"
#include "station/setup.h"
#include "station/state.h"

namespace zol::program {

namespace {

// Builds a definition text item by item.
class Items {
 public:
  // A command. Characters that would end the item are kept out of run-time captions.
  Items& add(std::string_view caption, int id) {
    // The caption is not filtered here, so callers wrap run-time text in safe().
    item(std::string(caption) + "=" + std::to_string(id));
    return *this;
  }
  // An item written out whole.
  Items& verbatim(std::string_view text) {
    // The text, including any '=' and id it carries, is stored exactly as given.
    item(std::string(text));
    return *this;
  }
  Items& sub(std::string_view caption, int menu) {
    item(std::string(caption) + ">" + std::to_string(menu));
    return *this;
  }
  Items& separator() {
    item("-");
    return *this;
  }
  Items& column() {
    item("^");
    return *this;
  }
  // A caption made from settings, file names and the like.
  static std::string safe(std::string text) {
    // Only '|' is replaced, because it is the item separator. Other characters pass through
    // unchanged.
    for (char& ch : text)
      if (ch == '|') ch = '!';
    return text;
  }
  std::string text() const { return text_; }

 private:
  void item(const std::string& s) {
    // A separator is written only between items, so a definition never begins with '|'.
    if (!text_.empty()) text_ += '|';
    text_ += s;
  }
  std::string text_;
};

bool editingLoggedQso() { return shell::qsoEdit.editingLoggedQso(); }

const station::DeviceSettings& deviceOf(int number) { return station::devices.DeviceTable[static_cast<std::size_t>(number)]; }

// Recent logbooks come from RecentLogs slots 1..8, and the list stops at the first blank slot.
// Slot i gets id 209 + i, so the first one is 210, the item UPDATEMENUSTATES always checks.
std::string menuFile() {
  Items m;
  m.separator()
      .add("&Open logbook", 201)
      .add("&Create logbook", 202)
      .add("&Merge logbook", 203)
      .add("R&ename logbook", 220)
      .separator()
      .add("&Backup logbook", 204)
      .add("&Restore logbook", 205)
      .separator()
      .add("&Delete logbook", 207)
      .separator()
      .add("Restore from L_G (Log-ZOL for DOS)", 209)
      .add("&Import/Export log (incl. LoTW)", 206)
      .sub("&Print...", 13);
  for (int i = 1; i <= 8; ++i) {
    const std::string& entry = logbook::book.RecentLogs[static_cast<std::size_t>(i)];
    if (TRIM(entry).empty()) break;
    std::string shown = entry;
    // A path longer than 45 characters is shown as its first 23 characters, then ".../", then the
    // part after the last '/'. Only '/' counts as a path separator here.
    if (shown.size() > 45) {
      const auto slash = shown.find_last_of('/');
      const std::string name = slash == std::string::npos ? shown : shown.substr(slash + 1);
      shown = shown.substr(0, 23) + ".../" + name;
    }
    m.add("&" + std::to_string(i) + "   " + Items::safe(shown), 209 + i);
  }
  m.separator().add("E&xit", 208);
  return m.text();
}

std::string menuOperation() {
  return Items()
      .add("&Automatic Logging\\tCtrl-A", 401)
      .add("&Manual Logging\\tCtrl-M", 402)
      .sub("&Edit Log", 8)
      .add("View &Quick\\tCtrl-L", 404)
      .add("View &Details\\tCtrl-W", 405)
      .sub("SORT Logbook", 6)
      .add("&Search Logbook...\\tCtrl-F", 412)
      .add("&Rotator Turn\\tF12", 406)
      .add("&CW Keyer\\tCtrl-K", 407)
      .add("Send DX Spot\\tCtrl-D", 410)
      .add("Data &Terminal\\tF8", 408)
      .add("&PacketCluster\\tF9", 409)
      .sub("S&witch Station \\tCtrl-O", 25)
      .add("&Operator Callsign", 411)
      .text();
}

std::string menuSort() {
  Items m;
  // There are 27 field names, with a column break after the 13th, giving columns of 13 and 14.
  for (int n = 1; n <= 27; ++n) {
    m.add(XFIELD(n), 600 + n);
    if (n == 13) m.column();
  }
  return m.text();
}

std::string menuView() {
  Items m;
  m.add("&DXCC - QSL status", 702)
      .add("&WAS  -  QSL status", 703)
      .add("WA&Z  -  QSL status", 704)
      .add("&VUCC - QSL status", 705)
      .add("&Counties/10-10/IOTA/WPX", 706)
      .separator()
      .add("&Last DX Spot", 711)
      .add("Last 6 &QSOs logged", 712)
      .add("&TNC/DIGI Activity (5-6 lines)", 710)
      .separator();
  // Item 713 exists only in contest mode. UPDATEMENUSTATES likewise touches it only in contest
  // mode.
  if (shell::loop.contestMode) m.add("&Needed Multipliers", 713).separator();
  m.add("Last 12 QSOs logged", 714).add("TNC/DIGI Activity (12 lines)", 715).add("Last 6 QSOs / DIGI (6 lines)", 716);
  return m.text();
}

std::string menuSetup() {
  return Items()
      .separator()
      .sub("&Callsign Database\\t(CD or Internet)", 10)
      .sub("&GoWin/GOLIST\\tQSL Mgr Database", 27)
      .sub("Station #1\\tRIG", 21)
      .sub("Station #1\\tROTOR", 22)
      .sub("Station #1\\tCW KEYER", 30)
      .sub("Station #1\\tVOICE KEYER", 43)
      .sub("Station #1\\tANT SWITCH", 28)
      .sub("Station #2\\tRIG", 23)
      .sub("Station #2\\tROTOR", 24)
      .sub("Station #2\\tCW KEYER", 31)
      .sub("Station #2\\tVOICE KEYER", 44)
      .sub("Station #2\\tANT SWITCH", 29)
      .sub("Data Controller\\t(TNC)", 26)
      .sub("Telnet\\t(Internet)", 41)
      .sub("&Options...", 16)
      .text();
}

std::string menuCallbook() {
  return Items()
      .add("&BuckMaster Hamcall", 1001)
      .add("&QRZ CD-ROM or QRZ XML service", 1002)
      .add("&Radio Amateur Callbook", 1003)
      .add("&SAM", 1004)
      .add("&HamQTH XML service", 1006)
      .separator()
      .add("&Forget all login credentials", 1007)
      .separator()
      .sub("&Drive Letter / Internet", 11)
      .sub("&Lookup Preference", 12)
      .separator()
      .add("&Master Log Lookup", 1005)
      .text();
}

// Drive letters are read again and cached in menus.driveLetters. callbookItems relies on that
// cache, so item 1100 + j still means the j-th letter. At most 24 drives get ids 1101..1124, a
// column break follows the 14th only when more than 14 exist, and Internet is always 1125.
// Example: "CDE" gives 1101..1103 and 1125.
std::string menuDrives() {
  Items m;
  menus.driveLetters = DRIVELETTERS();
  const std::string& letters = menus.driveLetters;
  for (std::size_t j = 1; j <= letters.size() && j <= 24; ++j) {
    // The doubled backslash in the source puts a single literal backslash into the caption.
    m.add(std::string(1, letters[j - 1]) + ":\\", 1100 + static_cast<int>(j));
    if (j == 14 && letters.size() > 14) m.column();
  }
  m.separator().add("Internet (User/Password)", 1125);
  return m.text();
}

std::string menuPrint() {
  return Items()
      .sub("&Print Logbook", 14)
      .sub("Print &QSL Labels", 15)
      .sub("&Address Labels Only", 18)
      .sub("Label &Options", 19)
      .sub("Label S&etup (Size)", 17)
      .add("&Printer", 1301)
      .add("&Font", 1302)
      .sub("Pape&r Size", 39)
      .add(shell::settings.PrintPreview ? "Print Preview" : "Print Preview (OFF)", 1303)
      .text();
}

// The caller's base sets the id range: base+1..base+4 always, and base+5 (test page) only when
// testPage is true. menuDefinition passes true for menus 15 and 18.
std::string menuPrintRange(int base, bool testPage) {
  Items m;
  m.add("Print &All QSOs in Logbook", base + 1)
      .add("Print &Range Of QSOs", base + 2)
      .add("Print between &Dates", base + 3)
      .add("Print QSOs with &P in QSL SENT", base + 4);
  if (testPage) m.separator().add("Print TEST PAGE of labels", base + 5);
  return m.text();
}

std::string menuOptions() {
  return Items()
      .add("Station Latitude/Longitude...", 1601)
      .sub("&Time Difference for Clock", 37)
      .add("&Date Format...", 1605)
      .sub("&Keyboard Action", 34)
      .sub("&Capital Letters", 35)
      .sub("&Numeric Keypad (Keyers)", 40)
      .add("Screen &Colors...", 1607)
      .add("&Sounds Enable", 1608)
      .sub("Confirmation &Prompts", 42)
      .add("Default &Reports and Values...", 1609)
      .add("Custom Log &Fields...", 1611)
      .add("&Hide LoTW Fields", 1612)
      .add("BandPlan Display...", 1613)
      .sub("&Mode Control", 36)
      .sub("Notepad Operation", 33)
      .sub("&View Prior QSOs", 38)
      .text();
}

std::string menuLabelSetup() {
  // The two-character sequence backslash-t in a caption separates the left text from the right
  // column. menuItemCaption cuts a caption at that sequence.
  static const std::pair<int, const char*> styles[] = {
      {1701, "&1      Avery 4010, 4013, 4162, 4254   (or Seiko in Landscape) \\t 1 across, 5-Line,       3.5 x 15/16 in. "},
      {1702, "&2      Avery J8183, 89.36     \\t 1 across, 5-Line,       3.5 x 1-1/2 in. "},
      {1703, "&3      Avery J8162, L7162     \\t 2 across, 8 rows,       99.1 x 33.8 mm [A4] "},
      {1704, "&4      Avery J8163, 89.36, EAL04, L7163 \\t 2 across, 7 rows,       99.1 x 38.1 mm [A4] "},
      {1705, "&5      Avery 5663            \\t 2 across, 5 rows,       4.25 x 2 in."},
      {1706, "&6      Avery 5161, 5261, 5661, 8161     \\t 2 across, 10 rows,     4 x 1 in."},
      {1707, "&7      Avery 5162, 5262      \\t 2 across, 7 rows,       4 x 1.33 in."},
      {1708, "&8      Avery 4602                       \\t 2 across, 12 rows,     3.5 x 15/16 in."},
      {1721, "&9      Avery 5199           \\t 2 across, 5 rows        78.0 x 46.0 mm [A4]"},
      {1709, " 10    Avery J8159            \\t 3 across, 8 rows,       64.0 x 33.8 mm [A4]"},
      {1710, " 11    Avery L7160, J8160, J8560  \\t 3 across, 7 rows,       63.5 x 38.1 mm [A4]"},
      {1711, " 12    Avery J7161                \\t 3 across, 6 rows,       63.5 x 46.5 mm [A4] "},
      {1712, " 13    Avery L7157                \\t 3 across, 11 rows,     63.5 x 25.3 mm [A4] "},
      {1713, " 14    Avery 3421                 \\t 3 across, 11 rows,     63.5 x 25.6 mm [A4] "},
      {1714, " 15    Avery 5160, 5260, 8160, 8250 \\t 3 across, 10 rows,     2-5/8 x 1 in."},
      {1715, " 16    Herma 4464, 4262 \\t 3 across, 8 rows,       70.0 x 37.0 mm [A4]"},
      {1722, " 17    Avery 3475                   \\t 3 across, 8 rows,       70.0 x 36.0 mm [A4]"},
      {1716, " 18    Envelopes or Cards \\t (No labels required)    6-7/16 x 3-5/8 in."},
      {1717, " 19    Envelopes or Cards \\t (No labels required)    size #10"},
      {1718, " 20    Envelopes or Cards \\t (No labels required)    size C6"},
      {1719, "&CUSTOM \\t (Edit DDOCML.INI file to define label)"},
  };
  Items m;
  // Items are listed in display order, not id order, and separators follow 1702, 1721, 1722 and
  // 1718.
  for (const auto& [id, caption] : styles) {
    m.add(caption, id);
    if (id == 1702 || id == 1721 || id == 1722 || id == 1718) m.separator();
  }
  return m.text();
}

std::string menuLabelOptions() {
  return Items()
      .add("C&allsign on ADDRESS Label", 1901)
      .verbatim("&Country on ADDRESS Label = 1902")
      .add("Multiple &QSOs fit single QSL Label", 1903)
      .add("Allow Win-ZOL* to print \"Printed by...\" on QSL/SWL labels", 1908)
      .add("Address label &before QSL label", 1904)
      .add("QSL COMMENT &line - Enter one time only", 1905)
      .add("SWL label comment line - Enter one time only", 1907)
      .sub("COLOR for QSL Label CALLSIGN line", 45)
      .sub("COLOR for QSL Label COMMENT line", 46)
      .add("Landscape Orientation for Label Printer", 1906)
      .text();
}

std::string menuAwards() {
  return Items()
      .add("&DXCC \\t DX Century Club", 2001)
      .add("&WAS \\t Worked All States", 2002)
      .add("WA&Z \\t Worked All Zones", 2003)
      .add("&VUCC \\t VHF/UHF Century Club", 2004)
      .add("&CH \\t County Hunters", 2005)
      .add("&10-10 \\t Ten-Ten Award", 2006)
      .add("&IOTA \\t Islands on The Air", 2007)
      .add("W&PX \\t CQ Prefix Award", 2008)
      .text();
}

// The serial settings of a device, ids base + 2 to base + 6.
void addPortItems(Items& m, const station::DeviceSettings& d, int base) {
  m.add("&COM Port: " + Items::safe(d.com), base + 2)
      .add("&BAUD: " + Items::safe(d.baud), base + 3)
      .add("&DATA Bits: " + Items::safe(d.data), base + 4)
      .add("&STOP Bits: " + Items::safe(d.stop), base + 5)
      .add("&Parity: " + Items::safe(d.parity), base + 6);
}

// Model is base+1, the serial settings are base+2..base+6 and the XVTR offset and handshakes are
// base+7..base+9, the ids rigItems enables and greys.
std::string menuRig(int deviceNumber, int base) {
  const auto& d = deviceOf(deviceNumber);
  Items m;
  m.add("&Model: " + Items::safe(d.type), base + 1);
  addPortItems(m, d, base);
  m.add("&XVTR Offset: " + Items::safe(d.offset) + "  (MHz)", base + 7)
      .add("DTR &Handshake: " + Items::safe(d.dtr), base + 8)
      .add("&RTS Handshake: " + Items::safe(d.rts), base + 9);
  return m.text();
}

std::string menuRotor(int deviceNumber, int station, int base) {
  const auto& d = deviceOf(deviceNumber);
  Items m;
  m.add("&Model: " + Items::safe(d.type), base + 1);
  addPortItems(m, d, base);
  // The rotator offset is cast to int, so any fraction is dropped from the caption.
  m.add("Offset (deg):" + STR(static_cast<int>(station::devices.RotatorOffset[static_cast<std::size_t>(station)])), base + 7);
  return m.text();
}

// Reads the device slot whose number equals the station number. A NONE model whose station has a
// positive keyer port is shown as "(KEYER)". Example: station 2 with port "632" gives "Station &2
// -  (KEYER)".
std::string switchStationCaption(int station) {
  std::string model = deviceOf(station).type;
  if (model == "NONE" && VAL(station::devices.KeyerPortAddress[static_cast<std::size_t>(station)]) > 0) model = "(KEYER)";
  return "Station &" + std::to_string(station) + "  -  " + Items::safe(model);
}

std::string menuTnc() {
  const auto& d = deviceOf(station::TNC);
  Items m;
  m.add("&TNC: " + Items::safe(d.type), 2601);
  addPortItems(m, d, 2600);
  return m.text();
}

// Unlike menuDrives, every drive letter is listed with no cap. The program folder follows at 2702
// + k. Example: letters "CD" give 2702 and 2703, and the folder gets 2704.
std::string menuGolist() {
  Items m;
  m.add("&Not Installed", 2701);
  // This read also refreshes the cache that menuDrives and callbookItems use.
  menus.driveLetters = DRIVELETTERS();
  const std::string& letters = menus.driveLetters;
  int k = 0;
  for (char letter : letters) {
    ++k;
    m.add(std::string("&") + letter + ":\\GOLIST\\", 2701 + k);
  }
  m.add(Items::safe(programFolder()), 2702 + k);
  return m.text();
}

std::string menuAntennaSwitch(int base) {
  return Items()
      .add("&NONE", base + 1)
      .add("Standard: LPT&1\\t [0378]", base + 2)
      .add("Standard: LPT&2\\t [0278]", base + 3)
      .add("Standard: LPT&3\\t [03BC]", base + 4)
      .add("Standard: LPT&4\\t [02BC]", base + 5)
      .add("Standard: LPTx\\t [specify address]", base + 6)
      .add("Custom:   LPT1\\t [0378]", base + 7)
      .add("Custom:   LPT2\\t [0278]", base + 8)
      .add("Custom:   LPT3\\t [03BC]", base + 9)
      .add("Custom:   LPT4\\t [02BC]", base + 10)
      .add("Custom:   LPTx\\t [specify address]", base + 11)
      .text();
}

std::string menuCwKeyer(int deviceNumber, int base) {
  const auto& d = deviceOf(deviceNumber);
  Items m;
  m.add(Items::safe(d.type) + "\\t [keyer choices...]", base + 1);
  // A WinKey keyer reuses ids base+2 and base+3 for its COM port and defaults item. Every other
  // model gets ten port items plus high priority at base+12.
  if (d.type != "WinKey") {
    m.add("LPT&1 \\t [0378]", base + 2)
        .add("LPT&2 \\t [0278]", base + 3)
        .add("LPT&3 \\t [03BC]", base + 4)
        .add("LPT&4 \\t [02BC]", base + 5)
        .add("LPTx \\t [specify address]", base + 6)
        .add("COM1 \\t [03F8]", base + 7)
        .add("COM2 \\t [02F8]", base + 8)
        .add("COM3 \\t [03E8]", base + 9)
        .add("COM4 \\t [02E8]", base + 10)
        .add("COMx \\t [specify address]", base + 11)
        .add("&High Priority \\t (Windows timing)", base + 12);
  } else {
    m.add("&COM Port: " + Items::safe(d.com), base + 2).add("Use Win-ZOL* defaults", base + 3);
  }
  return m.text();
}

std::string menuVoiceKeyer(int base) {
  return Items()
      .add("&NONE", base + 1)
      .add("LPT&1 \\t [0378]", base + 2)
      .add("LPT&2 \\t [0278]", base + 3)
      .add("LPT&3 \\t [03BC]", base + 4)
      .add("LPT&4 \\t [02BC]", base + 5)
      .add("LPTx \\t [specify address]", base + 6)
      .text();
}

std::string menuLabelColour(int base) {
  return Items()
      .add("&Black", base + 1)
      .add("&Red", base + 2)
      .add("&Green", base + 3)
      .add("&Yellow", base + 4)
      .add("B&lue", base + 5)
      .add("&Magenta", base + 6)
      .add("&Cyan", base + 7)
      .add("&White", base + 8)
      .add("&Grey", base + 9)
      .text();
}

std::string choices(std::initializer_list<std::pair<const char*, int>> items) {
  Items m;
  for (const auto& [caption, id] : items) m.add(caption, id);
  return m.text();
}

}  // namespace

// An unknown menu number gives an empty definition.
std::string menuDefinition(int menu) {
  switch (menu) {
    case 1:
      return Items()
          .sub("&File", 2)
          .sub("&Edit", 3)
          .sub("&Operation", 4)
          .sub("&View", 7)
          .sub("&Contest", 5)
          .sub("&Awards", 20)
          .sub("&Setup", 9)
          .sub("&Help", 32)
          .text();
    case 2: return menuFile();
    case 3: return choices({{"Cu&t\\t Ctrl-X", 88}, {"&Paste\\t Ctrl-V", 86}, {"&Copy \\t Ctrl-C", 67}});
    case 4: return menuOperation();
    case 5:
      return choices({{"Contest &On/Off", 501},
                      {"Contest &Rules Menu", 502},
                      {"Contest calendar", 507},
                      {"&Dupesheet Create", 503},
                      {"Cabrillo &Info Entry", 504},
                      {"&Cabrillo Results", 505},
                      {"&ASCII Results Print", 506}});
    case 6: return menuSort();
    case 7: return menuView();
    case 8:
      return choices({{"&Exact callsign lookup", 801},
                      {"&Partial callsign lookup\\t    Ctrl-E", 802},
                      {"&Net/Roundtable\\t    F3", 803},
                      {"&Delete RANGE OF QSOs", 804}});
    case 9: return menuSetup();
    case 10: return menuCallbook();
    case 11: return menuDrives();
    case 12: return choices({{"&Wait until F5 key is hit", 1201}, {"When &Callsign is entered", 1202}});
    case 13: return menuPrint();
    case 14: return menuPrintRange(1400, false);
    case 15: return menuPrintRange(1500, true);
    case 16: return menuOptions();
    case 17: return menuLabelSetup();
    case 18: return menuPrintRange(1800, true);
    case 19: return menuLabelOptions();
    case 20: return menuAwards();
    case 21: return menuRig(station::RIG1, 2100);
    case 22: return menuRotor(station::ROTOR1, 1, 2200);
    case 23: return menuRig(station::RIG2, 2300);
    case 24: return menuRotor(station::ROTOR2, 2, 2400);
    case 25: return Items().add(switchStationCaption(1), 2501).add(switchStationCaption(2), 2502).text();
    case 26: return menuTnc();
    case 27: return menuGolist();
    case 28: return menuAntennaSwitch(2800);
    case 29: return menuAntennaSwitch(2900);
    case 30: return menuCwKeyer(station::CW1, 3000);
    case 31: return menuCwKeyer(station::CW2, 3100);
    case 32:
      return choices({{"&Contents", 3201},
                      {"&FAQ - Frequently Asked Questions", 3211},
                      {"&User's manual (PDF file)", 3212},
                      {"&About", 3203},
                      {"&History of Revisions", 3205}});
    case 33: return choices({{"&One Notepad for each CALLSIGN", 3301}, {"&Separate Notepad for each QSO", 3302}});
    case 34: return choices({{"&Type over each character", 3401}, {"&Erase whole line", 3402}});
    case 35:
      return choices({{"&No auto capitalization", 3501},
                      {"First Letter Of Each &Word", 3502},
                      {"&All capital letters", 3503},
                      {"&First letter of first word", 3504}});
    case 36:
      return choices({{"&Manual only", 3601},
                      {"&Cluster Spots only", 3604},
                      {"Automatic - from &Bandplan", 3602},
                      {"Automatic - from &Sent Report", 3603},
                      {"Disable mode from RIG interface", 3605},
                      {"Set RIG Frequency before Mode", 3606}});
    case 37: return choices({{"&Automatic UTC Time Adjust", 3701}, {"&Manual Time Difference", 3702}});
    case 38: return choices({{"&One-line per QSO", 3801}, {"&Detailed View", 3802}});
    case 39: return choices({{"&Letter", 3901}, {"&A4", 3902}});
    case 40: return choices({{"&Keyer memories", 4001}, {"&Number keys", 4002}});
    case 41:
      return choices({{"&NONE", 4101},
                      {"DX-Telnet &Program", 4102},
                      {"Direct &Internet Telnet... (sites)", 4103},
                      {"    - &Connect to Telnet at Startup", 4104},
                      {"    - &Auto Telnet Login after Connect", 4105}});
    case 42:
      return choices({{"&Clear Screen Confirm Y/N", 4201},
                      {"&QSY after Cluster Spot Y/N", 4202},
                      {"Out of Band &Frequency Confirmation", 4203},
                      {"Ask &Operator Callsign with each Log", 4204}});
    case 43: return menuVoiceKeyer(4300);
    case 44: return menuVoiceKeyer(4400);
    case 45: return menuLabelColour(4500);
    case 46: return menuLabelColour(4600);
    default: return {};
  }
}

// Every definition is rebuilt and scanned on each call, and the first item ending in "=id" wins.
// Submenu items end in ">n" and never match, and an item has to be longer than the suffix itself.
// Example: "&CW Keyer\\tCtrl-K=407" yields "CW Keyer".
std::string menuItemCaption(int id) {
  const std::string wanted = "=" + std::to_string(id);
  for (int menu = 1; menu <= MENU_COUNT; ++menu) {
    const std::string definition = menuDefinition(menu);
    std::size_t start = 0;
    // Using <= makes the loop include the last item, which has no '|' after it. That item's end is
    // definition.size(), so start then passes the size and the loop stops. An empty definition
    // yields one empty item, which is skipped.
    while (start <= definition.size()) {
      std::size_t end = definition.find('|', start);
      if (end == std::string::npos) end = definition.size();
      const std::string item = definition.substr(start, end - start);
      start = end + 1;
      if (item.size() <= wanted.size() || item.compare(item.size() - wanted.size(), wanted.size(), wanted) != 0) continue;
      std::string caption = item.substr(0, item.size() - wanted.size());
      const std::size_t tab = caption.find("\\t");
      if (tab != std::string::npos) caption.erase(tab);
      caption.erase(std::remove(caption.begin(), caption.end(), '&'), caption.end());
      return TRIM(caption);
    }
  }
  return {};
}

void BUILDMENUS() {
  // The recent-logs list is copied at the time the File menu text is built.
  menus.recentLogs = logbook::book.RecentLogs;
  // All definitions are registered before MenuSystemCreate. Item states can only be set once the
  // system exists, so UPDATEMENUSTATES comes last.
  for (int menu = 1; menu <= MENU_COUNT; ++menu) MenuDefinition(menu, menuDefinition(menu));
  MenuSystemCreate(1, 50);
  UPDATEMENUSTATES();
}

// Captions change with the editing state, contest mode and rig state, but each id keeps its place.
// This lets applyLogPopupChoice decode ids without knowing which caption was shown.
std::string logPopupDefinition() {
  const bool editing = editingLoggedQso();
  Items m;
  m.add("Save QSO in Logbook   \\t F1", 400)
      .add("Start QSO Time Now    \\t F2", 401)
      .add("Roundtable/Net EDIT   \\t F3", 402)
      .add(editing ? "Delete QSO from log   \\t F4" : "Clear Screen (No QSO) \\t F4", 403)
      .add("Callsign Lookup       \\t F5", 404)
      .add("Notepad Entry/Edit    \\t F6", 405)
      .add(shell::loop.contestMode ? "Partial Call Check    \\t F7" : "QSL/Address Label     \\t F7", 406)
      .add(editing ? "Toggle QSL SENT       \\t F8" : "Data Terminal         \\t F8", 407)
      .add(editing ? "Toggle QSL RECEIVED   \\t F9" : "PacketCluster         \\t F9", 408);
  const bool rigIntoLog =
      station::rigReadOnRequest() || (!shell::settings.autoLogging && station::devices.RigOn);
  m.add(rigIntoLog ? "Rig Freq/Mode into Log\\t F10" : "Rig Memories          \\t F10", 409)
      .add("Pounce on Spot        \\t F11", 410)
      .add("Rotator Turn          \\t F12", 411)
      .separator()
      .add("Edit by Callsign      \\t Ctrl-E", 427)
      .add("View Prior QSOs       \\t Ctrl-R", 422);
  const bool cwReady = station::CWKEYERREADY() == 0;
  // The CW column needs a keyer port choice, no logged QSO being edited and CWKEYERREADY returning
  // 0. Otherwise a voice keyer gets the column instead. Both columns share ids 412..419: CW
  // memories 1..8 there, or voice messages 412..415 and voice recordings 416..419.
  if (station::devices.KeyerPortChoice > 0 && !editing && cwReady) {
    m.column().add("CW Memory Keyer      \\t Ctrl-K", 421);
    for (int i = 1; i <= 8; ++i) m.add("CW Keyer Mem #" + std::to_string(i) + "      \\t  Ctrl-" + std::to_string(i), 411 + i);
    m.add("CW Keyboard          \\t  Ctrl-9", 420).separator();
  } else if (station::devices.VoiceKeyerStation > 0 && !editing) {
    m.column();
    for (int i = 1; i <= 4; ++i) m.add("VOICE Keyer Msg #" + std::to_string(i) + "   \\t Ctrl-" + std::to_string(i), 411 + i);
    m.separator();
    for (int i = 1; i <= 4; ++i)
      m.add("RECORD Voice Msg #" + std::to_string(i) + "  \\t Ctrl-" + std::to_string(i + 4), 415 + i);
    m.separator();
  } else {
    m.separator();
  }
  m.add("DXCC QSL Status View", 423)
      .add("WAS  QSL Status View", 424)
      .add("WAZ  QSL Status View", 425)
      .add("VUCC QSL Status View", 426)
      .column();
  // TNC macros 1..10 get ids 501..510 only while the TNC is on.
  if (station::devices.TncOn) {
    for (int i = 1; i <= 9; ++i) m.add("TNC Macro #" + std::to_string(i) + "    \\t Ctrl-F" + std::to_string(i), 500 + i);
    m.add("TNC Macro #10   \\t Ctrl-F10", 510).separator();
  }
  return m.text();
}

// An F-key item adds 1900 - 100 * (id - 400) to the current action code: id 400 adds 1900, 403
// adds 1600 and 411 adds 800. Keyer items 412..420 replace the code with id + 4589, so 412 becomes
// 5001. TNC macros 501..510 become 8001..8010. Any id outside the listed ranges changes nothing.
void applyLogPopupChoice(int id) {
  if (id >= 400 && id <= 411) {
    shell::editor.ActionCode += 1900 - 100 * (id - 400);
  } else if (id >= 412 && id <= 420) {
    shell::editor.ActionCode = id + 4589;
  } else if (id == 421) {
    shell::editor.ActionCode += 8500;
  } else if (id == 422) {
    shell::editor.ActionCode += 8400;
  } else if (id == 427) {
    shell::editor.ActionCode += 8600;
  } else if (id >= 501 && id <= 510) {
    shell::editor.ActionCode = id + 7500;
  } else if (id >= 423 && id <= 426) {
    // Ids 423..426 set AwardView to 1..4. The bottom window is then pulled back to an award mode:
    // 6 becomes 1, and 4, 5 or 7 becomes 3. This keeps it below 4, the range in which
    // UPDATEMENUSTATES and LOGPOPUPMENU show the award check.
    shell::settings.AwardView = static_cast<std::int16_t>(id - 422);
    if (shell::settings.BottomWindowMode == 6) shell::settings.BottomWindowMode = 1;
    if (shell::settings.BottomWindowMode > 3) shell::settings.BottomWindowMode = 3;
    // The menus are rebuilt so the View menu's award check follows the new setting before the
    // screen is redrawn.
    BUILDMENUS();
    if (shell::qsoEdit.editInProgress) {
      // The bottom window of an edit is the QSO's own box: the fields and the award panel
      // are drawn again in the new view, the box stays.
      logscreen::DRAWQSOFIELDS();
    } else {
      logscreen::DRAWSTATUSPANEL();
      logscreen::DRAWSPOTPANEL();
    }
    // Both values are saved so the chosen view is kept in the settings file.
    storeSetting(shell::settings.SettingsPath, "Screen", "Award view", NUMTEXT(static_cast<int>(shell::settings.AwardView)));
    storeSetting(shell::settings.SettingsPath, "Screen", "Bottom window", NUMTEXT(static_cast<int>(shell::settings.BottomWindowMode)));
  }
}

void LOGPOPUPMENU() {
  // The definition is built fresh on every call. A failure is only reported, and the popup is
  // still attempted.
  const int defined = MenuDefinition(LOG_POPUP_MENU, logPopupDefinition());
  if (defined != 0)
    prompt::message("MDefinition: Error creating menu system. Please report this fault.", mb::ICONEXCLAMATION,
                    " CT ERROR");
  if (PopUpSystemCreate(LOG_POPUP_MENU, 50) != 0)
    prompt::message("PUSCreate: Error creating menu system. Please report this fault.", mb::ICONEXCLAMATION,
                    " CT ERROR");

  const bool editing = editingLoggedQso();
  const auto set = [](int id, int property) { MenuItemProperty(LOG_POPUP_MENU, id, property); };
  // The greying runs after creation, since the items must exist first.
  if (!station::rotatorInUse()) set(411, menuprop::GREY);
  if (!cluster::clusterLinkOn()) {
    set(407, menuprop::GREY);
    set(408, menuprop::GREY);
    set(410, menuprop::GREY);
  }
  if (!station::devices.RigOn) set(409, menuprop::GREY);
  if (TRIM(logbook::screenQso().raw(qso::callsign)).empty()) set(422, menuprop::GREY);
  if (shell::settings.BottomWindowMode < 4 && shell::settings.AwardView < 5 && shell::settings.AwardView >= 1) set(422 + shell::settings.AwardView, menuprop::CHECK);
  // This runs after the cluster greying on purpose. While editing, 407 and 408 are the QSL toggles
  // and must be usable even without a cluster link. The rig and spot items are greyed.
  if (editing) {
    set(407, menuprop::ENABLE);
    set(408, menuprop::ENABLE);
    set(409, menuprop::GREY);
    set(410, menuprop::GREY);
  }

  // tickHoldOff stays raised while the popup is open and until the choice is applied and the 25 ms
  // pause ends.
  shell::loop.tickHoldOff = 99999;
  const int id = PopUpMenu(LOG_POPUP_MENU, 4, 8);
  applyLogPopupChoice(id);
  DELAYMILLISEC(25);
  shell::loop.tickHoldOff = 0;
  // The popup is destroyed each time, so the next call defines it again with the current captions.
  PopUpSystemDestroy(LOG_POPUP_MENU);
}

}  // namespace zol::program
