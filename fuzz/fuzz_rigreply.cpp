// A rig's reply of any content, decoded by the poll under each of the codings a
// description can name (text, BCD two digits or one a byte, binary with a scale, low or
// high byte first): no fault, and what reaches the screen is digits in the shown form.
#include <cstdint>
#include <string>
#include <string_view>

#include "common/basic.h"
#include "fuzz/fuzz_support.h"
#include "station/cat.h"
#include "station/state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zol;
  (void)fuzzing::freshProgram();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // The first byte picks the layout, the rest is the reply.
  const unsigned layout = size > 0 ? static_cast<unsigned char>(input[0]) : 0;
  const std::string reply(input.substr(size > 0 ? 1 : 0));
  station::RigDescription& d = station::rigDescription;
  d.textMode = (layout & 3) == 0;
  d.freqBcd = (layout & 3) == 1 || (layout & 3) == 2;
  d.freqOneDigitPerByte = (layout & 3) == 2;
  d.freqLowFirst = (layout & 4) != 0;
  d.freqStart = static_cast<std::int32_t>((layout >> 3) & 7) - 1;
  d.freqLength = d.textMode ? 11 : 1 + static_cast<std::int32_t>((layout >> 6) & 3) * 3;
  d.freqScale = (layout & 0x80) ? 1000 : 10;
  d.modeStart = d.freqStart + d.freqLength;
  d.modeLength = 2;
  d.modeMask = (layout & 0x40) ? "0F" : "";
  for (int i = 1; i < station::RIG_MODE_COUNT; ++i) d.modeAnswerCodes[static_cast<std::size_t>(i)] = "0" + std::to_string(i);
  station::poll.freqAnswer = reply;
  if (station::decodeFrequencyAnswer()) {
    const std::string shown = station::shownFrequency(station::poll.freqDigits);
    if (shown != ".." && shown.find_first_not_of("0123456789.") != std::string::npos)
      fuzzing::fail("a frequency of \"" + shown + "\" from a reply");
  }
  station::poll.modeAnswer = reply;
  station::decodeModeAnswer();
  const std::string& mode = station::poll.rigModeText;
  if (!mode.empty() && mode != "CW" && mode != "LSB" && mode != "USB" && mode != "FM" && mode != "AM" && mode != "FSK" &&
      mode != "RTTY" && mode != "PKT")
    fuzzing::fail("a mode of \"" + mode + "\" from a reply");
  return 0;
}
