#include <gtest/gtest.h>

#include "common/ini.h"
#include "platform/portio/recording_lines.h"
#include "station/portlines.h"
#include "station/setup.h"
#include "station/tests/station_fixture.h"

namespace zol::testing {
namespace {

class KeyerSelection : public StationTest {
 protected:
  std::string ini(const std::string& section, const std::string& key) const {
    return GETINI(shell::settings.SettingsPath, section, key, "(none)");
  }
  portio::RecordingLines lines;
};

TEST_F(KeyerSelection, TheBuiltInKeyerWithoutAPortGetsComOnesModemLines) {
  station::devices.KeyerPortAddress[2] = "0";
  prompts.choices.push_back(2);  // "Built-In Keyer"
  std::int16_t device = station::CW2;
  std::string model;
  station::PICKKEYER(device, model);
  EXPECT_EQ(model, "Built-In Keyer");
  EXPECT_EQ(ini("CW2", "model"), "Built-In Keyer");
  EXPECT_EQ(ini("CW2", "port"), "&H03FC");
  EXPECT_EQ(station::devices.KeyerPortAddress[2], "&H03FC");
  EXPECT_EQ(prompts.choiceTitles, std::vector<std::string>{"CW Keyer Selection"});

  // A port already set stays; a cancelled box writes nothing.
  station::devices.KeyerPortAddress[1] = "&H037A";
  writeIni("");
  prompts.choices.push_back(2);
  device = station::CW1;
  station::PICKKEYER(device, model);
  EXPECT_EQ(ini("CW1", "port"), "(none)");
  station::PICKKEYER(device, model);  // no answer queued: cancelled
  EXPECT_EQ(model, "Built-In Keyer");
  EXPECT_EQ(station::devices.WinKeyInUse, 0);
}

// Station 1 works with its WinKey while station 2's keyer is set up, then station 1's own
// keyer is changed: only the current station's choice changes the keyer in use, and a
// keyer other than the built-in one leaves the port "0" behind, in memory and in the file.
TEST_F(KeyerSelection, TheKeyerInUseFollowsTheCurrentStationOnly) {
  int closes = 0;
  station::keyerLink.close = [&] { return ++closes, 0; };
  station::devices.CurrentStation = 1;
  station::devices.WinKeyInUse = -1;
  station::devices.KeyerPortChoice = station::CW1;
  struct Case {
    std::int16_t device;
    int choice;
    const char* model;
    const char* port;  // [CWn] "port" afterwards
    std::int16_t winKeyInUse, portChoice;
    int closes;
  } cases[] = {
      {station::CW2, 2, "Built-In Keyer", "&H02FC", -1, station::CW1, 0},
      {station::CW2, 1, "NONE", "0", -1, station::CW1, 0},
      {station::CW2, 3, "WinKey", "0", -1, station::CW1, 0},
      {station::CW1, 2, "Built-In Keyer", "&H02FC", 0, 1, 1},
      {station::CW1, 3, "WinKey", "0", -1, station::CW1, 1},
      {station::CW1, 1, "NONE", "0", 0, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.device) + " " + c.model);
    const std::string section = c.device == station::CW1 ? "CW1" : "CW2";
    station::devices.KeyerPortAddress[c.device == station::CW1 ? 1 : 2] = "&H02FC";
    ASSERT_TRUE(storeSetting(shell::settings.SettingsPath, section, "port", "&H02FC"));
    prompts.choices.push_back(c.choice);
    if (std::string(c.model) == "WinKey") prompts.choices.push_back(5);  // its COM port
    std::int16_t device = c.device;
    std::string model;
    station::PICKKEYER(device, model);
    EXPECT_EQ(ini(section, "model"), c.model);
    EXPECT_EQ(ini(section, "port"), c.port);
    EXPECT_EQ(station::devices.KeyerPortAddress[c.device == station::CW1 ? 1 : 2], c.port);
    EXPECT_EQ(station::devices.WinKeyInUse, c.winKeyInUse);
    EXPECT_EQ(station::devices.KeyerPortChoice, c.portChoice);
    EXPECT_EQ(closes, c.closes);
  }
  station::keyerLink.close = nullptr;
}

TEST_F(KeyerSelection, TheKeyerClaimsTheSerialPortBehindItsAddress) {
  // A parallel port's control register: nothing is claimed and nothing written.
  station::devices.KeyerPortAddress[1] = "&H037A";
  std::int16_t choice = 1;
  station::OPENKEYERPORT(choice);
  EXPECT_EQ(station::keyer.keyerComFile, 0);
  EXPECT_EQ(station::keyer.portAddress, 0x37A);
  EXPECT_TRUE(lines.writes().empty());
  EXPECT_TRUE(prompts.errors.empty());
  // The same port without its device: told when the keyer is set up, once, and nothing
  // written (no keyed character opens a box later).
  lines.unplug(0x37A);
  station::devices.KeyerPortAddress[1] = "&H037A";
  station::OPENKEYERPORT(choice);
  station::OPENKEYERPORT(choice);
  EXPECT_TRUE(lines.writes().empty());
  ASSERT_EQ(prompts.errors.size(), 1u);
  EXPECT_EQ(prompts.errors[0].rfind("Port &H037A: no device.", 0), 0u) << prompts.errors[0];
  prompts.errors.clear();

  // COM2's modem-control register, with rig 1 on COM2: the keyer takes the port and its
  // lines, the rig's DTR setting goes off, and the key is let up.
  writeIni("[Serial Devices]\r\nCOM2=" + pty.devicePath() + "\r\n");
  auto& rig = station::devices.DeviceTable[station::RIG1];
  rig.com = "2";
  rig.dtr = "ON";
  station::devices.KeyerPortAddress[1] = "&H02FC";
  station::OPENKEYERPORT(choice);
  ASSERT_GT(station::keyer.keyerComFile, 0);
  ASSERT_NE(SERIALPORT(station::keyer.keyerComFile), nullptr);
  EXPECT_EQ(rig.dtr, "OFF");
  EXPECT_EQ(lines.trace(), std::vector<std::string>{"2FC=0"});
  serial::Port other;
  EXPECT_EQ(other.open(pty.devicePath()), serial::OpenStatus::Busy);

  // A WinKey's choice claims nothing.
  lines.clear();
  choice = 7;
  station::OPENKEYERPORT(choice);
  EXPECT_TRUE(lines.writes().empty());
}

TEST_F(KeyerSelection, TheVoiceKeyerTakesTheMemoryKeysButForCwWithACwKeyer) {
  struct Case {
    std::int32_t voiceStation;
    const char* mode;
    std::int16_t portChoice;
    std::int32_t expected;
  } cases[] = {
      {0, "USB", 1, 0}, {1, "USB", 1, -1}, {1, "CW", 1, 0}, {1, "CW", 0, -1}, {2, "CWR", 6, 0}, {1, "RTTY", 0, -1},
  };
  for (const Case& c : cases) {
    station::devices.VoiceKeyerStation = c.voiceStation;
    station::devices.KeyerPortChoice = c.portChoice;
    screenQso().set(qso::mode, c.mode);
    EXPECT_EQ(station::CWKEYERREADY(), c.expected) << c.voiceStation << " " << c.mode << " " << c.portChoice;
  }
}

}  // namespace
}  // namespace zol::testing
