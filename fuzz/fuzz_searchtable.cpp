// A search table (*.TBL) of any content: no fault; every entry is one line at most,
// cut before a blank from its fourth character on, and every non-blank entry is found
// in a field that holds it.
#include <cstdint>
#include <string>
#include <string_view>

#include "common/basic.h"
#include "fuzz/fuzz_support.h"
#include "logtools/searchmatch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zol;
  const std::string& folder = fuzzing::freshProgram(false);
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  fuzzing::writeFile(folder + "SEARCH.TBL", input);
  std::vector<std::string> entries;
  if (!logtools::loadSearchTable(folder + "SEARCH.TBL", entries)) fuzzing::fail("the table was not read");
  if (entries != logtools::parseSearchTable(input)) fuzzing::fail("the file and the text read differently");
  for (const std::string& e : entries) {
    if (e.find_first_of("\r\n") != std::string::npos) fuzzing::fail("an entry holds a line end");
    if (const std::size_t blank = e.find(' '); blank != std::string::npos && blank >= 3)
      fuzzing::fail("an entry was not cut at its blank");
    if (!TRIM(e).empty() && !logtools::matchTable(entries, "<" + e + ">")) fuzzing::fail("an entry is not found");
  }
  if (logtools::matchTable(entries, "") && !entries.empty()) {
    for (const std::string& e : entries)
      if (!TRIM(e).empty() && !e.empty()) fuzzing::fail("an empty field matched an entry");
  }
  return 0;
}
