// A table of prefix keys read from a file of any content: built from the keys of the
// input's first part, its image changed by the second part (five bytes a change: where,
// four bytes, and a byte to mix in) or cut to the length the third part gives, then read
// back in place. Whatever the image holds, a look-up ends and names only records of the
// library.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "converter/library_keys.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zol;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto parts = fuzzing::splitInput(input, "\n##IMAGE##\n");
  std::vector<std::string_view> keys;
  for (std::string_view rest = parts[0]; !rest.empty() && keys.size() < 500;) {
    const std::size_t end = rest.find('\n');
    keys.push_back(rest.substr(0, end));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  converter::LibraryKeys built;
  built.build(keys.size(), [&keys](std::int32_t r) { return keys[static_cast<std::size_t>(r - 1)]; });
  std::string image = built.image();
  if (parts.size() > 1) {
    const std::string_view changes = parts[1];
    for (std::size_t at = 0; at + 5 <= changes.size(); at += 5) {
      std::uint32_t where;
      std::memcpy(&where, changes.data() + at, 4);
      image[where % image.size()] = static_cast<char>(image[where % image.size()] ^ changes[at + 4]);
    }
  }
  if (parts.size() > 2 && parts[2].size() >= 4) {
    std::uint32_t length;
    std::memcpy(&length, parts[2].data(), 4);
    image.resize(length % (image.size() + 64));
  }
  // The image where a mapped file would stand: at a multiple of 8 bytes.
  std::vector<std::uint64_t> aligned(image.size() / 8 + 1);
  std::memcpy(aligned.data(), image.data(), image.size());
  converter::LibraryKeys table;
  if (!table.view(std::string_view(reinterpret_cast<const char*>(aligned.data()), image.size()), keys.size())) return 0;
  const auto check = [&keys](std::span<const converter::LibraryKeys::Run> runs) {
    for (const converter::LibraryKeys::Run& r : runs)
      if (r.first < 1 || r.count < 1 || static_cast<std::size_t>(r.first) + static_cast<std::size_t>(r.count) - 1 > keys.size())
        std::abort();
  };
  for (const std::string_view key : keys) {
    check(table.find(key));
    table.forEachLeadingKey(std::string(key) + "1ABC=", check);
  }
  table.forEachLeadingKey("K1ABC=", check);
  return 0;
}
