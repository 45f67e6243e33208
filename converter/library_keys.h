// The records of PREFIX.LIB by their key, for the look-ups of a conversion: a key of up
// to 12 characters is packed into two numbers and found in an open-addressed table that
// holds its records too, so that a look-up builds no text and touches a cache line or
// two. A small bit table in front of it answers most look-ups of keys the library lacks
// (the call itself, its longer beginnings) without reaching the large table at all.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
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

  LibraryKeys() = default;
  // The table may stand in an image it was read from (view): not copied.
  LibraryKeys(const LibraryKeys&) = delete;
  LibraryKeys& operator=(const LibraryKeys&) = delete;

  // Builds the table from the keys of records 1 to `records` (keyOf(r) is the key of
  // record r; keys longer than 12 characters are not kept: no library key is). One pass
  // and no sort: a key's records that follow each other make its run, held in its slot.
  // Only a key whose records stand apart (a library out of key order) gets a list of
  // runs, put together after the pass from the records that did not join its first run.
  template <typename KeyOf>
  void build(std::size_t records, KeyOf keyOf) {
    owner_.reset();
    singles_.fill(false);
    std::vector<std::uint16_t>& pairs = ownPairs_;
    std::vector<std::uint64_t>& present = ownPresent_;
    std::vector<Slot>& slots = ownSlots_;
    std::vector<Run>& runs = ownRuns_;
    pairs.assign(128 * 128, 0);
    present.assign(PRESENT_WORDS, 0);
    std::size_t size = 16;
    while (size < records * 2) size *= 2;
    slots.assign(size, Slot{});
    runs.clear();
    pairs_ = pairs;
    present_ = present;
    slots_ = slots;
    // The records that began or joined a later run of their key, in record order. A key
    // with such records has its first run's length negated until its list is made.
    struct Later {
      std::size_t slot;
      std::int32_t record;
    };
    std::vector<Later> later;
    // The slot of a record some way ahead is asked of the memory while this one is put
    // in: the table is larger than the processor's nearer caches, and a new key's slot
    // waited for one by one was most of the time of the build.
    constexpr std::size_t AHEAD = 16;
    const auto fetch = [&](std::size_t i) {
      const std::string_view key = keyOf(static_cast<std::int32_t>(i + 1));
      if (key.size() > 12) return;
      std::uint64_t a, b;
      pack(key, a, b);
      __builtin_prefetch(&slots[hash(a, b) & (size - 1)], 1);
    };
    for (std::size_t i = 0; i < records && i < AHEAD; ++i) fetch(i);
    for (std::size_t i = 0; i < records; ++i) {
      if (i + AHEAD < records) fetch(i + AHEAD);
      const auto record = static_cast<std::int32_t>(i + 1);
      const std::string_view key = keyOf(record);
      if (key.size() > 12) continue;
      std::uint64_t a, b;
      pack(key, a, b);
      const std::size_t h = hash(a, b);
      const std::size_t at = slotOf(h, a, b);  // found: the table is at most half full
      Slot& s = slots[at];
      if (s.run.count == 0) {
        s.a = a;
        s.b = b;
        s.run = Run{record, 1};
        present[presentWord(h)] |= presentBit(h);
      } else if (s.run.count > 0 && s.run.first + s.run.count == record) {
        ++s.run.count;
      } else {
        if (s.run.count > 0) s.run.count = -s.run.count;
        later.push_back(Later{at, record});
      }
      if (key.size() == 1) singles_[index(key[0])] = true;
      if (key.size() >= 2) pairs[index(key[0]) * 128 + index(key[1])] |= static_cast<std::uint16_t>(1u << key.size());
    }
    // The lists of runs: each key's first run, then its later records in record order.
    std::stable_sort(later.begin(), later.end(), [](const Later& x, const Later& y) { return x.slot < y.slot; });
    for (std::size_t k = 0; k < later.size();) {
      const std::size_t at = later[k].slot;
      Slot& s = slots[at];
      const auto begin = static_cast<std::int32_t>(runs.size());
      runs.push_back(Run{s.run.first, -s.run.count});
      for (; k < later.size() && later[k].slot == at; ++k) {
        Run& last = runs.back();
        if (last.first + last.count == later[k].record) ++last.count;
        else runs.push_back(Run{later[k].record, 1});
      }
      s.run = Run{begin, -(static_cast<std::int32_t>(runs.size()) - begin)};
    }
    runs_ = runs;
    records_ = records;
    emptySlot_ = NO_SLOT;
    if (const std::size_t at = slotOf(hash(0, 0), 0, 0); slots[at].run.count != 0) emptySlot_ = at;
  }

  // The table as bytes to keep in a file (in this machine's byte order): its sizes, the
  // tables in front, the slots and the lists of runs, each at a multiple of 8 bytes.
  std::string image() const {
    std::string out;
    const auto put = [&out](const void* p, std::size_t n) { out.append(static_cast<const char*>(p), n); };
    const std::uint64_t head[3] = {slots_.size(), runs_.size(), emptySlot_};
    put(head, sizeof head);
    for (const bool single : singles_) out += single ? '\1' : '\0';
    put(pairs_.data(), pairs_.size_bytes());
    put(present_.data(), present_.size_bytes());
    put(slots_.data(), slots_.size_bytes());
    put(runs_.data(), runs_.size_bytes());
    return out;
  }

  // Takes the table of an image that image() made over a library of `records` records,
  // in place: the image stays where it is (`owner` keeps it) and is read as the table.
  // False, the table left empty, when the bytes cannot be such an image (sizes that do not
  // add up, an image not at a multiple of 8 bytes). Nothing in it is trusted further: a
  // look-up takes only runs of records inside the library and lists inside the image, and
  // a search of a table without a free slot ends after one round.
  bool view(std::string_view bytes, std::size_t records, std::shared_ptr<const void> owner = {}) {
    clear();
    std::uint64_t head[3];
    constexpr std::size_t FRONT = sizeof head + 128 + 128 * 128 * sizeof(std::uint16_t) + PRESENT_WORDS * sizeof(std::uint64_t);
    if (bytes.size() < FRONT || reinterpret_cast<std::uintptr_t>(bytes.data()) % alignof(Slot) != 0) return false;
    std::memcpy(head, bytes.data(), sizeof head);
    const std::uint64_t slotCount = head[0], runCount = head[1], empty = head[2];
    constexpr std::uint64_t MOST = std::uint64_t{1} << 28;
    if (slotCount < 16 || slotCount > MOST || !std::has_single_bit(slotCount) || runCount > MOST ||
        bytes.size() != FRONT + slotCount * sizeof(Slot) + runCount * sizeof(Run) ||
        (empty != NO_SLOT && empty >= slotCount) || records > static_cast<std::size_t>(INT32_MAX))
      return false;
    const char* at = bytes.data() + sizeof head;
    for (std::size_t c = 0; c < 128; ++c) singles_[c] = at[c] != 0;
    at += 128;
    // The image's tables are read where they stand: it was written from tables of these
    // very types, at offsets they may stand at.
    const auto table = [&at]<typename T>(std::span<const T>& into, std::size_t n) {
      into = std::span<const T>(reinterpret_cast<const T*>(at), n);
      at += n * sizeof(T);
    };
    table(pairs_, 128 * 128);
    table(present_, PRESENT_WORDS);
    table(slots_, slotCount);
    table(runs_, runCount);
    records_ = records;
    emptySlot_ = static_cast<std::size_t>(empty);
    owner_ = std::move(owner);
    return true;
  }

  // What tells this table's make from another's: its hash of keys, its sizes and the form
  // of its image. A file of keys made by a program whose table differs is not read.
  static std::uint64_t formatMark() {
    constexpr std::uint64_t IMAGE_FORM = 1;  // counted up with each change of image()
    std::uint64_t a, b;
    pack("K1ABCDEFGHIJ", a, b);
    const std::size_t h = hash(a, b);
    return h ^ (IMAGE_FORM << 56) ^ (sizeof(Slot) << 48) ^ (sizeof(Run) << 40) ^ (PRESENT_WORDS << 16) ^
           presentBit(h) ^ presentWord(hash(0, 0));
  }

  // Calls `each` with the runs of every key that leads `text` (the empty key first, then
  // ever longer ones), looking only for the lengths of keys that begin like it.
  template <typename Each>
  void forEachLeadingKey(std::string_view text, Each each) const {
    if (emptySlot_ != NO_SLOT) each(runsOf(slots_[emptySlot_]));
    if (text.empty()) return;
    if (singles_[index(text[0])]) each(find(text.substr(0, 1)));
    if (text.size() < 2 || slots_.empty()) return;
    const std::uint16_t lengths = pairs_[index(text[0]) * 128 + index(text[1])];
    if (lengths == 0) return;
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
  // A slot of the hash table: a key's bytes (its length in the top byte of b) and its
  // records: their one run, or (a count below 0) where its list of runs begins in runs_
  // and minus their number. A free slot has a count of 0.
  struct Slot {
    std::uint64_t a = 0, b = 0;
    Run run;
  };
  static constexpr std::size_t NO_SLOT = static_cast<std::size_t>(-1);

  // A slot's runs; none where they would reach outside the library or the lists (a table
  // read from a damaged file).
  std::span<const Run> runsOf(const Slot& s) const {
    std::span<const Run> runs;
    if (s.run.count > 0) {
      runs = std::span<const Run>(&s.run, 1);
    } else {
      const std::int64_t first = s.run.first, count = -static_cast<std::int64_t>(s.run.count);
      if (first < 0 || count > static_cast<std::int64_t>(runs_.size()) - first) return {};
      runs = runs_.subspan(static_cast<std::size_t>(first), static_cast<std::size_t>(count));
    }
    for (const Run& r : runs)
      if (r.first < 1 || r.count < 1 || r.count > static_cast<std::int64_t>(records_) - r.first + 1) return {};
    return runs;
  }

  // The slot of the key with hash `h`: its own, or the free one where it would go;
  // NO_SLOT when neither is found in the whole table (a table read from a damaged file).
  std::size_t slotOf(std::size_t h, std::uint64_t a, std::uint64_t b) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = h & mask;
    for (std::size_t probes = 0; probes < slots_.size(); ++probes, at = (at + 1) & mask) {
      const Slot& s = slots_[at];
      if (s.run.count == 0 || (s.a == a && s.b == b)) return at;
    }
    return NO_SLOT;
  }

  std::span<const Run> findPacked(std::uint64_t a, std::uint64_t b) const {
    const std::size_t h = hash(a, b);
    if ((present_[presentWord(h)] & presentBit(h)) == 0) return {};
    const std::size_t at = slotOf(h, a, b);
    if (at == NO_SLOT || slots_[at].run.count == 0) return {};
    return runsOf(slots_[at]);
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

  void clear() {
    slots_ = {};
    present_ = {};
    runs_ = {};
    pairs_ = {};
    singles_.fill(false);
    emptySlot_ = NO_SLOT;
    records_ = 0;
    owner_.reset();
  }

  std::span<const Slot> slots_;
  std::span<const std::uint64_t> present_;
  std::span<const Run> runs_;  // the lists of runs of the keys whose records stand apart
  std::size_t emptySlot_ = NO_SLOT;  // the slot of the empty key (the library's last records)
  std::size_t records_ = 0;          // the records of the library
  // Which keys there are, by their first characters: a key of one character, and the
  // lengths (as bits) of the keys that begin with each pair of characters.
  std::array<bool, 128> singles_{};
  std::span<const std::uint16_t> pairs_;
  // Where the tables stand: in the vectors of a build, or in an image that owner_ keeps.
  std::vector<Slot> ownSlots_;
  std::vector<std::uint64_t> ownPresent_;
  std::vector<Run> ownRuns_;
  std::vector<std::uint16_t> ownPairs_;
  std::shared_ptr<const void> owner_;
};

}  // namespace zol::converter
