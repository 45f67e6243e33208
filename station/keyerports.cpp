// The keyer ports: the serial port that the built-in keyer claims for its modem lines.
#include "common/basic.h"
#include "common/files.h"
#include "common/fileio.h"
#include "platform/portio/portio.h"
#include "platform/serial/serial.h"
#include "station/portlines.h"
#include "station/state.h"
#include "station/station.h"

namespace zol::station {

int keyerComNumber(std::int32_t address) {
  switch (address) {
    case 0x3FC: return 1;
    case 0x2FC: return 2;
    case 0x3EC: return 3;
    case 0x2EC: return 4;
    default: return 0;
  }
}

void OPENKEYERPORT(std::int16_t& choice) {
  if (choice != 1 && choice != 2) return;
  const auto station = static_cast<std::size_t>(choice);
  keyer.portAddress = VALINT32(devices.KeyerPortAddress[station]);
  // The port the keyer held before is its own to let go; the new one is claimed below.
  closePortFile(keyer.keyerComFile);
  keyer.keyerComFile = 0;
  const int com = keyerComNumber(keyer.portAddress);
  if (com == 0) {
    // A parallel port or a typed address is keyed without claiming anything, but a port
    // that reaches no device is told now, while the keyer is being set up, rather than by
    // a box that opens at the first keyed character and takes the keys typed after it.
    PROBEPORT(keyer.portAddress);
    return;
  }
  DeviceSettings& rigDevice = devices.DeviceTable[station];
  // The keyer owns the modem lines of its port from now on.
  if (VALINT32(TRIM(rigDevice.com)) == com) rigDevice.dtr = "OFF";
  // On the rig's port the keyer keys through the rig's open port; only the rig opens and
  // closes it. Any other port the keyer holds itself, under a number of its own.
  if (!onRigPort(std::to_string(com))) {
    keyer.keyerComFile = reservePortFile();
    const std::string path = serial::comDevicePath(com, configuredSerialDevice(com));
    if (OPENSERIAL(keyer.keyerComFile, path) != serial::OpenStatus::Opened) {
      // Held elsewhere or missing: the port-line layer tries the device itself and tells
      // once when it cannot reach it.
      closePortFile(keyer.keyerComFile);
      keyer.keyerComFile = 0;
    }
  }
  SETPORTBYTE(keyer.portAddress, 0);
}

}  // namespace zol::station
