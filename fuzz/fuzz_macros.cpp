// A terminal macro file (n.KEY) of any content: read line by line and its markup replaced
// (<ESC>, <TAB>, <CR>, "^" and a character, <?>), for the TNC and for telnet, and sent by
// SENDMACRO with no link open. No fault, also for a "^" at the very end of a line; a line
// never grows past what its tokens can add.
#include <cstdint>
#include <string>
#include <string_view>

#include "cluster/cluster.h"
#include "cluster/terminal.h"
#include "common/basic.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zol;
  const std::string& home = fuzzing::freshProgram();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  for (std::string_view line : fuzzing::splitInput(input, "\r\n")) {
    for (bool tnc : {false, true}) {
      bool hasCr = false;
      const std::string out = cluster::expandMacroLine(std::string(line), tnc, hasCr, [] { return std::string("PARAM"); });
      if (out.size() > line.size() * 6 + 100) fuzzing::fail("a macro line grew without bound");
      if (hasCr != (UCASE(std::string(line)).find("<CR>") != std::string::npos)) fuzzing::fail("the <CR> mark is wrong");
    }
  }
  // The file reader, unless the file asks for a parameter (the operator's typing).
  if (UCASE(std::string(input)).find("<?>") == std::string::npos) {
    fuzzing::writeFile(home + "1.KEY", input);
    std::string rest;
    cluster::SENDMACRO(1, rest);
  }
  return 0;
}
