// The pieces of the logbook sort that the tests and the benchmark reach: the sort key,
// the merge run over the sorted QSOs and the report text.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/qso_record.h"

namespace zol::logtools {

// Opens a text file the program wrote (a report, search results) in the operator's
// text viewer, which has the terminal until it ends; a viewer that cannot be started is told.
void openTextFile(const std::string& path);

namespace sorting {

// The 16-character key of a QSO for field 1 to 27 (`noteText`: its note, for field 17).
std::string sortKey(const QsoRecord& q, int field, const std::string& noteText);

// The walk over the QSOs in their sorted order, which decides what becomes of each: every
// QSO is held against the QSOs kept before it that may be the same contact
// (logbook::sameQso), wherever the order put them; duplicates' flags and empty fields
// merge into one record, and deleted QSOs and (when `removeDuplicates` says so, asked once
// at the first) pure duplicates are dropped. The records are written afterwards, in the
// sorted order, as `fate` and `changed` say.
class MergeRun {
 public:
  enum class Fate : std::uint8_t {
    Kept,     // a record of the new logbook
    Merged,   // joined into a record kept before it
    Dropped,  // to the dupe log
  };
  MergeRun(bool forceSeconds, std::function<bool()> removeDuplicates)
      : forceSeconds_(forceSeconds), removeDuplicates_(std::move(removeDuplicates)) {}
  // Walks the `count` QSOs of the sorted order, `qso(i)` the i-th (read again as needed).
  void walk(std::size_t count, const std::function<QsoRecord(std::size_t)>& qso);
  Fate fate(std::size_t i) const { return fates_[i]; }
  // The record kept at position i when a merge changed it; nullptr when it is the QSO as read.
  const QsoRecord* changed(std::size_t i) const;
  // The report's lines, one per merge or drop.
  const std::vector<std::string>& events() const { return events_; }
  std::int64_t keptCount() const { return kept_; }
  std::int64_t droppedCount() const { return dropped_; }

 private:
  QsoRecord recordAt(std::size_t i) const;
  void event(const QsoRecord& q, const std::string& action);
  void drop(std::size_t i, const QsoRecord& q, const std::string& action, std::optional<std::size_t> into);
  // `current` duplicates the record kept at `match`.
  void merge(std::size_t i, QsoRecord current, std::size_t match, std::vector<std::size_t>* candidates);

  bool forceSeconds_;
  std::function<bool()> removeDuplicates_;
  std::function<QsoRecord(std::size_t)> qso_;
  std::vector<Fate> fates_;
  std::unordered_map<std::size_t, QsoRecord> changed_;
  std::optional<std::size_t> lastKept_;
  bool asked_ = false, remove_ = false;
  std::int64_t kept_ = 0, dropped_ = 0;
  std::vector<std::string> events_;
};

// DupeReport.TXT of a run: its events, and the counts of QSOs before, moved to the dupe
// log and written to the new logbook.
std::string dupeReport(const std::string& logName, const std::string& dupeLogName, const std::string& stamp,
                       const std::vector<std::string>& events, std::int64_t initial, std::int64_t moved,
                       std::int64_t resulting);

}  // namespace sorting
}  // namespace zol::logtools
