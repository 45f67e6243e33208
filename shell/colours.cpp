/*
 * Derives every field of the shared colour scheme from two attribute bytes, each holding a
 * foreground colour plus 16 times a background colour.
 */
#include "shell/colours.h"

#include "shell/state.h"

namespace zol::shell {

void DERIVECOLORSCHEME(std::int32_t color1, std::int32_t color2, bool setStatusBar) {
  colours.mainColor = static_cast<std::int16_t>(color1 & 0xFF);
  colours.boxColor = static_cast<std::int16_t>(color2 & 0xFF);
  colours.warningColor = 12;
  colours.noticeColor = 14;
  if (setStatusBar) colours.statusBarColor = 112;
  colours.editColor = colours.mainColor == 31 ? 15 : 31;
  colours.highlightColor = 79;
  // Highlight is 79 unless the box or main colour is 79, or main is 71; then it is 112. A main
  // colour of 112 then makes it 7: main 112 with box 79 gives 7.
  if (colours.boxColor == 79) colours.highlightColor = 112;
  if (colours.mainColor == colours.highlightColor || colours.mainColor == 71) colours.highlightColor = 112;
  if (colours.mainColor == colours.highlightColor) colours.highlightColor = 7;
  colours.mainForeground = static_cast<std::int16_t>(colours.mainColor % 16);
  // Main colour 31 splits into foreground 15 on background 1.
  colours.mainBackground = static_cast<std::int16_t>((colours.mainColor % 255) / 16);
  colours.boxForeground = static_cast<std::int16_t>(colours.boxColor % 16);
  colours.boxBackground = static_cast<std::int16_t>((colours.boxColor % 255) / 16);
  colours.mainColorCopyA = colours.mainColor;
  colours.mainColorCopyB = colours.mainColor;
}

}  // namespace zol::shell
