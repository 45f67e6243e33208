// A HamCall record of any content, read on the screen and for labels: no fault, the
// marks taken in order, every address line as long as a label line and a state outside
// label mode two letters or none. An online reply reads the same whichever line end
// (CR LF, LF or CR, another control character) closes it, or none.
#include <array>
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

  // The reply without the line end: one that ends in a character of its own.
  lookup::state.labelMode = false;
  if (text.find('\0') != std::string::npos || text.empty() || static_cast<unsigned char>(text.back()) <= ' ') return 0;
  const auto fields = [] {
    const lookup::CallbookResult& r = lookup::result;
    return std::array<std::string, 11>{r.name,         r.city,           r.state,          r.licenceClass,
                                       r.birthYear,    r.county,         r.grid,           r.addressLines[1],
                                       r.addressLines[2], r.addressLines[3], r.addressLines[4]};
  };
  lookup::PARSEHAMCALLRECORD(text + "\r\n");
  const auto withCrLf = fields();
  for (const char* lineEnd : {"\n", "\r", "\t", ""}) {
    lookup::PARSEHAMCALLRECORD(text + lineEnd);
    if (fields() != withCrLf) fuzzing::fail("a reply closed otherwise, or not at all, reads otherwise");
  }
  return 0;
}
