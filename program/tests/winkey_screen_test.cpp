// The WinKey keyer and its keyer screen on the headless console, against the simulated
// WinKey through the keyer library as the program wires it: what is typed and what the
// memories hold reaches the keyer, what it echoes is printed, and what the keyer reports
// (its speed pot, idle, break-in) reaches the screen through the station's mailbox.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/fileio.h"
#include "common/ini.h"
#include "contest/state.h"
#include "logbook/state.h"
#include "platform/console/console.h"
#include "platform/files/files.h"
#include "program/tick.h"
#include "shell/state.h"
#include "station/keyerscreen.h"
#include "station/state.h"
#include "station/station.h"
#include "testsupport/program_test.h"
#include "winkey_emulator.h"

namespace zol::program {
namespace {

using namespace std::chrono_literals;
using zol::testing::WinKeyEmulator;

// Waits (on the test's side, while the program stands in a scripted step) until `done`.
template <typename Done>
bool waitUntil(Done done, std::chrono::milliseconds limit = 3000ms) {
  for (auto waited = 0ms; waited < limit; waited += 5ms) {
    if (done()) return true;
    std::this_thread::sleep_for(5ms);
  }
  return done();
}

bool sent(const WinKeyEmulator& keyer, const std::string& bytes) {
  return keyer.waitForTranscript([&](const std::string& t) { return t.find(bytes) != std::string::npos; });
}

class WinKeyScreen : public zol::testing::ProgramTest {
 protected:
  // The WinKey of station 1 on COM5, no rig, the settings as the loader leaves them.
  void setUpKeyer(WinKeyEmulator& keyer, const std::string& speed = "22") {
    writeIni("[Serial Devices]\r\nCOM5=" + keyer.devicePath() + "\r\n[CW KEYER]\r\nspeed=" + speed + "\r\n");
    wireProgram();
    ASSERT_EQ(station::wkSetCallback(), 0);
    auto& d = station::devices;
    d.DeviceTable[station::RIG1].type = "NONE";
    d.DeviceTable[station::CW1].type = "WinKey";
    d.DeviceTable[station::CW1].com = "5";
    d.KeyerPortChoice = station::CW1;
    d.WinKeyInUse = -1;
    d.CurrentStation = 1;
  }
  std::string keyboardArea() const {
    std::string all;
    for (int r = 24; r <= 35; ++r) all += row(r) + "\n";
    return all;
  }
};

TEST_F(WinKeyScreen, OpeningConfiguresTheKeyerOrSaysWhyNot) {
  {
    WinKeyEmulator keyer;
    setUpKeyer(keyer);
    station::devices.CurrentStation = 2;  // the second station keys output 2
    station::devices.DeviceTable[station::RIG2].type = "NONE";
    station::keyer.KeyerWeight = 10;
    station::WINKEYKEYER(999);
    EXPECT_TRUE(prompts.errors.empty());
    EXPECT_TRUE(station::winKey.opened);
    ASSERT_TRUE(sent(keyer, "\x03\x3C"));  // weight 10 + 50
    const std::vector<std::uint8_t> defaults{0x44, 0, 5, 50, 1, 1, 5, 60, 5, 0, 0, 50, 50, 5, 255};
    EXPECT_EQ(keyer.lastArguments(0x0F), defaults);
    EXPECT_EQ(keyer.lastArguments(0x09), std::vector<std::uint8_t>{9});
    EXPECT_NE(keyer.transcript().find('\x07'), std::string::npos);  // the pot is read
    station::WINKEYKEYER(999);  // opened again: closed first
    EXPECT_EQ(station::winKey.opened, true);
    ASSERT_EQ(station::wkClose(), 0);
  }
  {
    // An older keyer gets no pin configuration; software speed puts the speed in the
    // defaults and ignores the pot.
    WinKeyEmulator::Options old;
    old.version = 10;
    WinKeyEmulator keyer(old);
    setUpKeyer(keyer, "31");
    station::keyer.WinKeySoftwareSpeed = -1;
    station::keyer.KeyerSpeed = 31;
    station::WINKEYKEYER(999);
    ASSERT_TRUE(waitUntil([&] { return keyer.speed() == 31; }));
    EXPECT_EQ(keyer.lastArguments(0x0F).at(1), 31);
    EXPECT_TRUE(keyer.lastArguments(0x09).empty());
    EXPECT_EQ(keyer.speed(), 31);
    station::WINKEYSTATUS(2, 40);
    station::WINKEYTAKESTATUS();
    EXPECT_EQ(station::keyer.KeyerSpeed, 31);
    ASSERT_EQ(station::wkClose(), 0);
  }
  struct Case {
    const char* what;
    WinKeyEmulator::Options options;
    std::string rigType, rigCom;
    std::string error;
  };
  WinKeyEmulator::Options silent, wrongEcho;
  silent.silent = true;
  wrongEcho.echoTestReply = 0x54;
  // "@" stands for the keyer's device.
  const std::string missing = folder.path() + "no-such-tty";
  const Case cases[] = {
      {"silent port", silent, "NONE", "", "WINKEY not found on COM5 (@)"},
      {"wrong echo, tried 24 times", wrongEcho, "NONE", "", "Error (-2) opening COM5 port for WINKEY"},
      {"the rig on the same port", {}, "TS-590", "5", "Cannot have both WINKEY and RIG on COM5 port."},
      {"no such device", {}, "NONE", "",
       "Error (-4) opening COM5 port for WINKEY (@)\\n\\nThere is no device @: is the interface plugged in?\\n"
       "The COM Port list of the Setup menu shows the serial devices found."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WinKeyEmulator keyer(c.options);
    setUpKeyer(keyer);
    std::string path = keyer.devicePath();
    if (c.error.find("no device") != std::string::npos) {
      path = missing;
      ASSERT_TRUE(storeSetting(folder.path() + "WIN-ZOL.INI", "Serial Devices", "COM5", path));
    }
    station::devices.DeviceTable[station::RIG1].type = c.rigType;
    station::devices.DeviceTable[station::RIG1].com = c.rigCom;
    prompts.errors.clear();
    station::winKey = station::WinKeyState{};
    station::WINKEYKEYER(-1);
    ASSERT_EQ(prompts.errors.size(), 1u);
    std::string error = c.error;
    for (std::size_t at = error.find('@'); at != std::string::npos; at = error.find('@', at + path.size()))
      error.replace(at, 1, path);
    EXPECT_EQ(prompts.errors[0], error);
    EXPECT_FALSE(station::winKey.opened);
    EXPECT_EQ(shell::loop.ScreenState, shell::SCREEN_LOGGING);  // no screen
  }
}

// A keyer closed for a reopen that then fails (the station switch, the keyer unplugged)
// is not taken for open: the keyer screen (Ctrl-K) tries to open it again and says why
// it cannot, instead of opening on a closed port where what is typed goes nowhere.
TEST_F(WinKeyScreen, AKeyerThatFailedToOpenAgainIsNotTakenForOpen) {
  WinKeyEmulator keyer;
  setUpKeyer(keyer);
  station::WINKEYKEYER(999);
  ASSERT_TRUE(station::winKey.opened);
  WinKeyEmulator::Options silent;
  silent.silent = true;
  WinKeyEmulator unplugged(silent);
  ASSERT_TRUE(storeSetting(folder.path() + "WIN-ZOL.INI", "Serial Devices", "COM5", unplugged.devicePath()));
  const std::string told = "WINKEY not found on COM5 (" + unplugged.devicePath() + ")";
  station::WINKEYKEYER(999);
  EXPECT_EQ(prompts.errors, std::vector<std::string>{told});
  EXPECT_FALSE(station::winKey.opened);
  station::WINKEYKEYER(-1);
  EXPECT_EQ(prompts.errors, (std::vector<std::string>{told, told}));
  EXPECT_EQ(shell::loop.ScreenState, shell::SCREEN_LOGGING);  // no keyer screen
}

TEST_F(WinKeyScreen, TypedTextMemoriesSpeedAndPotReachTheKeyerAndTheScreen) {
  WinKeyEmulator keyer;
  setUpKeyer(keyer, "94");
  station::keyer.CwMemoryLines = {"TEST %c <", "%N;", "", "", "", "", "", "@"};
  station::keyer.WinKeySoftwareSpeed = -1;  // the speed comes from the settings, not the pot
  station::keyer.serialLeadingZeros = -1;
  station::keyer.serialLetters = -1;
  shell::loop.contestMode = -1;
  contest::multipliers.NextSerial = 20;
  auto& qso = logbook::screenQso();
  qso.set(qso::callsign, "dl1abc");
  qso.set(qso::serialSent, "019");

  // Each key is followed by a moment without keys: the keyer reads the keys typed while
  // it queues a character, and a step runs where the program next looks for a key.
  const auto type = [&](const std::string& key) {
    if (key.size() == 1) script->keys(key);
    else script->key(key);
    script->pause(1);
  };
  script->pause(1);  // the screen empties the console's input once
  script->then([&] {
    EXPECT_NE(row(1).find("CW KEYER COMMANDS (WINKEY)"), std::string::npos);
    EXPECT_NE(row(5).find("<F1>    TX: TEST %c <"), std::string::npos);
    EXPECT_NE(row(19).find("<F12> Serial Number Options"), std::string::npos);  // the contest sends serials
    EXPECT_NE(row(23).find(" CW KEYBOARD: "), std::string::npos);
    EXPECT_NE(row(17).find("KEYER SPEED = 94 WPM"), std::string::npos) << row(17);
  });
  script->pause(1);
  type("c");
  type("q");
  script->then([&] { ASSERT_TRUE(waitUntil([&] { return keyer.keyed().ends_with("CQ"); })); });
  script->pause(100);
  script->then([&] { EXPECT_NE(keyboardArea().find(" CQ"), std::string::npos) << keyboardArea(); });
  script->pause(1);
  // Memory 1: macros expanded, upper case, "<" as the keyer's SK.
  type("F1");
  script->pause(40);  // the memory goes out on the next pass without keys, a look for keys after each character
  script->then([&] { ASSERT_TRUE(waitUntil([&] { return keyer.keyed().ends_with("TEST DL1ABC > "); })); });
  script->pause(100);
  script->then([&] {
    EXPECT_NE(keyboardArea().find("TEST DL1ABC >"), std::string::npos) << keyboardArea();
    EXPECT_EQ(text(4, 51, 30), std::string(29, ' ') + "\xB3");  // the memory has ended
  });
  script->pause(1);
  // Memory 2: the serial with its zeros and letters; ";" goes out merged and echoes
  // nothing, so the memory ends when the keyer reports idle.
  type("F2");
  script->pause(40);
  script->then([&] {
    ASSERT_TRUE(waitUntil([&] { return keyer.transcript().find(std::string("TAN\x1B" "AS ")) != std::string::npos; }));
  });
  script->pause(200);
  script->then([&] { EXPECT_EQ(text(4, 51, 30), std::string(29, ' ') + "\xB3") << shown(); });
  script->pause(1);
  // The speed keys stop at 95; the speed is stored and sent.
  type("PgUp");
  type("PgUp");
  script->then([&] {
    EXPECT_NE(row(17).find("KEYER SPEED = 95 WPM"), std::string::npos) << row(17);
    EXPECT_EQ(GETINI(shell::settings.SettingsPath, "CW KEYER", "speed", ""), "95");
  });
  script->pause(1);
  type("e");
  script->then([&] { ASSERT_TRUE(waitUntil([&] { return keyer.speed() == 95 && keyer.keyed().ends_with("E"); })); });
  script->pause(1);
  // Up at weight 25 stays 25 and sends 75.
  for (int i = 0; i < 6; ++i) type("Up");
  script->then([&] {
    EXPECT_EQ(station::keyer.KeyerWeight, 25);
    EXPECT_NE(row(19).find("Weight (+/-) = 25"), std::string::npos) << row(19);
    ASSERT_TRUE(sent(keyer, "\x03\x4B"));
  });
  script->pause(1);
  script->key("Esc");
  station::WINKEYKEYER(-1);

  EXPECT_EQ(keyer.keyed(), " CQTEST DL1ABC > TAN E");  // the screen's first pass sends a blank
  EXPECT_TRUE(prompts.errors.empty());
  ASSERT_EQ(station::wkClose(), 0);
}

TEST_F(WinKeyScreen, TheSpeedPotShowsOnTheScreenAndReachesTheKeyer) {
  WinKeyEmulator keyer;
  setUpKeyer(keyer);
  keyer.setPot(17);  // 22 WPM when the keyer opens
  script->pause(1);
  script->then([&] { EXPECT_NE(row(17).find("KEYER SPEED = 22 WPM"), std::string::npos) << row(17); });
  script->pause(1);
  script->then([&] { keyer.sendToHost("\x95"); });  // turned to 26 WPM
  script->pause(100);
  script->then([&] {
    EXPECT_NE(row(17).find("KEYER SPEED = 26 WPM"), std::string::npos) << row(17);
    EXPECT_TRUE(waitUntil([&] { return keyer.speed() == 26; }));
  });
  script->pause(1);
  script->key("Esc");
  station::WINKEYKEYER(-1);
  EXPECT_EQ(station::keyer.KeyerSpeed, 26);
  ASSERT_EQ(station::wkClose(), 0);
}

TEST_F(WinKeyScreen, RecordingAMemoryAndTheSerialOptionsWriteTheMemoriesFile) {
  WinKeyEmulator keyer;
  setUpKeyer(keyer);
  station::keyer.CwMemoryLines = {"CQ"};
  script->pause(1);
  script->key("F10").keys("3\r").keys("hello %c\r");
  script->pause(1);
  script->then([&] { EXPECT_NE(row(7).find("<F3>    TX: hello %c"), std::string::npos) << row(7); });
  script->pause(1);
  prompts.answer(true);
  prompts.answer(false);
  script->key("F12");
  script->pause(1);
  script->key("Esc");
  station::WINKEYKEYER(-1);

  EXPECT_EQ(station::cwMemory(3), "hello %c" + std::string(42, ' '));
  EXPECT_EQ(station::keyer.serialLeadingZeros, -1);
  EXPECT_EQ(station::keyer.serialLetters, 0);
  std::string bytes;
  ASSERT_TRUE(fs::readAll(folder / "KEYER/KEYER.DAT", bytes));
  ASSERT_EQ(bytes.size(), 452u);
  EXPECT_EQ(bytes.substr(100, 50), "hello %c" + std::string(42, ' '));
  EXPECT_EQ(bytes.substr(400, 2), std::string("\xFF\xFF"));
  EXPECT_EQ(bytes.substr(450, 2), std::string("\0\0", 2));
  ASSERT_EQ(station::wkClose(), 0);
}

TEST_F(WinKeyScreen, AMemoryFromTheLoggingScreenLeavesTheKeyerSending) {
  WinKeyEmulator::Options slow;
  slow.characterTime = 20ms;
  WinKeyEmulator keyer(slow);
  setUpKeyer(keyer);
  station::keyer.CwMemoryLines = {"CQ TEST", "", "5NN"};
  station::WINKEYKEYER(1);
  EXPECT_EQ(station::keyer.winKeyBusy, -1);  // the tick follows the keyer from here
  EXPECT_NE(row(34).find(" CW MEMORY #1: CQ TEST"), std::string::npos) << row(34);
  EXPECT_EQ(row(7), std::string(80, ' '));  // no speed box, and no speed, on the logging screen
  // A second memory key queues behind; an empty memory ends at once.
  station::WINKEYKEYER(3);
  EXPECT_EQ(station::keyer.winKeyBusy, -1);
  station::WINKEYKEYER(2);
  EXPECT_EQ(station::keyer.winKeyBusy, 0);
  ASSERT_TRUE(waitUntil([&] { return keyer.keyed() == " CQ TEST  5NN "; })) << keyer.keyed();

  // What the keyer echoed meanwhile is not printed by a keyboard sending started later.
  ASSERT_TRUE(waitUntil([&] {
    station::WINKEYTAKESTATUS();
    return station::winKey.echoText.find("5NN") != std::string::npos;
  }));
  std::string area;
  script->pause(1);  // the screen empties the console's input once
  script->pause(20);
  script->then([&] {
    for (int r = 21; r <= 33; ++r) area += row(r);
  });
  script->key("Esc");
  station::WINKEYKEYER(0);
  EXPECT_EQ(area.find("CQ TEST"), std::string::npos) << area;
  ASSERT_EQ(station::wkClose(), 0);
}

// While a memory goes out from the logging screen, the background tick shows the speed on
// the bottom line once it has gone out for 1.5 s, follows the speed pot there and on the
// keyer, and gives the line back once the keyer is done.
TEST_F(WinKeyScreen, TheTickShowsAndFollowsTheSpeedWhileAMemoryIsSent) {
  WinKeyEmulator keyer;
  setUpKeyer(keyer);
  keyer.setPot(17);  // 22 WPM when the keyer opens
  station::keyer.CwMemoryLines = {"CQ TEST"};
  keyer.hold(true);  // still sending: the memory waits in its buffer
  station::WINKEYKEYER(1);
  ASSERT_EQ(station::keyer.winKeyBusy, -1);
  const std::string bottomBefore = text(34, 73, 8);
  BACKGROUNDTICK();
  console::current().sleep(1400);
  BACKGROUNDTICK();
  EXPECT_EQ(text(34, 73, 8), bottomBefore);
  console::current().sleep(100);
  BACKGROUNDTICK();
  EXPECT_EQ(text(34, 73, 8), " 22 WPM ");
  keyer.setPot(8);
  keyer.sendToHost("\x88");  // the pot turned to 8 above its minimum of 5
  ASSERT_TRUE(waitUntil([&] {
    BACKGROUNDTICK();
    return text(34, 73, 8) == " 13 WPM ";
  })) << text(34, 73, 8);
  EXPECT_TRUE(waitUntil([&] { return keyer.speed() == 13; })) << int(keyer.speed());
  keyer.hold(false);
  ASSERT_TRUE(waitUntil([&] {
    BACKGROUNDTICK();
    return station::keyer.winKeyBusy == 0;
  }, 10000ms));
  BACKGROUNDTICK();
  EXPECT_EQ(text(34, 73, 8).find("WPM"), std::string::npos) << row(34);

  // A memory over before its speed is due shows none, and gives its line back all the same.
  keyer.hold(true);
  station::WINKEYKEYER(1);
  BACKGROUNDTICK();
  EXPECT_NE(row(34).find(" CW MEMORY #1: CQ TEST"), std::string::npos) << row(34);
  keyer.hold(false);
  ASSERT_TRUE(waitUntil([&] {
    BACKGROUNDTICK();
    return station::keyer.winKeyBusy == 0;
  }, 10000ms));
  EXPECT_EQ(row(34).find("CW MEMORY"), std::string::npos) << row(34);
  EXPECT_EQ(row(34).find("WPM"), std::string::npos) << row(34);
  ASSERT_EQ(station::wkClose(), 0);
}

// The keyer goes away in the middle of a memory sent from the logging screen (unplugged:
// it never reports idle); the operator chooses its COM port again, which closes it
// before the open is tried: the memory is over, whether the keyer is found or not.
TEST_F(WinKeyScreen, AMemoryEndsWhenTheKeyerIsClosed) {
  auto keyer = std::make_unique<WinKeyEmulator>();
  setUpKeyer(*keyer);
  station::keyer.CwMemoryLines = {"CQ TEST"};
  keyer->hold(true);
  station::WINKEYKEYER(1);
  ASSERT_EQ(station::keyer.winKeyBusy, -1);
  keyer.reset();
  // The port's name now leads nowhere (the freed pty name may already be another test's).
  writeIni("[Serial Devices]\r\nCOM5=" + folder.path() + "no-such-tty\r\n");
  station::WINKEYKEYER(999);
  EXPECT_EQ(prompts.errors.size(), 1u);  // not found
  station::WINKEYTAKESTATUS();
  EXPECT_EQ(station::keyer.winKeyBusy, 0);
}

TEST_F(WinKeyScreen, MemoriesStackedWhileTheKeyerIsBusyAreSentWhole) {
  WinKeyEmulator keyer;
  setUpKeyer(keyer);
  // Four memories of 50 characters each, more than the keyer and the library's queue
  // hold together.
  std::vector<std::string> memories;
  std::string expected;
  for (std::size_t n = 0; n < 4; ++n) {
    std::string text;  // words of four letters, each memory its own
    while (text.size() < 50) text += text.size() % 5 == 4 ? ' ' : static_cast<char>('A' + (n * 7 + text.size()) % 26);
    text.back() = 'E';
    memories.push_back(text);
    expected += " " + text + " ";  // each memory key sends a blank first and one after
  }
  station::keyer.CwMemoryLines = memories;
  keyer.hold(true);  // still sending an earlier text: nothing leaves its buffer
  for (int n = 1; n <= 4; ++n) station::WINKEYKEYER(n);
  EXPECT_EQ(station::keyer.winKeyBusy, -1);
  keyer.hold(false);
  // The background tick follows the keyer, as on the logging screen.
  ASSERT_TRUE(waitUntil([&] {
    BACKGROUNDTICK();
    return keyer.keyed().size() >= expected.size();
  }, 20000ms)) << keyer.keyed().size() << " of " << expected.size() << " characters keyed";
  EXPECT_EQ(keyer.keyed(), expected);
  EXPECT_TRUE(waitUntil([&] {
    BACKGROUNDTICK();
    return station::keyer.winKeyBusy == 0;
  }));
  ASSERT_EQ(station::wkClose(), 0);
}

TEST_F(WinKeyScreen, EveryEchoIsCountedAndASilentKeyerDoesNotHoldTheScreen) {
  // Echoes arriving between two passes are all kept, in order.
  station::WINKEYSTATUS(3, 'A');
  station::WINKEYSTATUS(3, 'B');
  station::WINKEYSTATUS(3, 'C');
  station::WINKEYTAKESTATUS();
  EXPECT_EQ(station::winKey.echoText, "ABC");
  station::winKey.echoText.clear();

  // A keyer that keys nothing and echoes nothing: the memory ends after the time-out.
  WinKeyEmulator keyer;
  setUpKeyer(keyer);
  station::keyer.CwMemoryLines = {"CQ"};
  station::keyer.WinKeySoftwareSpeed = -1;
  writeIni("[Serial Devices]\r\nCOM5=" + keyer.devicePath() + "\r\n[CW KEYER]\r\nspeed=95\r\n");
  keyer.hold(true);
  script->pause(1);
  script->key("F1");
  script->pause(10);
  script->then([&] { EXPECT_NE(text(4, 51, 30).find("SENDING MORSE CODE MEMORY 1"), std::string::npos) << shown(); });
  script->then([&] { std::this_thread::sleep_for(2600ms); });
  script->pause(20);
  script->then([&] { EXPECT_EQ(text(4, 51, 30), std::string(29, ' ') + "\xB3"); });
  script->key("Esc");  // nothing is being sent: Esc leaves
  station::WINKEYKEYER(-1);
  // The keyer's buffer cleared; the emulator reads its port on a thread of its own.
  EXPECT_TRUE(waitUntil([&] { return keyer.transcript().find(std::string("CQ \x0A")) != std::string::npos; }, 10000ms))
      << keyer.transcript();
  ASSERT_EQ(station::wkClose(), 0);
}

}  // namespace
}  // namespace zol::program
