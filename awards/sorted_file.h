// The award files kept in the order of their keys (VUCC by grid, WPX by prefix, Ten-Ten by
// number) and the IOTA library: an in-memory list of the keys beside the file, the one
// exchange sort that puts both in order, the search that gives a key's record or the
// place where it belongs, and the insert that opens that place. The list's entry 0 is
// unused; its count is the award's loaded count (0: not loaded yet).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "awards/award_file.h"

namespace zol::awards {

// The exchange sort of the award files: gaps halved from the count, passes over a gap
// repeated until one exchanges nothing; two equal keys are never exchanged. `before(i, j)`
// says that item i belongs before item j; `exchange(i, j)` swaps them (0-based);
// `pass`, when given, runs before each pass (a busy sign that turns while it sorts).
void exchangeSort(std::size_t count, const std::function<bool(std::size_t, std::size_t)>& before,
                  const std::function<void(std::size_t, std::size_t)>& exchange,
                  const std::function<void()>& pass = {});

// How the keys of a file are taken and ordered.
struct KeyOrder {
  std::function<std::string(std::string_view record)> key;
  std::function<bool(std::string_view a, std::string_view b)> before;
};

class SortedFile {
 public:
  SortedFile(AwardFile file, std::string backupPath, KeyOrder order, std::vector<std::string>& index, std::int32_t& count)
      : file_(std::move(file)), backup_(std::move(backupPath)), order_(std::move(order)), index_(index), count_(count) {}

  const AwardFile& file() const { return file_; }
  std::int32_t count() const { return count_; }
  const std::string& key(std::int32_t n) const { return index_[static_cast<std::size_t>(n)]; }

  // Loads the list when the count is 0 or less (a missing file is created empty). A file
  // found out of order is sorted first, with a backup copy. `progress` captions the bar
  // (none when empty), `done`, when given, the full bar shown at the end of a load that
  // drew it, and `sorting` the bar of the sort (as sort() shows it).
  void load(const std::string& progress = "Loading...", const std::string& done = {},
            const std::string& sorting = {});
  // Forgets the list, so that the next load reads the file again.
  void forget();
  // The list made from the file's records, read and found in order by the caller.
  void adopt(const std::vector<std::string>& records) { indexFrom(records); }
  // The record of a key: its number, or minus the number of the first record whose key
  // belongs after it (count + 1 when none does); -1 for an empty list.
  std::int32_t find(std::string_view key) const;
  // A record put in at position p (1 to count + 1), the others moving up; the file is
  // rewritten whole. False (told) when it could not be written; nothing changed then.
  [[nodiscard]] bool insert(std::int32_t p, std::string_view record);
  // Record n rewritten in place, its key with it.
  [[nodiscard]] bool replace(std::int32_t n, std::string_view record);
  // The file copied to its backup and put in key order with its list; with a caption, a
  // progress bar goes over the records as they are copied.
  [[nodiscard]] bool sort(const std::string& progress = {});
  // The whole file replaced by these records (in order) and the list rebuilt from them;
  // with `trashOld`, the file as it was then goes to the trash (AwardFile::replaceTrashingOld).
  [[nodiscard]] bool rewrite(const std::vector<std::string>& records, bool trashOld = false);
  // The same for records in any order: they are put in key order first. No copy is made
  // (the caller has made one).
  [[nodiscard]] bool rewriteInOrder(std::vector<std::string> records, bool trashOld = false);

 private:
  void indexFrom(const std::vector<std::string>& records);

  AwardFile file_;
  std::string backup_;
  KeyOrder order_;
  std::vector<std::string>& index_;
  std::int32_t& count_;
};

}  // namespace zol::awards
