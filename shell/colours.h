// The colour scheme of the screens and the Setup menu's screen-colours screen.
//
// Every colour of the scheme (shell/state.h) follows from two settings, [Screen] "Color1"
// (mainColor) and "Color2" (boxColor), by one rule that the settings loader and the
// colour set-up both apply.
#pragma once

#include <cstdint>
#include <functional>

namespace zol::shell {

// The derivation rule. Values outside 0..255 are taken by their low byte. The settings
// loader also sets statusBarColor (112); the colour set-up leaves it alone.
void DERIVECOLORSCHEME(std::int32_t color1, std::int32_t color2, bool setStatusBar = true);

// Routines of other parts that the colour set-up calls; wired at start-up.
struct ColourLinks {
  std::function<void()> drawLogScreen;  // DRAWLOGSCREEN; unwired: nothing is drawn behind
  // LISTKEY(first, step, last, current, key, overflow); unwired: one key is read and its
  // character code, or the scan code of an extended key, reported.
  std::function<void(int first, int step, int last, std::int16_t& current, std::int16_t& key, std::int16_t& overflow)>
      listKey;
};
inline ColourLinks colourLinks;

// The screen-colours screen (Setup menu item 1607): arrows step through the main
// colours, PgUp and PgDn through the box colours, F1 saves both, Esc leaves everything
// as it was.
void SETUPCOLORS();

}  // namespace zol::shell
