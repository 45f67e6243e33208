// The Setup menu's screen-colours screen.
#include "program/colours_setup.h"

#include "common/basic.h"
#include "common/console_kit.h"
#include "common/ini.h"
#include "common/screen.h"
#include "logscreen/logscreen.h"
#include "platform/console/keys.h"
#include "shell/colours.h"
#include "shell/listkey.h"
#include "shell/state.h"

namespace zol::program {

using namespace zol::shell;

namespace {

struct Scheme {
  std::int16_t main, box, mainFg, mainBg, boxFg, boxBg, edit, highlight, warning, notice, statusBar, copyA, copyB;
};

Scheme current() {
  return {colours.mainColor,    colours.boxColor,       colours.mainForeground, colours.mainBackground, colours.boxForeground, colours.boxBackground, colours.editColor,
          colours.highlightColor, colours.warningColor, colours.noticeColor,    colours.statusBarColor, colours.mainColorCopyA, colours.mainColorCopyB};
}

void restore(const Scheme& s) {
  colours.mainColor = s.main;
  colours.boxColor = s.box;
  colours.mainForeground = s.mainFg;
  colours.mainBackground = s.mainBg;
  colours.boxForeground = s.boxFg;
  colours.boxBackground = s.boxBg;
  colours.editColor = s.edit;
  colours.highlightColor = s.highlight;
  colours.warningColor = s.warning;
  colours.noticeColor = s.notice;
  colours.statusBarColor = s.statusBar;
  colours.mainColorCopyA = s.copyA;
  colours.mainColorCopyB = s.copyB;
}

void drawSetupBox() {
  ScreenPageActive(1);
  ScreenPageVisible(1);
  BOX("COLOR SETUP", 20, 60, 9, 18, 240, colours.boxColor);
  MHPRNTNT("<PgUp> <PgDn> Sets BOX COLORS", 11, 25, 0);
  MHPRNTNT(settings.ArrowsHint + " Sets BACKGROUND COLORS", 12, 25, 0);
  MHPRNTNT("<F1> to SAVE COLOR SETTINGS", 14, 25, 0);
  MHPRNTNT("<Esc> to IGNORE COLOR CHANGES", 16, 25, 0);
}

void drawSample() {
  // The sample is the logging screen itself: drawn as in the logging state, so that its
  // bottom window stands in its place (row 27) under the blanked rows, not two rows lower
  // over the QSO lines as it does for the other screens.
  const std::int16_t state = loop.ScreenState;
  loop.ScreenState = SCREEN_LOGGING;
  logscreen::DRAWLOGSCREEN();
  loop.ScreenState = state;
  MHPRNTNT(std::string(160, ' '), 27, 1, colours.mainColor);
  MHPRNTNT(" (HIGHLIGHT) ", 28, 60, colours.highlightColor);
  MHPRNTNT("CALLSIGN" + settings.PointerMark, 2, 2, colours.mainColor);
  static const std::pair<const char*, int> labels[] = {{"REPORT SENT", 4}, {"REPORT RCVD", 5}, {"NAME", 7},
                                                       {"CITY", 8},        {"STATE", 9},       {"COUNTRY", 10},
                                                       {"FREQUENCY", 12},  {"MODE", 13},       {"POWER LEVEL", 14}};
  for (const auto& [text, row] : labels) MHPRNTNT(text + settings.PointerMark, row, 2, 0);
  drawSetupBox();
}

int readKey() {
  std::int16_t current = 1, key = 0, overflow = 0;
  shell::LISTKEY(1, 1, 36, current, key, overflow);
  return key;
}

}  // namespace

void SETUPCOLORS() {
  const Scheme entry = current();
  loop.ScreenBusy = -1;
  int mainIndex = 1;
  int boxIndex = 1;
  drawSetupBox();
  for (;;) {
    const int key = readKey();
    if (key == 27) {  // Esc
      restore(entry);
      break;
    }
    if (key == console::SC_F1) {
      storeSetting(settings.SettingsPath, "Screen", "Color1", NUMTEXT(colours.mainColor));
      storeSetting(settings.SettingsPath, "Screen", "Color2", NUMTEXT(colours.boxColor));
      settings.Color1 = colours.mainColor;
      settings.Color2 = colours.boxColor;
      break;
    }
    switch (key) {
      case console::SC_PGUP: boxIndex = boxIndex <= 1 ? 12 : boxIndex - 1; colours.boxColor = static_cast<std::int16_t>(COLORBOX(boxIndex)); break;
      case console::SC_PGDN: boxIndex = boxIndex >= 12 ? 1 : boxIndex + 1; colours.boxColor = static_cast<std::int16_t>(COLORBOX(boxIndex)); break;
      case console::SC_UP:
      case console::SC_LEFT: mainIndex = mainIndex <= 1 ? 28 : mainIndex - 1; colours.mainColor = static_cast<std::int16_t>(COLORMAIN(mainIndex)); break;
      case console::SC_DOWN:
      case console::SC_RIGHT: mainIndex = mainIndex >= 28 ? 1 : mainIndex + 1; colours.mainColor = static_cast<std::int16_t>(COLORMAIN(mainIndex)); break;
      default: break;
    }
    DERIVECOLORSCHEME(colours.mainColor, colours.boxColor, false);
    drawSample();
  }
  loop.ScreenBusy = 0;
}

}  // namespace zol::program
