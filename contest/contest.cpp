#include "contest/contest.h"

#include <algorithm>

#include "common/basic.h"
#include "common/prompt.h"
#include "common/qso_record.h"
#include "logbook/state.h"
#include "shell/state.h"

namespace zol::contest {

void MULTKEY(int /*slot*/) {
  // No contest definition names a multiplier kind yet.
  multipliers.MultKey.clear();
}

void resetWorkedMultipliers() {
  multipliers.WorkedMultipliers.assign(static_cast<std::size_t>(multipliers.MultiplierCount) + 1, {});
  for (std::size_t i = 1; i < multipliers.WorkedMultipliers.size(); ++i)
    multipliers.WorkedMultipliers[i] = multipliers.MultPerBandMode ? std::string(33, '1') : std::string("1");
}

void CHECKNEWMULT(std::string& key, std::int32_t mark, std::int16_t& isNew) {
  key = UCASE(TRIM(key));
  isNew = 0;
  if (multipliers.MultiplierCount <= 0) return;
  std::size_t start = 0;
  while (start <= key.size()) {
    std::size_t end = key.find('/', start);
    if (end == std::string::npos) end = key.size();
    const std::string part = key.substr(start, end - start);
    for (std::size_t i = 1; i < multipliers.MultiplierNames.size() && i < multipliers.WorkedMultipliers.size(); ++i) {
      if (part.empty() || multipliers.MultiplierNames[i] != part) continue;
      std::string& worked = multipliers.WorkedMultipliers[i];
      const std::size_t at = multipliers.MultPerBandMode ? static_cast<std::size_t>(multipliers.MultSlot - 1) : 0;
      if (at < worked.size()) {
        if (worked[at] == '1') isNew = -1;
        if (mark) worked[at] = '0';
      }
    }
    start = end + 1;
  }
}

bool startMultiplierCount() {
  if (multipliers.MultiplierCount <= 0) return false;
  resetWorkedMultipliers();
  return true;
}

void countMultiplier(int slot) {
  MULTKEY(slot);
  std::string key = multipliers.MultKey;
  std::int16_t isNew = 0;
  CHECKNEWMULT(key, -1, isNew);
}

void askNextSerial() {
  if (multipliers.NextSerial == 0 || !shell::loop.contestMode) return;
  const logbook::OpenLogbook& book = logbook::book;
  if (book.QsoCount < 2) {
    multipliers.NextSerial = 1;
    return;
  }
  // The load leaves the last QSO in the file slot.
  multipliers.NextSerial = 1 + static_cast<std::int32_t>(book.QsoBuffer[logbook::fileSlot].number(qso::serialSent));
  const std::optional<std::string> answer =
      prompt::input(" Win-ZOL* Contest Mode - SERIAL NUMBER", "Enter the next SERIAL NUMBER to be sent:",
                    NUMTEXT(static_cast<std::int64_t>(multipliers.NextSerial)));
  if (answer) multipliers.NextSerial = std::max<std::int32_t>(1, static_cast<std::int32_t>(VAL(*answer)));
}

bool multipliersAreEntities() { return false; }
bool multipliersAreItuZones() { return false; }
bool multipliersAreStates() { return false; }

}  // namespace zol::contest
