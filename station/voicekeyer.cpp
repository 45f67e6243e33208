// The voice keyer: an outside message recorder on a parallel port, triggered by short
// pulses on the port's data lines, with the messages also kept as WAV files that the
// sound device plays and records.
#include <cstdio>

#include "common/basic.h"
#include "common/files.h"
#include "common/msgbox.h"
#include "common/prompt.h"
#include "common/timing.h"
#include "platform/files/files.h"
#include "platform/sound/sound.h"
#include "shell/boxes.h"
#include "station/portlines.h"
#include "station/state.h"
#include "station/station.h"

namespace zol::station {

namespace {

constexpr int PULSE_MS = 200;
constexpr int RECORD_LINE = 32;

std::int32_t messageLine(int message) { return 1 << message; }  // message 1 -> 2 ... 4 -> 16

void pulse(std::int32_t address, std::int32_t value) {
  SETPORTBYTE(address, value);
  DELAYMILLISEC(PULSE_MS);
  SETPORTBYTE(address, 0);
}

std::string messageFile(int message) { return programFolder() + "VOICE/MSG" + std::to_string(message) + ".WAV"; }

// Without a sound device the operator hears of it once; the keyer's port lines are set as
// before (whether they reach a port is the port lines' own notice).
void noSound(const std::string& why) {
  if (voiceKeyer.noSoundTold) return;
  voiceKeyer.noSoundTold = true;
  prompt::error("The voice keyer messages cannot be played or recorded on this computer:\\n" + why +
                ".\\nOnly the voice keyer's port lines are set.");
}

void playMessage(int message) {
  const std::string path = fs::resolve(messageFile(message));
  if (!fs::isFile(path)) return;  // no recording of this message: the outside keyer alone
  std::string why;
  if (sound::play(path, &why)) return;
  if (why.find("no sound device") != std::string::npos) noSound(why);
  else prompt::error("The voice keyer message " + std::to_string(message) + " cannot be played:\\n" + why + ".");
}

// The recording goes to a file beside the message, which replaces it only when done.
std::string recordingFile(int message) { return messageFile(message) + ".part"; }

bool startRecording(int message) {
  const std::string folder = programFolder() + "VOICE";
  if (!fs::exists(fs::resolve(folder))) (void)fs::makeDirectories(folder);
  std::string why;
  if (sound::startRecording(fs::resolve(recordingFile(message)), &why)) return true;
  noSound(why);
  return false;
}

void finishRecording(int message) {
  const std::string part = fs::resolve(recordingFile(message));
  if (sound::stopRecording() > 0) {
    if (std::rename(part.c_str(), fs::resolve(messageFile(message)).c_str()) != 0)
      prompt::error("Could not store the recording as " + messageFile(message));
  } else {
    std::remove(part.c_str());
  }
}

}  // namespace

void VOICEKEYER(std::int32_t& n) {
  const std::int32_t station = devices.VoiceKeyerStation;
  if (station != 1 && station != 2) return;
  const std::int32_t address = VALINT32(devices.VoicePortAddress[static_cast<std::size_t>(station)]);
  if (address == 0) return;
  if (n >= 1 && n <= 4) {
    playMessage(n);
    pulse(address, messageLine(n));
  } else if (n >= 5 && n <= 8) {
    const int message = n - 4;
    if (prompt::message(" YOU ARE ABOUT TO RECORD voice keyer MSG #" + std::to_string(message) +
                               "\\n Hit OK to BEGIN RECORDING...",
                           0x40031, " VOICE KEYER - select OK to begin recording...") == mb::IDCANCEL)
      return;
    SETPORTBYTE(address + 2, RECORD_LINE);
    const bool recording = startRecording(message);
    pulse(address, messageLine(message));
    (void)prompt::message(" Recording message " + std::to_string(message), 0x40000, " VOICE KEYER - OK to STOP RECORD");
    if (recording) finishRecording(message);
    SETPORTBYTE(address + 2, 0);
  } else if (n == 9) {
    sound::stopPlaying();
    pulse(address, 1);
  }
}

}  // namespace zol::station
