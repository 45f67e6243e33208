// A rig description (Rigs/<type>.RIG) of any content, loaded: no fault, nothing read or
// written past a field.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "station/rigfile.h"
#include "station/state.h"
#include "station/station.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zol;
  const std::string& home = fuzzing::freshProgram();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::filesystem::create_directories(home + "Rigs");
  fuzzing::writeFile(home + "Rigs/FUZZ.RIG", input);
  station::devices.DeviceTable[station::RIG1].com = "1";
  station::LOADRIGFILE(home + "Rigs/FUZZ.RIG");
  if (station::rigDescription.rigName.size() > 80) fuzzing::fail("a rig name longer than a line");
  return 0;
}
