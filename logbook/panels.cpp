/*
 * Draws nothing: the status panel, the spot panel and the band status colour have empty bodies.
 */
#include "logbook/panels.h"

namespace zol::logbook {

void DRAWSTATUSPANEL() {}
void DRAWSPOTPANEL() {}
void BANDSTATUSCOLOR(const BandInfo&) {}

}  // namespace zol::logbook
