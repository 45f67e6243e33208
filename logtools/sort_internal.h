// The pieces of the logbook sort that the tests reach: the sort key and the report text.
#pragma once

#include <cstdint>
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

// DupeReport.TXT of a run: its events, and the counts of QSOs before, of records written
// to the dupe log, of QSOs merged into another and of QSOs written to the new logbook.
std::string dupeReport(const std::string& logName, const std::string& dupeLogName, const std::string& stamp,
                       const std::vector<std::string>& events, std::int64_t initial, std::int64_t moved,
                       std::int64_t merged, std::int64_t resulting);

}  // namespace sorting
}  // namespace zol::logtools
