// Sound on Linux: WAV files played on and recorded from the sound device through ALSA,
// read and written with libsndfile. Playing and recording run in the background, so that
// the caller's screen goes on; a second play stops the first.
//
// Where no sound device can be opened every call fails with the reason, and the caller
// goes on without sound.
#pragma once

#include <string>

namespace zol::sound {

// The ALSA device used ("default" unless set; tests use "null").
void setDevice(const std::string& pcmName);

// Starts playing a WAV file; false, with the reason, when the file or the device cannot
// be opened.
bool play(const std::string& path, std::string* why = nullptr);
// Waits until the file playing now has been played; false when none is.
bool waitPlayed();
void stopPlaying();

// Starts recording from the device into a WAV file (16-bit mono, 8000 Hz), replacing the
// file; false, with the reason, when the device or the file cannot be opened.
bool startRecording(const std::string& path, std::string* why = nullptr);
// Ends the recording and completes the file; the number of frames recorded (-1 when no
// recording was running).
long stopRecording();

}  // namespace zol::sound
