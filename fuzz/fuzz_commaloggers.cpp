// GEMRADIO and KAGOLD files imported into new logbooks as FILE-ZOL's importers do: no
// fault, and each logbook written holds QSOs that open in Win-ZOL*, each with a callsign, a
// date of the calendar and times of the day as HHMMSS.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "converter/converter.h"
#include "converter/state.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zol;
  const std::string& home = fuzzing::freshProgram();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string source = home + "IN.TXT";
  fuzzing::writeFile(source, input);
  using Import = void (*)(const std::string&, const std::string&, std::int32_t);
  for (const auto& [name, import] : {std::pair<std::string, Import>{"GEMRADIO", converter::IMPORTGEMRADIO},
                                     std::pair<std::string, Import>{"KAGOLD", converter::IMPORTKAGOLD}}) {
    converter::resetState();
    const std::string target = home + "Logs/" + name + ".LOG";
    std::remove(target.c_str());
    import(source, target, 0);
    static_cast<void>(fuzzing::expectImportedQsos(target, name));
  }
  return 0;
}
