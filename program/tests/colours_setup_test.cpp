// The screen-colours screen of the Setup menu on the headless console.
#include <gtest/gtest.h>

#include <string>

#include "common/ini.h"
#include "common/screen.h"
#include "program/colours_setup.h"
#include "program/tests/program_fixture.h"
#include "shell/state.h"

namespace zol::program {
namespace {

using namespace zol::shell;
using ColourSetup = testing::Program;

TEST_F(ColourSetup, KeysStepAndF1SavesEscRestores) {
  loop.ScreenState = SCREEN_MENU;  // as the menu leaves it for its commands
  settings.BottomWindowMode = 3;   // the last six QSOs under the award panel

  // Up once gives the palette's last main colour; PgDn once the second box colour; Esc
  // puts everything back and writes nothing.
  script->key("Up").key("PgDn").then([&] {
    // The sample's bottom window stands in its own place, whose title row the sample
    // blanks; it is not drawn over the QSO lines below it.
    EXPECT_EQ(shown().find("LAST 6 QSOs"), std::string::npos) << shown();
    EXPECT_EQ(colours.mainColor, COLORMAIN(28));
    EXPECT_EQ(colours.boxColor, COLORBOX(2));
    EXPECT_NE(shown().find("COLOR SETUP"), std::string::npos);
    EXPECT_NE(shown().find(" (HIGHLIGHT) "), std::string::npos);
    // The logging screen stands behind the box as a sample of the colours.
    EXPECT_NE(shown().find("CALLSIGN"), std::string::npos);
  });
  script->keys("\x1b");
  SETUPCOLORS();
  EXPECT_EQ(colours.mainColor, 31);
  EXPECT_EQ(colours.boxColor, 159);
  EXPECT_EQ(colours.editColor, 15);
  EXPECT_EQ(colours.highlightColor, 79);
  EXPECT_EQ(GETINI(settings.SettingsPath, "Screen", "Color1", "none"), "none");
  EXPECT_EQ(loop.ScreenBusy, 0);

  // F1 without a change writes the numbers as they are.
  script->key("F1");
  SETUPCOLORS();
  EXPECT_EQ(GETINI(settings.SettingsPath, "Screen", "Color1", ""), "31");
  EXPECT_EQ(GETINI(settings.SettingsPath, "Screen", "Color2", ""), "159");

  // Down twice, F1: the second main colour, derived and saved.
  script->key("Down").key("Down").key("F1");
  SETUPCOLORS();
  EXPECT_EQ(colours.mainColor, COLORMAIN(3));
  EXPECT_EQ(GETINI(settings.SettingsPath, "Screen", "Color1", ""), std::to_string(COLORMAIN(3)));
  EXPECT_EQ(settings.Color1, COLORMAIN(3));
  EXPECT_EQ(colours.mainColorCopyA, COLORMAIN(3));
}

}  // namespace
}  // namespace zol::program
