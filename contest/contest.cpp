#include "contest/contest.h"

#include "common/basic.h"

namespace zol::contest {

void resetState() {
  NextSerial = 0;
  MultiplierCount = 0;
  MultiplierNames.assign(1, {});
  WorkedMultipliers.assign(1, {});
  MultPerBandMode = 0;
  MultSlot = 1;
  MultKey.clear();
}

void MULTKEY(int /*slot*/) {
  // No contest definition names a multiplier kind yet.
  MultKey.clear();
}

void resetWorkedMultipliers() {
  WorkedMultipliers.assign(static_cast<std::size_t>(MultiplierCount) + 1, {});
  for (std::size_t i = 1; i < WorkedMultipliers.size(); ++i)
    WorkedMultipliers[i] = MultPerBandMode ? std::string(33, '1') : std::string("1");
}

void CHECKNEWMULT(std::string& key, std::int32_t mark, std::int16_t& isNew) {
  key = UCASE(TRIM(key));
  isNew = 0;
  if (MultiplierCount <= 0) return;
  std::size_t start = 0;
  while (start <= key.size()) {
    std::size_t end = key.find('/', start);
    if (end == std::string::npos) end = key.size();
    const std::string part = key.substr(start, end - start);
    for (std::size_t i = 1; i < MultiplierNames.size() && i < WorkedMultipliers.size(); ++i) {
      if (part.empty() || MultiplierNames[i] != part) continue;
      std::string& worked = WorkedMultipliers[i];
      const std::size_t at = MultPerBandMode ? static_cast<std::size_t>(MultSlot - 1) : 0;
      if (at < worked.size()) {
        if (worked[at] == '1') isNew = -1;
        if (mark) worked[at] = '0';
      }
    }
    start = end + 1;
  }
}

}  // namespace zol::contest
