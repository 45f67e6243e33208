#include <gtest/gtest.h>

#include <optional>

#include "common/ini.h"
#include "platform/console/console.h"
#include "shell/state.h"
#include "logbook/states.h"
#include "station/rotator.h"
#include "station/setup.h"
#include "station/tests/rotator_simulator.h"
#include "station/tests/station_fixture.h"

namespace zol::testing {
namespace {

std::string shippedRotor(const std::string& name) {
  std::string bytes;
  (void)fs::readAll(std::string(ZOL_SOURCE_DIR) + "/data/Rotors/" + name + ".ROT", bytes);
  return bytes;
}

TEST(RotorDescriptionTest, TheBearingTakesItsPlaceInTheDriveCommand) {
  station::RotorDescription d;
  d.driveCommand = "M000\r";
  d.bearingPosition = 2;
  d.bearingWidth = 3;
  struct Case {
    std::int32_t bearing, offset, width;
    double scale;
    std::string expected;
  } cases[] = {
      {350, 30, 3, 0, "M020\r"},            // past north: one turn back
      {5, 0, 3, 0, "M005\r"},
      {10, -90, 3, 0, "M280\r"},            // below zero: one turn on
      {180, 0, 1, 0.7083, "M\x7F" "00\r"},  // one byte: 180 x 0.7083 = 127
      {180, 0, 0, 0.7083, "M\x7F" "00\r"},
      {180, 0, 1, 1.5, "M000\r"},           // a scale out of range places nothing
  };
  for (const Case& c : cases) {
    d.bearingWidth = c.width;
    d.bearingScale = c.scale;
    EXPECT_EQ(station::rotorDriveCommand(d, c.bearing, c.offset), c.expected) << c.bearing << " " << c.offset;
  }
  d.stopCommand = "STOP\r";
  d.stopPatchPosition = 2;
  d.stopPatchLength = 2;
  d.stopPatchValue = 65;
  EXPECT_EQ(station::rotorStopCommand(d), "SAAP\r");
}

TEST(RotorDescriptionTest, CommentsAndControlCharactersAreReadAsTheFileSays) {
  const station::RotorDescription d = station::parseRotorDescription(
      "Any name\r\n"
      "w000_^    ! drive, with an answer\r\n"
      "2\r\n"
      "3\r\n"
      "\r\n"
      "  exec^\r\n"        // no comment: kept exactly
      "!stop^\r\n"         // "!" in the first column is no comment
      "1\r\n2\r\n66\r\n"
      "ignored beyond ten lines\r\n");
  EXPECT_EQ(d.driveCommand, "W000\x02\r");
  EXPECT_EQ(d.bearingPosition, 2);
  EXPECT_EQ(d.bearingWidth, 3);
  EXPECT_EQ(d.bearingScale, 0);
  EXPECT_EQ(d.executeCommand, "  exec\r");
  EXPECT_EQ(d.stopCommand, "!stop\r");
  EXPECT_EQ(d.stopPatchValue, 66);
  // A command that begins with "!" keeps it when the line also carries a comment.
  EXPECT_EQ(station::parseRotorDescription("X\r\nM000^\r\n2\r\n3\r\n0\r\n\r\n!s^ ! stop\r\n").stopCommand, "!S\r");
  const station::RotorDescription dcu = station::parseRotorDescription(shippedRotor("DCU-1"));
  EXPECT_EQ(station::rotorDriveCommand(dcu, 123, 0), "AP1123;");
  EXPECT_EQ(dcu.executeCommand, "AM1;");
  EXPECT_EQ(station::rotorStopCommand(dcu), ";");
  EXPECT_EQ(station::rotorDriveCommand(station::parseRotorDescription(shippedRotor("EASYCOMM")), 7, 0), "AZ007.0\r");
}

class RotatorBase : public StationTest {
 protected:
  // Station 1's rotator `type` on COM1 (the pseudo-terminal), offset 30.
  void setUpRotator(const std::string& type) {
    folder.write("Rotors/" + type + ".ROT", shippedRotor(type));
    writeIni("[Serial Devices]\r\nCOM1=" + pty.devicePath() + "\r\n");
    auto& r = station::devices.DeviceTable[station::ROTOR1];
    r.type = type;
    r.com = "1";
    r.baud = "9600";
    r.data = "8";
    r.stop = "1";
    r.parity = "N";
    station::devices.RotatorOffset[1] = 30;
    station::devices.CurrentStation = 1;
    station::devices.RigOn = -1;
    station::LOADROTORFILE(folder / ("Rotors/" + type + ".ROT"));
    ASSERT_EQ(station::devices.RotorDevice, station::ROTOR1);
    ASSERT_EQ(station::rig.RotatorOn, -1);
    station::devices.RotorPortFile = station::reservePortFile();
    std::int16_t device = station::ROTOR1;
    station::OPENCOMPORT(device);
    ASSERT_NE(SERIALPORT(station::devices.RotorPortFile), nullptr);
  }
};

class RotatorControl : public RotatorBase {
 protected:
  void SetUp() override {
    RotatorBase::SetUp();
    wireProgram();
    useConsolePrompts();
  }
};

class RotatorDrive : public RotatorBase {};

TEST_F(RotatorControl, TheBoxTurnsToTheHeadingsABearingOrAGridAndEscStops) {
  setUpRotator("GS-232");
  RotatorSimulator rotator(pty);
  logbook::found.HeadingDegrees = 350;
  logbook::found.ReverseHeading = 170;

  script->key("F1");
  station::ROTATORMENU();
  EXPECT_NE(shown().find("Rotator Control"), std::string::npos);
  EXPECT_NE(row(5).find("<F1>  Drive Rotator to 350"), std::string::npos);
  EXPECT_NE(row(7).find("<F2>  Drive Rotator to 170"), std::string::npos);
  ASSERT_TRUE(rotator.waitForCommands(1, 2000));
  EXPECT_EQ(rotator.azimuth(), 20);  // offset 30

  script->key("F2");
  station::ROTATORMENU();
  ASSERT_TRUE(rotator.waitForCommands(2, 2000));
  EXPECT_EQ(rotator.azimuth(), 200);

  script->key("F3").keys("45").key("Enter");
  station::ROTATORMENU();
  ASSERT_TRUE(rotator.waitForCommands(3, 2000));
  EXPECT_EQ(rotator.azimuth(), 75);

  // The grid of the QSO on the screen, on the long way round from here.
  shell::settings.MyLatitude = "40.0";
  shell::settings.MyLongitude = "-75.0";
  logbook::GRIDTOLATLON("PM95");
  const int toJapan = (logbook::found.HeadingDegrees + 30) % 360;
  screenQso().set(qso::grid, "PM95");
  logbook::found.HeadingDegrees = 0;
  script->key("F4").key("Enter");
  station::ROTATORMENU();
  ASSERT_TRUE(rotator.waitForCommands(4, 2000));
  EXPECT_EQ(rotator.azimuth(), toJapan);

  script->key("Esc");
  station::ROTATORMENU();
  ASSERT_TRUE(rotator.waitForCommands(5, 2000));
  EXPECT_TRUE(rotator.stopped());
  // A bearing field left with Esc stops it too.
  script->key("F3").keys("9").key("Esc");
  station::ROTATORMENU();
  ASSERT_TRUE(rotator.waitForCommands(6, 2000));
  EXPECT_EQ(rotator.commands(), (std::vector<std::string>{"M020\r", "M200\r", "M075\r", "M" + [&] {
                                                            std::string t = std::to_string(toJapan);
                                                            return std::string(3 - t.size(), '0') + t;
                                                          }() + "\r",
                                                          "S\r", "S\r"}));
}

// F3 shows its bearing field in the edit colour with the cursor in it. Only a bearing
// typed turns the antenna (the offset of 30 added): an empty field, one left with F3 or
// Esc stops the rotator; a text that is no bearing from 0 to 359 is refused with a
// message, never sent, and the field asks again with it. F4's grid likewise: a grid that
// is no locator turns nothing, where it turned to the heading of the station before, and
// one too short to be a locator (FN3) is refused with the message, not dropped unheard.
TEST_F(RotatorControl, OnlyABearingOrGridTypedTurnsTheAntennaAnythingElseIsRefused) {
  setUpRotator("GS-232");
  RotatorSimulator rotator(pty);
  shell::settings.MyLatitude = "40.0";
  shell::settings.MyLongitude = "-75.0";
  logbook::GRIDTOLATLON("FN31");
  const int toFn31 = (logbook::found.HeadingDegrees + 30) % 360;
  const auto drive = [](int degrees) {
    const std::string t = std::to_string(degrees);
    return "M" + std::string(3 - t.size(), '0') + t + "\r";
  };
  struct Case {
    const char* key;                  // F3 (bearing) or F4 (grid)
    std::vector<std::string> refused;  // typed and ended with Enter, each refused in turn
    std::string last;                 // typed last, in place of what the field holds
    const char* ending;               // the key that ends the last field
    std::string sent;
  };
  const std::vector<Case> cases = {
      {"F3", {}, "45", "Enter", drive(75)},
      {"F3", {}, "0", "Enter", drive(30)},
      {"F3", {}, "359", "Enter", drive(29)},
      {"F3", {}, " 7", "Enter", drive(37)},
      {"F3", {}, "", "Enter", "S\r"},
      {"F3", {}, "", "F3", "S\r"},
      {"F3", {}, "12", "Esc", "S\r"},
      {"F3", {"999"}, "", "Esc", "S\r"},
      {"F3", {"360"}, "90", "Enter", drive(120)},
      {"F3", {"abc", "-5", "1 2"}, "5", "Enter", drive(35)},
      {"F4", {"ZZ99"}, "", "Esc", "S\r"},
      {"F4", {"FN3X", "FN 31"}, "FN31", "Enter", drive(toFn31)},
      {"F4", {"FN3", "FN", "F"}, "FN31", "Enter", drive(toFn31)},
      {"F4", {"JO6"}, "", "Enter", "S\r"},
      {"F4", {}, "", "F4", "S\r"},
  };
  for (const Case& c : cases) {
    const bool bearing = c.key == std::string("F3");
    SCOPED_TRACE(std::string(c.key) + " " + ::testing::PrintToString(c.refused) + " " + c.last + " " + c.ending);
    rotator.clear();
    logbook::found.HeadingDegrees = 200;  // the station on the screen
    const int row = bearing ? 9 : 11, column = bearing ? 72 : 70;
    bool fieldShown = false;
    std::vector<std::string> told;
    const auto typeOver = [&](const std::string& text) {
      script->key("Home");
      for (int i = 0; i < 6; ++i) script->key("Del");
      if (!text.empty()) script->keys(text);
    };
    script->key(c.key).then([&] {
      const auto& cursor = console::current().cursor();
      fieldShown = cursor.visible && cursor.row == row && cursor.col == column &&
                   console::current().shownAttr(row, column) == shell::colours.editColor;
    });
    for (const std::string& text : c.refused) {
      typeOver(text);
      script->key("Enter").then([&] {
        const std::string screen = shown();
        for (const char* message : {"A bearing is a number of degrees from 0 to 359.", "is no grid locator"})
          if (screen.find(message) != std::string::npos) told.push_back(message);
      });
      script->key("Enter");  // the message read
    }
    typeOver(c.last);
    script->key(c.ending);
    station::ROTATORMENU();
    EXPECT_TRUE(fieldShown);
    EXPECT_EQ(told.size(), c.refused.size());
    for (const std::string& message : told)
      EXPECT_EQ(message, bearing ? "A bearing is a number of degrees from 0 to 359." : "is no grid locator");
    ASSERT_TRUE(rotator.waitForCommands(1, 2000));
    EXPECT_EQ(rotator.commands(), std::vector<std::string>{c.sent});
    EXPECT_TRUE(script->scriptDone());
  }
}

// With no station on the screen (the headings a cleared QSO leaves) the box offers the
// Whatever the keyboard setting, the first key typed in a field of the box takes the place
// of the whole text it shows: the bearing refused, asked again, and the grid of the QSO on
// the screen. Typed over in place, "0" after a refused "360" was "060" and turned the
// antenna to 60 degrees, and "JO62" over "FN31PR" was the locator JO62PR.
TEST_F(RotatorControl, TheFirstKeyTypedInAFieldReplacesWhatItShows) {
  setUpRotator("GS-232");
  RotatorSimulator rotator(pty);
  shell::settings.keyboardAction = 0;  // typing over the text in place
  shell::settings.MyLatitude = "40.0";
  shell::settings.MyLongitude = "-75.0";
  const auto towards = [](const std::string& grid) {
    logbook::GRIDTOLATLON(grid);
    const std::string t = std::to_string((logbook::found.HeadingDegrees + 30) % 360);
    return "M" + std::string(3 - t.size(), '0') + t + "\r";
  };
  struct Case {
    const char* key;
    const char* screenGrid;            // the grid of the QSO on the screen
    std::vector<std::string> refused;  // typed and ended with Enter, each refused in turn
    std::string last;                  // then typed as it comes, ended with Enter
    std::string sent;
  };
  const std::vector<Case> cases = {
      {"F3", "", {"360"}, "0", "M030\r"},
      {"F3", "", {"999"}, "1", "M031\r"},
      {"F3", "", {"abc", "-5"}, "45", "M075\r"},
      {"F4", "FN31PR", {}, "JO62", towards("JO62")},
      {"F4", "", {"ZZ99AA"}, "FN31", towards("FN31")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.screenGrid + " " + ::testing::PrintToString(c.refused) + " " + c.last);
    rotator.clear();
    screenQso().set(qso::grid, c.screenGrid);
    logbook::found.HeadingDegrees = 200;
    script->key(c.key);
    for (const std::string& text : c.refused) script->keys(text).key("Enter").key("Enter");  // the message read
    script->keys(c.last).key("Enter");
    station::ROTATORMENU();
    ASSERT_TRUE(rotator.waitForCommands(1, 2000));
    EXPECT_EQ(rotator.commands(), std::vector<std::string>{c.sent});
    EXPECT_TRUE(script->scriptDone());
  }
}

// long path half round from the short one, and F2 turns there.
TEST_F(RotatorControl, WithNoStationTheLongPathIsHalfRoundFromTheShortOne) {
  setUpRotator("GS-232");
  RotatorSimulator rotator(pty);
  logbook::found.HeadingDegrees = 0;
  logbook::found.ReverseHeading = 0;
  script->key("F2");
  station::ROTATORMENU();
  EXPECT_NE(row(5).find("<F1>  Drive Rotator to 0"), std::string::npos) << row(5);
  EXPECT_NE(row(7).find("<F2>  Drive Rotator to 180"), std::string::npos) << row(7);
  ASSERT_TRUE(rotator.waitForCommands(1, 2000));
  EXPECT_EQ(rotator.azimuth(), 210);  // offset 30
}

TEST_F(RotatorDrive, ASecondCommandFollowsTheDriveCommand) {
  setUpRotator("DCU-1");
  RotatorSimulator rotator(pty);
  station::ROTATORDRIVE(100);
  ASSERT_TRUE(rotator.waitForCommands(2, 2000));
  EXPECT_EQ(rotator.commands(), (std::vector<std::string>{"AP1130;", "AM1;"}));
  EXPECT_EQ(rotator.azimuth(), 130);
  station::ROTATORSTOP();
  ASSERT_TRUE(rotator.waitForCommands(3, 2000));
  EXPECT_TRUE(rotator.stopped());
}

TEST_F(RotatorDrive, ARotatorPickedInSetupTurnsAtOnce) {
  folder.write("Rotors/GS-232.ROT", shippedRotor("GS-232"));
  writeIni("[Serial Devices]\r\nCOM1=" + pty.devicePath() + "\r\n");
  station::devices.DeviceTable[station::ROTOR1] = {"NONE", " ", "4800", "8", "1", "N", "", "", ""};
  station::devices.CurrentStation = 1;
  script->key("Enter");                   // GS-232
  prompts.choices = {1, 4, 1, 1, 1};      // COM1, 9600 baud, 8 data bits, 1 stop bit, no parity
  prompts.inputs.push_back("0");          // no offset
  std::int16_t device = station::ROTOR1;
  std::string type = "NONE";
  station::PICKROTATOR(device, type);
  ASSERT_EQ(type, "GS-232");
  RotatorSimulator rotator(pty);
  station::ROTATORDRIVE(123);
  ASSERT_TRUE(rotator.waitForCommands(1, 2000));
  EXPECT_EQ(rotator.azimuth(), 123);
  EXPECT_TRUE(prompts.errors.empty()) << prompts.errors[0];

  // Station 2's rotator set up meanwhile: the one of the station in use goes on turning.
  folder.write("Rotors/DCU-1.ROT", shippedRotor("DCU-1"));
  station::devices.DeviceTable[station::ROTOR2] = {"NONE", " ", "4800", "8", "1", "N", "", "", ""};
  script->key("Enter");               // DCU-1
  prompts.choices = {2, 4, 1, 1, 1};  // COM2
  prompts.inputs.push_back("0");
  device = station::ROTOR2;
  type = "NONE";
  station::PICKROTATOR(device, type);
  ASSERT_EQ(type, "DCU-1");
  station::ROTATORDRIVE(45);
  ASSERT_TRUE(rotator.waitForCommands(2, 2000));
  EXPECT_EQ(rotator.azimuth(), 45);
  EXPECT_TRUE(prompts.errors.empty()) << prompts.errors[0];
}

TEST_F(RotatorDrive, NoPortOrTheOutsideProgramIsTold) {
  setUpRotator("GS-232");
  CLOSEFILE(station::devices.RotorPortFile);
  station::ROTATORDRIVE(10);
  auto& type = station::devices.DeviceTable[station::ROTOR1].type;
  type = "ARSWIN";
  station::ROTATORDRIVE(10);
  station::ROTATORSTOP();  // quietly nothing
  EXPECT_EQ(prompts.errors, (std::vector<std::string>{"No Rotator Available", "ARS Program not found"}));
}

// The patch of the stop command overwrites what of it lies in the command, which keeps its
// length; a patch that starts beyond the command, or a value that is no character code,
// makes the file unusable.
TEST_F(RotatorDrive, TheStopCommandsPatchOverwritesWhatFits) {
  struct Case {
    const char *position, *length, *value;
    bool usable;
    const char* stop;  // the stop command sent ("S" and CR before the patch)
  } cases[] = {
      {"1", "2147483647", "65", true, "AA"},  // line 9 asks for two gigabytes
      {"2", "5", "65", true, "SA"},           // runs past the CR
      {"1", "2", "65", true, "AA"},
      {"1", "1", "65", true, "A\r"},
      {"0", "2147483647", "65", true, "S\r"},  // no patch at all
      {"3", "1", "65", false, ""},             // beyond "S" and CR
      {"1", "1", "300", false, ""},            // no character code
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.position) + " " + c.length + " " + c.value);
    prompts.errors.clear();
    station::rig.RotatorOn = 0;
    folder.write("Rotors/ODD.ROT", std::string("ODD\r\nM000^\r\n2\r\n3\r\n0\r\n\r\nS^\r\n") + c.position + "\r\n" +
                                       c.length + "\r\n" + c.value + "\r\n");
    station::LOADROTORFILE(folder / "Rotors/ODD.ROT");
    EXPECT_EQ(station::rig.RotatorOn, c.usable ? -1 : 0);
    if (c.usable) {
      EXPECT_TRUE(prompts.errors.empty());
      EXPECT_EQ(station::rotorStopCommand(station::rotorDescription), c.stop);
    } else {
      ASSERT_EQ(prompts.errors.size(), 1u);
      EXPECT_NE(prompts.errors[0].find("ODD.ROT is not usable:"), std::string::npos) << prompts.errors[0];
      EXPECT_EQ(station::rotorDescription.stopCommand, "");
    }
    // Built from such a description anyway, the stop command keeps its length.
    EXPECT_EQ(station::rotorStopCommand(station::parseRotorDescription(folder.read("Rotors/ODD.ROT"))).size(), 2u);
  }
}

TEST_F(RotatorDrive, AnOffsetOutOfRangeBecomesZero) {
  struct Case {
    std::optional<std::string> typed;
    std::int16_t before, after;
    const char* stored;
  } cases[] = {{"300", 10, 0, "0"}, {"-45.6", 10, -46, "-45.6"}, {std::nullopt, 10, 10, "(none)"}, {std::nullopt, 400, 0, "0"}};
  for (const Case& c : cases) {
    writeIni("");
    station::devices.RotatorOffset[2] = c.before;
    prompts.inputs.push_back(c.typed);
    std::int32_t station = 2;
    station::ROTATOROFFSET(station);
    EXPECT_EQ(station::devices.RotatorOffset[2], c.after) << c.typed.value_or("cancel");
    EXPECT_EQ(GETINI(shell::settings.SettingsPath, "Rotor2", "offset", "(none)"), c.stored) << c.typed.value_or("cancel");
  }
  EXPECT_EQ(prompts.inputTitles.front(), "Win-ZOL* - ROTATOR OFFSET");
}

}  // namespace
}  // namespace zol::testing
