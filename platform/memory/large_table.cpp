#include "platform/memory/large_table.h"

#include <sys/mman.h>

#include <cstdint>

namespace zol::memory {

namespace {

constexpr std::size_t LARGE_PAGE = std::size_t{2} << 20;

std::size_t roundedUp(std::size_t bytes) { return (bytes + LARGE_PAGE - 1) / LARGE_PAGE * LARGE_PAGE; }

}  // namespace

void* takeLarge(std::size_t bytes) {
  if (bytes == 0 || bytes > SIZE_MAX - 2 * LARGE_PAGE) return nullptr;
  const std::size_t size = roundedUp(bytes);
  // A range one large page longer, cut down to a 2 MB boundary at both ends.
  void* mapped = ::mmap(nullptr, size + LARGE_PAGE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = (start + LARGE_PAGE - 1) / LARGE_PAGE * LARGE_PAGE;
  if (aligned > start) ::munmap(mapped, aligned - start);
  const std::uintptr_t end = start + size + LARGE_PAGE;
  if (end > aligned + size) ::munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
  void* block = reinterpret_cast<void*>(aligned);
  // Only a wish: without large pages the table works as well, only slower to fill.
  (void)::madvise(block, size, MADV_HUGEPAGE);
  return block;
}

void giveBackLarge(void* block, std::size_t bytes) {
  if (block) ::munmap(block, roundedUp(bytes));
}

}  // namespace zol::memory
