#include <gtest/gtest.h>

#include <sndfile.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/sound/sound.h"

namespace zol::sound {
namespace {

std::string scratch(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("zol-sound-" + std::to_string(::getpid()) + "-" + name)).string();
}

// ALSA's null device takes and gives sound without hardware: a recording made on it is a
// real WAV file that plays back.
TEST(SoundTest, RecordsAndPlaysWavFilesOnTheDevice) {
  setDevice("null");
  const std::string path = scratch("msg.wav");
  std::string why;
  if (!startRecording(path, &why)) GTEST_SKIP() << "no ALSA null device: " << why;
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_GT(stopRecording(), 0);
  EXPECT_EQ(stopRecording(), -1);
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(info.samplerate, 8000);
  EXPECT_EQ(info.channels, 1);
  sf_close(file);
  ASSERT_TRUE(play(path, &why)) << why;
  EXPECT_TRUE(waitPlayed());
  EXPECT_FALSE(waitPlayed());
  std::filesystem::remove(path);
  setDevice("");
}

TEST(SoundTest, AMissingDeviceOrFileIsToldNotFatal) {
  setDevice("no-such-sound-device");
  std::string why;
  EXPECT_FALSE(startRecording(scratch("none.wav"), &why));
  EXPECT_NE(why.find("no sound device"), std::string::npos);
  EXPECT_FALSE(play(scratch("missing.wav"), &why));
  EXPECT_NE(why.find("cannot read"), std::string::npos);
  setDevice("");
}

}  // namespace
}  // namespace zol::sound
