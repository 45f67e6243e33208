// The prefix library editor: the operator picks a DXCC entity by its key, edits its
// fields and its call prefixes, adds an entity or switches it between active and deleted.
// Every save re-indexes PREFIX.LIB and writes the entity lists and multiplier lists anew,
// then reloads the tables and has the DXCC award rebuilt. Also the prefix report.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/librecords.h"

namespace zol::logbook {

// One entity as the editor holds it. The field texts follow the edit screen: 1 the key,
// 2 the country; an active entity's 3 continent, 4 ITU zone, 5 CQ zone, 6 latitude,
// 7 longitude, 8 time difference; a deleted entity's 3 CQ zone, 4 date on, 5 date off.
struct PrefixEntityEdit {
  std::string originalKey;            // the key the entity was found under
  bool deleted = false;
  std::vector<std::int32_t> records;  // its PREFIX.LIB records (1-based, library order)
  std::vector<std::string> prefixes;  // their call prefixes
  std::array<std::string, 9> field;   // 1..8
  std::string prefixList() const;     // the prefixes joined with ","
  // Switches between active and deleted: to active the continent is emptied; to deleted
  // the CQ zone moves to the deleted layout's place.
  void switchStatus();
};

// The entity `key` (a leading "*" ignored) of the loaded library; no records when the
// library has none of it (a new entity then, with blank latitude and longitude).
PrefixEntityEdit collectPrefixEntity(const std::string& key);

// The prefix list typed by the operator as items: upper case, line breaks as commas,
// each item trimmed, empty ones dropped.
std::vector<std::string> splitPrefixList(const std::string& typed);

// The library after the edit: the entity's records take the prefixes of `prefixList` in
// order with the edited fields (records left over go, further prefixes are added), and
// blank-prefix records are dropped. Does not write anything.
std::vector<PrefixLibRecord> editedLibrary(const PrefixEntityEdit& edit, const std::string& prefixList);

// The save: the edited library re-indexed and written with its entity lists (PREFIX.BAK
// keeps the library as it was), the tables reloaded, the DXCC award rebuilt. False with
// the reason when a file could not be written; then nothing changed.
[[nodiscard]] bool SAVEPREFIXENTITY(const PrefixEntityEdit& edit, const std::string& prefixList, std::string* error);

struct PrefixEditOptions {
  // The award pane of the logging screen called: the editor does not run.
  bool fromLogScreen = false;
  // Prints Output/PRINT.TXT under a title; without it the report stays in the Output folder.
  std::function<void(const std::string& title)> print;
};

// The editor (from the DXCC award's menu and its preparation). `result` is 0, or -1 when
// the operator left with Esc or the editor did not run. With fewer than 100 active or
// 10 deleted entities loaded, or Enter on an empty key, it only re-indexes (refresh).
void PREFIXLIBEDIT(std::int16_t& result, const PrefixEditOptions& options = {});

// The prefix report: every entity in library order with its call prefixes, written to
// PRINT.TXT of the Output folder and printed. `result` becomes -1. False (told to the
// operator) when the file could not be written.
[[nodiscard]] bool PREFIXREPORT(std::int16_t& result, const PrefixEditOptions& options = {});
// The report's text for a date text (pages of 60 lines, form feeds between them). When
// `stopWanted` answers true before an entity, the report ends there.
std::string prefixReportText(const std::string& today, const std::function<bool()>& stopWanted = {});

}  // namespace zol::logbook
