// The Setup menu's screen-colours screen.
#pragma once

namespace zol::program {

// The screen-colours screen (Setup menu item 1607): arrows step through the main
// colours, PgUp and PgDn through the box colours, F1 saves both, Esc leaves everything
// as it was.
void SETUPCOLORS();

}  // namespace zol::program
