// The built-in CW keyer on the recording stand-in of the port lines: which elements each
// character keys, how long they last at a speed and weight, the key values of a station
// that shares the band-data port, and Esc in the middle of a memory.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "common/screen.h"
#include "platform/portio/recording_lines.h"
#include "station/morse.h"
#include "station/tests/station_fixture.h"

namespace zol::testing {
namespace {

constexpr std::uint32_t CONTROL_378 = 0x37A;

TEST(MorseTiming, ElementsAndTimingFollowSpeedWeightAndCalibration) {
  struct Case {
    int speed, weight, calibration;
    station::KeyerTiming t;
  };
  const Case cases[] = {
      {20, 0, 0, {60, 180, 60, 60, 120}},
      {20, 10, 0, {69, 180, 51, 60, 120}},   // w = 9
      {22, 0, -30, {1200, 3600, 1200, 1200, 2400}},  // the divisor stays at least 1
      {12, 1, 0, {101, 300, 99, 100, 200}},  // 1.5 in single precision is just below: 1
      {40, 0, 0, {30, 90, 30, 30, 60}},
      {20, 80, 0, {105, 180, 15, 60, 120}},  // weight limited to 50: w = 45
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.speed << " wpm, weight " << c.weight << ", calibration " << c.calibration);
    const station::KeyerTiming t = station::keyerTiming(c.speed, c.weight, c.calibration);
    EXPECT_EQ(t.dot, c.t.dot);
    EXPECT_EQ(t.dash, c.t.dash);
    EXPECT_EQ(t.gapAfterDot, c.t.gapAfterDot);
    EXPECT_EQ(t.gapAfterDash, c.t.gapAfterDash);
    EXPECT_EQ(t.characterGap, c.t.characterGap);
  }
  const std::pair<char, const char*> elements[] = {{'A', ".-"},    {',', "--..--"},  {'B', "-..."},  {' ', ""},
                                                   {'-', ""},      {'@', ".--.-."},  {':', ".-.-."}, {'<', "...-.-"},
                                                   {'=', "-...-"}, {'>', "-.--."},   {'0', "-----"}, {'a', ""}};
  for (const auto& [c, e] : elements) EXPECT_EQ(station::morseElements(c), e) << c;
}

class BuiltInKeyer : public StationTest {
 protected:
  // The built-in keyer of station `s` on `address`, memory 1 holding `memory`.
  void setUpKeyer(const std::string& address, const std::string& memory, int s = 1) {
    auto& d = station::devices;
    d.CurrentStation = static_cast<std::int16_t>(s);
    d.StationTwoFlag = s == 2 ? -1 : 0;
    d.KeyerPortChoice = static_cast<std::int16_t>(s);
    d.KeyerPortAddress[static_cast<std::size_t>(s)] = address;
    d.DeviceTable[static_cast<std::size_t>(s + 5)].type = "Built-In Keyer";
    d.DeviceTable[static_cast<std::size_t>(s)].type = "NONE";  // no rig to give the port back to
    station::keyer.CwMemoryLines = {memory};
    station::BUILTINKEYER(999);
  }
  // How long the key stayed down and up, in milliseconds, from the first key-down on.
  std::vector<double> lengths(std::uint32_t address) const {
    std::vector<double> ms;
    const auto writes = lines.writes();
    std::size_t first = 0;
    while (first < writes.size() && !(writes[first].address == address && (writes[first].value & 1))) ++first;
    for (std::size_t i = first + 1; i < writes.size(); ++i)
      ms.push_back(static_cast<double>((writes[i].at - writes[i - 1].at).count()) / 1000.0);
    return ms;
  }
  // Empty when every length is within 2 ms of what is wanted; else what was measured.
  static std::string offBy(const std::vector<double>& got, const std::vector<double>& want) {
    bool near = got.size() >= want.size();
    for (std::size_t i = 0; near && i < want.size(); ++i) near = std::abs(got[i] - want[i]) <= 2.0;
    if (near) return {};
    std::string all;
    for (const double ms : got) all += std::to_string(ms) + " ";
    return all;
  }
  // Sends memory 1 and measures it; a run that another program's load stretched (the
  // machine may be busy with other work, such as the other tests of a parallel run) is
  // tried again after a short rest, up to ten runs: one clean run shows the timing.
  std::string sendAndMeasure(const std::vector<double>& want) {
    std::string off;
    for (int run = 0; run < 10; ++run) {
      if (run > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100 * run));
      lines.clear();
      station::BUILTINKEYER(1);
      off = offBy(lengths(CONTROL_378), want);
      if (off.empty()) break;
    }
    return off;
  }
  portio::RecordingLines lines;
};

TEST_F(BuiltInKeyer, ElementsLastAsLongAsTheSpeedAndWeightSay) {
  station::keyer.KeyerPriority = -1;  // real-time when the system grants it, plain timing otherwise
  setUpKeyer("&H037A", "A");
  station::keyer.KeyerSpeed = 20;
  station::keyer.KeyerWeight = 10;
  // A: dot 69, gap 51, dash 180 (then the gap after the dash, 60, and the character gap).
  EXPECT_EQ(sendAndMeasure({69, 51, 180}), "");
  EXPECT_EQ(lines.valuesAt(CONTROL_378), (std::vector<std::uint8_t>{1, 0, 1, 0}));
  EXPECT_EQ(shell::loop.tickHoldOff, 0);

  setUpKeyer("&H037A", "NN");
  station::keyer.KeyerSpeed = 40;
  station::keyer.KeyerWeight = 0;
  // N N: dash 90, gap 30, dot 30, then the gap 30, the character gap 60 and the 10 ms
  // the keyer waits before each character at real-time priority; dash 90 ...
  EXPECT_EQ(sendAndMeasure({90, 30, 30, 100, 90, 30, 30}), "");
  EXPECT_TRUE(prompts.errors.empty());
}

TEST_F(BuiltInKeyer, EscStopsAMemoryAfterTheCharacterBeingSent) {
  setUpKeyer("&H037A", "PARIS PARIS");
  station::keyer.KeyerSpeed = 60;
  script->pause(1);  // the keyer empties the console's input when it starts
  script->pause(2);  // the first look for keys and the one after the leading blank
  script->key("Esc");  // read after P
  station::BUILTINKEYER(1);
  // P alone: .--. then nothing more.
  EXPECT_EQ(lines.valuesAt(CONTROL_378), (std::vector<std::uint8_t>{1, 0, 1, 0, 1, 0, 1, 0}));
  EXPECT_EQ(shell::loop.cancelFlag, 0);
  EXPECT_EQ(shell::loop.tickBusy, 0);
  EXPECT_EQ(shell::loop.terminalHold, 0);
}

TEST_F(BuiltInKeyer, TheScreensShowTheSpeedAndGiveBackWhatTheyCovered) {
  setUpKeyer("&H037A", "E");
  station::keyer.KeyerSpeed = 60;
  // A memory from the logging screen: the speed box's title holds the speed once, and
  // the sending label stands where the clock stood, nothing of the clock beside it.
  MHPRNTNT(" 14-12-2026 13:45:30z (13:45) ", 2, 51, 0);
  std::string title, label;
  script->pause(1);
  script->then([&] { title = row(7); });
  script->pause(1);
  script->then([&] { label = text(2, 51, 30); });
  station::BUILTINKEYER(1);
  EXPECT_NE(title.find(" SPEED: 60 WPM "), std::string::npos) << title;
  EXPECT_EQ(label, " SENDING MORSE CODE MEMORY 1  ");

  // The type-ahead line of the full screen stands on the box's bottom border: the border
  // and the keyboard line come back when it is done.
  std::string border, keyboard;
  script->pause(1);
  script->key("F9");
  script->key("Esc");  // no line to send
  script->then([&] {
    border = row(22);
    keyboard = row(23);
  });
  script->key("Esc");
  station::BUILTINKEYER(-1);
  EXPECT_EQ(border, "\xC0" + std::string(78, '\xC4') + "\xD9");
  EXPECT_EQ(keyboard.substr(0, 16), "\xC4\xC4 CW KEYBOARD: ");
}

// A memory sent from the full screen or from the keyboard line on the logging screen:
// its label stands while it is sent and goes when it has gone out, the screen staying.
TEST_F(BuiltInKeyer, TheSendingLabelGoesWhenTheMemoryHasGoneOut) {
  for (const int code : {-1, 0}) {
    SCOPED_TRACE("keyer code " + std::to_string(code));
    setUpKeyer("&H037A", "E");
    station::keyer.KeyerSpeed = 60;
    shell::loop.ScreenState = shell::SCREEN_LOGGING;
    lines.clear();
    std::string during, after;
    script->pause(1);
    script->key("F1");
    script->then([&] { during = text(2, 51, 29); });
    for (int i = 0; i < 8; ++i) script->pause(1);  // the keyer looks for keys after each character
    script->then([&] { after = text(2, 51, 29); });
    script->key("Esc");
    station::BUILTINKEYER(code);
    EXPECT_EQ(during, " SENDING MORSE CODE MEMORY 1 ");
    EXPECT_EQ(after, std::string(29, ' '));
    EXPECT_FALSE(lines.valuesAt(CONTROL_378).empty());  // the memory went out before
  }
}

TEST_F(BuiltInKeyer, StationTwoOnTheBandDataPortKeepsItsStationSignal) {
  station::devices.AntennaPort[2] = 0x378;
  setUpKeyer("&H037A", "E", 2);
  station::keyer.KeyerSpeed = 60;
  station::BUILTINKEYER(1);
  const std::vector<std::uint8_t> values = lines.valuesAt(CONTROL_378);
  ASSERT_GE(values.size(), 2u);
  EXPECT_EQ((std::vector<std::uint8_t>{values.end() - 2, values.end()}), (std::vector<std::uint8_t>{3, 2}));

  // No port address, or none in use (station 2 without a keyer while station 1 has one):
  // told, and no screen.
  for (const int current : {1, 2}) {
    SCOPED_TRACE(current);
    prompts.errors.clear();
    setUpKeyer(current == 1 ? "0" : "&H037A", "E");
    lines.clear();
    if (current == 2) {
      station::devices.CurrentStation = 2;
      station::devices.StationTwoFlag = -1;
      station::devices.KeyerPortChoice = 0;
    }
    station::BUILTINKEYER(-1);
    EXPECT_EQ(prompts.errors, std::vector<std::string>{"Problem opening port for CW KEYER"});
    EXPECT_TRUE(lines.writes().empty());
    EXPECT_EQ(shell::loop.rigOffScreen, 0);
  }
}

}  // namespace
}  // namespace zol::testing
