// Which cell of an award grid the mouse pointer is over.
#pragma once

#include <cstdint>

namespace zol::awards {

// The award band (1 to 11) and mode (1 to 3) of the pointer over an award grid; band 0
// when the pointer is on no cell. Far from the grid: those of the on-screen QSO.
void BANDMODEATMOUSE(std::int16_t& band, std::int16_t& mode);

}  // namespace zol::awards
