// Memory for the large tables that a logbook or a library fills at once (the call index
// of a million QSOs, the prefix library): taken from the system in 2 MB pages where the
// system allows it, so that a table of many megabytes is not paid for page by page as it
// is first written. Smaller tables come from the ordinary heap.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace zol::memory {

// Tables of this many bytes and more are taken in large pages.
inline constexpr std::size_t LARGE_TABLE_BYTES = std::size_t{512} << 10;

// `bytes` of zeroed memory, aligned to 2 MB; nullptr when the system has none to give.
void* takeLarge(std::size_t bytes);
// Gives back what takeLarge(bytes) took.
void giveBackLarge(void* block, std::size_t bytes);

// The allocator of such tables.
template <typename T>
struct LargeTableAllocator {
  using value_type = T;

  LargeTableAllocator() = default;
  template <typename U>
  LargeTableAllocator(const LargeTableAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    const std::size_t bytes = n * sizeof(T);
    if (bytes < LARGE_TABLE_BYTES) return static_cast<T*>(::operator new(bytes));
    void* block = takeLarge(bytes);
    if (!block) throw std::bad_alloc();
    return static_cast<T*>(block);
  }
  void deallocate(T* p, std::size_t n) noexcept {
    const std::size_t bytes = n * sizeof(T);
    if (bytes < LARGE_TABLE_BYTES) ::operator delete(p);
    else giveBackLarge(p, bytes);
  }
  template <typename U>
  bool operator==(const LargeTableAllocator<U>&) const noexcept {
    return true;
  }
};

template <typename T>
using LargeTable = std::vector<T, LargeTableAllocator<T>>;

}  // namespace zol::memory
