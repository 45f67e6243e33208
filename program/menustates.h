// The check marks and greyed items of the pull-down menus, brought in line with the
// settings and the screen state.
#pragma once

namespace zol::program {

// Sets every item state that depends on a setting, the logbook or the screen. Cheap
// enough to run after every key the field editor reads.
void UPDATEMENUSTATES();

}  // namespace zol::program
