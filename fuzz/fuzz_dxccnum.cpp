// A DXCCNUM.LIB of any content, read on the first ADIF entity look-up as the ADIF import
// and export do: no fault, and the look-ups agree both ways (the entity a number names has
// a key, and that key leads to a number that names the same key).
#include <cstdint>
#include <string>
#include <string_view>

#include "common/basic.h"
#include "common/radio.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zol;
  const std::string& home = fuzzing::freshProgram();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  fuzzing::writeFile(home + "DXCCNUM.LIB", input);

  // The numbers the file names (the first of each line), and a few the ADIF files may hold.
  std::vector<std::int32_t> numbers = {1, 230, 291, 0, -1};
  for (std::size_t at = 0; at < input.size() && numbers.size() < 40;) {
    std::size_t end = input.find('\n', at);
    if (end == std::string_view::npos) end = input.size();
    numbers.push_back(VALINT32(input.substr(at, end - at)));
    at = end + 1;
  }
  for (std::int32_t wanted : numbers) {
    std::int32_t number = wanted;
    std::string key, name;
    ADIFCOUNTRY(number, key, name);
    if (wanted <= 0 || key.empty()) continue;
    std::int32_t back = 0;
    std::string backKey = key, backName;
    ADIFCOUNTRY(back, backKey, backName);
    if (back <= 0) fuzzing::fail("the key of entity " + std::to_string(wanted) + " has no number");
    std::string again, againName;
    ADIFCOUNTRY(back, again, againName);
    if (again != key) fuzzing::fail("entity " + std::to_string(back) + " names another key");
  }
  return 0;
}
