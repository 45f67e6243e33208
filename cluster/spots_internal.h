// What the parts of the cluster code share among themselves.
#pragma once

#include "cluster/state.h"

namespace zol::cluster {

// The DXCC award file is to be checked for a change at its next use (each piece of
// cluster text may follow a saved QSO).
void checkAwardFileAgain();
// The same for a piece of cluster text: at most a few times a second.
void checkAwardFileForPiece();
// Forgets the award file read (a reset).
void forgetAwardFile();

// The last spot (its record, band, mode, spotter and identification) kept aside in `c`,
// into the strings already there, and put back from it.
void saveLastSpotState(LastSpotCopy& c);
void restoreLastSpotState(const LastSpotCopy& c);

}  // namespace zol::cluster
