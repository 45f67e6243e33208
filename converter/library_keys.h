// The records of PREFIX.LIB by their key, for the look-ups of a conversion: a key of up
// to 12 characters is packed into two numbers and found in an open-addressed table, so
// that a look-up builds no text and touches a cache line or two.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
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
  // are not kept: no library key is).
  void build(const std::vector<std::string>& keys) {
    std::unordered_map<std::string, std::vector<Run>> runs;
    std::string previous;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      const std::string& key = keys[i];
      if (key.size() > 12) continue;
      std::vector<Run>& r = runs[key];
      const auto record = static_cast<std::int32_t>(i + 1);
      if (!r.empty() && r.back().first + r.back().count == record) ++r.back().count;
      else r.push_back(Run{record, 1});
    }
    singles_.fill(false);
    pairs_.assign(128 * 128, 0);
    for (const auto& [key, list] : runs) {
      if (key.size() == 1) singles_[index(key[0])] = true;
      if (key.size() >= 2) pairs_[index(key[0]) * 128 + index(key[1])] |= static_cast<std::uint16_t>(1u << key.size());
    }
    std::size_t size = 16;
    while (size < runs.size() * 2) size *= 2;
    slots_.assign(size, Slot{});
    runs_.clear();
    for (const auto& [key, list] : runs) {
      Slot s;
      pack(key, s.a, s.b);
      s.begin = static_cast<std::int32_t>(runs_.size());
      s.count = static_cast<std::int32_t>(list.size());
      runs_.insert(runs_.end(), list.begin(), list.end());
      std::size_t at = hash(s.a, s.b) & (size - 1);
      while (slots_[at].count != 0) at = (at + 1) & (size - 1);
      slots_[at] = s;
    }
    empty_ = find({});
  }

  // Calls `each` with the runs of every key that leads `text` (the empty key first, then
  // ever longer ones), looking only for the lengths of keys that begin like it.
  template <typename Each>
  void forEachLeadingKey(std::string_view text, Each each) const {
    each(empty_);
    if (text.empty()) return;
    if (singles_[index(text[0])]) each(find(text.substr(0, 1)));
    if (text.size() < 2) return;
    const std::uint16_t lengths = pairs_[index(text[0]) * 128 + index(text[1])];
    for (std::size_t k = 2; k <= text.size() && k <= 12; ++k)
      if (lengths & (1u << k)) each(find(text.substr(0, k)));
  }

  // The runs of records of `key`; empty when the library has no such key.
  std::span<const Run> find(std::string_view key) const {
    if (key.size() > 12 || slots_.empty()) return {};
    std::uint64_t a, b;
    pack(key, a, b);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash(a, b) & mask;; at = (at + 1) & mask) {
      const Slot& s = slots_[at];
      if (s.count == 0) return {};
      if (s.a == a && s.b == b) return std::span<const Run>(runs_.data() + s.begin, static_cast<std::size_t>(s.count));
    }
  }

 private:
  struct Slot {
    std::uint64_t a = 0, b = 0;  // the key's bytes, its length in the top byte of b
    std::int32_t begin = 0;      // its first run in runs_
    std::int32_t count = 0;      // its runs; 0 for a free slot
  };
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

  std::vector<Slot> slots_;
  std::vector<Run> runs_;
  std::span<const Run> empty_;  // the runs of the empty key (the library's last records)
  // Which keys there are, by their first characters: a key of one character, and the
  // lengths (as bits) of the keys that begin with each pair of characters.
  std::array<bool, 128> singles_{};
  std::vector<std::uint16_t> pairs_;
};

}  // namespace zol::converter
