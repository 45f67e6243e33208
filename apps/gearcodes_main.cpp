// GearCodes: the editor of the equipment codes in EQUIPMENT.INI, whose rig and antenna
// texts the dedicated label printer puts on QSL labels.
#include "gearcodes/equipment.h"

int main(int argc, char** argv) { return zol::gearcodes::GEARCODESMAIN(argc, argv); }
