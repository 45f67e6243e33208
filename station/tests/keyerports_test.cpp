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

TEST_F(KeyerSelection, AWinKeyForStationTwoBecomesTheKeyerInUse) {
  station::devices.CurrentStation = 1;
  prompts.choices.push_back(3);  // "WinKey"
  prompts.choices.push_back(5);  // COM5
  std::int16_t device = station::CW2;
  std::string model;
  station::PICKKEYER(device, model);
  EXPECT_EQ(ini("CW2", "model"), "WinKey");
  EXPECT_EQ(ini("CW2", "com"), "5");
  EXPECT_EQ(station::devices.WinKeyInUse, -1);
  EXPECT_EQ(station::devices.KeyerPortChoice, station::CW2);
}

TEST_F(KeyerSelection, TheKeyerClaimsTheSerialPortBehindItsAddress) {
  // A parallel port's control register: nothing is claimed and nothing written.
  station::devices.KeyerPortAddress[1] = "&H037A";
  std::int16_t choice = 1;
  station::OPENKEYERPORT(choice);
  EXPECT_EQ(station::keyer.keyerComFile, 0);
  EXPECT_EQ(station::keyer.portAddress, 0x37A);
  EXPECT_TRUE(lines.writes().empty());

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
