// What the parts of the cluster code share among themselves.
#pragma once

namespace zol::cluster {

// The DXCC award file is to be checked for a change at its next use (each piece of
// cluster text may follow a saved QSO).
void checkAwardFileAgain();
// The same for a piece of cluster text: at most a few times a second.
void checkAwardFileForPiece();
// Forgets the award file read (a reset).
void forgetAwardFile();

}  // namespace zol::cluster
