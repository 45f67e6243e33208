#include "logscreen/panels.h"

namespace zol::logscreen {

void DRAWSTATUSPANEL() {}
void DRAWSPOTPANEL() {}
void BANDSTATUSCOLOR(const BandInfo&) {}

}  // namespace zol::logscreen
