// The pieces of the logbook sort that the tests and the benchmark reach: the sort key,
// the duplicate test, the merge run over the sorted QSOs and the report text.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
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

struct Outcome {
  std::vector<QsoRecord> kept;     // the new logbook, in order
  std::vector<QsoRecord> dropped;  // the dupe log, in the order met
  std::vector<std::string> events; // the report's lines, one per merge or drop
};
// Walks the QSOs in their sorted order: merges duplicates' flags and empty fields, drops
// deleted QSOs and (when `removeDuplicates` says so, asked once at the first) pure
// duplicates.
Outcome mergeRun(const std::vector<QsoRecord>& inOrder, bool forceSeconds, const std::function<bool()>& removeDuplicates);

// DupeReport.TXT of a run.
std::string dupeReport(const std::string& logName, const std::string& dupeLogName, const std::string& stamp,
                       const Outcome& outcome, std::int64_t initial);

}  // namespace sorting
}  // namespace zol::logtools
