// The colour scheme of the screens.
//
// Every colour of the scheme (shell/state.h) follows from two settings, [Screen] "Color1"
// (mainColor) and "Color2" (boxColor), by one rule that the settings loader and the
// colour set-up both apply.
#pragma once

#include <cstdint>

namespace zol::shell {

// The derivation rule. Values outside 0..255 are taken by their low byte. The settings
// loader also sets statusBarColor (112); the colour set-up leaves it alone.
void DERIVECOLORSCHEME(std::int32_t color1, std::int32_t color2, bool setStatusBar = true);

}  // namespace zol::shell
