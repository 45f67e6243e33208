#include "awards/entity.h"

#include <vector>

#include "awards/logscan.h"
#include "awards/state.h"
#include "common/basic.h"
#include "common/prompt.h"
#include "logbook/identify.h"
#include "logbook/prefixlib.h"
#include "logbook/state.h"
#include "shell/state.h"

namespace zol::awards {

namespace {

std::string withoutStar(std::string key) {
  if (!key.empty() && key[0] == '*') key.erase(0, 1);
  return TRIM(key);
}

}  // namespace

std::int32_t findEntity(std::string_view key) {
  const std::string wanted = PADRIGHT(key, 8);
  const auto& table = logbook::library.EntityTable;
  std::int32_t low = 1;
  std::int32_t high = std::min<std::int32_t>(logbook::library.EntityCount, static_cast<std::int32_t>(table.size()) - 1);
  while (low <= high) {
    const std::int32_t middle = low + (high - low) / 2;
    const int c = table[static_cast<std::size_t>(middle)].rawKey().compare(wanted);
    if (c == 0) return middle;
    if (c < 0) low = middle + 1;
    else high = middle - 1;
  }
  return 0;
}

bool askEntityChoices() { return shell::settings.DxccSkip != 0 && files.awardFromLogScreen == 0; }

void DXCCPOSSIBLE(const std::string& text) {
  const std::string t = UCASE(TRIM(text));
  if (t.empty()) return;
  std::string list;
  int shown = 0;
  for (std::int32_t n = 1; n <= logbook::library.EntityCount && shown < 20; ++n) {
    const DxccLibLine& e = logbook::library.EntityTable[static_cast<std::size_t>(n)];
    if (e.entityKey().rfind(t.substr(0, 1), 0) != 0) continue;
    list += PADRIGHT(e.entityKey(), 8) + e.entityName() + "\\n";
    ++shown;
  }
  prompt::message(list.empty() ? "No DXCC country begins with " + t.substr(0, 1) + "." : list, mb::OK,
                  " DXCC Possibilities for " + t);
}

std::string chooseEntity(QsoRecord& qso, std::int32_t qsoNumber, bool ask, bool& cancelled) {
  cancelled = false;
  logbook::IdentifyRules rules;
  rules.date = qso.get(qso::qsoDate);
  const logbook::Identification id = logbook::identifyCall(qso.get(qso::callsign), rules);
  if (!id.identified) return {};
  std::string key = id.entityKey();
  std::string country = id.country();
  if (ask && id.candidates.size() > 1) {
    std::vector<std::string> items;
    for (std::int32_t n : id.candidates) {
      const PrefixLibRecord& r = logbook::prefixRecord(n);
      items.push_back(PADRIGHT(withoutStar(r.get(prefixlib::entityKey)), 8) + r.get(prefixlib::countryName));
    }
    const int chosen = prompt::choose("Choose the DXCC country of " + qso.get(qso::callsign) + ":",
                                      " DXCC Possibilities for " + qso.get(qso::callsign), items);
    if (chosen < 1 || chosen > static_cast<int>(items.size())) {
      cancelled = true;
      shell::loop.cancelFlag = -1;
      return {};
    }
    const PrefixLibRecord& r = logbook::prefixRecord(id.candidates[static_cast<std::size_t>(chosen - 1)]);
    key = withoutStar(r.get(prefixlib::entityKey));
    country = TRIM(r.raw(prefixlib::countryName));
  }
  if (qsoNumber > 0 && !key.empty() && (qso.get(qso::dxccPrefix).empty() || qso.get(qso::country).empty())) {
    if (qso.get(qso::dxccPrefix).empty()) qso.set(qso::dxccPrefix, key);
    if (qso.get(qso::country).empty()) qso.set(qso::country, country);
    if (!writeStoredQso(qsoNumber, qso)) cancelled = true;
  }
  return key;
}

std::string ownCountry() {
  const std::string call = TRIM(shell::settings.MyCall);
  if (call.empty()) return {};
  logbook::IdentifyRules rules;
  rules.firstRecord = true;
  const logbook::Identification id = logbook::identifyCall(call, rules);
  return id.identified ? TRIM(id.country()) : std::string();
}

}  // namespace zol::awards
