// The award files whose record i belongs to line i of a library (counties to
// COUNTIES.LIB, islands to IOTA.LIB). When the library changes, the file is aligned with
// it by key: every record goes to the place of its key in the new library, wherever it
// stood before; a key new to the library gets an empty record, a key gone from it takes
// its record with it. The old file is backed up first, and a missing or empty library is
// refused: it would lose every record.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "awards/award_file.h"

namespace zol::awards {

struct Alignment {
  // The keys of the library, in its order (as the award records hold them).
  std::vector<std::string> libraryKeys;
  // The key of an award record, compared with the library keys.
  std::function<std::string(std::string_view record)> keyOf;
  // The record for library line i (0-based): from the old record of its key when there
  // is one (nullptr otherwise).
  std::function<std::string(std::size_t i, const std::string* old)> make;
};

enum class AlignResult { Aligned, Unchanged, Refused, Failed };

// Aligns the file with the library. Unchanged: the file already held exactly these
// records. Refused: the library is empty (told to the operator with `libraryName`).
// Failed: a copy or a write failed (told); the file is as it was.
AlignResult alignByKey(const AwardFile& file, const std::string& backupPath, const Alignment& alignment,
                       const std::string& libraryName);

}  // namespace zol::awards
