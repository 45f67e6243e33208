/*
 * Drives VOICEKEYER against a parallel port whose writes are recorded and a sound device without
 * hardware, checking which data lines pulse, for how long, and what the WAV messages and boxes do.
 * The fixture gives station 1 the port at 0x378; each test's lines start empty, and TearDown
 * clears the sound device again.
 */
#include <gtest/gtest.h>

#include "common/msgbox.h"
#include "platform/files/files.h"
#include "platform/portio/recording_lines.h"
#include "platform/sound/sound.h"
#include "station/tests/station_fixture.h"

namespace zol::testing {
namespace {

class VoiceKeyer : public StationTest {
 protected:
  void SetUp() override {
    StationTest::SetUp();
    station::devices.VoiceKeyerStation = 1;
    station::devices.VoicePortAddress[1] = "&H0378";
    sound::setDevice("null");  // ALSA's device without hardware
  }
  void TearDown() override {
    sound::setDevice("");
    StationTest::TearDown();
  }
  void key(std::int32_t n) { station::VOICEKEYER(n); }
  portio::RecordingLines lines;
};

TEST_F(VoiceKeyer, EachMessageAndStopPulsesItsLineFor200Ms) {
  const struct {
    std::int32_t n;
    const char* on;
  } cases[] = {{1, "378=2"}, {2, "378=4"}, {3, "378=8"}, {4, "378=16"}, {9, "378=1"}};
  for (const auto& c : cases) {
    lines.clear();
    key(c.n);
    EXPECT_EQ(lines.trace(), (std::vector<std::string>{c.on, "378=0"})) << c.n;
    const auto w = lines.writes();
    ASSERT_EQ(w.size(), 2u);
    EXPECT_GE(w[1].at - w[0].at, std::chrono::milliseconds(200)) << c.n;
  }
  lines.clear();
  // Numbers outside 1 to 9, a port address of "0" and a keyer station of 0 must each write nothing
  // and tell nothing.
  for (std::int32_t n : {0, 10, -1}) key(n);
  station::devices.VoicePortAddress[1] = "0";
  key(3);
  station::devices.VoicePortAddress[1] = "&H0378";
  station::devices.VoiceKeyerStation = 0;
  key(3);
  EXPECT_TRUE(lines.writes().empty());
  EXPECT_TRUE(prompts.errors.empty());
}

TEST_F(VoiceKeyer, RecordingHoldsTheRecordLineBetweenTheTwoBoxes) {
  key(6);  // OK in both boxes
  EXPECT_EQ(lines.trace(), (std::vector<std::string>{"37A=32", "378=4", "378=0", "37A=0"}));
  ASSERT_EQ(prompts.messageTitles.size(), 2u);
  EXPECT_EQ(prompts.messageTitles[0], " VOICE KEYER - select OK to begin recording...");
  EXPECT_EQ(prompts.messages[0], " YOU ARE ABOUT TO RECORD voice keyer MSG #2\\n Hit OK to BEGIN RECORDING...");
  EXPECT_EQ(prompts.messageStyles[0], 0x40031);
  EXPECT_EQ(prompts.messageTitles[1], " VOICE KEYER - OK to STOP RECORD");
  EXPECT_EQ(prompts.messages[1], " Recording message 2");
  // The message was recorded from the sound device; playing it pulses its line too.
  EXPECT_TRUE(fs::isFile(folder / "VOICE/MSG2.WAV"));
  // The recording goes to a ".part" file that is renamed onto MSG2.WAV when finished.
  EXPECT_FALSE(fs::exists(folder / "VOICE/MSG2.WAV.part"));
  lines.clear();
  key(2);
  EXPECT_EQ(lines.trace(), (std::vector<std::string>{"378=4", "378=0"}));
  EXPECT_TRUE(sound::waitPlayed());

  // Cancel in the first box: no line moves.
  lines.clear();
  prompts.buttons.push_back(mb::IDCANCEL);
  key(7);
  EXPECT_TRUE(lines.writes().empty());
  // Two boxes from the recording plus this cancelled one.
  EXPECT_EQ(prompts.messages.size(), 3u);
  EXPECT_TRUE(prompts.errors.empty());
}

TEST_F(VoiceKeyer, AMessageFileThatCannotBePlayedIsToldAndTheLinePulses) {
  folder.write("VOICE/MSG3.WAV", "RIFF, but nothing a sound file holds");
  key(3);
  EXPECT_EQ(lines.trace(), (std::vector<std::string>{"378=8", "378=0"}));
  ASSERT_EQ(prompts.errors.size(), 1u);
  EXPECT_EQ(prompts.errors[0].rfind("The voice keyer message 3 cannot be played:\\ncannot read ", 0), 0u) << prompts.errors[0];
}

TEST_F(VoiceKeyer, WithoutASoundDeviceTheLinesStillPulse) {
  // Starting the recording fails here, so no MSG1.WAV is written, and the keyer's noSoundTold flag
  // keeps the second press from telling again.
  sound::setDevice("no-such-sound-device");
  key(5);
  key(5);
  EXPECT_EQ(lines.valuesAt(0x378), (std::vector<std::uint8_t>{2, 0, 2, 0}));
  ASSERT_EQ(prompts.errors.size(), 1u);  // told once
  EXPECT_NE(prompts.errors[0].find("Only the voice keyer's port lines are set."), std::string::npos);
  EXPECT_FALSE(fs::exists(folder / "VOICE/MSG1.WAV"));
}

}  // namespace
}  // namespace zol::testing
