// A prefix library of any content, loaded and used to identify callsigns: no fault.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "logbook/identify.h"
#include "logbook/prefixlib.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zol;
  const std::string& home = fuzzing::freshProgram();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto parts = fuzzing::splitInput(input, "\n##CALLS##\n");
  fuzzing::writeFile(home + "PREFIX.LIB", parts[0]);
  logbook::LOADPREFIXLIB();
  logbook::IdentifyRules rules;
  rules.date = "20240115";
  if (parts.size() > 1) {
    std::string_view calls = parts[1];
    while (!calls.empty()) {
      const std::size_t end = calls.find('\n');
      const std::string_view call = calls.substr(0, end);
      const logbook::Identification id = logbook::identifyCall(call, rules);
      (void)id.spotEntityKey();
      rules.skipDeleted = !rules.skipDeleted;
      rules.firstRecord = call.size() % 2 == 0;
      if (end == std::string_view::npos) break;
      calls.remove_prefix(end + 1);
    }
  }
  return 0;
}
