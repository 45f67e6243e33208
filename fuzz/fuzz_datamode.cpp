// A DATAMODE.ZOL of any content, loaded as the logbook load and the sort load it, and its
// modes asked for: no fault.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "logbook/datamode.h"
#include "logbook/state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zol;
  const std::string& home = fuzzing::freshProgram();
  fuzzing::writeFile(home + "DATAMODE.ZOL", std::string_view(reinterpret_cast<const char*>(data), size));
  logbook::LOADDATAMODES();
  for (const std::string& mode : logbook::library.DataModeList) (void)logbook::ISDATAMODE(mode);
  (void)logbook::ISDATAMODE("FT8");
  return 0;
}
