#include "awards/aligned_file.h"

#include <unordered_map>

#include "common/prompt.h"

namespace zol::awards {

AlignResult alignByKey(const AwardFile& file, const std::string& backupPath, const Alignment& alignment,
                       const std::string& libraryName) {
  if (alignment.libraryKeys.empty()) {
    prompt::error(libraryName + " is missing or empty: the award file " + file.path() +
                  " was left as it was.");
    return AlignResult::Refused;
  }
  std::vector<std::string> old;
  if (!file.load(old)) {
    prompt::error("Could not read the award file " + file.path() + "; it was left as it was.");
    return AlignResult::Failed;
  }
  std::unordered_map<std::string, std::size_t> byKey;
  for (std::size_t i = old.size(); i-- > 0;) byKey[alignment.keyOf(old[i])] = i;
  std::vector<std::string> records;
  records.reserve(alignment.libraryKeys.size());
  for (std::size_t i = 0; i < alignment.libraryKeys.size(); ++i) {
    const auto it = byKey.find(alignment.libraryKeys[i]);
    records.push_back(alignment.make(i, it == byKey.end() ? nullptr : &old[it->second]));
  }
  bool same = records.size() == old.size();
  for (std::size_t i = 0; same && i < records.size(); ++i) same = records[i] == old[i];
  if (same) return AlignResult::Unchanged;
  if (!file.copyTo(backupPath) || !file.replace(records)) return AlignResult::Failed;
  return AlignResult::Aligned;
}

}  // namespace zol::awards
