#include "converter/library_keys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zol::converter {
namespace {

using Runs = std::vector<std::pair<std::int32_t, std::int32_t>>;

Runs runsOf(std::span<const LibraryKeys::Run> runs) {
  Runs out;
  for (const LibraryKeys::Run& r : runs) out.emplace_back(r.first, r.count);
  return out;
}

// A library out of key order, as a damaged or hand-edited one is: the records of a key
// come back together, in record order, whatever stands between them.
TEST(LibraryKeys, FindsEveryRecordOfAKeyInRecordOrder) {
  const std::vector<std::string_view> keys = {
      "K",  "K",  "W",  "K",           // 1-4
      "DL", "",   "K1", "ABCDEFGHIJKLM",  // 5-8: a key too long to be kept
      "",   "W",  "ABCDEFGHIJKL", "K",  // 9-12
  };
  LibraryKeys table;
  table.build(keys.size(), [&](std::int32_t r) { return keys[static_cast<std::size_t>(r - 1)]; });
  // The same table read back in place from its image, as from the file FILE-ZOL keeps.
  const std::string image = table.image();
  std::vector<std::uint64_t> stored(image.size() / 8 + 1);
  std::memcpy(stored.data(), image.data(), image.size());
  const std::string_view storedImage(reinterpret_cast<const char*>(stored.data()), image.size());
  LibraryKeys read;
  ASSERT_TRUE(read.view(storedImage, keys.size()));
  EXPECT_FALSE(LibraryKeys().view(storedImage.substr(0, image.size() - 8), keys.size()));
  EXPECT_FALSE(LibraryKeys().view(std::string_view(storedImage.data() + 4, image.size() - 8), keys.size()));

  const std::vector<std::pair<std::string_view, Runs>> cases = {
      {"K", {{1, 2}, {4, 1}, {12, 1}}},
      {"W", {{3, 1}, {10, 1}}},
      {"", {{6, 1}, {9, 1}}},
      {"DL", {{5, 1}}},
      {"ABCDEFGHIJKL", {{11, 1}}},
      {"ABCDEFGHIJKLM", {}},
      {"K2", {}},
      {"D", {}},
  };
  for (const LibraryKeys* t : {&table, &read}) {
    for (const auto& [key, expected] : cases) EXPECT_EQ(runsOf(t->find(key)), expected) << '"' << key << '"';

    // The keys that lead a call: the empty one first, then ever longer ones.
    std::vector<Runs> leading;
    t->forEachLeadingKey("K1ABC=", [&](std::span<const LibraryKeys::Run> runs) {
      if (!runs.empty()) leading.push_back(runsOf(runs));
    });
    EXPECT_EQ(leading, (std::vector<Runs>{{{6, 1}, {9, 1}}, {{1, 2}, {4, 1}, {12, 1}}, {{7, 1}}}));
  }
  // Read for a library of fewer records, the table names none past its end.
  LibraryKeys shorter;
  ASSERT_TRUE(shorter.view(storedImage, 4));
  EXPECT_EQ(runsOf(shorter.find("DL")), Runs{});
  EXPECT_EQ(runsOf(shorter.find("K")), Runs{});
  EXPECT_EQ(runsOf(shorter.find("W")), Runs{});

  // A table built again holds only the new keys.
  table.build(2, [](std::int32_t) { return std::string_view("W"); });
  EXPECT_EQ(runsOf(table.find("W")), (Runs{{1, 2}}));
  EXPECT_TRUE(table.find("K").empty());
  EXPECT_TRUE(table.find("").empty());
}

}  // namespace
}  // namespace zol::converter
