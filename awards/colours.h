// The colours of the award screens: those the operator chose for the program.
#pragma once

#include "shell/state.h"

namespace zol::awards {

inline int mainColour() { return shell::colours.mainColor; }
inline int boxColour() { return shell::colours.boxColor; }
inline int highlightColour() { return shell::colours.highlightColor; }

}  // namespace zol::awards
