#include "awards/aligned_file.h"

#include <optional>
#include <unordered_map>

#include "awards/records.h"
#include "awards/screen_kit.h"
#include "common/basic.h"
#include "common/prompt.h"
#include "common/screen.h"

namespace zol::awards {

namespace {

constexpr const char* TITLE = "Win-ZOL* Awards";

std::string numberText(std::size_t n) { return std::to_string(n); }

}  // namespace

AlignResult alignByKey(const AwardFile& file, const std::string& backupPath, const Alignment& alignment,
                       const std::string& libraryName, std::string& lastRefusal) {
  const auto refuse = [&](const std::string& text) {
    if (text != lastRefusal) {
      lastRefusal = text;
      prompt::error(text);
    }
    return AlignResult::Refused;
  };
  if (alignment.libraryKeys.empty()) {
    // Without a file there is nothing to lose and nothing to tell.
    if (file.count() == 0) return AlignResult::Refused;
    return refuse(libraryName + " is missing or empty: the award file " + file.path() + " was left as it was.");
  }
  if (alignment.validKey) {
    for (std::size_t i = 0; i < alignment.libraryKeys.size(); ++i) {
      if (alignment.validKey(alignment.libraryKeys[i])) continue;
      return refuse(libraryName + " cannot be used: its record " + numberText(i + 1) +
                    " does not begin with a key such as \"" + alignment.keyExample + "\".\\nThe award file " +
                    file.path() + " was left as it was. Put a good " + libraryName + " back to use the award again.");
    }
  }
  lastRefusal.clear();

  std::vector<std::string> old;
  if (!file.load(old)) {
    prompt::error("Could not read the award file " + file.path() + "; it was left as it was.");
    return AlignResult::Failed;
  }
  const bool cut = file.size() % static_cast<std::int64_t>(file.recordLength()) != 0;
  // The first record of each key; records whose key is not of the library's form are
  // not records of this award.
  std::unordered_map<std::string, std::size_t> byKey;
  std::vector<bool> foreign(old.size()), placed(old.size());
  std::size_t foreignCount = 0;
  for (std::size_t i = 0; i < old.size(); ++i) {
    const std::string key = alignment.keyOf(old[i]);
    if (alignment.validKey && !alignment.validKey(key)) {
      foreign[i] = true;
      ++foreignCount;
      continue;
    }
    byKey.emplace(key, i);
  }
  std::vector<std::string> records;
  records.reserve(alignment.libraryKeys.size());
  for (std::size_t i = 0; i < alignment.libraryKeys.size(); ++i) {
    const auto it = byKey.find(alignment.libraryKeys[i]);
    if (it != byKey.end()) placed[it->second] = true;
    records.push_back(alignment.make(i, it == byKey.end() ? nullptr : &old[it->second]));
  }
  // A record the library has no place for goes only when it holds nothing.
  std::string keptKeys;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < old.size(); ++i) {
    if (foreign[i] || placed[i] || awardEntries(old[i]) == 0) continue;
    records.push_back(old[i]);
    if (++kept <= 10)
      keptKeys += (kept > 1 ? ", " : "") + TRIM(alignment.shownKey ? alignment.shownKey(old[i]) : alignment.keyOf(old[i]));
  }
  if (kept > 10) keptKeys += ", ...";

  bool same = !cut && records.size() == old.size();
  for (std::size_t i = 0; same && i < records.size(); ++i) same = records[i] == old[i];
  if (same) return AlignResult::Unchanged;
  {
    std::optional<CoveredArea> covered;
    if (!alignment.progress.empty()) {
      covered.emplace();
      std::int16_t first = -1;
      BARGRAPH(1, 1, alignment.progress, first);
    }
    if (!file.copyTo(backupPath) || !file.replace(records)) return AlignResult::Failed;
  }

  std::string told;
  if (foreignCount > 0 || cut) {
    told = "The award file " + file.path() + " was damaged";
    if (foreignCount > 0) told += ": " + numberText(foreignCount) + " of its records were not records of this award";
    if (cut) told += foreignCount > 0 ? ", and its last record was cut off" : ": its last record was cut off";
    told += ".\\nIt was aligned with " + libraryName + " again, and the file as it was is kept as " + backupPath + ".";
  }
  if (kept > 0) {
    if (!told.empty()) told += "\\n\\n";
    told += libraryName + " has no place for " + numberText(kept) + " records of " + file.path() +
            " that hold QSOs (" + keptKeys + "): they were kept at the end of the file, and go back to their place"
            " once " + libraryName + " holds them again.";
  }
  if (!told.empty()) prompt::message(told, mb::OK | mb::ICONINFORMATION, TITLE);
  return AlignResult::Aligned;
}

}  // namespace zol::awards
