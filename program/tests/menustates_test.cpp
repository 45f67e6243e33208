/*
 * Tests that the checked and greyed marks of menu items follow the loaded settings and the
 * program's global state. Each test either writes a settings file and loads it, or sets globals
 * such as station::devices and contest::definition directly, then builds the menus. It then looks
 * up each listed item by menu and id and compares its flags against a short letter string. Later
 * steps in a test change globals and call UPDATEMENUSTATES to re-evaluate the marks of the menus
 * already built.
 */
#include "logtools/state.h"
#include "program/menustates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/console_menu_query.h"
#include "program/menutree.h"
#include "program/settings.h"
#include "contest/state.h"
#include "program/tests/menu_fixture.h"
#include "shell/state.h"
#include "station/state.h"

namespace zol::program {
namespace {

// What an item should show: checked (c), unchecked (u), greyed (g), enabled (e).
struct Expect {
  int menu;
  int id;
  // The letters are read one at a time, and a letter other than c, u, g or e matches no case and
  // is skipped. An item can combine a check letter with a grey letter, as in "ug", which expects
  // an item that is both unchecked and greyed.
  const char* states;
};

// Fixture holding the write, load, build and compare sequence shared by the tests.
class MenuStates : public testing::MenuScreen {
 protected:
  // Loads the settings file, builds the menus and compares the items.
  void loadAndCheck(const std::string& settings, const std::vector<Expect>& expected) {
    // The extra settings are appended right after the Mycall line. Keys given before any section
    // header in that text therefore belong to the [General] section, which the second test relies
    // on.
    writeIni("[Drives]\nC=/\nD=/media/cdrom\nG=/mnt/g\n[General]\nMycall=DL1ABC\n" + settings);
    LOADSETTINGS();
    // Set after loading and before building, so the value is in place when the menus read it.
    logbook::book.RecentLogs[1] = "/logs/DL1ABC";
    BUILDMENUS();
    check(expected);
  }
  void check(const std::vector<Expect>& expected) {
    for (const Expect& e : expected) {
      const auto item = MenuItemQuery(e.menu, e.id);
      // An ASSERT stops this check call at the first missing item, so any later expectations in
      // the list are not tested. The id is streamed so the failure names the item.
      ASSERT_TRUE(item.has_value()) << e.id;
      // Walks the letters up to the string terminator. An empty string would only check that the
      // item exists.
      for (const char* s = e.states; *s; ++s) {
        switch (*s) {
          case 'c': EXPECT_TRUE(item->checked) << e.id << " checked"; break;
          case 'u': EXPECT_FALSE(item->checked) << e.id << " unchecked"; break;
          case 'g': EXPECT_TRUE(item->greyed) << e.id << " greyed"; break;
          case 'e': EXPECT_FALSE(item->greyed) << e.id << " enabled"; break;
        }
      }
    }
  }
};

TEST_F(MenuStates, AFreshSettingsFile) {
  // The log count is set before loading and building, because the globals are shared between tests
  // and keep earlier values.
  logbook::book.QsoCount = 0;
  // With an empty settings string the file holds only the drives and the call sign, so the list
  // records the marks given by default values.
  loadAndCheck("", {
      {2, 210, "c"},
      {4, 404, "g"}, {4, 405, "g"}, {4, 412, "g"}, {6, 601, "g"}, {6, 627, "g"}, {8, 801, "g"}, {8, 804, "g"},
      {4, 407, "g"}, {4, 408, "g"}, {4, 406, "g"},
      {5, 501, "u"}, {5, 502, "g"}, {5, 506, "g"},
      {7, 710, "ug"}, {7, 711, "g"}, {7, 712, "c"}, {7, 715, "g"}, {7, 702, "c"}, {7, 703, "u"},
      {38, 3801, "c"}, {38, 3802, "ue"},
      {39, 3901, "u"}, {39, 3902, "c"},
      {21, 2102, "g"}, {21, 2103, "g"}, {22, 2202, "g"}, {22, 2207, "g"},
      {25, 2501, "g"}, {25, 2502, "g"},
      {28, 2801, "c"}, {29, 2901, "c"},
      {30, 3002, "gu"}, {30, 3011, "g"}, {30, 3012, "g"},
      {43, 4301, "c"}, {44, 4401, "c"},
      {41, 4101, "c"}, {41, 4102, "u"}, {41, 4103, "u"}, {41, 4104, "g"}, {41, 4105, "gc"},
      {10, 1001, "u"}, {10, 1002, "u"}, {10, 1005, "u"},
      {11, 1102, "c"}, {11, 1101, "u"}, {11, 1125, "ug"},
      {12, 1201, "u"}, {12, 1202, "c"},
      {27, 2701, "c"}, {27, 2702, "u"},
      {13, 1303, "c"}, {17, 1705, "c"}, {17, 1701, "u"}, {19, 1906, "gu"}, {19, 1904, "c"},
      {45, 4501, "c"}, {46, 4601, "c"},
      {16, 1608, "u"}, {16, 1612, "u"},
      {33, 3301, "u"}, {33, 3302, "c"}, {34, 3401, "c"}, {34, 3402, "u"},
      {35, 3501, "c"}, {35, 3503, "u"}, {40, 4001, "c"}, {40, 4002, "u"},
      {36, 3601, "c"}, {36, 3605, "u"}, {37, 3701, "c"}, {37, 3702, "u"},
      {42, 4201, "u"}, {42, 4202, "c"}, {42, 4203, "c"}, {42, 4204, "u"},
  });
}

TEST_F(MenuStates, AStationWithEveryOptionSet) {
  logbook::book.QsoCount = 25;
  // A nonzero count and a sort field are set so that the log-dependent items are built from a
  // non-empty log.
  logbook::book.LogSortField = 4;
  loadAndCheck(
      "Keyboard Action=-1\nCapitalization=2\nNumeric Keypad=OFF\nAuto Mode Set=2\nNo Rig Mode=YES\n"
      "Rig Mode Set Last=YES\nAuto UTC=OFF\nPaper Size=Letter\nPrompt for Clear Screen=YES\nPrompt for QSY=NO\n"
      "Prompt for freq=NO\nPrompt for Operator=YES\nSounds=ON\nHide LOTW=YES\nPrior QSO View=Details\n"
      "Print Preview=OFF\n"
      "[Notepads]\nFor Callsign=YES\n"
      "[Labels]\nstyle=17\nLandscape Labels=1\ncallsign color=255\ncomment color=12632256\ncallsign=1\n"
      "address first=0\nWinZOLOnLabels=1\n"
      "[Callsigndb]\ntype=QRZ\ndrive=INTERNET\nlookup=1\nmaster=ON\n"
      "[INTERNET TELNET]\nstatus=ON\nAuto Connect=ON\nPrompt At Login=OFF\n"
      "[Antenna1]\nport=632\ntype=0\n[Antenna2]\nport=956\ntype=1\n"
      "[CW1]\nmodel=Built-In Keyer\nport=1020\n[CW2]\nmodel=Built-In Keyer\nport=999\ntype=2\n"
      "[CW KEYER]\nPriority=ON\n"
      "[VOICE1]\nport=700\n[VOICE2]\nport=300\n"
      "[Screen]\nAUTO=0\nAward view=5\nBottom window=5\n",
      {
          {4, 401, "u"}, {4, 402, "c"}, {4, 404, "e"}, {6, 601, "eu"}, {6, 604, "c"}, {8, 802, "e"},
          {4, 407, "e"}, {4, 408, "e"}, {4, 409, "e"}, {4, 410, "e"},
          {7, 714, "c"}, {7, 712, "u"}, {7, 702, "u"}, {7, 706, "u"}, {7, 715, "e"},
          {38, 3801, "u"}, {38, 3802, "c"}, {39, 3901, "c"}, {39, 3902, "u"},
          {25, 2501, "ec"},
          {28, 2803, "c"}, {28, 2801, "u"}, {29, 2909, "c"},
          {30, 3007, "c"}, {30, 3011, "u"}, {30, 3012, "ec"}, {31, 3106, "c"}, {31, 3112, "ec"},
          {43, 4305, "c"}, {43, 4301, "u"}, {44, 4401, "c"},
          {41, 4101, "u"}, {41, 4103, "c"}, {41, 4104, "ec"}, {41, 4105, "ec"},
          {10, 1002, "c"}, {10, 1001, "u"}, {10, 1005, "c"},
          {11, 1125, "ce"}, {11, 1102, "u"}, {12, 1201, "c"}, {12, 1202, "u"},
          {13, 1303, "u"}, {17, 1717, "c"}, {17, 1705, "u"}, {19, 1906, "ec"}, {19, 1901, "c"}, {19, 1904, "u"},
          {19, 1908, "c"}, {45, 4502, "c"}, {45, 4501, "u"}, {46, 4609, "c"},
          {16, 1608, "c"}, {16, 1612, "c"}, {33, 3301, "c"}, {33, 3302, "u"},
          {34, 3401, "u"}, {34, 3402, "c"}, {35, 3503, "c"}, {35, 3501, "u"},
          {40, 4001, "u"}, {40, 4002, "c"}, {36, 3603, "c"}, {36, 3601, "u"}, {36, 3605, "c"}, {36, 3606, "c"},
          {37, 3701, "u"}, {37, 3702, "c"}, {42, 4201, "c"}, {42, 4202, "u"}, {42, 4203, "u"}, {42, 4204, "c"},
      });
}

// This test sets state directly on the globals instead of through a settings file, then builds the
// menus once.
TEST_F(MenuStates, DevicesContestAndTheView) {
  setUpStations();
  station::devices.CurrentStation = 2;
  station::devices.KeyerPortChoice = 2;
  station::devices.RotorDevice = 5;
  station::rig.RotatorOn = -1;
  station::keyer.WinKeyDefaults = -1;
  // Clears the keyer port address at index 1 before the build, so the listed items are evaluated
  // with that address empty.
  station::devices.KeyerPortAddress[1] = "";
  shell::loop.contestMode = -1;
  shell::settings.BottomWindowMode = 4;
  contest::definition.MultiplierKinds = 0;
  BUILDMENUS();
  check({
      {21, 2102, "e"}, {21, 2103, "e"}, {23, 2302, "g"}, {23, 2307, "g"},
      {22, 2202, "g"}, {22, 2207, "g"}, {24, 2402, "e"}, {24, 2407, "e"},
      {25, 2501, "eu"}, {25, 2502, "ec"},
      {4, 407, "e"}, {4, 406, "e"},
      {30, 3003, "c"}, {31, 3102, "c"},
      {5, 501, "c"}, {5, 502, "e"}, {7, 713, "cg"},
      {38, 3801, "c"}, {38, 3802, "e"},
  });

  // Kachina and Pegasus rigs have no serial settings of their own.
  station::devices.DeviceTable[station::RIG1].type = "KACHINA";
  station::devices.DeviceTable[station::ROTOR2].type = "ARSWIN";
  contest::definition.MultiplierKinds = 1;
  // Re-evaluates the marks of the menus already built after the device types and multiplier kinds
  // were changed.
  UPDATEMENUSTATES();
  // Multipliers (prefixes) without a table of them: no list of needed ones to show.
  check({{21, 2102, "e"}, {21, 2103, "g"}, {24, 2402, "g"}, {24, 2407, "e"}, {7, 713, "cg"}, {38, 3801, "c"},
         {38, 3802, "g"}});
  // With a count of 85, item 713 stays checked but changes from greyed to enabled.
  contest::multipliers.MultiplierCount = 85;
  UPDATEMENUSTATES();
  check({{7, 713, "ce"}});
  // Changing only the rig type to PEGASUS greys 2102, as KACHINA did for 2103.
  station::devices.DeviceTable[station::RIG1].type = "PEGASUS";
  UPDATEMENUSTATES();
  check({{21, 2102, "g"}});

  // A label style between 3 and 15 greys the landscape choice.
  logtools::labelSettings.LabelStyle = 5;
  // Style 5 lies between 3 and 15, so 1906 is greyed and unchecked.
  UPDATEMENUSTATES();
  check({{19, 1906, "gu"}});
  // Style 2 is below that range, so 1906 is enabled again.
  logtools::labelSettings.LabelStyle = 2;
  UPDATEMENUSTATES();
  check({{19, 1906, "e"}});
}

// The drive items of the callbook menu are checked by the drive letters the menus were
// built with, without the settings file being read again on every key: a settings file
// changed in the meantime moves no check onto another drive's item.
TEST_F(MenuStates, TheDriveChecksFollowTheMenusAsBuilt) {
  loadAndCheck("[Callsigndb]\ndrive=G:\\\n", {{11, 1101, "u"}, {11, 1102, "u"}, {11, 1103, "c"}});
  // Rewrites the file without the D drive. Only the marks are then updated, and the menus are not
  // rebuilt.
  writeIni("[Drives]\nC=/\nG=/mnt/g\n[General]\nMycall=DL1ABC\n[Callsigndb]\ndrive=G:\\\n");
  UPDATEMENUSTATES();
  // The same checks are expected because the update reuses the drive letters from the build.
  check({{11, 1101, "u"}, {11, 1102, "u"}, {11, 1103, "c"}});
}

}  // namespace
}  // namespace zol::program
