// The Awards menu of the menu bar: each command opens its award menu, and the display
// choices the menu leaves are written to the settings file.
#include <functional>

#include "awards/dxcc.h"
#include "awards/tenten.h"
#include "awards/tests/award_fixture.h"
#include "awards/waz.h"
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

// A "VUCC Band" of "10G" is the 10 GHz band under its one text "10000": on the menu, in
// the details view and in the setting written back when the menu closes.
TEST_F(AwardsMenu, VuccBand10GBecomes10000) {
  writeLog("MENU", std::vector<Q>{});
  open("MENU");
  shell::settings.VuccBand = "10G";
  std::string menu, view;
  script->then([&] { menu = shown(); });
  script->key("F2");  // the details view
  script->then([&] { view = shown(); }).key("Esc");
  script->key("F5");  // the band chooser, cancelled
  script->key("Esc");
  EXPECT_TRUE(program::AWARDSMENUCOMMAND(2004));
  EXPECT_NE(menu.find("View VUCC Details for 10 GHz"), std::string::npos) << menu;
  EXPECT_NE(view.find("[10000]"), std::string::npos) << view;
  ASSERT_EQ(prompts.choiceStarts.size(), 1u);
  EXPECT_EQ(prompts.choiceStarts[0], 10);  // "10000 MHz"
  EXPECT_EQ(GETINI(shell::settings.SettingsPath, "Awards", "VUCC Band", ""), "10000");
}

// The questions that begin the DXCC and WAZ automatic updates and the Ten-Ten VP sort are
// yes/no boxes: no third button; Esc in them leaves with nothing changed.
TEST_F(AwardsMenu, TheUpdateQuestionsAreYesNoBoxes) {
  useConsolePrompts();
  writeLog("ASK", std::vector<Q>{{"DL1AA", "20240101", "14.025", "CW", "DL", "Y", "Y"}});
  open("ASK");
  const struct {
    const char* question;
    std::function<void()> run;
  } cases[] = {
      {"SKIP QSOs that require choices for DXCC country", [] { DXCCAUTOUPDATE(); }},
      {"SKIP QSOs that require YOU to choose the correct ZONE", [] { WAZAUTOUPDATE(); }},
      {"Sort for VP Award", [] { EXPECT_FALSE(TENTENVPOPTION()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.question);
    const std::string dxc = readFile(awardPath(".DXC"));
    script->then([&] {
      EXPECT_NE(shown().find(c.question), std::string::npos) << shown();
      EXPECT_NE(shown().find("[ Yes  ]  [  No  ]"), std::string::npos) << shown();
      EXPECT_EQ(shown().find("Cancel"), std::string::npos) << shown();
    });
    script->key("Esc");
    c.run();
    EXPECT_TRUE(script->scriptDone());
    EXPECT_EQ(readFile(awardPath(".DXC")), dxc);
  }
  EXPECT_FALSE(std::filesystem::exists(awardPath(".W_Z")));
}

}  // namespace
}  // namespace zol::awards::testing
