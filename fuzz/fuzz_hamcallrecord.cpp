// A HamCall record of any content, read on the screen and for labels: no fault, the
// marks taken in order, every address line as long as a label line and a state outside
// label mode two letters or none.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "lookup/lookup.h"
#include "lookup/state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zol;
  fuzzing::freshProgram();
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (bool labels : {false, true}) {
    lookup::state.labelMode = labels;
    lookup::PARSEHAMCALLRECORD(text);
    const lookup::CallbookResult& r = lookup::result;
    for (std::size_t i = 1; i < r.addressLines.size(); ++i)
      if (r.addressLines[i].size() != lookup::ADDRESS_LINE_WIDTH) fuzzing::fail("an address line of another length");
    if (!labels && !r.state.empty() && r.state.size() != 2) fuzzing::fail("a state of " + r.state + " on the screen");
    if (r.grid.size() > 6 || r.licenceClass.size() > 1 || r.birthYear.size() > 2)
      fuzzing::fail("a field longer than its mark allows");
  }
  return 0;
}
