// What the station tests share: a program folder with a shipped rig description, COM1
// mapped to a pseudo-terminal pair, and the rig of station 1 set up on it.
#pragma once

#include <memory>
#include <string>

#include "common/basic.h"
#include "common/fileio.h"
#include "common/timing.h"
#include "logbook/state.h"
#include "platform/files/files.h"
#include "shell/state.h"
#include "station/cat.h"
#include "station/state.h"
#include "station/station.h"
#include "station/tests/rig_simulator.h"
#include "testsupport/program_folder.h"
#include "testsupport/program_test.h"
#include "testsupport/pty_pair.h"

namespace zol::testing {

using logbook::screenQso;

inline std::string shippedRig(const std::string& name) {
  std::string bytes;
  (void)fs::readAll(std::string(ZOL_SOURCE_DIR) + "/data/Rigs/" + name + ".RIG", bytes);
  return bytes;
}

// Station 1's rig `type` on COM1 (the pseudo-terminal `pty`) in program folder `folder`,
// its description file written with `description` (the shipped one when empty); settings
// as the loader leaves them. `moreIni` is added to WIN-ZOL.INI.
inline void setUpRigOnPty(const TempProgramFolder& folder, const PtyPair& pty, const std::string& type, const std::string& description,
                          const std::string& baud, const std::string& moreIni = {}) {
  folder.write("Rigs/" + type + ".RIG", description.empty() ? shippedRig(type) : description);
  folder.write("WIN-ZOL.INI", "[Serial Devices]\r\nCOM1=" + pty.devicePath() + "\r\n[Rig1]\r\ntype=" + type + "\r\ncom=1\r\n" + moreIni);
  auto& d = station::devices.DeviceTable[station::RIG1];
  d.type = type;
  d.com = "1";
  d.baud = baud;
  d.data = "8";
  d.stop = "2";
  d.parity = "N";
  d.offset = "0";
  d.dtr = d.rts = "ON";
  station::devices.RigOn = -1;
  station::devices.CurrentStation = 1;
  station::LOADRIGFILE(folder / ("Rigs/" + type + ".RIG"));
}

class StationTest : public ProgramTest {
 protected:
  void setUpRig(const std::string& type, const std::string& description = {}, const std::string& baud = "4800") {
    setUpRigOnPty(folder, pty, type, description, baud);
  }
  void openRig() {
    std::int16_t device = station::RIG1;
    station::OPENCOMPORT(device);
  }
  // Polls as the tick does, every 50 ms, until `done` or `ms` have passed.
  template <typename Done>
  bool pollUntil(Done done, int ms = 3000) {
    for (int waited = 0; waited < ms; waited += 50) {
      station::POLLRIG();
      if (done()) return true;
      DELAYMILLISEC(50);
    }
    return done();
  }

  PtyPair pty;
};

}  // namespace zol::testing
