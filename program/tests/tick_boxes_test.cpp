// A box that the tick's own work raises in contest mode (the band output's port that
// reaches no device when the band changes, a rig that stopped answering) waits for its key
// once the tick has returned: the clock goes on beside it, the key typed answers it, and
// the logging screen takes the keys again after it.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "common/basic.h"
#include "common/dates.h"
#include "common/fileio.h"
#include "common/timing.h"
#include "logbook/state.h"
#include "platform/console/console.h"
#include "platform/portio/recording_lines.h"
#include "program/tests/program_fixture.h"
#include "program/winmain.h"
#include "station/state.h"
#include "station/tests/station_fixture.h"
#include "testsupport/pty_pair.h"

namespace zol::program {
namespace {

using testing::Program;

struct BoxCase {
  const char* name;
  bool bandOutput;  // the band decoder's data port reaches no device; the band changes
  bool driverFails; // the port lines cannot be opened at all (told at the start too)
  bool silentRig;   // the rig on COM1 never answers
  const char* shows;  // a line of the box
  const char* key;    // the key that answers it
  bool inhibited;     // the rig's silence is told no more
};

void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

class TickBoxes : public Program, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(TickBoxes, ABoxOfTheTickWaitsBesideItAndTheClockGoesOn) {
  const BoxCase& c = GetParam();
  portio::RecordingLines lines;
  zol::testing::PtyPair rigPort;  // nothing answers on its other side
  std::string ini = "[General]\r\nMycall=Q1ABC\r\n";
  if (c.bandOutput || c.driverFails) ini += "[Antenna1]\r\nport=888\r\n";
  if (c.bandOutput) lines.unplug(0x378);
  lines.failOpen(c.driverFails);
  if (c.silentRig) {
    // The FT-817 polled at every tick, so that its silence is found within seconds.
    std::string description = zol::testing::shippedRig("FT-817");
    description.replace(description.find("0.5 "), 3, "0  ");
    folder.write("Rigs/FT-817.RIG", description);
    ini += "[Serial Devices]\r\nCOM1=" + rigPort.devicePath() + "\r\n[Rig1]\r\ntype=FT-817\r\ncom=1\r\nbaud=4800\r\n";
  }
  writeIni(ini);
  useShippedContestSetup();
  if (c.driverFails) script_->pause(300).key("Enter");  // the start's own box about it
  std::string boxShown, clockBeside, afterBox, callsignRow;
  bool rigPortOpen = false;
  script_->pause(1000);
  // The rig's poll brings a frequency on another band.
  if (c.bandOutput) script_->then([] { logbook::screenQso().set(qso::frequency, "7.030.00"); });
  script_->pause(c.silentRig ? 20000 : 1000).then([&] {
    boxShown = shown();
    clock::setFixed(DATETOSERIAL("20261214") + TIMETOSERIAL("140000"));
  });
  script_->pause(1500).then([&] {
    clockBeside = text(2, 52, 19);
    EXPECT_NE(shown().find(c.shows), std::string::npos) << "the box went before its key";
  });
  script_->key(c.key).pause(300).keys("w1aw").pause(300).then([&] {
    afterBox = shown();
    callsignRow = row(2);
    rigPortOpen = SERIALPORT(station::devices.RigPortFile) != nullptr;
    shutdown();
  });
  EXPECT_EQ(WINMAIN({"FIELD", "/C"}), 0);

  EXPECT_NE(boxShown.find(c.shows), std::string::npos) << boxShown;
  EXPECT_EQ(clockBeside, "14-12-2026 14:00:00");
  EXPECT_EQ(console::current().timerCallsThatWaited(), 0);
  EXPECT_EQ(afterBox.find(c.shows), std::string::npos) << afterBox;
  EXPECT_NE(callsignRow.find("CALLSIGN \x10W1AW"), std::string::npos) << afterBox;
  if (c.silentRig) {
    // Answered either way, the rig's port is open again for the poll.
    EXPECT_TRUE(rigPortOpen);
    EXPECT_EQ(station::poll.notRespondingInhibited, c.inhibited);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, TickBoxes,
    ::testing::Values(BoxCase{"BandOutputPortReachesNoDevice", true, false, false, "Its port lines are not set.", "Enter", false},
                      BoxCase{"PortLinesDoNotOpen", false, true, false, "Could not open TVICH32 driver", "Enter", false},
                      BoxCase{"SilentRigRetry", false, false, true, "is not responding.", "Enter", false},
                      BoxCase{"SilentRigCancel", false, false, true, "is not responding.", "Esc", true}),
    [](const ::testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zol::program
