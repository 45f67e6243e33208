// The award files whose record i belongs to line i of a library (counties to
// COUNTIES.LIB, islands to IOTA.LIB). When the library changes, the file is aligned with
// it by key: every record goes to the place of its key in the new library, wherever it
// stood before; a key new to the library gets an empty record. A record whose key the
// library no longer holds goes with it when it is empty; one that holds an entry (a QSO
// or a QSL letter) is kept at the end of the file, and goes back to its place when the
// library holds its key again. The old file is backed up first. A missing or empty
// library, or one whose records do not have the form of its keys, is refused: aligning
// with it would lose every record.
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
  // Whether a key has the form of the library's keys; unset: every key has. A library
  // with a key of another form is refused, and an award record with one is not a record
  // of this award (it is dropped, the backup keeping it).
  std::function<bool(std::string_view key)> validKey;
  // A key as it should look, for the refusal ("3 EU-005").
  std::string keyExample;
  // What a record stands for in the messages ("EU-005", "MA Middlesex"); unset: its key.
  std::function<std::string(std::string_view record)> shownKey;
  // The caption of the progress bar shown while the file is rewritten (none when empty);
  // the screen under it is put back afterwards.
  std::string progress;
};

enum class AlignResult { Aligned, Unchanged, Refused, Failed };

// Aligns the file with the library. Unchanged: the file already held exactly these
// records. Refused: the library is missing, empty or not of its form (told to the
// operator with `libraryName`, unless that very refusal is in `lastRefusal`, which then
// holds it). Failed: a copy or a write failed (told); the file is as it was. Told as
// well: entries kept at the end for keys the library lacks, and a damaged file (records
// that are not of this award, a cut last record) with the name of the copy that keeps it.
AlignResult alignByKey(const AwardFile& file, const std::string& backupPath, const Alignment& alignment,
                       const std::string& libraryName, std::string& lastRefusal);

}  // namespace zol::awards
