// Every Setup, View and Operation item chosen from the menu bar as the operator does it,
// with its boxes answered by script: the settings it writes to WIN-ZOL.INI and the values
// or screen state it leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "cluster/state.h"
#include "common/basic.h"
#include "common/shellsound.h"
#include "common/fileio.h"
#include "common/console_kit_internal.h"
#include "common/ini.h"
#include "common/radio.h"
#include "logbook/logfiles.h"
#include "logbook/state.h"
#include "logscreen/state.h"
#include "logtools/state.h"
#include "lookup/lookup.h"
#include "lookup/state.h"
#include "program/menucommand.h"
#include "program/menutree.h"
#include "program/settings.h"
#include "program/state.h"
#include "program/tick.h"
#include "program/tests/program_fixture.h"
#include "testsupport/peers/cluster_node.h"
#include "testsupport/pty_pair.h"
#include "program/winmain.h"
#include "shell/state.h"
#include "station/state.h"
#include "station/station.h"

namespace zol::program {
namespace {

using Setting = std::tuple<const char*, const char*, const char*>;  // section, key, value

class MenuItems : public testing::Program {
 public:
  zol::testing::ScriptedPrompts& answers() { return prompts; }
  console::HeadlessBackend& keysIn() { return *script_; }

 protected:
  void SetUp() override {
    Program::SetUp();
    program::wireProgram();
    setPrompts(&prompts);  // the boxes answered by script
    writeIni("[General]\r\nMycall=Q1ABC\r\n[Drives]\r\nC=/\r\nD=/tmp\r\n");
    writeLogbook("MAIN", {"W1AW", "DL1A"});
    logbook::book.LogFolder = home() + "Logs/";
    logbook::book.LogName = "MAIN";
    logbook::SETLOGBOOK(-1);
    BUILDMENUS();
  }

  // The keys that choose item `id` from the bar as the menus stand: Alt and the bar
  // letter, then in each drop-down Home, Down to the item and Enter.
  std::vector<std::string> keysFor(int id) {
    std::vector<std::pair<int, std::size_t>> path;  // menu, item index
    std::set<int> seen;
    std::function<bool(int)> find = [&](int menu) -> bool {
      if (!seen.insert(menu).second) return false;
      const auto& items = kit::state().menus[menu].items;
      for (std::size_t i = 0; i < items.size(); ++i) {
        const auto& item = items[i];
        path.emplace_back(menu, i);
        if (item.kind == kit::MenuItem::Kind::Command && item.id == id) return true;
        if (item.kind == kit::MenuItem::Kind::Submenu && find(item.id)) return true;
        path.pop_back();
      }
      return false;
    };
    std::vector<std::string> keys;
    if (!find(1)) return keys;
    for (std::size_t level = 0; level < path.size(); ++level) {
      const auto& items = kit::state().menus[path[level].first].items;
      const auto& target = items[path[level].second];
      if (target.greyed) return {};
      if (level == 0) {
        keys.push_back(std::string("Alt+") + target.accelKey());
        continue;
      }
      keys.push_back("Home");
      for (std::size_t i = 0; i < path[level].second; ++i) {
        const auto& item = items[i];
        if ((item.kind == kit::MenuItem::Kind::Command || item.kind == kit::MenuItem::Kind::Submenu) && !item.greyed)
          keys.push_back("Down");
      }
      keys.push_back("Enter");
    }
    return keys;
  }

  // Chooses item `id` from the menu bar and lets the dispatcher run it.
  // `answer` queues the answers to the item's boxes (keys after those of the menus).
  void choose(int id, const std::function<void()>& answer = nullptr) {
    const auto keys = keysFor(id);
    ASSERT_FALSE(keys.empty()) << "item " << id << " cannot be chosen from the menus";
    for (const std::string& k : keys) script_->key(k);
    if (answer) answer();
    std::int16_t exitRequest = 0;
    MENUCOMMAND(exitRequest);
    EXPECT_EQ(exitRequest, 0);
    EXPECT_TRUE(script_->scriptDone()) << "item " << id;
  }
};

struct Row {
  int id;
  std::function<void(MenuItems&)> before;  // state and scripted answers
  std::vector<Setting> written;
  std::function<bool()> effect;
  const char* effectText;
};

void runTable(MenuItems& t, const std::vector<Row>& rows, const std::function<std::string(const char*, const char*)>& ini,
              const std::function<void(int, std::function<void()>)>& choose) {
  for (const Row& row : rows) {
    SCOPED_TRACE("item " + std::to_string(row.id));
    choose(row.id, [&] {
      if (row.before) row.before(t);
    });
    for (const auto& [section, key, value] : row.written) EXPECT_EQ(ini(section, key), value) << section << " " << key;
    if (row.effect) {
      EXPECT_TRUE(row.effect()) << row.effectText;
    }
  }
}

#define EFFECT(expr) [] { return (expr); }, #expr

TEST_F(MenuItems, SetupItemsWriteTheirSettingsAndTakeEffect) {
  auto& s = shell::settings;
  auto& cb = lookup::callbook;
  namespace lk = lookup;
  folder.write("Bandplans/IARU1.BPL", "x\r\n");
  const std::vector<Row> rows = {
      {1001, nullptr, {{"Callsigndb", "type", "HAMCALL"}}, EFFECT(lookup::callbook.CallbookSourceFlags[lookup::SOURCE_HAMCALL] != 0)},
      {1002, nullptr, {{"Callsigndb", "type", "QRZ"}},
       EFFECT(lookup::callbook.CallbookSourceFlags[lookup::SOURCE_QRZ] != 0 &&
              lookup::callbook.CallbookSourceFlags[lookup::SOURCE_HAMCALL] == 0)},
      {1002, nullptr, {{"Callsigndb", "type", "NONE"}}, EFFECT(lookup::callbook.CallbookSourceFlags[lookup::SOURCE_QRZ] == 0)},
      {1003, nullptr, {{"Callsigndb", "type", "RAC"}}, EFFECT(lookup::callbook.CallbookSourceFlags[lookup::SOURCE_RAC] != 0)},
      {1004, nullptr, {{"Callsigndb", "type", "SAM"}}, EFFECT(lookup::callbook.CallbookSourceFlags[lookup::SOURCE_SAM] != 0)},
      {1006, nullptr, {{"Callsigndb", "type", "HAMQTH"}},
       EFFECT(lookup::callbook.CallbookSourceFlags[lookup::SOURCE_HAMQTH] != 0 &&
              lookup::callbook.CallbookSourceFlags[lookup::SOURCE_SAM] == 0)},
      {1125, [](MenuItems& m) { m.answers().type(std::string("q1abc") + '\0' + "secret"); },
       {{"Callsigndb", "drive", "INTERNET"}, {"Callsigndb", "HamQTHuser", "q1abc"}},
       EFFECT(lookup::callbook.HamQthPassword == "secret" && lookup::callbook.HamQthLoginId.empty())},
      {1007, nullptr, {{"Callsigndb", "type", "NONE"}, {"Callsigndb", "HamQTHuser", ""}, {"Callsigndb", "HamQTHpassword", ""}},
       EFFECT(lookup::callbook.CallbookSourceFlags[lookup::SOURCE_HAMQTH] == 0 && lookup::callbook.HamQthPassword.empty())},
      {1005, nullptr, {{"Callsigndb", "master", "ON"}}, EFFECT(lookup::callbook.MasterLogOn != 0)},
      {1102, nullptr, {{"Callsigndb", "drive", "D:\\"}}, EFFECT(lookup::callbook.CallbookDrive == "D:\\     ")},
      {1201, nullptr, {{"Callsigndb", "lookup", "1"}}, EFFECT(lookup::callbook.LookupWhen == 1)},
      {1202, nullptr, {{"Callsigndb", "lookup", "2"}}, EFFECT(lookup::callbook.LookupWhen == 2)},
      {2701, nullptr, {{"GOLIST", "drivenum", "0"}}, EFFECT(lookup::callbook.GolistAvailable == 0)},
      {4102, nullptr, {{"DXTELNET", "status", "ON"}, {"INTERNET TELNET", "status", "OFF"}},
       EFFECT(cluster::settings.DxTelnetStatus != 0 && cluster::settings.TelnetOn == 0)},
      // A new site of the site list; the host does not answer, so the connection is told
      // as failed and the site stays in the list.
      {4103, [](MenuItems& m) {
         m.answers().choices.push_back(3);  // "[NEW TELNET SITE]"
         m.answers().type("dx.example.invalid:7300");
       },
       {{"DXTELNET", "status", "OFF"}, {"INTERNET TELNET", "status", "ON"}, {"INTERNET TELNET", "site12", "dx.example.invalid:7300"}},
       EFFECT(cluster::settings.TelnetOn != 0 && cluster::settings.DxTelnetStatus == 0 && cluster::telnet.TelnetSocket == 0)},
      {4104, nullptr, {{"INTERNET TELNET", "Auto Connect", "ON"}}, EFFECT(cluster::settings.TelnetAutoConnect != 0)},
      {4105, nullptr, {{"INTERNET TELNET", "Prompt At Login", "ON"}}, EFFECT(cluster::settings.TelnetPromptAtLogin != 0)},
      {4101, nullptr, {{"DXTELNET", "status", "OFF"}, {"INTERNET TELNET", "status", "OFF"}},
       EFFECT(cluster::settings.TelnetOn == 0 && cluster::settings.DxTelnetStatus == 0)},
      {1601, [](MenuItems& m) { m.answers().type(std::string("45,5") + '\0' + "-93.25"); },
       {{"General", "mylat", "45.5"}, {"General", "mylon", "-93.25"}}, EFFECT(shell::settings.MyLatitude == "45.5")},
      {3702, [](MenuItems& m) { m.answers().type("5.5"); }, {{"General", "Auto UTC", "OFF"}, {"General", "timediff", "5.5"}},
       EFFECT(shell::settings.AutoUtc == 0 && shell::settings.UtcOffsetDays == 5.5 / 24)},
      {3701, nullptr, {{"General", "Auto UTC", "ON"}},
       EFFECT(shell::settings.AutoUtc != 0 && shell::settings.UtcOffsetDays == VAL(GETTIMEZONE()) / 24)},
      {1608, [](MenuItems&) { shell::settings.SoundsOn = 0; }, {{"General", "Sounds", "ON"}}, EFFECT(shell::settings.SoundsOn != 0)},
      {1612, nullptr, {{"General", "Hide LOTW", "YES"}}, EFFECT(shell::settings.HideLotw != 0)},
      {1613, [](MenuItems& m) { m.keysIn().key("Enter"); }, {{"General", "Bandplan", "IARU1"}},
       EFFECT(shell::settings.BandplanRegion == "IARU1")},
      {3301, nullptr, {{"Notepads", "For Callsign", "YES"}}, EFFECT(shell::settings.NotepadPerCallsign != 0)},
      {3302, nullptr, {{"Notepads", "For Callsign", "NO"}}, EFFECT(shell::settings.NotepadPerCallsign == 0)},
      {3402, nullptr, {{"General", "Keyboard Action", "-1"}}, EFFECT(shell::settings.keyboardAction == -1)},
      {3401, nullptr, {{"General", "Keyboard Action", "0"}}, EFFECT(shell::settings.keyboardAction == 0)},
      {3503, nullptr, {{"General", "Capitalization", "2"}}, EFFECT(shell::settings.capitalizeMode == 2)},
      {3501, nullptr, {{"General", "Capitalization", "0"}}, EFFECT(shell::settings.capitalizeMode == 0)},
      {3604, nullptr, {{"General", "Auto Mode Set", "3"}}, EFFECT(shell::settings.AutoModeSet == 3)},
      {3602, nullptr, {{"General", "Auto Mode Set", "1"}}, EFFECT(shell::settings.AutoModeSet == 1)},
      {3605, nullptr, {{"General", "No Rig Mode", "YES"}}, EFFECT(station::rig.NoRigMode != 0)},
      {3606, nullptr, {{"General", "Rig Mode Set Last", "YES"}}, EFFECT(station::rig.RigModeSetLast != 0)},
      {3802, nullptr, {{"General", "Prior QSO View", "Details"}}, EFFECT(shell::settings.PriorQsoDetails != 0)},
      {3801, nullptr, {{"General", "Prior QSO View", "One-LINE"}}, EFFECT(shell::settings.PriorQsoDetails == 0)},
      {4002, nullptr, {{"General", "Numeric Keypad", "OFF"}}, EFFECT(shell::settings.NumericKeypad == 0)},
      {4001, nullptr, {{"General", "Numeric Keypad", "ON"}}, EFFECT(shell::settings.NumericKeypad != 0)},
      {4201, nullptr, {{"General", "Prompt for Clear Screen", "YES"}}, EFFECT(shell::settings.PromptClearScreen != 0)},
      {4202, nullptr, {{"General", "Prompt for QSY", "NO"}}, EFFECT(shell::settings.PromptQsy == 0)},
      {4203, nullptr, {{"General", "Prompt for freq", "NO"}}, EFFECT(shell::settings.PromptFreq == 0)},
      {4204, nullptr, {{"General", "Prompt for Operator", "YES"}}, EFFECT(shell::settings.PromptOperator != 0)},
  };
  (void)s, (void)cb;
  runTable(*this, rows, [&](const char* a, const char* b) { return TRIM(ini(a, b)); }, [&](int id, std::function<void()> answer) { choose(id, answer); });
}

TEST_F(MenuItems, StationItemsWriteTheirDeviceSections) {
  folder.write("Rigs/IC-7300.RIG", "IC-7300\r\nA\r\n");
  // The TNC's ports open for real: COM2 is a pseudo-terminal.
  zol::testing::PtyPair tncLine;
  storeSetting(home() + "WIN-ZOL.INI", "Serial Devices", "COM2", tncLine.devicePath());
  folder.write("Rotors/GS-232.ROT", "GS-232\r\n");
  const std::vector<Row> rows = {
      {2101, [](MenuItems& m) { m.keysIn().key("Enter"); }, {{"Rig1", "type", "IC-7300"}},
       EFFECT(station::devices.RigOn != 0 && station::devices.CurrentRigType == "IC-7300")},
      // The serial port goes to "com"; "port" stays the keying port.
      {2102, [](MenuItems& m) { m.answers().choices.push_back(3); }, {{"Rig1", "com", "3"}, {"Rig1", "port", "<missing>"}},
       EFFECT(station::devices.DeviceTable[1].com == "3")},
      {2103, [](MenuItems& m) { m.answers().choices.push_back(4); }, {{"Rig1", "baud", "9600"}},
       EFFECT(station::devices.PortsReopenRequest != 0)},
      {2108, [](MenuItems&) { station::devices.DeviceTable[1].dtr = "ON"; }, {{"Rig1", "DTR", "OFF"}},
       EFFECT(station::devices.DeviceTable[1].dtr == "OFF")},
      {2109, [](MenuItems&) { station::devices.DeviceTable[1].rts = "OFF"; }, {{"Rig1", "RTS", "ON"}},
       EFFECT(station::devices.DeviceTable[1].rts == "ON")},
      {2107, [](MenuItems& m) { m.answers().type("116"); }, {{"Rig1", "offset", "116"}},
       EFFECT(station::devices.DeviceTable[1].offset == "116")},
      {2201, [](MenuItems& m) { m.keysIn().key("Enter"); }, {{"Rotor1", "type", "GS-232"}},
       EFFECT(station::devices.RotorDevice == station::ROTOR1)},
      {2202, [](MenuItems& m) { m.answers().choices.push_back(4); }, {{"Rotor1", "com", "4"}},
       EFFECT(station::devices.RotorPortFile > 0)},
      {2207, [](MenuItems& m) { m.answers().type("300"); }, {{"Rotor1", "offset", "0"}},
       EFFECT(station::devices.RotatorOffset[1] == 0)},
      {2601, [](MenuItems&) { station::devices.DeviceTable[station::TNC] = {"OFF", "2", "9600", "8", "1", "N", "", "", ""}; },
       {{"TNC", "type", "ON"}}, EFFECT(station::devices.TncOn != 0 && station::devices.TncPortFile > 0)},
      {2602, [](MenuItems& m) { m.answers().choices.push_back(2); }, {{"TNC", "com", "2"}},
       EFFECT(station::devices.TncPortFile > 0)},
      {2601, nullptr, {{"TNC", "type", "OFF"}}, EFFECT(station::devices.TncOn == 0 && station::devices.TncPortFile == 0)},
      {2808, nullptr, {{"Antenna1", "port", "632"}, {"Antenna1", "type", "1"}},
       EFFECT(station::devices.AntennaPort[1] == 632 && station::devices.AntennaType[1] == 1)},
      {2902, nullptr, {{"Antenna2", "port", "888"}, {"Antenna2", "type", "2"}},
       EFFECT(station::devices.AntennaType[2] == 2)},
      {2801, nullptr, {{"Antenna1", "port", "0"}, {"Antenna1", "type", "0"}}, EFFECT(station::devices.AntennaPort[1] == 0)},
      {3001, [](MenuItems& m) { m.answers().choices.push_back(2); }, {{"CW1", "model", "Built-In Keyer"}},
       EFFECT(station::devices.DeviceTable[6].type == "Built-In Keyer")},
      {3003, nullptr, {{"CW1", "port", "&H027A"}, {"CW1", "type", "2"}},
       EFFECT(station::devices.KeyerPortChoice == station::devices.CurrentStation)},
      {3006, [](MenuItems& m) { m.answers().type("3BC"); }, {{"CW1", "port", "&H003BE"}, {"CW1", "type", "2"}},
       EFFECT(station::devices.KeyerPortAddress[1] == "&H003BE")},
      {3008, nullptr, {{"CW1", "port", "&H02FC"}, {"CW1", "type", "1"}}, EFFECT(true)},
      {3012, [](MenuItems&) { station::keyer.KeyerPriority = 0; }, {{"CW KEYER", "Priority", "ON"}},
       EFFECT(station::keyer.KeyerPriority != 0)},
      {3101, [](MenuItems& m) { m.answers().choices.push_back(3); }, {{"CW2", "model", "WinKey"}},
       EFFECT(station::devices.KeyerPortAddress[2] == "0")},
      {3103, [](MenuItems&) { station::keyer.WinKeyDefaults = -1; }, {{"CW KEYER", "WinKey Defaults", "OFF"}},
       EFFECT(station::keyer.WinKeyDefaults == 0)},
      {3102, [](MenuItems& m) { m.answers().choices.push_back(5); }, {{"CW2", "com", "5"}},
       EFFECT(station::keyer.KeyerInitCode == 999)},
      {4306, [](MenuItems& m) { m.answers().type("3BC"); }, {{"VOICE1", "port", "&H03BC"}},
       EFFECT(station::devices.VoiceKeyerStation == station::devices.CurrentStation)},
      {4402, nullptr, {{"VOICE2", "port", "&H0378"}}, EFFECT(true)},
      {4301, nullptr, {{"VOICE1", "port", "0"}}, EFFECT(station::devices.VoiceKeyerStation == 0)},
  };
  runTable(*this, rows, [&](const char* a, const char* b) { return TRIM(ini(a, b)); }, [&](int id, std::function<void()> answer) { choose(id, answer); });
  // The custom antenna switch tells which file to edit; NONE tells nothing.
  int custom = 0;
  for (const std::string& m : prompts.messages) custom += m.find("WIN-ZOL1.FRQ") != std::string::npos;
  EXPECT_EQ(custom, 1);
}

// The antenna switch's LPTx items: an address below 500 switches the switch off (port 0,
// type 0 written) and tells no mode; an address taken tells the mode of its item.
TEST_F(MenuItems, TheAntennaSwitchTellsTheModeOnlyWhenTheAddressIsTaken) {
  struct Case {
    int id;
    const char* answer;  // typed into the base address box
    const char *port, *type;
    const char* told;  // what the mode box names, "" for no box
  } cases[] = {
      {2806, "1F0", "0", "0", ""},
      {2806, "378", "888", "2", "standard (BCD)"},
      {2811, "1F0", "0", "0", ""},
      {2811, "278", "632", "1", "CUSTOM"},
      {2906, "1F0", "0", "0", ""},
      {2911, "3BC", "956", "1", "CUSTOM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " " + c.answer);
    prompts.messages.clear();
    choose(c.id, [&] { answers().type(c.answer); });
    const std::string section = c.id < 2900 ? "Antenna1" : "Antenna2";
    EXPECT_EQ(TRIM(ini(section.c_str(), "port")), c.port);
    EXPECT_EQ(TRIM(ini(section.c_str(), "type")), c.type);
    std::string told;
    for (const std::string& m : prompts.messages)
      if (m.find("antenna switch mode") != std::string::npos) told += m;
    if (*c.told == '\0') EXPECT_EQ(told, "");
    else EXPECT_NE(told.find(c.told), std::string::npos) << told;
  }
}

TEST_F(MenuItems, SettingUpTheOtherStationLeavesTheStationInUseAsItIs) {
  folder.write("Rigs/IC-7300.RIG", "IC-7300\r\nA\r\n");
  // Station 1 is operated with a WinKey and no rig; station 2 has a rig and a built-in
  // keyer, and is being set up.
  auto& d = station::devices;
  d.DeviceTable[station::RIG1].type = "NONE";
  d.DeviceTable[station::RIG2].type = "IC-7300";
  d.DeviceTable[station::CW1].type = "WinKey";
  d.DeviceTable[station::CW2].type = "Built-In Keyer";
  d.KeyerPortAddress[2] = "&H03FC";
  d.KeyerPortChoice = station::CW1;
  d.WinKeyInUse = -1;
  BUILDMENUS();
  const auto inUse = [&] {
    EXPECT_EQ(d.CurrentStation, 1);
    EXPECT_EQ(d.StationTwoFlag, 0);
    EXPECT_EQ(d.RigOn, 0);
    EXPECT_EQ(d.KeyerPortChoice, station::CW1);
    EXPECT_EQ(d.WinKeyInUse, -1);
    EXPECT_EQ(d.VoiceKeyerStation, 0);
  };
  choose(2301, [&] { keysIn().key("Enter"); });  // station 2's rig as it is
  EXPECT_EQ(ini("Rig2", "type"), "IC-7300");
  inUse();
  choose(3103);  // station 2's keyer on LPT2
  EXPECT_EQ(ini("CW2", "port"), "&H027A");
  inUse();
  choose(4402);  // station 2's voice keyer on LPT1
  EXPECT_EQ(ini("VOICE2", "port"), "&H0378");
  inUse();
  EXPECT_TRUE(prompts.errors.empty());
}

TEST_F(MenuItems, TheShippedBandPlansIncludeOneThatSwitchesThePlanOff) {
  std::filesystem::create_directories(home() + "Bandplans");
  for (const auto& plan : std::filesystem::directory_iterator(std::string(ZOL_SOURCE_DIR) + "/data/Bandplans"))
    std::filesystem::copy_file(plan.path(), home() + "Bandplans/" + plan.path().filename().string());
  shell::settings.BandplanRegion = "IARU Region 1";
  choose(1613, [&] { keysIn().key("End").key("Enter"); });  // the last plan of the list
  EXPECT_EQ(ini("General", "Bandplan"), "NONE");
  std::string segment, mode;
  GETPLAN(shell::settings.BandplanRegion, "14.025", segment, mode);
  EXPECT_EQ(segment, "");
}

TEST_F(MenuItems, ViewItemsSetThePanelsAndStoreThemOutsideContests) {
  using shell::settings;
  struct ViewRow {
    int id;
    std::int16_t bottomBefore, awardBefore;  // as the item finds them
    std::int16_t bottom, award;
    std::int16_t spotPanel;
  };
  const ViewRow rows[] = {
      {703, 5, 1, 3, 2, 0},  {702, 6, 2, 1, 1, 0}, {704, 3, 1, 3, 3, 0}, {705, 7, 1, 3, 4, 0},
      {706, 4, 1, 3, 5, 0},  {711, 3, 6, 2, 1, -1}, {712, 2, 3, 3, 3, -1}, {710, 2, 6, 1, 1, 0},
      {714, 3, 2, 5, 2, 0},  {715, 3, 6, 6, 1, 0},  {716, 3, 6, 7, 1, 0},
  };
  cluster::settings.DxTelnetStatus = -1;  // the spot and TNC views need a link to offer
  for (const ViewRow& r : rows) {
    SCOPED_TRACE("item " + std::to_string(r.id));
    settings.BottomWindowMode = r.bottomBefore;
    settings.AwardView = r.awardBefore;
    settings.LastDxSpotPanel[0] = r.id == 712 ? -1 : 0;
    BUILDMENUS();
    choose(r.id);
    EXPECT_EQ(settings.BottomWindowMode, r.bottom);
    EXPECT_EQ(settings.AwardView, r.award);
    EXPECT_EQ(settings.LastDxSpotPanel[0], r.spotPanel);
    EXPECT_EQ(ini("Screen", "Bottom window"), NUMTEXT(static_cast<int>(r.bottom)));
    EXPECT_EQ(ini("Screen", "Award view"), NUMTEXT(static_cast<int>(r.award)));
  }
  // In contest mode the choice lasts only as long as the program runs.
  shell::loop.contestMode = -1;
  BUILDMENUS();
  choose(714);
  EXPECT_EQ(settings.BottomWindowMode, 5);
  EXPECT_EQ(ini("Screen", "Bottom window"), "7");
}

TEST_F(MenuItems, OperationItemsHandOverToTheirScreens) {
  cluster::settings.DxTelnetStatus = -1;   // a cluster link: the spot items are offered
  station::devices.KeyerPortChoice = 1;  // a built-in keyer: the keyer item is offered
  BUILDMENUS();
  auto& qso = logbook::screenQso();
  const std::vector<Row> rows = {
      {402, nullptr, {{"Screen", "AUTO", "0"}}, EFFECT(shell::settings.autoLogging == 0)},
      {401, [](MenuItems&) { logbook::defaultReports.power = "400"; }, {{"Screen", "AUTO", "-1"}},
       EFFECT(shell::settings.autoLogging != 0 && logbook::screenQso().raw(qso::power) == "400 ")},
      {801, [](MenuItems& m) { m.answers().type("w1aw "); }, {},
       EFFECT(shell::loop.ScreenState == shell::SCREEN_EDIT_BY_CALL && shell::answers.lastPartialCall == "W1AW" &&
              logtools::tools.ExactCallMatch != 0)},
      {802, [](MenuItems& m) { m.answers().type("dl"); }, {},
       EFFECT(shell::loop.ScreenState == shell::SCREEN_EDIT_BY_CALL && shell::answers.lastPartialCall == "DL" &&
              logtools::tools.ExactCallMatch == 0)},
      {802, nullptr, {}, EFFECT(shell::loop.ScreenState == shell::SCREEN_LOGGING && shell::answers.lastPartialCall == "DL")},
      {404, nullptr, {}, EFFECT(shell::loop.ScreenState == shell::SCREEN_LOG_VIEWER && logtools::tools.DetailView == 0)},
      {405, nullptr, {}, EFFECT(shell::loop.ScreenState == shell::SCREEN_LOG_VIEWER && logtools::tools.DetailView != 0)},
      {412, nullptr, {}, EFFECT(shell::loop.ScreenState == shell::SCREEN_SEARCH)},
      {603, nullptr, {}, EFFECT(shell::loop.ScreenState == shell::SCREEN_SORT_REBUILD && logbook::book.LogSortField == 3)},
      {601, nullptr, {}, EFFECT(logbook::book.LogSortField == 1 && logtools::tools.SortDescription == XFIELD(1))},
      {803, [](MenuItems& m) { m.keysIn().key("Esc"); },
       {}, EFFECT(shell::loop.ScreenState == shell::SCREEN_LOGGING && shell::qsoEdit.editFromNetList == 0)},
      {407, nullptr, {}, EFFECT(station::keyer.KeyerInitCode == -1)},
      {409, [](MenuItems& m) { m.keysIn().key("Esc"); }, {}, EFFECT(shell::loop.ScreenState == shell::SCREEN_LOGGING)},
      {410, [](MenuItems& m) { m.keysIn().key("Esc"); }, {}, EFFECT(shell::loop.ScreenState == shell::SCREEN_LOGGING)},
  };
  runTable(*this, rows, [&](const char* a, const char* b) { return TRIM(ini(a, b)); }, [&](int id, std::function<void()> answer) { choose(id, answer); });
  (void)qso;
  // The CW keyer item without a keyer port says so.
  std::string told;
  for (const std::string& m : prompts.errors) told += m + "\n";
  EXPECT_NE(told.find("Problem opening port for CW KEYER"), std::string::npos) << told;
}

// The forms and boxes of a menu item edit their fields with the logging screen's own
// ActionCode. However their last field ends (F1 that saves the form, Esc, Ctrl-P), the
// logging screen resumes in the field it left: F1 there would log its QSO, Esc clear it.
TEST_F(MenuItems, TheKeysThatEndAnItemsFieldsAreNoKeysOfTheLoggingScreen) {
  station::rig.RotatorOn = -1;  // a rotator (without a port): the rotator box is offered
  station::devices.RotorDevice = station::ROTOR1;
  station::devices.DeviceTable[station::ROTOR1].type = "GS-232";
  station::devices.KeyerPortChoice = 1;  // a built-in keyer on a parallel port
  station::devices.DeviceTable[station::CW1].type = "Built-In Keyer";
  station::devices.KeyerPortAddress[1] = "&H37A";
  BUILDMENUS();
  struct Case {
    int id;
    std::vector<std::string> keys;  // after those that choose the item
  };
  const std::vector<Case> cases = {
      {1609, {"F1"}},                                          // Default Reports saved at its first field
      {1609, {"Enter", "Enter", "Esc"}},                       // ... left with Esc at its third
      {1609, {"Enter", "Ctrl+P"}},                             // ... ended by a bare key
      {406, {"F3", "1", "2", "0", "F1"}},                      // the rotator's bearing taken with F1
      {406, {"F4", "Esc"}},                                    // its grid field left with Esc
      {407, {"F10", "F1", "Esc", "Esc"}},                      // the keyer's memory number ended with F1
      {407, {"F9", "T", "E", "S", "T", "F1", "Esc", "Esc"}},  // its type-ahead line ended with F1
  };
  for (const Case& c : cases) {
    std::string keys;
    for (const std::string& k : c.keys) keys += " " + k;
    SCOPED_TRACE("item " + std::to_string(c.id) + ":" + keys);
    shell::editor.returnField = 3;
    choose(c.id, [&] {
      for (const std::string& k : c.keys) keysIn().key(k);
    });
    EXPECT_EQ(shell::editor.ActionCode, 3);
    EXPECT_EQ(shell::editor.returnField, 3);
  }
  // An item that gives the logging screen a task keeps it: a telnet site that answers
  // opens the data terminal (F8 in the callsign field).
  zol::testing::ClusterNode node;
  shell::editor.returnField = 3;
  choose(4103, [&] {
    answers().choices.push_back(3);  // "[NEW TELNET SITE]"
    answers().type("127.0.0.1:" + std::to_string(node.port()));
  });
  EXPECT_EQ(shell::editor.ActionCode, 1201);
}

// A new site where nothing listens is told as failed; the logging screen resumes in its
// field and no data terminal opens over the site list, as after the failure at start-up.
// The same holds for a site chosen again from the list when it no longer answers.
TEST_F(MenuItems, ATelnetSiteThatCannotBeReachedOpensNoDataTerminal) {
  const std::string& path = shell::settings.SettingsPath;
  for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
           {"site00", "[REMOVE A SITE FROM LIST]"}, {"site01", "[NONE]"}, {"site02", "[NEW TELNET SITE]"}, {"site03", "127.0.0.1:1"}})
    ASSERT_TRUE(SETINI(path, "INTERNET TELNET", key, value));
  for (const bool fromList : {false, true}) {
    SCOPED_TRACE(fromList ? "site from the list" : "new site");
    prompts.errors.clear();
    logscreen::screen.MenuMarker = false;
    shell::editor.returnField = 3;
    choose(4103, [&] {
      if (fromList) {
        answers().choices.push_back(4);  // the first site after the three commands
      } else {
        answers().choices.push_back(3);  // "[NEW TELNET SITE]"
        answers().type("127.0.0.1:1");
      }
    });
    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_NE(prompts.errors[0].find("Could not open TELNET host"), std::string::npos) << prompts.errors[0];
    EXPECT_EQ(cluster::telnet.TelnetSocket, 0);
    EXPECT_EQ(shell::editor.ActionCode, 3);
    EXPECT_FALSE(logscreen::screen.MenuMarker);
  }
}

TEST_F(MenuItems, ItemsThatNeedQsosSaySoOnAnEmptyLogbook) {
  writeLogbook("EMPTY", {});
  logbook::book.LogName = "EMPTY";
  logbook::SETLOGBOOK(-1);
  ASSERT_EQ(logbook::book.QsoCount, 0);
  BUILDMENUS();
  // Each item that needs QSOs is greyed or says why it does nothing.
  for (int id : {802, 803, 404, 405, 412}) {
    if (keysFor(id).empty()) continue;
    prompts.messages.clear();
    choose(id);
    ASSERT_EQ(prompts.messages.size(), 1u) << id;
    EXPECT_EQ(prompts.messages[0], "The logbook EMPTY holds no QSOs yet.");
    EXPECT_EQ(shell::loop.ScreenState, shell::SCREEN_LOGGING);
  }
}


TEST_F(MenuItems, StationLocationTakesNumbersInRangeAndRefusesJunk) {
  struct Case {
    const char *lat, *lon;
    bool accepted;
  } cases[] = {
      {"0.5", "-0.12", true},   {"-0.5", "0.12", true}, {"0", "0", true},     {"90", "-180", true},
      // Degrees with a leading zero are refused, as the box tells.
      {"05", "10", false},      {"-07", "10", false},   {"5", "-007", false}, {"+05", "10", false},
      {"90.1", "10", false},    {"10", "180.5", false}, {"4x5", "10", false}, {"1.2.3", "10", false},
      {"", "10", true},  // nothing typed: the stored values stay
      {"1e999", "10", false},   {"-", "10", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lat) + " / " + c.lon);
    shell::settings.MyLatitude = "51.5";
    shell::settings.MyLongitude = "-0.1";
    prompts.messages.clear();
    prompts.messageTitles.clear();
    choose(1601, [&] { prompts.type(std::string(c.lat) + '\0' + c.lon); });  // a refusal asks again: cancelled
    const bool refused = !prompts.messages.empty() && prompts.messageTitles[0] == " Error parsing latitude/longitude";
    EXPECT_EQ(refused, !c.accepted);
    if (c.accepted && *c.lat) {
      EXPECT_EQ(shell::settings.MyLatitude, c.lat);
      EXPECT_EQ(TRIM(ini("General", "mylon")), c.lon);
    } else {
      EXPECT_EQ(shell::settings.MyLatitude, "51.5");
    }
  }
}

TEST_F(MenuItems, TimeDifferenceIsHoursWithinFourteen) {
  for (const char* bad : {"15", "-14.5", "five", "5h", "1e3"}) {
    SCOPED_TRACE(bad);
    prompts.messages.clear();
    choose(3702, [&] { prompts.type(bad); });  // refused, then the box again: cancelled
    EXPECT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(ini("General", "timediff"), "<missing>");
  }
  choose(3702, [&] { prompts.type("-14"); });
  EXPECT_EQ(ini("General", "timediff"), "-14");
  EXPECT_DOUBLE_EQ(shell::settings.UtcOffsetDays, -14.0 / 24);
}

TEST_F(MenuItems, CancelledLabelCommentKeepsTheComment) {
  logtools::labelSettings.LabelComment = PADRIGHT("TNX QSO 73", 34);
  logtools::labelSettings.KeepCommentLine = 0;
  choose(1905);  // the box is cancelled
  EXPECT_EQ(ini("Labels", "Keep comment line"), "1");
  EXPECT_EQ(logtools::labelSettings.LabelComment, PADRIGHT("TNX QSO 73", 34));
  EXPECT_EQ(ini("Labels", "comment"), "<missing>");
  choose(1905);  // switched off: no box
  EXPECT_EQ(prompts.inputTitles.size(), 1u);
  choose(1907, [&] { prompts.type("  "); });
  EXPECT_EQ(logtools::labelSettings.SwlComment, PADRIGHT("TNX SWL RPRT. 73 DE %U", 34));
}

TEST_F(MenuItems, StoredPasswordIsNeverShownWhenTheLoginBoxOpensAgain) {
  useConsolePrompts();
  lookup::callbook.CallbookSourceFlags[lookup::SOURCE_QRZ] = -1;
  lookup::callbook.QrzUser = "Q1ABC";
  lookup::callbook.QrzPassword = "hunter2pw";
  BUILDMENUS();
  std::string screen;
  choose(1125, [&] {
    script_->then([&] { screen = shown(); });
    script_->key("Enter").key("Enter");  // on through the user name, the password left empty
  });
  EXPECT_NE(screen.find("Q1ABC"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("hunter2pw"), std::string::npos) << screen;
  EXPECT_EQ(lookup::callbook.QrzPassword, "hunter2pw");  // left empty: kept
  EXPECT_NE(ini("Callsigndb", "QRZpassword"), "hunter2pw");
}

TEST_F(MenuItems, OnlyWebAddressesGoToTheBrowserAsOneArgument) {
  const std::string bin = home() + "bin/";
  folder.write("bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" + home() + "opened\"\n");
  std::filesystem::permissions(bin + "xdg-open", std::filesystem::perms::owner_all);
  const std::string path = ::getenv("PATH") ? ::getenv("PATH") : "";
  ::setenv("PATH", bin.c_str(), 1);
  shell::settings.ContestCalendarUrl = "file:///etc/passwd";
  choose(507);
  EXPECT_EQ(prompts.errors.size(), 1u);
  shell::settings.ContestCalendarUrl = "https://example.org/cal?a=1;b=$(id)";
  choose(507);
  for (int i = 0; i < 100 && !std::filesystem::exists(home() + "opened"); ++i) ::usleep(20000);
  ::setenv("PATH", path.c_str(), 1);
  std::string opened;
  for (int i = 0; i < 50; ++i) {
    std::ifstream in(home() + "opened");
    opened.assign(std::istreambuf_iterator<char>(in), {});
    if (opened.find('\n', 2) != std::string::npos) break;
    ::usleep(20000);
  }
  EXPECT_EQ(opened, "1\nhttps://example.org/cal?a=1;b=$(id)\n");
  EXPECT_EQ(prompts.errors.size(), 1u);

  // A desktop without a browser: the opener fails, and the operator is told.
  folder.write("bin/xdg-open", "#!/bin/sh\nexit 3\n");
  std::filesystem::permissions(bin + "xdg-open", std::filesystem::perms::owner_all);
  ::setenv("PATH", bin.c_str(), 1);
  choose(507);
  // The menu returns at once; the tick tells the failure once the opener has answered.
  for (int i = 0; i < 200 && prompts.messages.empty(); ++i) {
    ::usleep(20000);
    tellWhatOpened();
  }
  ::setenv("PATH", path.c_str(), 1);
  EXPECT_EQ(prompts.errors.size(), 1u);
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_NE(prompts.messages[0].find("could not be opened"), std::string::npos) << prompts.messages[0];
}


TEST_F(MenuItems, PrintAndLabelItemsWriteTheLabelSettings) {
  logtools::labelSettings.LabelStyle = 1;  // landscape is offered for the one-across styles
  BUILDMENUS();
  const std::vector<Row> rows = {
      {1906, nullptr, {{"Labels", "Landscape Labels", "1"}}, EFFECT(logtools::labelSettings.LandscapeLabels != 0)},
      {1303, [](MenuItems&) { shell::settings.PrintPreview = -1; }, {{"General", "Print Preview", "OFF"}},
       EFFECT(shell::settings.PrintPreview == 0)},
      {1721, nullptr, {{"Labels", "style", "21"}}, EFFECT(logtools::labelSettings.LabelStyle == 21)},
      {4609, nullptr, {{"Labels", "comment color", "12632256"}}, EFFECT(logtools::labelSettings.LabelCommentColor == 12632256)},
      {4502, nullptr, {{"Labels", "callsign color", "255"}}, EFFECT(logtools::labelSettings.LabelCallsignColor == 255)},
      {3902, nullptr, {{"General", "Paper Size", "A4"}}, EFFECT(shell::settings.LabelPaperCode == 55)},
      {3901, nullptr, {{"General", "Paper Size", "Letter"}}, EFFECT(shell::settings.LabelPaperCode == 50)},
      {1901, nullptr, {{"Labels", "callsign", "1"}}, EFFECT(lookup::callbook.AddressLabelCallsign != 0)},
      {1902, nullptr, {{"Labels", "country", "1"}}, EFFECT(lookup::callbook.AddressLabelCountry != 0)},
      {1903, nullptr, {{"Labels", "multiQSO", "1"}}, EFFECT(logtools::labelSettings.MultiQsoLabels != 0)},
      {1904, [](MenuItems&) { logtools::labelSettings.AddressLabelFirst = -1; }, {{"Labels", "address first", "0"}},
       EFFECT(logtools::labelSettings.AddressLabelFirst == 0)},
      {1908, nullptr, {{"Labels", "WinZOLOnLabels", "1"}}, EFFECT(logtools::labelSettings.WinZolOnLabels != 0)},
      {1905, [](MenuItems& m) { m.answers().type("TNX FB QSO"); },
       {{"Labels", "Keep comment line", "1"}, {"Labels", "comment", "TNX FB QSO"}},
       EFFECT(logtools::labelSettings.LabelComment == PADRIGHT("TNX FB QSO", 34))},
  };
  runTable(*this, rows, [&](const char* a, const char* b) { return TRIM(ini(a, b)); },
           [&](int id, std::function<void()> answer) { choose(id, answer); });
}

TEST_F(MenuItems, QslLabelsAskAboutAddressLabelsOnlyWithAnAddressSource) {
  auto& screenQso = logbook::screenQso();
  screenQso.set(qso::callsign, "K1ABC");
  // HamQTH is no address source of these items: with it alone, QSL labels only, unasked.
  struct Case {
    const char* name;
    int source;  // -1: none
    bool asked;
  };
  const Case cases[] = {{"none", -1, false},
                        {"HamQTH", lookup::SOURCE_HAMQTH, false},
                        {"RAC", lookup::SOURCE_RAC, true},
                        {"SAM", lookup::SOURCE_SAM, true},
                        {"HamCall", lookup::SOURCE_HAMCALL, true},
                        {"QRZ", lookup::SOURCE_QRZ, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prompts.questions.clear();
    lookup::callbook.CallbookSourceFlags.fill(0);
    if (c.source >= 0) lookup::callbook.CallbookSourceFlags[static_cast<std::size_t>(c.source)] = -1;
    logtools::tools.AddressLabelsMode = 1;
    choose(1501, [&] {
      if (c.asked) prompts.answer(true);  // address labels too
    });
    EXPECT_EQ(prompts.questions,
              c.asked ? std::vector<std::string>{" Print ADDRESS labels too"} : std::vector<std::string>{});
    EXPECT_EQ(logtools::tools.AddressLabelsMode, c.asked ? 2 : 0);
  }
  prompts.questions.clear();
  lookup::callbook.CallbookSourceFlags.fill(0);
  lookup::callbook.CallbookSourceFlags[lookup::SOURCE_QRZ] = -1;
  logtools::labelSettings.DedicatedLabelPrinter = "dymo";
  choose(1505, [&] {
    prompts.answer(false);  // QSL labels only
    prompts.answer(true);   // on the dedicated printer
  });
  ASSERT_EQ(prompts.questions.size(), 2u);
  EXPECT_EQ(prompts.questions[0], " Print ADDRESS labels too");
  EXPECT_EQ(prompts.questions[1], "Print QSL label(s) using dedicated label printer DYMO");
  EXPECT_EQ(logtools::tools.AddressLabelsMode, 0);
  EXPECT_EQ(screenQso.get(qso::callsign), "K1ABC");  // the screen QSO came back
}

// An outside cluster program's SPOTS.TXT is being read when a rig and a rotator are
// picked in Setup, and the rotator's port picked again and again: the ports take file
// numbers of their own, the rotator keeps its number, and the spots keep arriving.
TEST_F(MenuItems, PickingARigAndARotatorLeavesTheSpotsFileAlone) {
  folder.write("Rigs/IC-7300.RIG", "IC-7300\r\nA\r\n");
  folder.write("Rotors/GS-232.ROT", "GS-232\r\n");
  zol::testing::PtyPair rotorLine;
  storeSetting(home() + "WIN-ZOL.INI", "Serial Devices", "COM4", rotorLine.devicePath());
  station::devices.DeviceTable[station::ROTOR1] = {"NONE", "4", "9600", "8", "1", "N", "", "", ""};
  cluster::settings.DxTelnetStatus = -1;
  const auto spotsTick = [] {
    Tick.phase = 6;
    BACKGROUNDTICK();
  };
  spotsTick();  // SPOTS.TXT is started afresh and opened
  const std::int32_t spots = Tick.spotsFile;
  ASSERT_NE(RANDOMFILE(spots), nullptr);

  choose(2101, [&] { keysIn().key("Enter"); });  // IC-7300, its port questions cancelled
  choose(2201, [&] { keysIn().key("Enter"); });  // GS-232
  choose(2202, [&] { answers().choices.push_back(4); });
  EXPECT_NE(RANDOMFILE(spots), nullptr) << "a port closed SPOTS.TXT";
  const std::int32_t rotorFile = station::devices.RotorPortFile;
  ASSERT_NE(SERIALPORT(rotorFile), nullptr);
  for (int pick = 0; pick < 240; ++pick) {
    choose(2202, [&] { answers().choices.push_back(4); });
    ASSERT_EQ(station::devices.RotorPortFile, rotorFile) << "pick " << pick;
  }
  EXPECT_NE(SERIALPORT(rotorFile), nullptr);

  ASSERT_NE(RANDOMFILE(spots), nullptr);
  const std::string spot = PADRIGHT("DX de W3LPL:     14025.0  JA1XYZ       CW 599", 76) + "\r\n";
  std::ofstream(home() + "SPOTS.TXT", std::ios::binary | std::ios::app) << spot;
  spotsTick();
  EXPECT_EQ(cluster::spots.SpotsLine, spot);
}

// A rotator whose port could not be opened is off (no F12); picking a port that opens
// takes it up again without a restart.
TEST_F(MenuItems, ARotatorWhosePortFailedTurnsOnceAPortThatOpensIsPicked) {
  folder.write("Rotors/GS-232.ROT", "GS-232\r\n");
  zol::testing::PtyPair rotorLine;
  storeSetting(home() + "WIN-ZOL.INI", "Serial Devices", "COM3", folder / "no-such-tty");
  storeSetting(home() + "WIN-ZOL.INI", "Serial Devices", "COM4", rotorLine.devicePath());
  station::devices.DeviceTable[station::ROTOR1] = {"GS-232", "3", "9600", "8", "1", "N", "", "", ""};
  station::LOADROTORFILE(home() + "Rotors/GS-232.ROT");
  station::devices.RotorDevice = station::ROTOR1;
  std::int16_t device = station::ROTOR1;
  station::OPENCOMPORT(device);
  ASSERT_EQ(prompts.errors.size(), 1u);
  ASSERT_EQ(station::rig.RotatorOn, 0);
  choose(2202, [&] { answers().choices.push_back(4); });
  EXPECT_EQ(prompts.errors.size(), 1u);
  EXPECT_NE(station::rig.RotatorOn, 0);
  EXPECT_EQ(station::devices.RotorDevice, station::ROTOR1);
  EXPECT_NE(SERIALPORT(station::devices.RotorPortFile), nullptr);
}

// A keyer set to NONE is NONE at the next start: the port address it had is gone with it.
TEST_F(MenuItems, AKeyerRemovedStaysRemovedAtTheNextStart) {
  storeSetting(home() + "WIN-ZOL.INI", "CW1", "model", "Built-In Keyer");
  storeSetting(home() + "WIN-ZOL.INI", "CW1", "port", "&H02FC");
  LOADSETTINGS();
  ASSERT_EQ(station::devices.KeyerPortChoice, 1);
  choose(3001, [&] { answers().choices.push_back(1); });  // NONE
  EXPECT_EQ(TRIM(ini("CW1", "port")), "0");
  LOADSETTINGS();
  EXPECT_EQ(station::devices.DeviceTable[station::CW1].type, "NONE");
  EXPECT_EQ(station::devices.KeyerPortChoice, 0);
}

}  // namespace
}  // namespace zol::program
