#include "shell/colours.h"

#include "common/basic.h"
#include "common/console_kit.h"
#include "common/ini.h"
#include "common/screen.h"
#include "shell/state.h"

namespace zol::shell {

namespace {

struct Scheme {
  std::int16_t main, box, mainFg, mainBg, boxFg, boxBg, edit, highlight, warning, notice, statusBar, copyA, copyB;
};

Scheme current() {
  return {mainColor,    boxColor,       mainForeground, mainBackground, boxForeground, boxBackground, editColor,
          highlightColor, warningColor, noticeColor,    statusBarColor, mainColorCopyA, mainColorCopyB};
}

void restore(const Scheme& s) {
  mainColor = s.main;
  boxColor = s.box;
  mainForeground = s.mainFg;
  mainBackground = s.mainBg;
  boxForeground = s.boxFg;
  boxBackground = s.boxBg;
  editColor = s.edit;
  highlightColor = s.highlight;
  warningColor = s.warning;
  noticeColor = s.notice;
  statusBarColor = s.statusBar;
  mainColorCopyA = s.copyA;
  mainColorCopyB = s.copyB;
}

void drawSetupBox() {
  ScreenPageActive(1);
  ScreenPageVisible(1);
  BOX("COLOR SETUP", 20, 60, 9, 18, 240, boxColor);
  MHPRNTNT("<PgUp> <PgDn> Sets BOX COLORS", 11, 25, 0);
  MHPRNTNT(ArrowsHint + " Sets BACKGROUND COLORS", 12, 25, 0);
  MHPRNTNT("<F1> to SAVE COLOR SETTINGS", 14, 25, 0);
  MHPRNTNT("<Esc> to IGNORE COLOR CHANGES", 16, 25, 0);
}

void drawSample() {
  if (colourLinks.drawLogScreen) colourLinks.drawLogScreen();
  MHPRNTNT(std::string(160, ' '), 27, 1, mainColor);
  MHPRNTNT(" (HIGHLIGHT) ", 28, 60, highlightColor);
  MHPRNTNT("CALLSIGN" + PointerMark, 2, 2, mainColor);
  static const std::pair<const char*, int> labels[] = {{"REPORT SENT", 4}, {"REPORT RCVD", 5}, {"NAME", 7},
                                                       {"CITY", 8},        {"STATE", 9},       {"COUNTRY", 10},
                                                       {"FREQUENCY", 12},  {"MODE", 13},       {"POWER LEVEL", 14}};
  for (const auto& [text, row] : labels) MHPRNTNT(text + PointerMark, row, 2, 0);
  drawSetupBox();
}

int readKey() {
  std::int16_t current = 1, key = 0, overflow = 0;
  if (colourLinks.listKey) {
    colourLinks.listKey(1, 1, 36, current, key, overflow);
    return key;
  }
  for (;;) {
    const InputEvent e = ConsoleWAIT();
    if (e.isKey()) return e.key.ch == 0 ? e.key.scan : e.key.ch;
  }
}

}  // namespace

void DERIVECOLORSCHEME(std::int32_t color1, std::int32_t color2, bool setStatusBar) {
  mainColor = static_cast<std::int16_t>(color1 & 0xFF);
  boxColor = static_cast<std::int16_t>(color2 & 0xFF);
  warningColor = 12;
  noticeColor = 14;
  if (setStatusBar) statusBarColor = 112;
  editColor = mainColor == 31 ? 15 : 31;
  highlightColor = 79;
  if (boxColor == 79) highlightColor = 112;
  if (mainColor == highlightColor || mainColor == 71) highlightColor = 112;
  if (mainColor == highlightColor) highlightColor = 7;
  mainForeground = static_cast<std::int16_t>(mainColor % 16);
  mainBackground = static_cast<std::int16_t>((mainColor % 255) / 16);
  boxForeground = static_cast<std::int16_t>(boxColor % 16);
  boxBackground = static_cast<std::int16_t>((boxColor % 255) / 16);
  mainColorCopyA = mainColor;
  mainColorCopyB = mainColor;
}

void SETUPCOLORS() {
  const Scheme entry = current();
  ScreenBusy = -1;
  int mainIndex = 1;
  int boxIndex = 1;
  drawSetupBox();
  for (;;) {
    const int key = readKey();
    if (key == 27) {
      restore(entry);
      break;
    }
    if (key == 59) {
      SETINI(SettingsPath, "Screen", "Color1", NUMTEXT(mainColor));
      SETINI(SettingsPath, "Screen", "Color2", NUMTEXT(boxColor));
      Color1 = mainColor;
      Color2 = boxColor;
      break;
    }
    switch (key) {
      case 73: boxIndex = boxIndex <= 1 ? 12 : boxIndex - 1; boxColor = static_cast<std::int16_t>(COLORBOX(boxIndex)); break;
      case 81: boxIndex = boxIndex >= 12 ? 1 : boxIndex + 1; boxColor = static_cast<std::int16_t>(COLORBOX(boxIndex)); break;
      case 72:
      case 75: mainIndex = mainIndex <= 1 ? 28 : mainIndex - 1; mainColor = static_cast<std::int16_t>(COLORMAIN(mainIndex)); break;
      case 80:
      case 77: mainIndex = mainIndex >= 28 ? 1 : mainIndex + 1; mainColor = static_cast<std::int16_t>(COLORMAIN(mainIndex)); break;
      default: break;
    }
    DERIVECOLORSCHEME(mainColor, boxColor, false);
    drawSample();
  }
  ScreenBusy = 0;
}

}  // namespace zol::shell
