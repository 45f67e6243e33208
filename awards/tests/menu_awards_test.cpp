// The Awards menu of the menu bar: each command opens its award menu, and the display
// choices the menu leaves are written to the settings file.
#include "awards/tests/award_fixture.h"
#include "common/ini.h"
#include "program/menu_awards.h"

namespace zol::awards::testing {
namespace {

class AwardsMenu : public AwardTest {};

TEST_F(AwardsMenu, DxccChoicesAreStoredWhenTheMenuCloses) {
  writeLog("MENU", std::vector<Q>{});
  open("MENU");
  shell::settings.DxccBand = "20";
  shell::settings.DxccMode = "cw";
  shell::settings.DxccSkip = 0;
  script->then([&] { EXPECT_NE(shown().find("DXCC Main Menu"), std::string::npos); });
  script->key("Esc");
  EXPECT_TRUE(program::AWARDSMENUCOMMAND(2001));
  const std::string ini = shell::settings.SettingsPath;
  EXPECT_EQ(GETINI(ini, "Awards", "DXCC Band", ""), "20");
  EXPECT_EQ(GETINI(ini, "Awards", "DXCC Mode", ""), "CW");
  EXPECT_EQ(GETINI(ini, "Awards", "DXCC Skip", ""), "YES");
  EXPECT_TRUE(shell::loop.FullRedraw);
  EXPECT_FALSE(program::AWARDSMENUCOMMAND(2009));
  EXPECT_FALSE(program::AWARDSMENUCOMMAND(203));
}

}  // namespace
}  // namespace zol::awards::testing
