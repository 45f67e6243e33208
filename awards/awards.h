// What the award tracking offers the rest of the program.
#pragma once

#include "awards/state.h"

namespace zol::awards {

// Names the award files of the open logbook (the program folder's Awards/ + its name +
// each award's extension) and prepares the DXCC award for it.
void SETAWARDFILENAMES();

// Prepares the DXCC award for the open logbook: the paths of the entity lists
// (Awards/DXCC.LIB, Awards/DELETED.LIB) and the DXCC award file of the logbook (.DXC)
// with its rebuild copy (.DX_).
void DXCCOPEN();

// Rebuilds the DXCC award file from its rebuild copy.
void DXCCREBUILD();

}  // namespace zol::awards
