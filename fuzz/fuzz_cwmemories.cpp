// The CW keyer memories (KEYER/KEYER.DAT) of any content, loaded as the start-up and a
// settings reload load them: no fault.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "station/station.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zol;
  const std::string& home = fuzzing::freshProgram();
  std::filesystem::create_directories(home + "KEYER");
  fuzzing::writeFile(home + "KEYER/KEYER.DAT", std::string_view(reinterpret_cast<const char*>(data), size));
  station::LOADCWMEMORIES();
  return 0;
}
