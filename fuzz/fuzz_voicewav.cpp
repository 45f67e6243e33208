// A voice keyer message (VOICE/MSGn.WAV) of any content, opened and read through as the
// voice keyer plays it: no fault, a file that cannot be played is refused with a reason,
// only the forms a voice message has are taken, and no read gives more frames than asked.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/sound/sound.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zol;
  const std::string path = fuzzing::freshProgram() + "MSG1.WAV";
  fuzzing::writeFile(path, std::string_view(reinterpret_cast<const char*>(data), size));
  sound::SoundFile file;
  std::string why;
  if (!file.open(path, &why)) {
    if (why.empty()) fuzzing::fail("a file refused without a reason");
    return 0;
  }
  if (file.channels() < 1 || file.channels() > sound::SoundFile::MAX_CHANNELS || file.rate() < sound::SoundFile::MIN_RATE ||
      file.rate() > sound::SoundFile::MAX_RATE)
    fuzzing::fail("a file of " + std::to_string(file.channels()) + " channels at " + std::to_string(file.rate()) + " Hz taken");
  constexpr long FRAMES = 1024;
  std::vector<short> samples(static_cast<std::size_t>(FRAMES * file.channels()));
  // Read through, as the player does (a bound keeps a decoder that never ends from holding the run).
  for (int reads = 0; reads < 4096; ++reads) {
    const long got = file.read(samples.data(), FRAMES);
    if (got > FRAMES) fuzzing::fail("more frames than asked for");
    if (got <= 0) break;
  }
  return 0;
}
