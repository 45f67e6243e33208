// The DXCC prefix library: PREFIX.LIB in the program folder and the entity lists
// Awards/DXCC.LIB and Awards/DELETED.LIB, loaded into the tables of logbook/state.h,
// and the re-index that keeps PREFIX.LIB in order and derives the entity lists from it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/librecords.h"
#include "platform/files/mapped_file.h"

namespace zol::logbook {

std::string prefixLibPath();  // program folder + "PREFIX.LIB"
// Whether there is a library to identify a callsign with: once loaded, the tables serve
// without the file; with no tables and no file, "FILE <path> NOT FOUND" is told (once for
// each identification that wanted it) and the call is not identified.
bool prefixLibAtHand();
// Sets the paths of the entity lists: Awards/DXCC.LIB and Awards/DELETED.LIB.
void setEntityListPaths();

// (Re)builds every in-memory table from the three library files. Entity lists of a
// wrong size, or holding more than 475 entities together, are deleted (the DXCC award
// then has them rebuilt by the re-index).
void LOADPREFIXLIB();
// The same files read, the entity lists loaded, PREFIX.LIB mapped for reading (its records
// through prefixRecord) and a damaged library told, without the tables of keys over the
// records: PrefixCount stays 0, so that a look-up that needs them loads the library whole.
// For a reader that finds the records by keys of its own. `problemOf` answers for
// prefixLibProblem on the file as it is mapped (a partial record at its end too), for a
// reader that already knows the answer for the very same file.
void loadPrefixRecords(const std::function<std::string(const fs::MappedFile& library)>& problemOf = {});

// What is wrong with a PREFIX.LIB image ("it is empty", "its keys are out of order at
// record 12", ...); empty when it reads as a library. The load tells the operator.
std::string prefixLibProblem(std::string_view lib);

// Record n (1-based) of the loaded PREFIX.LIB; a blank record outside 1..records.
const PrefixLibRecord& prefixRecord(std::int32_t n);

// The order of the library's keys: 12-character texts compared byte by byte, a blank
// counting above every other character, so that a key sorts after every longer key
// that begins with it. Negative, zero or positive as a sorts before, with or after b.
int compareLibKeys(std::string_view a, std::string_view b);

// The first record (1..PrefixCount) whose key is `key` (padded to 12), 0 when none.
// Records with the same key stand together in the file.
std::int32_t findKeyRun(std::string_view key);

// findKeyRun of every leading part of `text` at once: element len (1..12) is the first
// record whose key is the first len characters of text, 0 when none (and for lengths
// past the text).
using LeadingKeyRuns = std::array<std::int32_t, PrefixLibRecord::KEY_WIDTH + 1>;
LeadingKeyRuns leadingKeyRuns(std::string_view text);

// ---- re-index ----

struct PrefixLibIndex {
  std::vector<PrefixLibRecord> records;      // PREFIX.LIB in its new order, sentinel last
  std::vector<DxccLibLine> entities;         // sorted by key; active ones marked "++"
  std::vector<std::string> asianEntityKeys;  // active Asian entities in PREFIX.LIB order
};

// Puts library records in the order the look-ups rely on: sorted by key (blank-prefix
// records last), every record of a key shared by several records marked with a leading
// "*" in its entity key, a deleted entity's record moved before the active record just
// before it, and one "NOT IN LIBRARY!" sentinel at the end. Derives the entity lists.
// Records with a blank call prefix that are passed in stay (after the sort, before the
// sentinel); a re-index of the file drops them first.
PrefixLibIndex INDEXPREFIXRECORDS(std::vector<PrefixLibRecord> records);

// The re-index of the library in `folder` (the program folder when empty): PREFIX.LIB
// is copied to PREFIX.BAK, its blank-prefix records dropped, and PREFIX.LIB,
// Awards/DXCC.LIB, Awards/DELETED.LIB, Contest/DXCC.MLT and Contest/DXCC_AS.MLT are
// written anew: all of them whole beside the old files first, then put in their places.
// The old PREFIX.LIB, DXCC.LIB and DELETED.LIB go to the trash as they were, unless
// `trashOld` is false (a library being built, not the user's). Does not reload the
// tables. False with a message when a file could not be written.
[[nodiscard]] bool REINDEXPREFIXLIB(std::string_view folder = {}, std::string* error = nullptr, bool trashOld = true);
// The same for library records given (the editor's): PREFIX.LIB copied to PREFIX.BAK,
// then `records` indexed and written with the entity lists derived from them.
[[nodiscard]] bool WRITEINDEXEDLIBRARY(std::string_view folder, std::vector<PrefixLibRecord> records,
                                       std::string* error = nullptr, bool trashOld = true);

// Where a re-index runs, which decides what it shows while it works: over the logging
// screen (whose award pane asked) only a notice on its bottom line; a refresh on a
// cleared screen; the editor's save in a "DXCC Library Update" box. Except over the
// logging screen, the entities counted and a progress bar follow.
enum class ReindexView { LogScreen, Refresh, EditorSave };

// The tables reloaded after a re-index written by `write` (false with `error` when it
// failed: then nothing is reloaded), with the progress display of `view`, and the DXCC
// award rebuilt.
[[nodiscard]] bool REINDEXANDRELOAD(ReindexView view, const std::function<bool(std::string*)>& write,
                                    std::string* error);

// The refresh of the library editor: the re-index, then the tables reloaded and the
// DXCC award rebuilt.
[[nodiscard]] bool REFRESHPREFIXLIB(std::string* error = nullptr, ReindexView view = ReindexView::Refresh);

}  // namespace zol::logbook
