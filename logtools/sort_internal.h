// The pieces of the logbook sort that the tests and the benchmark reach: the sort key,
// the duplicate test, the merge run over the sorted QSOs and the report text.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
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

// Whether `current` duplicates `previous`: same callsign, date and time (to the second,
// or to the minute when either carries a LoTW "Y" and seconds are not forced), band and
// mode, and without LoTW flags the same county, grid and TRACK field.
bool sameStation(const QsoRecord& current, const QsoRecord& previous, bool forceSeconds);

// The walk over the QSOs in their sorted order: duplicates' flags and empty fields merge
// into one record, deleted QSOs and (when `removeDuplicates` says so, asked once at the
// first) pure duplicates are dropped. Each record of the new logbook goes to `keep` once
// it is final (a later duplicate may still change the last one), each dropped record to
// `drop`; a sink that fails (false) ends the walk.
class MergeRun {
 public:
  using Sink = std::function<bool(const QsoRecord&)>;
  MergeRun(bool forceSeconds, std::function<bool()> removeDuplicates, Sink keep, Sink drop)
      : forceSeconds_(forceSeconds), removeDuplicates_(std::move(removeDuplicates)), keep_(std::move(keep)),
        drop_(std::move(drop)) {}
  [[nodiscard]] bool add(QsoRecord current);
  // Hands over the last kept record.
  [[nodiscard]] bool finish();
  // The report's lines, one per merge or drop.
  const std::vector<std::string>& events() const { return events_; }
  std::int64_t keptCount() const { return kept_; }
  std::int64_t droppedCount() const { return dropped_; }

 private:
  void event(const QsoRecord& q, const std::string& action);
  [[nodiscard]] bool drop(const QsoRecord& q, const std::string& action);
  [[nodiscard]] bool newPrevious(const QsoRecord& q);

  bool forceSeconds_;
  std::function<bool()> removeDuplicates_;
  Sink keep_, drop_;
  QsoRecord previous_;  // the last kept record, not yet handed over
  bool havePrevious_ = false;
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
