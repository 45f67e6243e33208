/*
 * Keeps an award file in the order of its keys beside a 1-based key list and a count that belong
 * to the caller and are held by reference. load() reads the file into that list and sorts the file
 * when two neighbouring keys are out of order. find() gives a key's record number or the place
 * where the key would go. insert(), rewrite() and rewriteInOrder() write the whole file before
 * rebuilding the list, so a failed write leaves the list as it was.
 */
#include "awards/sorted_file.h"

#include <utility>

#include "common/screen.h"

namespace zol::awards {

void exchangeSort(std::size_t count, const std::function<bool(std::size_t, std::size_t)>& before,
                  const std::function<void(std::size_t, std::size_t)>& exchange,
                  const std::function<void()>& pass) {
  // The gaps are halved from the count, so a count of 5 gives gaps 2 then 1, and a count of 0 or 1
  // does nothing; the last round, at gap 1, repeats until a pass exchanges nothing, which leaves
  // every neighbouring pair in order.
  std::size_t gap = count;
  while (gap > 1) {
    gap /= 2;
    bool exchanged = true;
    while (exchanged) {
      if (pass) pass();
      exchanged = false;
      for (std::size_t i = 0; i + gap < count; ++i) {
        if (before(i + gap, i)) {
          exchange(i, i + gap);
          exchanged = true;
        }
      }
    }
  }
}

void SortedFile::indexFrom(const std::vector<std::string>& records) {
  // Entry 0 is an empty placeholder, so list positions match the file's 1-based record numbers.
  index_.assign(1, std::string());
  for (const std::string& r : records) index_.push_back(order_.key(r));
  count_ = static_cast<std::int32_t>(records.size());
}

void SortedFile::forget() {
  index_.assign(1, std::string());
  count_ = 0;
}

void SortedFile::load(const std::string& progress, const std::string& done, const std::string& sorting) {
  // A count above 0 means the list is already loaded; forget() sets it to 0 so that the file is
  // read again.
  if (count_ > 0) return;
  if (!file_.create()) return;
  std::vector<std::string> records;
  if (!file_.load(records)) return;
  indexFrom(records);
  std::int16_t first = -1;
  for (std::int32_t i = 1; i <= count_; ++i) {
    if (!progress.empty()) BARGRAPH(count_, i, progress, first);
    // The scan stops at the first neighbouring pair out of order; equal keys pass because before()
    // is strict.
    if (i > 1 && order_.before(index_[static_cast<std::size_t>(i)], index_[static_cast<std::size_t>(i - 1)])) {
      // A failed sort empties the list, so the next load tries again.
      if (!sort(sorting)) forget();
      return;
    }
  }
  if (first == 0 && !done.empty()) BARGRAPH(1, 1, done, first);
}

std::int32_t SortedFile::find(std::string_view key) const {
  if (count_ < 1) return -1;
  for (std::int32_t i = 1; i <= count_; ++i) {
    const std::string& e = index_[static_cast<std::size_t>(i)];
    // A key counts as equal when neither key is before the other, so the key order decides
    // equality; the scan is linear. Example: with keys 3, 7 and 9, key 5 stops at 7 and gives -2,
    // and key 12 runs off the end and gives -4.
    if (!order_.before(e, key) && !order_.before(key, e)) return i;
    if (order_.before(key, e)) return -i;
  }
  return -(count_ + 1);
}

bool SortedFile::insert(std::int32_t p, std::string_view record) {
  std::vector<std::string> records;
  if (!file_.load(records)) return false;
  if (p < 1) p = 1;
  // Positions out of range are clamped, so -p from find() always inserts within the file or just
  // past its end.
  if (p > static_cast<std::int32_t>(records.size()) + 1) p = static_cast<std::int32_t>(records.size()) + 1;
  records.insert(records.begin() + (p - 1), std::string(record));
  return rewrite(records);
}

bool SortedFile::replace(std::int32_t n, std::string_view record) {
  if (!file_.write(n, record)) return false;
  // The file is written first; the list changes only when the write succeeded and only for a
  // record inside the loaded count.
  if (n >= 1 && n <= count_) index_[static_cast<std::size_t>(n)] = order_.key(record);
  return true;
}

bool SortedFile::sort(const std::string& progress) {
  std::vector<std::string> records;
  if (!file_.load(records)) return false;
  if (!progress.empty()) {
    std::int16_t first = -1;
    const auto n = static_cast<std::int32_t>(records.size());
    for (std::int32_t i = 1; i <= n; ++i) BARGRAPH(n, i, progress, first);
  }
  // The bar above only counts through the records. The backup is taken before any change, and if
  // the copy fails the file stays as it was.
  if (!file_.copyTo(backup_)) return false;
  return rewriteInOrder(std::move(records));
}

bool SortedFile::rewriteInOrder(std::vector<std::string> records, bool trashOld) {
  std::vector<std::string> keys;
  keys.reserve(records.size());
  for (const std::string& r : records) keys.push_back(order_.key(r));
  exchangeSort(
      records.size(), [&](std::size_t i, std::size_t j) { return order_.before(keys[i], keys[j]); },
      [&](std::size_t i, std::size_t j) {
        std::swap(keys[i], keys[j]);
        std::swap(records[i], records[j]);
      });
  return rewrite(records, trashOld);
}

bool SortedFile::rewrite(const std::vector<std::string>& records, bool trashOld) {
  // After a failed replace the list keeps its old contents.
  if (!(trashOld ? file_.replaceTrashingOld(records) : file_.replace(records))) return false;
  indexFrom(records);
  return true;
}

}  // namespace zol::awards
