// A band plan (Bandplans/<region>.BPL) of any content, asked for the segment of the
// frequencies the logging screen and a QSY to a spot ask for: no fault, and the label
// fits its place on the logging screen (21 characters, beside the DXCC prefix field).
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/basic.h"
#include "common/radio.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zol;
  const std::string& home = fuzzing::freshProgram();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::filesystem::create_directories(home + "Bandplans");
  fuzzing::writeFile(home + "Bandplans/FUZZ.BPL", input);

  // The edges the plan names (the first words of its lines, as MHz), and common ones.
  std::vector<std::string> frequencies = {"1.830", "3.573", "7.074", "14.025", "14.2", "28.5", "144.3", "0.001"};
  for (std::size_t at = 0; at < input.size() && frequencies.size() < 40;) {
    std::size_t end = input.find('\n', at);
    if (end == std::string_view::npos) end = input.size();
    const double khz = VAL(input.substr(at, end - at));
    if (khz > 0) {
      frequencies.push_back(NUMTEXT(khz / 1000.0));
      frequencies.push_back(NUMTEXT((khz + 0.5) / 1000.0));
    }
    at = end + 1;
  }
  for (const std::string& frequency : frequencies) {
    std::string text, mode;
    GETPLAN("FUZZ", frequency, text, mode);
    if (text.size() > 21) fuzzing::fail("the band-plan label \"" + text + "\" is longer than its place");
  }
  return 0;
}
