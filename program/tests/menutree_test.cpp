#include "cluster/state.h"
#include "program/menutree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <vector>
#include <map>
#include <string>

#include "common/basic.h"
#include "common/console_kit.h"
#include "common/console_menu_query.h"
#include "common/screen.h"
#include "common/files.h"
#include "common/ini.h"
#include "program/tests/menu_fixture.h"
#include "shell/state.h"
#include "station/state.h"

namespace zol::program {
namespace {

class MenuTree : public testing::MenuScreen {
 protected:
  static std::map<int, std::string> golden() {
    std::ifstream in(std::string(ZOL_SOURCE_DIR) + "/shell/tests/data/menus.golden", std::ios::binary);
    std::map<int, std::string> menus;
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      const auto tab = line.find('\t');
      std::string text = line.substr(tab + 1);
      const auto folder = text.find("{PROGRAM_FOLDER}");
      if (folder != std::string::npos) text.replace(folder, 16, programFolder());
      menus[std::stoi(line.substr(0, tab))] = text;
    }
    return menus;
  }
  bool has(int menu, int id) { return MenuItemQuery(menu, id).has_value(); }
};

TEST_F(MenuTree, EveryMenuMatchesItsGoldenDefinition) {
  setUpStations();
  logbook::book.RecentLogs[1] = "/home/op/.local/share/win-zol/Logs/DL1ABC";
  logbook::book.RecentLogs[2] = "/home/op/.local/share/win-zol/Logs/Contests/2026/CQ-WW-DX-CW-CONTEST";
  logbook::book.RecentLogs[3] = "/home/op/Logs/OLD";
  const auto menus = golden();
  ASSERT_EQ(menus.size(), 46u);
  for (const auto& [menu, text] : menus) EXPECT_EQ(menuDefinition(menu), text) << "menu " << menu;
  EXPECT_EQ(menuDefinition(47), "");

  BUILDMENUS();
  ASSERT_TRUE(has(2, 210));
  EXPECT_TRUE(MenuItemQuery(2, 210)->checked);  // the states were set
  // Every definition reads without a fault and every submenu is there.
  for (int menu = 1; menu <= MENU_COUNT; ++menu) EXPECT_EQ(MenuDefinition(menu, menuDefinition(menu)), 0) << menu;
  EXPECT_EQ(MenuSystemCreate(1, 50), 0);
}

TEST_F(MenuTree, CaptionsThatFollowTheSettings) {
  // The recent list ends at the first empty entry.
  logbook::book.RecentLogs[1] = "/logs/A";
  logbook::book.RecentLogs[3] = "/logs/C";
  EXPECT_NE(menuDefinition(2).find("&1   /logs/A=210|-|E&xit=208"), std::string::npos);
  // Contest mode adds the needed multipliers.
  shell::loop.contestMode = -1;
  EXPECT_NE(menuDefinition(7).find("=710|-|&Needed Multipliers=713|-|Last 12"), std::string::npos);
  shell::settings.PrintPreview = 0;
  EXPECT_NE(menuDefinition(13).find("Print Preview (OFF)=1303"), std::string::npos);
  // More than fourteen drives start a second column.
  writeIni("[Drives]\nC=/\nD=/d\nE=/e\nF=/f\nG=/g\nH=/h\nI=/i\nJ=/j\nK=/k\nL=/l\nM=/m\nN=/n\nO=/o\nP=/p\nQ=/q\n");
  EXPECT_NE(menuDefinition(11).find("P:\\=1114|^|Q:\\=1115|-|Internet"), std::string::npos);
  // With three drives the GOLIST menu runs from 2701 to 2705, the last the program folder.
  writeIni("[Drives]\nC=/\nD=/d\nG=/g\n");
  EXPECT_NE(menuDefinition(27).find("&G:\\GOLIST\\=2704|" + programFolder() + "=2705"), std::string::npos);
}

// The label stocks are longer than the screen is wide with their layouts: each row still
// shows the stock numbers and the layout whole (blanks between them give way first).
TEST_F(MenuTree, LabelSetupShowsEveryStockAndLayoutWhole) {
  BUILDMENUS();
  MAINMENUDRAW();
  const auto squeezed = [](const std::string& text) {
    std::string out;
    for (char c : TRIM(text))
      if (c != ' ' || out.empty() || out.back() != ' ') out += c;
    return out;
  };
  std::vector<std::string> rows;
  script->key("Alt+F");
  con->wait();
  script->keys("p").keys("e").then([&] {
    for (int r = 1; r <= 36; ++r) rows.push_back(squeezed(con->shownRow(r)));
  });
  script->keys("\x1b").keys("\x1b").keys("\x1b");
  PullDownMenu(1, 0, 0);
  // The items as the menu defines them: "&1      Avery 4010, ... \t 1 across, ...=1701".
  std::string items = menuDefinition(17);
  int checked = 0;
  for (std::size_t start = 0; start < items.size();) {
    std::size_t end = items.find('|', start);
    if (end == std::string::npos) end = items.size();
    const std::string item = items.substr(start, end - start);
    start = end + 1;
    const std::size_t tab = item.find("\\t");
    if (tab == std::string::npos) continue;
    std::string stock = item.substr(0, tab);
    stock.erase(std::remove(stock.begin(), stock.end(), '&'), stock.end());
    stock = squeezed(stock.substr(0, stock.find('(')));  // a remark in brackets may give way
    const std::string layout = squeezed(item.substr(tab + 2, item.rfind('=') - tab - 2));
    bool whole = false;
    for (const std::string& row : rows) {
      const std::size_t at = row.find(stock);
      whole = whole || (at != std::string::npos && row.find(layout, at + stock.size()) != std::string::npos);
    }
    EXPECT_TRUE(whole) << stock << " / " << layout;
    ++checked;
  }
  EXPECT_EQ(checked, 21);
}

TEST_F(MenuTree, PopupDefinitionFollowsTheScreen) {
  const std::string plain = logPopupDefinition();
  EXPECT_EQ(plain,
            "Save QSO in Logbook   \\t F1=400|Start QSO Time Now    \\t F2=401|Roundtable/Net EDIT   \\t F3=402|"
            "Clear Screen (No QSO) \\t F4=403|Callsign Lookup       \\t F5=404|Notepad Entry/Edit    \\t F6=405|"
            "QSL/Address Label     \\t F7=406|Data Terminal         \\t F8=407|PacketCluster         \\t F9=408|"
            "Rig Memories          \\t F10=409|Pounce on Spot        \\t F11=410|Rotator Turn          \\t F12=411|-|"
            "Edit by Callsign      \\t Ctrl-E=427|View Prior QSOs       \\t Ctrl-R=422|-|DXCC QSL Status View=423|"
            "WAS  QSL Status View=424|WAZ  QSL Status View=425|VUCC QSL Status View=426|^");

  // A CW keyer that is ready lists its memories; a TNC adds its macros.
  station::devices.KeyerPortChoice = 1;
  station::devices.TncOn = -1;
  const std::string cw = logPopupDefinition();
  EXPECT_NE(cw.find("Ctrl-R=422|^|CW Memory Keyer      \\t Ctrl-K=421|CW Keyer Mem #1      \\t  Ctrl-1=412|"),
            std::string::npos);
  EXPECT_NE(cw.find("CW Keyer Mem #8      \\t  Ctrl-8=419|CW Keyboard          \\t  Ctrl-9=420|-|DXCC"), std::string::npos);
  EXPECT_NE(cw.find("=426|^|TNC Macro #1    \\t Ctrl-F1=501|"), std::string::npos);
  EXPECT_NE(cw.find("TNC Macro #10   \\t Ctrl-F10=510|-"), std::string::npos);

  // A voice keyer when the CW keyer is not ready.
  station::devices.VoiceKeyerStation = 1;
  const std::string voice = logPopupDefinition();
  EXPECT_NE(voice.find("=422|^|VOICE Keyer Msg #1   \\t Ctrl-1=412|"), std::string::npos);
  EXPECT_NE(voice.find("VOICE Keyer Msg #4   \\t Ctrl-4=415|-|RECORD Voice Msg #1  \\t Ctrl-5=416|"), std::string::npos);
  EXPECT_NE(voice.find("RECORD Voice Msg #4  \\t Ctrl-8=419|-|DXCC"), std::string::npos);

  // Editing a logged QSO, in contest mode, with the rig read into the log.
  shell::qsoEdit.editByNumber = -1;
  shell::loop.contestMode = -1;
  shell::settings.autoLogging = 0;
  station::devices.RigOn = -1;
  const std::string editing = logPopupDefinition();
  for (const char* item : {"Delete QSO from log   \\t F4=403", "Partial Call Check    \\t F7=406",
                           "Toggle QSL SENT       \\t F8=407", "Toggle QSL RECEIVED   \\t F9=408",
                           "Rig Freq/Mode into Log\\t F10=409", "Ctrl-R=422|-|DXCC"})
    EXPECT_NE(editing.find(item), std::string::npos) << item;
}

TEST_F(MenuTree, PopupChoicesBecomeActionCodes) {
  struct Case {
    int id;
    int expected;
  };
  const Case cases[] = {{400, 1903}, {401, 1803}, {405, 1403}, {409, 1003}, {410, 903},  {411, 803},
                        {412, 5001}, {419, 5008}, {420, 5009}, {421, 8503}, {422, 8403}, {427, 8603},
                        {501, 8001}, {510, 8010}, {29, 3}};
  for (const Case& c : cases) {
    shell::editor.ActionCode = 3;
    applyLogPopupChoice(c.id);
    EXPECT_EQ(shell::editor.ActionCode, c.expected) << c.id;
  }
}

TEST_F(MenuTree, PopupAwardViewsStoreTheViewAndRebuild) {
  const std::pair<int, int> bottoms[] = {{1, 1}, {3, 3}, {5, 3}, {6, 1}, {7, 3}};
  for (const auto& [before, after] : bottoms) {
    shell::settings.BottomWindowMode = static_cast<std::int16_t>(before);
    shell::editor.ActionCode = 4;
    applyLogPopupChoice(425);
    EXPECT_EQ(shell::settings.AwardView, 3);
    EXPECT_EQ(shell::settings.BottomWindowMode, after) << before;
    EXPECT_EQ(shell::editor.ActionCode, 4);
    EXPECT_EQ(GETINI(shell::settings.SettingsPath, "Screen", "Bottom window", ""), std::to_string(after));
  }
  EXPECT_EQ(GETINI(shell::settings.SettingsPath, "Screen", "Award view", ""), "3");
  EXPECT_TRUE(has(7, 704));  // the menus were built
}

// While a logged QSO is edited the bottom window is its box: an award view chosen from
// the popup draws the award panel anew and leaves the box where it is.
TEST_F(MenuTree, APopupAwardViewDuringAnEditLeavesTheEditBox) {
  shell::settings.BottomWindowMode = 3;
  shell::qsoEdit.editByNumber = -1;
  shell::qsoEdit.editInProgress = -1;
  shell::qsoEdit.editQsoNumber = 1;
  logbook::screenQso().set(qso::callsign, "W2AAA");
  applyLogPopupChoice(424);
  EXPECT_EQ(shell::settings.AwardView, 2);
  EXPECT_NE(shown().find(" WAS - QSL STATUS "), std::string::npos) << shown();
  EXPECT_EQ(shown().find("LAST 6 QSOs"), std::string::npos) << shown();
  EXPECT_NE(shown().find(" Edit QSO: "), std::string::npos) << shown();
}

// The popup's "Rotator Turn" and the Operation menu's item are greyed alike, by the
// rotator the current station has: leaving the QSO data interface names Rotor 1 as the
// device, but with no rotator on neither item is offered.
TEST_F(MenuTree, ThePopupsRotatorItemFollowsTheRotatorAsTheMenuBarsDoes) {
  struct Case {
    const char* name;
    std::int16_t device;
    const char* type;
    std::int16_t on;
    bool offered;
  };
  const Case cases[] = {{"no rotator device", 0, "GS-232", -1, false},
                        {"device set, rotator off", station::ROTOR1, "GS-232", 0, false},
                        {"model NONE", station::ROTOR1, "NONE", -1, false},
                        {"rotor 1", station::ROTOR1, "GS-232", -1, true},
                        {"rotor 2", station::ROTOR2, "DCU-1", -1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    station::devices.RotorDevice = c.device;
    station::devices.DeviceTable[station::ROTOR1].type = c.type;
    station::devices.DeviceTable[station::ROTOR2].type = c.type;
    station::rig.RotatorOn = c.on;
    BUILDMENUS();
    ASSERT_TRUE(has(4, 406));
    EXPECT_EQ(MenuItemQuery(4, 406)->greyed, !c.offered);
    script->then([&] {
      const auto item = MenuItemQuery(LOG_POPUP_MENU, 411);
      ASSERT_TRUE(item.has_value());
      EXPECT_EQ(item->greyed, !c.offered);
    });
    script->key("Esc");
    LOGPOPUPMENU();
  }
}

TEST_F(MenuTree, ThePopupLeavesTheLabelColourMenuInPlace) {
  BUILDMENUS();
  ASSERT_TRUE(has(45, 4501));
  station::devices.RotorDevice = 0;
  station::devices.RigOn = 0;
  shell::settings.AwardView = 2;
  shell::settings.BottomWindowMode = 3;
  logbook::screenQso().blank();
  script->then([&] {
    const auto state = [](int id) { return MenuItemQuery(LOG_POPUP_MENU, id).value_or(MenuItemInfo{}); };
    EXPECT_TRUE(state(411).greyed);  // no rotator
    EXPECT_TRUE(state(407).greyed);  // no cluster source
    EXPECT_TRUE(state(408).greyed);
    EXPECT_TRUE(state(410).greyed);
    EXPECT_TRUE(state(409).greyed);  // no rig
    EXPECT_TRUE(state(422).greyed);  // no callsign
    EXPECT_TRUE(state(424).checked);
    EXPECT_FALSE(state(400).greyed);
  });
  script->key("Esc");
  shell::editor.ActionCode = 2;
  LOGPOPUPMENU();
  EXPECT_EQ(shell::editor.ActionCode, 2);
  EXPECT_TRUE(has(45, 4501));
  EXPECT_TRUE(has(45, 4509));
  EXPECT_FALSE(has(LOG_POPUP_MENU, 400));
  EXPECT_EQ(shell::loop.tickHoldOff, 0);

  // Editing a logged QSO: the QSL toggles are on, the rig and pounce items off.
  shell::qsoEdit.editByNumber = -1;
  station::devices.RigOn = -1;
  cluster::settings.TelnetOn = -1;
  script->then([&] {
    const auto state = [](int id) { return MenuItemQuery(LOG_POPUP_MENU, id).value_or(MenuItemInfo{}); };
    EXPECT_FALSE(state(407).greyed);
    EXPECT_FALSE(state(408).greyed);
    EXPECT_TRUE(state(409).greyed);
    EXPECT_TRUE(state(410).greyed);
  });
  script->key("Esc");
  LOGPOPUPMENU();
}

}  // namespace
}  // namespace zol::program
