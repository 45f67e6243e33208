// The records of PREFIX.LIB by their key, for the look-ups of a conversion: a key of up
// to 12 characters is packed into two numbers and found through an open-addressed table
// of small slots, so that a look-up builds no text and touches a cache line or three. A
// small bit table in front of it answers most look-ups of keys the library lacks (the
// call itself, its longer beginnings) without reaching the large table at all.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zol::converter {

class LibraryKeys {
 public:
  // Record numbers of one key that stand together.
  struct Run {
    std::int32_t first = 0;
    std::int32_t count = 0;
  };

  // Builds the table from the keys of records 1 to `records` (keyOf(r) is the key of
  // record r; keys longer than 12 characters are not kept: no library key is). No sort:
  // one pass gives each key its entry, in the order the keys first come, and counts its
  // runs; a second lays the runs of each key side by side, in record order. In a library
  // in key order both passes go through the entries in order, and only the small table
  // of slots is reached at random.
  template <typename KeyOf>
  void build(std::size_t records, KeyOf keyOf) {
    singles_.fill(false);
    pairs_.assign(128 * 128, 0);
    present_.assign(PRESENT_WORDS, 0);
    std::size_t size = 16;
    while (size < records * 2) size *= 2;
    slots_.assign(size, Slot{});
    entries_.clear();
    entries_.reserve(records);
    // Each record's entry (-1 for a key not kept). While the keys are read, an entry's
    // `begin` holds its last record so far.
    std::vector<std::int32_t> entryOf(records, -1);
    for (std::size_t i = 0; i < records; ++i) {
      const auto record = static_cast<std::int32_t>(i + 1);
      const std::string_view key = keyOf(record);
      if (key.size() > 12) continue;
      std::uint64_t a, b;
      pack(key, a, b);
      const std::size_t h = hash(a, b);
      const std::size_t at = slotOf(h, a, b);
      Slot& slot = slots_[at];
      if (slot.entry == 0) {
        entries_.push_back(Entry{a, b, record, 1});
        slot.entry = static_cast<std::uint32_t>(entries_.size());
        slot.tag = tagOf(h);
        present_[presentWord(h)] |= presentBit(h);
      } else {
        Entry& e = entries_[slot.entry - 1];
        // A record that does not follow the key's last one begins another run.
        if (e.begin + 1 != record) ++e.count;
        e.begin = record;
      }
      entryOf[i] = static_cast<std::int32_t>(slot.entry - 1);
      if (key.size() == 1) singles_[index(key[0])] = true;
      if (key.size() >= 2) pairs_[index(key[0]) * 128 + index(key[1])] |= static_cast<std::uint16_t>(1u << key.size());
    }
    // Each key's runs begin where the runs of the keys before it end.
    std::int32_t total = 0;
    for (Entry& e : entries_) {
      const std::int32_t runs = e.count;
      e.begin = total;
      e.count = 0;
      total += runs;
    }
    runs_.assign(static_cast<std::size_t>(total), Run{});
    for (std::size_t i = 0; i < records; ++i) {
      if (entryOf[i] < 0) continue;
      Entry& e = entries_[static_cast<std::size_t>(entryOf[i])];
      const auto record = static_cast<std::int32_t>(i + 1);
      if (e.count > 0) {
        Run& last = runs_[static_cast<std::size_t>(e.begin + e.count - 1)];
        if (last.first + last.count == record) {
          ++last.count;
          continue;
        }
      }
      runs_[static_cast<std::size_t>(e.begin + e.count)] = Run{record, 1};
      ++e.count;
    }
    const std::span<const Run> empty = find({});
    emptyBegin_ = empty.empty() ? 0 : static_cast<std::size_t>(empty.data() - runs_.data());
    emptyCount_ = empty.size();
  }

  // Calls `each` with the runs of every key that leads `text` (the empty key first, then
  // ever longer ones), looking only for the lengths of keys that begin like it.
  template <typename Each>
  void forEachLeadingKey(std::string_view text, Each each) const {
    each(std::span<const Run>(runs_.data() + emptyBegin_, emptyCount_));
    if (text.empty()) return;
    if (singles_[index(text[0])]) each(find(text.substr(0, 1)));
    if (text.size() < 2) return;
    const std::uint16_t lengths = pairs_[index(text[0]) * 128 + index(text[1])];
    if (lengths == 0 || slots_.empty()) return;
    // The text's beginnings packed as they grow, a character at a time.
    std::uint64_t a = 0, b = 0;
    for (std::size_t k = 1; k <= text.size() && k <= 12; ++k) {
      const auto c = static_cast<std::uint64_t>(static_cast<unsigned char>(text[k - 1]));
      if (k <= 8) a |= c << (8 * (k - 1));
      else b |= c << (8 * (k - 9));
      if (k >= 2 && (lengths & (1u << k))) each(findPacked(a, b | static_cast<std::uint64_t>(k) << 56));
    }
  }

  // The runs of records of `key`; empty when the library has no such key.
  std::span<const Run> find(std::string_view key) const {
    if (key.size() > 12 || slots_.empty()) return {};
    std::uint64_t a, b;
    pack(key, a, b);
    return findPacked(a, b);
  }

 private:
  // A key of the library: its bytes (its length in the top byte of b) and its runs in
  // runs_.
  struct Entry {
    std::uint64_t a = 0, b = 0;
    std::int32_t begin = 0;
    std::int32_t count = 0;
  };
  // A slot of the hash table: its key's entry + 1 (0: a free slot), and bits of the
  // key's hash, so that a probe past another key seldom reaches the entries.
  struct Slot {
    std::uint32_t entry = 0;
    std::uint32_t tag = 0;
  };

  static std::uint32_t tagOf(std::size_t h) { return static_cast<std::uint32_t>(static_cast<std::uint64_t>(h) >> 32); }

  // The slot of the key with hash `h`: its own, or the free one where it would go.
  std::size_t slotOf(std::size_t h, std::uint64_t a, std::uint64_t b) const {
    const std::size_t mask = slots_.size() - 1;
    const std::uint32_t tag = tagOf(h);
    for (std::size_t at = h & mask;; at = (at + 1) & mask) {
      const Slot& s = slots_[at];
      if (s.entry == 0) return at;
      if (s.tag == tag) {
        const Entry& e = entries_[s.entry - 1];
        if (e.a == a && e.b == b) return at;
      }
    }
  }

  std::span<const Run> findPacked(std::uint64_t a, std::uint64_t b) const {
    const std::size_t h = hash(a, b);
    if ((present_[presentWord(h)] & presentBit(h)) == 0) return {};
    const Slot& s = slots_[slotOf(h, a, b)];
    if (s.entry == 0) return {};
    const Entry& e = entries_[s.entry - 1];
    return std::span<const Run>(runs_.data() + e.begin, static_cast<std::size_t>(e.count));
  }

  static void pack(std::string_view key, std::uint64_t& a, std::uint64_t& b) {
    a = 0;
    b = 0;
    const std::size_t n = key.size();
    if constexpr (std::endian::native == std::endian::little) {
      // The same bytes in the same places, copied whole.
      if (n > 0) std::memcpy(&a, key.data(), std::min<std::size_t>(n, 8));
      if (n > 8) std::memcpy(&b, key.data() + 8, n - 8);
      b |= static_cast<std::uint64_t>(n) << 56;
      return;
    }
    for (std::size_t i = 0; i < n && i < 8; ++i) a |= static_cast<std::uint64_t>(static_cast<unsigned char>(key[i])) << (8 * i);
    for (std::size_t i = 8; i < n; ++i) b |= static_cast<std::uint64_t>(static_cast<unsigned char>(key[i])) << (8 * (i - 8));
    b |= static_cast<std::uint64_t>(n) << 56;
  }
  static std::size_t hash(std::uint64_t a, std::uint64_t b) {
    std::uint64_t h = a * 0x9E3779B97F4A7C15ULL ^ (b + 0x632BE59BD9B4E019ULL) * 0xC2B2AE3D27D4EB4FULL;
    return static_cast<std::size_t>(h ^ (h >> 29));
  }

  static std::size_t index(char c) { return static_cast<unsigned char>(c) & 0x7F; }

  // One bit for each hash the keys give, taken from the hash's top bits (the slot comes
  // from its low ones): 2^19 bits, 64 KiB, few enough to stay in the processor's cache.
  static constexpr std::size_t PRESENT_WORDS = std::size_t{1} << 13;
  static std::size_t presentWord(std::size_t h) { return (h >> 45) & (PRESENT_WORDS - 1); }
  static std::uint64_t presentBit(std::size_t h) { return std::uint64_t{1} << ((h >> 39) & 63); }

  std::vector<Slot> slots_;
  std::vector<Entry> entries_;
  std::vector<std::uint64_t> present_;
  std::vector<Run> runs_;
  // The runs of the empty key (the library's last records), by their place in runs_, so
  // that a copy of the table finds them in its own runs_.
  std::size_t emptyBegin_ = 0;
  std::size_t emptyCount_ = 0;
  // Which keys there are, by their first characters: a key of one character, and the
  // lengths (as bits) of the keys that begin with each pair of characters.
  std::array<bool, 128> singles_{};
  std::vector<std::uint16_t> pairs_;
};

}  // namespace zol::converter
