#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "common/ini.h"
#include "station/setup.h"
#include "station/station.h"
#include "station/tests/station_fixture.h"
#include "testsupport/temp_folder.h"

namespace zol::testing {
namespace {

class StationPorts : public StationTest {};

TEST_F(StationPorts, TheRigPortOpensWithItsLineSettings) {
  setUpRig("TS-590", {}, "56000");
  auto& d = station::devices.DeviceTable[station::RIG1];
  d.parity = "Mark";
  d.stop = "1.5";  // rounds to two stop bits
  openRig();
  EXPECT_TRUE(prompts.errors.empty());
  ASSERT_NE(SERIALPORT(station::devices.RigPortFile), nullptr);
  EXPECT_EQ(station::rig.RigPortUnavailable, 0);
  termios2 t{};
  ASSERT_EQ(::ioctl(pty.deviceSide(), TCGETS2, &t), 0);
  EXPECT_EQ(t.c_ospeed, 56000u);
  EXPECT_EQ(t.c_cflag & CBAUD, static_cast<unsigned>(BOTHER));
  EXPECT_TRUE(t.c_cflag & CSTOPB);
  EXPECT_TRUE(t.c_cflag & CMSPAR);  // a pseudo-terminal keeps the mark/space choice

  // The port is the rig's alone while it is open: closing it lets another program in.
  serial::Port other;
  EXPECT_EQ(other.open(pty.devicePath()), serial::OpenStatus::Busy);
  CLOSEFILE(station::devices.RigPortFile);
  EXPECT_EQ(other.open(pty.devicePath()), serial::OpenStatus::Opened);
}

TEST_F(StationPorts, FailuresAreToldAndLeaveTheDeviceOff) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    int device;
    std::string message;
  };
  const std::string busy = "Problem opening port COM1 (" + pty.devicePath() +
                           ") for Rig 1.\\n\\nThe port appears to be already in use by another program.";
  const std::string missing = "Problem opening port COM2 (" + folder / "no-such-tty" +
                              ") for Rotor 1.\\n\\nThere is no device " + folder / "no-such-tty" +
                              ": is the interface plugged in?\\n"
                              "The COM Port list of the Setup menu shows the serial devices found.";
  // A device this user may not open (not even an administrator may write it).
  const std::string denied = "Problem opening port COM2 (/sys/kernel/notes) for Rotor 1.\\n\\nPermission denied: "
                             "your user may not open /sys/kernel/notes.\\nAdd your user to the group dialout "
                             "(sudo adduser $USER dialout)\\nand log in again.";
  const std::string unset = "No COM port is set for Rotor 1.\\n\\nChoose one with COM Port in the Setup menu.";
  const std::string shared = "RIG and TNC cannot use the same COM port. \\nPlease return to SETUP menu to change it.";
  // The rotor of station 1 on COM `com`, which stands for `device` (none: its ttyS).
  const auto rotor = [this](const std::string& com, const std::string& device) {
    if (!device.empty()) writeIni("[Serial Devices]\r\nCOM" + com + "=" + device + "\r\n");
    auto& r = station::devices.DeviceTable[station::ROTOR1];
    r = station::devices.DeviceTable[station::RIG1];
    r.type = "ROTOR";
    r.com = com;
    station::rig.RotatorOn = -1;
  };
  const Case cases[] = {
      {"held by another program", [this] { ASSERT_TRUE(pty.holdExclusive()); }, station::RIG1, busy},
      {"no such device", [&] { rotor("2", folder / "no-such-tty"); }, station::ROTOR1, missing},
      {"permission denied", [&] { rotor("2", "/sys/kernel/notes"); }, station::ROTOR1, denied},
      {"no port set", [&] { rotor(" ", ""); }, station::ROTOR1, unset},
      {"rig on the TNC's port",
       [] {
         auto& tnc = station::devices.DeviceTable[station::TNC];
         tnc = station::devices.DeviceTable[station::RIG1];
         tnc.type = "ON";
         station::devices.TncOn = -1;
         std::int16_t device = station::TNC;
         station::OPENCOMPORT(device);
       },
       station::RIG1, shared},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.message == denied && !std::filesystem::exists("/sys/kernel/notes")) continue;
    station::resetState();
    CLOSEALLFILES();
    pty.release();
    prompts.errors.clear();
    setUpRig("TS-590");
    c.arrange();
    std::int16_t device = static_cast<std::int16_t>(c.device);
    station::OPENCOMPORT(device);
    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_EQ(prompts.errors[0], c.message);
    if (c.device == station::RIG1) {
      EXPECT_EQ(station::rig.RigPortUnavailable, -1);
      EXPECT_EQ(SERIALPORT(station::devices.RigPortFile), nullptr);
      EXPECT_FALSE(station::poll.needsInit);
    } else {
      EXPECT_EQ(station::rig.RotatorOn, 0);
    }
  }
}

// A TNC whose port could not be opened is off; once a port that opens is chosen, it is on
// again without a restart.
TEST_F(StationPorts, ATncIsOnAgainWhenItsPortOpens) {
  writeIni("[Serial Devices]\r\nCOM2=" + folder / "no-such-tty" + "\r\nCOM3=" + pty.devicePath() + "\r\n");
  auto& tnc = station::devices.DeviceTable[station::TNC];
  tnc = {"ON", "2", "9600", "8", "1", "N", "", "", ""};
  station::devices.TncOn = -1;
  std::int16_t device = station::TNC;
  station::OPENCOMPORT(device);
  ASSERT_EQ(prompts.errors.size(), 1u);
  EXPECT_EQ(station::devices.TncOn, 0);
  tnc.com = "3";
  station::OPENCOMPORT(device);
  EXPECT_EQ(prompts.errors.size(), 1u);
  EXPECT_EQ(station::devices.TncOn, -1);
  EXPECT_NE(SERIALPORT(station::devices.TncPortFile), nullptr);
}

TEST_F(StationPorts, ARotatorOnTheRigsPortOpensNothing) {
  setUpRig("TS-590");
  openRig();
  ASSERT_TRUE(prompts.errors.empty()) << prompts.errors.front();
  auto& r = station::devices.DeviceTable[station::ROTOR1];
  r = station::devices.DeviceTable[station::RIG1];
  r.type = "ROTOR";
  std::int16_t device = station::ROTOR1;
  station::OPENCOMPORT(device);
  EXPECT_TRUE(prompts.errors.empty());
  EXPECT_EQ(station::devices.RotorPortFile, 0);
  EXPECT_NE(SERIALPORT(station::devices.RigPortFile), nullptr);
}

class StationSetup : public StationTest {
 protected:
  void SetUp() override {
    StationTest::SetUp();
    folder.write("Rigs/FT-817.RIG", shippedRig("FT-817"));
    folder.write("Rigs/TS-590.RIG", shippedRig("TS-590"));
    writeIni("[Rig1]\r\ntype=NONE\r\n");
    station::devices.DeviceTable[station::RIG1] = {"NONE", " ", "4800", "8", "2", "N", "0", "ON", "ON"};
  }
  void keys(std::initializer_list<const char*> names) {
    for (const char* k : names) script->key(k);
  }
};

TEST_F(StationSetup, ANewRigTypeAsksThePortQuestionsAndWritesThem) {
  useConsolePrompts();
  keys({"Down", "Enter"});                                  // TS-590
  keys({"Down", "Down", "Enter"});                          // COM3
  keys({"Down", "Down", "Down", "Down", "Enter"});          // 56000, four down from 4800
  keys({"Down", "Enter"});                                  // 7 data bits
  keys({"Enter"});                                          // 2 stop bits, as they were
  keys({"Down", "Down", "Down", "Enter"});                  // Mark
  keys({"Enter"});                                          // the offset as it is
  std::int16_t station = 1;
  std::string type;
  station::PICKRIG(station, type);
  EXPECT_EQ(type, "TS-590");
  EXPECT_EQ(station::devices.RigOn, -1);
  EXPECT_EQ(shell::loop.cancelFlag, 0);
  EXPECT_EQ(folder.read("WIN-ZOL.INI"),
            "[Rig1]\r\ntype=TS-590\r\ncom=3\r\nbaud=56000\r\ndata=7\r\nstop=2\r\nparity=Mark\r\noffset=0\r\n");
}

TEST_F(StationSetup, TheSameTypeAgainAsksNothingAndACancelStopsTheQuestions) {
  station::devices.DeviceTable[station::RIG1].type = "TS-590";
  keys({"Down", "Enter"});
  std::int16_t station = 1;
  std::string type;
  station::PICKRIG(station, type);
  EXPECT_TRUE(prompts.choiceTitles.empty());
  EXPECT_TRUE(prompts.inputTitles.empty());

  // A new type whose port question is cancelled asks nothing more.
  keys({"Up", "Enter"});  // FT-817 (the list starts on the type in use)
  station::PICKRIG(station, type);
  EXPECT_EQ(type, "FT-817");
  ASSERT_EQ(prompts.choiceTitles.size(), 1u);
  ASSERT_GE(prompts.choiceItems[0].size(), 25u);
  EXPECT_EQ(prompts.choiceItems[0][24].substr(0, 17), "COM25 /dev/ttyS24");
  EXPECT_TRUE(prompts.inputTitles.empty());
  EXPECT_EQ(shell::loop.cancelFlag, 0);
}

TEST_F(StationSetup, ThePortListShowsEachComNamesDeviceAndANewDeviceGetsAFreeName) {
  // Two USB adapters (the second with a stable name) and a modem, as the system lists them;
  // and ttyS0, as the system has it.
  TempFolder dev("dev");
  for (const char* name : {"ttyUSB0", "ttyUSB1", "ttyACM0"}) writeBytes(dev.path() + name, "");
  std::filesystem::create_directories(dev.path() + "serial/by-id");
  std::filesystem::create_symlink("../../ttyUSB1", dev.path() + "serial/by-id/usb-FTDI-port0");
  std::vector<serial::FoundDevice> found = {{"/dev/ttyS0", serial::deviceNode("/dev/ttyS0")}};
  for (const serial::FoundDevice& d : serial::foundDevices({dev.path(), dev.path() + "none/"})) found.push_back(d);
  const std::string stable = dev.path() + "serial/by-id/usb-FTDI-port0";

  // COM20 stands for a device that the search does not list but that is there.
  writeBytes(dev.path() + "rfcomm0", "");
  writeIni("[Serial Devices]\r\nCOM3=" + dev.path() + "ttyUSB0\r\nCOM20=" + dev.path() + "rfcomm0\r\n");
  station::devices.DeviceTable[station::ROTOR1].com = "2";  // in use
  std::int16_t device = station::RIG1;
  station::devices.DeviceTable[station::RIG1].com = "3";
  std::string port;
  prompts.choices = {26};
  station::PICKCOMPORT(device, port, found);
  ASSERT_EQ(prompts.choiceItems.size(), 1u);
  const std::vector<std::string>& items = prompts.choiceItems[0];
  ASSERT_EQ(items.size(), 27u);
  EXPECT_EQ(items[0], "COM1  /dev/ttyS0");
  EXPECT_EQ(items[1], "COM2  /dev/ttyS1 (not present)");
  EXPECT_EQ(items[2], "COM3  " + dev.path() + "ttyUSB0");
  EXPECT_EQ(items[19], "COM20 " + dev.path() + "rfcomm0");
  EXPECT_EQ(items[24], "COM25 /dev/ttyS24 (not present)");
  EXPECT_EQ(items[25], "COM?  " + stable);  // the name that stays wherever it is plugged in
  EXPECT_EQ(items[26], "COM?  " + dev.path() + "ttyACM0");
  EXPECT_EQ(prompts.choiceStarts[0], 3);
  // COM1's ttyS0 is there and COM2 is in use: COM4 stands for the adapter from now on.
  EXPECT_EQ(port, "COM4");
  EXPECT_EQ(station::devices.DeviceTable[station::RIG1].com, "4");
  EXPECT_EQ(GETINI(folder.path() + "WIN-ZOL.INI", "Serial Devices", "COM4", ""), stable);
  EXPECT_EQ(GETINI(folder.path() + "WIN-ZOL.INI", "Rig1", "com", ""), "4");
  EXPECT_EQ(station::comDevice(4), stable);

  // The next list shows it under COM4; the modem is the only new device left.
  device = station::CW1;
  prompts.choices = {26};
  station::PICKCOMPORT(device, port, found);
  ASSERT_EQ(prompts.choiceItems[1].size(), 26u);
  EXPECT_EQ(prompts.choiceItems[1][3], "COM4  " + stable);
  EXPECT_EQ(port, "COM5");
  EXPECT_EQ(GETINI(folder.path() + "WIN-ZOL.INI", "Serial Devices", "COM5", ""), dev.path() + "ttyACM0");

  // A long name is shortened in the middle to fit the box.
  const std::string longName = "/dev/serial/by-id/usb-Silicon_Labs_CP2102_USB_to_UART_Bridge_Controller_0001-if00-port0";
  prompts.choices = {};
  station::PICKCOMPORT(device, port, {{longName, longName}});
  const std::string shown = prompts.choiceItems[2].back();
  EXPECT_EQ(shown.size(), 72u);
  EXPECT_EQ(shown.substr(0, 30), "COM?  /dev/serial/by-id/usb-Si");
  EXPECT_EQ(shown.substr(shown.size() - 11), "-if00-port0");
  EXPECT_NE(shown.find("..."), std::string::npos);
  EXPECT_EQ(port, "COM5");  // cancelled: as it was
}

TEST_F(StationSetup, LineSettingListsAreTheOnesTheRigsUse) {
  std::int16_t device = station::RIG1;
  std::string value;
  prompts.choices = {7, 5};
  station::PICKBAUD(device, value);
  EXPECT_EQ(value, "56000");
  station::PICKPARITY(device, value);
  EXPECT_EQ(value, "Space");
  EXPECT_EQ(prompts.choiceItems[0].front(), "1200");  // no 300
  EXPECT_EQ(prompts.choiceItems[1], (std::vector<std::string>{"None", "Odd", "Even", "Mark", "Space"}));
  device = station::CW1;
  station::PICKBAUD(device, value);
  ASSERT_EQ(prompts.errors.size(), 1u);
  EXPECT_EQ(prompts.errors[0], "Undefined COM PORT!");
}

TEST_F(StationSetup, EachListOpensOnTheValueInUse) {
  // On the screen: Enter alone keeps what is set.
  useConsolePrompts();
  keys({"Enter"});
  std::int16_t device = station::RIG1;
  std::string value = "19200";
  station::PICKBAUD(device, value);
  EXPECT_EQ(value, "19200");

  setPrompts(&prompts);
  auto& rig = station::devices.DeviceTable[station::RIG1];
  rig.com = "3";
  struct Case {
    const char* what;
    std::function<void()> pick;
    int current;
  };
  std::string text;
  const Case cases[] = {
      {"baud", [&] { text = "9600"; station::PICKBAUD(device, text); }, 4},
      {"a baud rate not in the list", [&] { text = "300"; station::PICKBAUD(device, text); }, 1},
      {"parity by its first letter", [&] { text = "S"; station::PICKPARITY(device, text); }, 5},
      {"stop bits", [&] { text = "2"; station::PICKSTOPBITS(device, text); }, 2},
      {"port", [&] { text = "COM3"; station::PICKCOMPORT(device, text); }, 3},
      {"keyer", [&] { std::int16_t cw = station::CW1; text = "WinKey"; station::PICKKEYER(cw, text); }, 3},
  };
  for (const Case& c : cases) {
    c.pick();  // no answer queued: cancelled, nothing changes
    ASSERT_FALSE(prompts.choiceStarts.empty());
    EXPECT_EQ(prompts.choiceStarts.back(), c.current) << c.what;
  }
  EXPECT_EQ(rig.baud, "19200");  // the cancelled lists changed nothing
}

TEST_F(StationSetup, TheTncSwitchedOnAsksItsPortAndOffAsksNothing) {
  auto& tnc = station::devices.DeviceTable[station::TNC];
  tnc = {"OFF", "1", "9600", "8", "1", "N", "", "", ""};
  writeIni("");
  prompts.choices = {4, 2, 1, 1, 2};  // COM4, 2400, 8 data bits, 1 stop bit, odd
  std::int16_t device = station::TNC;
  station::SETUPTNC(device, tnc.type);
  EXPECT_EQ(tnc.type, "ON");
  EXPECT_EQ(station::devices.TncOn, -1);
  EXPECT_EQ(prompts.choiceTitles.size(), 5u);
  EXPECT_EQ(folder.read("WIN-ZOL.INI"), "[TNC]\r\ntype=ON\r\ncom=4\r\nbaud=2400\r\ndata=8\r\nstop=1\r\nparity=Odd\r\n");

  station::SETUPTNC(device, tnc.type);
  EXPECT_EQ(tnc.type, "OFF");
  EXPECT_EQ(station::devices.TncOn, 0);
  EXPECT_EQ(prompts.choiceTitles.size(), 5u);  // nothing more asked
  EXPECT_EQ(shell::loop.cancelFlag, 0);
}

TEST_F(StationSetup, ACustomPortAddressIsExplainedFirstAndReadAsHex) {
  struct Case {
    std::optional<std::string> typed;
    std::int32_t address;
  } cases[] = {{"378", 0x378}, {"1F0", 0}, {"&H2f8", 0x2F8}, {"00000378", 0x378}, {"12378", 0x12378},
               {std::nullopt, 0}, {"3Z8", 0}};
  for (const Case& c : cases) {
    std::int32_t address = 0x3BC;
    prompts.inputs.push_back(c.typed);
    station::CUSTOMPORTADDRESS(address);
    EXPECT_EQ(address, c.address) << c.typed.value_or("cancel");
  }
  EXPECT_EQ(prompts.messageTitles.front(), " CUSTOM HARDWARE PORT ADDRESS");
  EXPECT_EQ(prompts.messages.front().rfind("This selection permits you to specify a BASE ADDRESS for a PORT, \\n", 0), 0u);
  EXPECT_EQ(prompts.inputTitles.front(), " Win-ZOL* - PORT BASE ADDRESS");
  EXPECT_EQ(prompts.inputPrompts.front(), "Enter BASE ADDRESS of PORT in HEX (03BC):");
  EXPECT_EQ(prompts.inputStarts.front(), "03BC");
  EXPECT_EQ(prompts.errors, std::vector<std::string>{"A port address is a hexadecimal number, such as 378."});
}

// The address box takes eight characters: what is typed beyond them never shows in it,
// so that the operator sees the address that counts.
TEST_F(StationSetup, TheAddressBoxTakesEightCharacters) {
  useConsolePrompts();
  std::string box;
  keys({"Enter"});  // the explanation
  script->keys("123456789AB").then([&] { box = shown(); });
  keys({"Enter"});
  std::int32_t address = 0;
  station::CUSTOMPORTADDRESS(address);
  EXPECT_NE(box.find("12345678 "), std::string::npos) << box;
  EXPECT_EQ(box.find("123456789"), std::string::npos) << box;
  EXPECT_EQ(address, 0x45678);  // its last five digits
}

TEST_F(StationSetup, AKeyerCannotTakeTheRigsPort) {
  station::devices.DeviceTable[station::RIG1].type = "TS-590";
  station::devices.DeviceTable[station::RIG1].com = "3";
  station::devices.DeviceTable[station::CW1].com = "2";
  station::devices.KeyerPortChoice = station::CW1;
  prompts.choices = {3, 4};  // COM3 is refused, then COM4
  std::int16_t device = station::CW1;
  std::string port;
  station::PICKCOMPORT(device, port);
  ASSERT_EQ(prompts.errors.size(), 1u);
  EXPECT_EQ(prompts.errors[0], "Cannot have WINKEY and RIG on same COM port");
  EXPECT_EQ(station::devices.DeviceTable[station::CW1].com, "4");
  EXPECT_NE(folder.read("WIN-ZOL.INI").find("[CW1]\r\ncom=4\r\n"), std::string::npos);
}

}  // namespace
}  // namespace zol::testing
