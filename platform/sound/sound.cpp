#include "platform/sound/sound.h"

#include <alsa/asoundlib.h>
#include <sndfile.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace zol::sound {

namespace {

constexpr int RECORD_RATE = 8000;

struct Sound {
  std::mutex lock;
  std::string device = "default";
  std::thread player, recorder;
  std::atomic<bool> stopPlay{false}, stopRecord{false};
  std::atomic<long> recorded{0};
};

Sound& state() {
  static Sound s;
  return s;
}

void fail(std::string* why, const std::string& text) {
  if (why) *why = text;
}

snd_pcm_t* openPcm(snd_pcm_stream_t stream, int channels, int rate, std::string* why) {
  snd_pcm_t* pcm = nullptr;
  int error = snd_pcm_open(&pcm, state().device.c_str(), stream, 0);
  if (error < 0) {
    fail(why, "no sound device (" + std::string(snd_strerror(error)) + ")");
    return nullptr;
  }
  error = snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, static_cast<unsigned>(channels),
                             static_cast<unsigned>(rate), 1, 200000);
  if (error < 0) {
    fail(why, "the sound device refused the format (" + std::string(snd_strerror(error)) + ")");
    snd_pcm_close(pcm);
    return nullptr;
  }
  return pcm;
}

void joinPlayer() {
  Sound& s = state();
  if (s.player.joinable()) s.player.join();
}

}  // namespace

void setDevice(const std::string& pcmName) {
  std::lock_guard guard(state().lock);
  state().device = pcmName.empty() ? "default" : pcmName;
}

SoundFile::~SoundFile() { close(); }

bool SoundFile::open(const std::string& path, std::string* why) {
  close();
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) {
    fail(why, "cannot read " + path + " (" + sf_strerror(nullptr) + ")");
    return false;
  }
  if (info.channels < 1 || info.channels > MAX_CHANNELS || info.samplerate < MIN_RATE || info.samplerate > MAX_RATE) {
    fail(why, "cannot play " + path + ": " + std::to_string(info.channels) + " channels at " +
                  std::to_string(info.samplerate) + " Hz is no voice message");
    sf_close(file);
    return false;
  }
  file_ = file;
  channels_ = info.channels;
  rate_ = info.samplerate;
  return true;
}

void SoundFile::close() {
  if (file_ != nullptr) sf_close(static_cast<SNDFILE*>(file_));
  file_ = nullptr;
  channels_ = rate_ = 0;
}

long SoundFile::read(short* samples, long frames) {
  if (file_ == nullptr || frames <= 0) return 0;
  const sf_count_t got = sf_readf_short(static_cast<SNDFILE*>(file_), samples, frames);
  return got > 0 ? static_cast<long>(got) : 0;
}

bool play(const std::string& path, std::string* why) {
  stopPlaying();
  auto file = std::make_unique<SoundFile>();
  if (!file->open(path, why)) return false;
  snd_pcm_t* pcm = openPcm(SND_PCM_STREAM_PLAYBACK, file->channels(), file->rate(), why);
  if (pcm == nullptr) return false;
  Sound& s = state();
  s.stopPlay = false;
  s.player = std::thread([file = std::move(file), pcm, &s] {
    constexpr long FRAMES = 1024;
    std::vector<short> buffer(static_cast<std::size_t>(FRAMES * file->channels()));
    long frames = 0;
    while (!s.stopPlay && (frames = file->read(buffer.data(), FRAMES)) > 0) {
      snd_pcm_sframes_t written = snd_pcm_writei(pcm, buffer.data(), static_cast<snd_pcm_uframes_t>(frames));
      if (written < 0) written = snd_pcm_recover(pcm, static_cast<int>(written), 1);
      if (written < 0) break;
    }
    if (s.stopPlay) snd_pcm_drop(pcm);
    else snd_pcm_drain(pcm);
    snd_pcm_close(pcm);
  });
  return true;
}

bool waitPlayed() {
  if (!state().player.joinable()) return false;
  joinPlayer();
  return true;
}

void stopPlaying() {
  state().stopPlay = true;
  joinPlayer();
}

bool startRecording(const std::string& path, std::string* why) {
  Sound& s = state();
  if (s.recorder.joinable()) (void)stopRecording();
  snd_pcm_t* pcm = openPcm(SND_PCM_STREAM_CAPTURE, 1, RECORD_RATE, why);
  if (pcm == nullptr) return false;
  SF_INFO info{};
  info.samplerate = RECORD_RATE;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr) {
    fail(why, "cannot write " + path + " (" + sf_strerror(nullptr) + ")");
    snd_pcm_close(pcm);
    return false;
  }
  s.stopRecord = false;
  s.recorded = 0;
  s.recorder = std::thread([file, pcm, &s] {
    std::vector<short> buffer(800);
    while (!s.stopRecord) {
      snd_pcm_sframes_t got = snd_pcm_readi(pcm, buffer.data(), buffer.size());
      if (got < 0) got = snd_pcm_recover(pcm, static_cast<int>(got), 1);
      if (got < 0) break;
      if (got > 0) s.recorded += static_cast<long>(sf_writef_short(file, buffer.data(), got));
    }
    snd_pcm_drop(pcm);
    snd_pcm_close(pcm);
    sf_write_sync(file);
    sf_close(file);
  });
  return true;
}

long stopRecording() {
  Sound& s = state();
  if (!s.recorder.joinable()) return -1;
  s.stopRecord = true;
  s.recorder.join();
  return s.recorded;
}

}  // namespace zol::sound
