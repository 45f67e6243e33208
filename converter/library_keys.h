// The records of PREFIX.LIB by their key, for the look-ups of a conversion: a key of up
// to 12 characters is packed into two numbers and found in an open-addressed table, so
// that a look-up builds no text and touches a cache line or two. A small bit table in
// front of it answers most look-ups of keys the library lacks (the call itself, its
// longer beginnings) without reaching the large table at all.
#pragma once

#include <algorithm>
#include <array>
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

  // Builds the table from the keys of records 1, 2, ... (keys longer than 12 characters
  // are not kept: no library key is). The keys are packed and sorted, so that the
  // records of each key come together in record order without a map of texts.
  void build(const std::vector<std::string_view>& keys) {
    struct Entry {
      std::uint64_t a, b;
      std::int32_t record;
      bool operator<(const Entry& o) const { return a != o.a ? a < o.a : b != o.b ? b < o.b : record < o.record; }
    };
    std::vector<Entry> entries;
    entries.reserve(keys.size());
    singles_.fill(false);
    pairs_.assign(128 * 128, 0);
    for (std::size_t i = 0; i < keys.size(); ++i) {
      const std::string_view key = keys[i];
      if (key.size() > 12) continue;
      Entry e{0, 0, static_cast<std::int32_t>(i + 1)};
      pack(key, e.a, e.b);
      entries.push_back(e);
      if (key.size() == 1) singles_[index(key[0])] = true;
      if (key.size() >= 2) pairs_[index(key[0]) * 128 + index(key[1])] |= static_cast<std::uint16_t>(1u << key.size());
    }
    std::sort(entries.begin(), entries.end());
    std::size_t distinct = 0;
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (i == 0 || entries[i].a != entries[i - 1].a || entries[i].b != entries[i - 1].b) ++distinct;
    std::size_t size = 16;
    while (size < distinct * 2) size *= 2;
    slots_.assign(size, Slot{});
    present_.assign(PRESENT_WORDS, 0);
    runs_.clear();
    runs_.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size();) {
      Slot s;
      s.a = entries[i].a;
      s.b = entries[i].b;
      s.begin = static_cast<std::int32_t>(runs_.size());
      // The records of one key, the ones that follow each other in one run.
      for (; i < entries.size() && entries[i].a == s.a && entries[i].b == s.b; ++i) {
        const std::int32_t record = entries[i].record;
        if (static_cast<std::int32_t>(runs_.size()) > s.begin && runs_.back().first + runs_.back().count == record)
          ++runs_.back().count;
        else
          runs_.push_back(Run{record, 1});
      }
      s.count = static_cast<std::int32_t>(runs_.size()) - s.begin;
      const std::size_t h = hash(s.a, s.b);
      present_[presentWord(h)] |= presentBit(h);
      std::size_t at = h & (size - 1);
      while (slots_[at].count != 0) at = (at + 1) & (size - 1);
      slots_[at] = s;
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
  struct Slot {
    std::uint64_t a = 0, b = 0;  // the key's bytes, its length in the top byte of b
    std::int32_t begin = 0;      // its first run in runs_
    std::int32_t count = 0;      // its runs; 0 for a free slot
  };

  std::span<const Run> findPacked(std::uint64_t a, std::uint64_t b) const {
    const std::size_t h = hash(a, b);
    if ((present_[presentWord(h)] & presentBit(h)) == 0) return {};
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = h & mask;; at = (at + 1) & mask) {
      const Slot& s = slots_[at];
      if (s.count == 0) return {};
      if (s.a == a && s.b == b) return std::span<const Run>(runs_.data() + s.begin, static_cast<std::size_t>(s.count));
    }
  }

  static void pack(std::string_view key, std::uint64_t& a, std::uint64_t& b) {
    a = 0;
    b = 0;
    const std::size_t n = key.size();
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
