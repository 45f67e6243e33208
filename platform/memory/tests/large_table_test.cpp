/*
 * Checks the large-table memory: a uint32 LargeTable that grows past LARGE_TABLE_BYTES and shrinks
 * back keeps its contents as it moves between heap and large-page blocks, and a raw takeLarge
 * block comes back 2 MB aligned and zeroed.
 */
#include "platform/memory/large_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>

namespace zol::memory {
namespace {

// Tables below and above the large-page size grow, shrink and keep their contents.
TEST(LargeTable, KeepsItsContentsAcrossTheLargePageSize) {
  LargeTable<std::uint32_t> table;
  // 10 entries are 40 bytes (heap), while 1 << 20 and 3 << 20 entries are 4 MB and 12 MB (large
  // pages). Resizing to 5 cuts the size but keeps the 12 MB capacity. The stride of 4097 samples
  // across many pages.
  for (std::uint32_t n : {10u, 1u << 20, 3u << 20, 5u}) {
    const std::size_t before = table.size();
    table.resize(n);
    for (std::size_t i = before; i < table.size(); ++i) table[i] = static_cast<std::uint32_t>(i);
    for (std::size_t i = 0; i < table.size(); i += 4097) ASSERT_EQ(table[i], i) << n;
    EXPECT_EQ(table.back(), table.size() - 1);
  }
  // shrink_to_fit moves the 5 entries (20 bytes) to the heap, so the 12 MB block goes back through
  // giveBackLarge with the count it was taken with.
  table.shrink_to_fit();
  EXPECT_EQ(table.size(), 5u);
  LargeTable<std::uint32_t>().swap(table);
  EXPECT_TRUE(table.empty());
}

TEST(LargeTable, LargeBlocksAreAlignedAndZeroed) {
  // 5 * 512 KiB + 17 is 2621457 bytes, which rounds up to 4 MB (two large pages). The extra 17
  // keeps the size off a page multiple.
  const std::size_t bytes = 5 * LARGE_TABLE_BYTES + 17;
  auto* block = static_cast<unsigned char*>(takeLarge(bytes));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % (2u << 20), 0u);
  EXPECT_EQ(std::accumulate(block, block + bytes, 0u), 0u);
  // Writing the last requested byte checks that the whole range is writable before it is given
  // back.
  block[bytes - 1] = 1;
  giveBackLarge(block, bytes);
}

}  // namespace
}  // namespace zol::memory
