#include "logbook/identify.h"

#include <algorithm>

#include "common/basic.h"
#include "common/console_kit.h"
#include "common/files.h"
#include "common/location.h"
#include "logbook/prefixlib.h"
#include "logbook/states.h"
#include "logbook/state.h"
#include "shell/state.h"

namespace zol::logbook {

namespace {

namespace pl = prefixlib;

QsoRecord& screenQso() { return book.QsoBuffer[screenSlot]; }

bool startsWith(std::string_view text, std::string_view head) { return text.substr(0, head.size()) == head; }

// Visits the records whose key leads `w` (the key equals the first characters of w) in
// the order a scan of the whole library meets them: in the library's order a longer key
// stands before every shorter key it begins with, so the longest key comes first, and
// the records of one key in file order. Stops at the first record for which `visit`
// returns true and gives its number; 0 when none did.
template <class Visit>
std::int32_t scanLeadingKeys(std::string_view w, Visit visit) {
  for (std::size_t len = std::min(w.size(), PrefixLibRecord::KEY_WIDTH); len >= 1; --len) {
    const std::int32_t first = findKeyRun(w.substr(0, len));
    if (first == 0) continue;
    for (std::int32_t i = first; i <= library.PrefixCount && library.prefixKey[i] == library.prefixKey[first]; ++i) {
      if (visit(i)) return i;
    }
  }
  return 0;
}

// The record after `i` when it shares i's call prefix; nullptr otherwise.
const PrefixLibRecord* sameKeyNext(std::int32_t i) {
  if (i + 1 > library.PrefixCount || library.prefixKey[i + 1] != library.prefixKey[i]) return nullptr;
  return &prefixRecord(i + 1);
}

bool dateWithin(const std::string& date, const PrefixLibRecord& rec) {
  return date >= std::string(rec.raw(pl::dateOn)) && date <= std::string(rec.raw(pl::dateOff));
}

std::string withoutStar(std::string key) {
  if (!key.empty() && key[0] == '*') key.erase(0, 1);
  return key;
}

// Distance and heading to a record's position; a deleted entity's record holds dates
// where the position would be, so its position is unknown.
void distanceToRecord(const PrefixLibRecord& rec) {
  if (rec.isDeleted() || rec.get(pl::latitude).empty() || rec.get(pl::longitude).empty()) {
    found.TargetLatitude.clear();
    found.TargetLongitude.clear();
    DISTANCEUNKNOWN();
    return;
  }
  DISTANCEHEADING(static_cast<float>(VAL(rec.raw(pl::latitude))), static_cast<float>(VAL(rec.raw(pl::longitude))));
  found.TargetLatitude = std::string(rec.raw(pl::latitude));
  found.TargetLongitude = std::string(rec.raw(pl::longitude));
}

// Split of a portable call "a/b" into the part that identifies it.
struct Portable {
  std::string w;
  bool portable = false;
};

Portable workCall(const std::string& c) {
  Portable p{c, false};
  std::size_t slash = c.find('/');
  if (slash == std::string::npos) return p;
  p.portable = true;
  std::string a = c.substr(0, slash);
  std::string b = c.substr(slash + 1);
  auto isDigit = [](char ch) { return ch >= '0' && ch <= '9'; };
  if (b.size() > a.size()) {
    p.w = a;
  } else if (b.size() < a.size()) {
    p.w = b;
    if (b.size() == 1 && std::string_view("MPRGAB").find(b[0]) != std::string_view::npos) {
      p.w = a;
    } else if (b.size() == 1 && isDigit(b[0])) {
      if (std::any_of(a.begin() + 1, a.end(), isDigit)) p.w = c;
    } else if (b.size() > 1 && b[0] == 'M' && (isDigit(b[1]) || b[1] == 'M')) {
      p.w = a;
    } else if (b.empty() || b == "QRP" || b == "AM") {
      p.w = a;
    }
  } else {
    p.w = c;
  }
  return p;
}

}  // namespace

// ---- ENTITYLOOKUP ----

void ENTITYLOOKUP(const std::string& keyArg) {
  const std::string trimmed = TRIM(keyArg);
  if (trimmed.empty()) return;
  const std::string k = PADRIGHT(trimmed, 8);
  const std::string k2 = PADRIGHT(LEFT("*" + trimmed, 8), 8);

  if (k == found.LastEntityLookupKey) {
    found.CurrentCountry = found.LastEntityLookupCountry;
  } else {
    if (library.EntityCount == 0) LOADPREFIXLIB();
    found.CurrentCountry.clear();
    for (std::int32_t i = 1; i <= library.EntityCount; ++i) {
      if (library.EntityTable[static_cast<std::size_t>(i)].rawKey() == k) {
        found.CurrentCountry = std::string(library.EntityTable[static_cast<std::size_t>(i)].rawName());
        break;
      }
    }
  }
  if (!TRIM(found.CurrentCountry).empty()) {
    for (std::int32_t i = 1; i <= library.PrefixCount; ++i) {
      if (library.prefixEntity[i] != k && library.prefixEntity[i] != k2) continue;
      found.PrefixRecordBuffer = prefixRecord(i);
      distanceToRecord(found.PrefixRecordBuffer);
      screenQso().set(qso::cqZone, LEFT(zoneOfRecord(found.PrefixRecordBuffer), 2));
      break;
    }
  }
  found.LastEntityLookupKey = k;
  found.LastEntityLookupCountry = found.CurrentCountry;
}

// ---- identifyCall ----

std::string zoneOfRecord(const PrefixLibRecord& record) {
  // The deleted layout keeps the zone at offset 44.
  return record.isDeleted() ? record.get(pl::deletedCqZone) : record.get(pl::cqZone);
}

Identification identifyCall(std::string_view call, const IdentifyRules& rules) {
  Identification id;
  const std::size_t first = call.find_first_not_of(' ');
  if (first == std::string_view::npos) return id;
  const std::string_view c = call.substr(first, call.find_last_not_of(' ') - first + 1);
  if (c == "CQ") return id;
  if (library.PrefixCount == 0) LOADPREFIXLIB();

  // A call with "/": its own whole-call key decides at once; otherwise the part that
  // tells the entity is looked up.
  std::string w(c);
  std::string compareKey;
  if (c.find('/') != std::string_view::npos) {
    const std::string e = w + "=";
    if (e.size() <= PrefixLibRecord::KEY_WIDTH && findKeyRun(e)) {
      compareKey = e;
    } else {
      if (c.size() <= PrefixLibRecord::KEY_WIDTH) compareKey = w;
      w = workCall(w).w;
      id.portable = true;
    }
  }

  std::int32_t decided = 0;
  std::int32_t candidate = 0;  // first record of a prefix several entities share
  if (std::int32_t exact = compareKey.empty() ? 0 : findKeyRun(compareKey)) {
    decided = exact;
    id.wholeCall = true;
  } else {
    const std::string& date = rules.date;
    auto visit = [&](std::int32_t i) -> bool {
      if (rules.skipDeleted && library.prefixDeleted[i]) return false;
      const PrefixLibRecord& rec = prefixRecord(i);
      if (rules.firstRecord) return true;
      if (rec.isDeleted()) {
        if (rules.liveLogging) return false;
        if (dateWithin(date, rec)) {
          candidate = i;
          return true;
        }
        return false;
      }
      if (startsWith(rec.raw(pl::entityKey), "*")) {
        const PrefixLibRecord* next = sameKeyNext(i);
        if (next) id.neighbour = *next;
        if (next && next->isDeleted()) {
          if (rules.liveLogging) return true;
          return date <= std::string(next->raw(pl::dateOn)) || date >= std::string(next->raw(pl::dateOff));
        }
        if (next && startsWith(next->raw(pl::entityKey), "*")) candidate = i;
        return true;
      }
      return true;
    };
    w += '=';
    decided = scanLeadingKeys(w, visit);
    w.pop_back();
  }
  id.workCall = std::move(w);
  if (decided == 0) return id;

  // A prefix several entities share: the QSO's own entity is kept; otherwise the first
  // is taken unless the operator chooses another.
  if (candidate != 0) {
    std::vector<std::int32_t> run;
    for (std::int32_t j = candidate;
         j <= library.PrefixCount && library.prefixKey[j] == library.prefixKey[candidate] && run.size() < 20; ++j) {
      run.push_back(j);
      if (!rules.preferredEntity.empty() && withoutStar(prefixRecord(j).get(pl::entityKey)) == rules.preferredEntity) {
        decided = j;
        run.clear();
        break;
      }
    }
    if (run.size() > 1) id.candidates = std::move(run);
  }

  id.identified = true;
  id.recordNumber = decided;
  id.record = prefixRecord(decided);
  if (startsWith(id.record.raw(pl::entityKey), "*") && !id.wholeCall) {
    const PrefixLibRecord* next = sameKeyNext(decided);
    id.sharedWithActive = next && !next->isDeleted();
  }
  return id;
}

std::string Identification::entityKey() const {
  return identified ? withoutStar(record.get(pl::entityKey)) : std::string();
}

std::string Identification::country() const { return identified ? RTRIM(record.raw(pl::countryName)) : std::string(); }

std::string Identification::spotEntityKey() const {
  if (!identified) return {};
  std::string_view key = record.raw(pl::entityKey);
  const std::size_t first = key.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  key = key.substr(first, key.find_last_not_of(' ') - first + 1);
  if (key.front() == '*' && !sharedWithActive) key.remove_prefix(1);
  return std::string(key);
}

// ---- CALLTOENTITY ----

void CALLTOENTITY(const std::string& call, const QsoRecord& qso, std::string& entityKey, std::string& country,
                  std::string& zone) {
  entityKey.clear();
  zone.clear();
  country.clear();
  IdentifyRules rules;
  rules.date = std::string(qso.raw(qso::qsoDate));
  const Identification id = identifyCall(call, rules);
  if (!id.identified) return;
  std::int32_t decided = id.recordNumber;
  // Of a shared prefix, the entity whose name the QSO's country holds.
  const std::string qsoCountry = qso.get(qso::country);
  for (std::int32_t j : id.candidates) {
    const std::string name = prefixRecord(j).get(pl::countryName);
    if (!name.empty() && qsoCountry.find(name) != std::string::npos) {
      decided = j;
      break;
    }
  }
  const PrefixLibRecord& rec = prefixRecord(decided);
  country = rec.get(pl::countryName);
  entityKey = withoutStar(rec.get(pl::entityKey)).substr(0, 8);
  zone = zoneOfRecord(rec);

  // The state's zone for the USA and Canada.
  const std::string st = qso.get(qso::state);
  const std::string usa = shell::settings.UsaEntityName;
  if ((st.size() > 1 && country == usa && !usa.empty()) || UCASE(country) == "CANADA") {
    if (library.StatesCacheCodes.empty()) {
      for (const StatesLibEntry& e : readStatesLib()) {
        if (library.StatesCacheCodes.size() >= 75) break;
        library.StatesCacheCodes.push_back(e.code);
        library.StatesCacheZones.push_back(e.zone);
      }
    }
    for (std::size_t j = 0; j < library.StatesCacheCodes.size(); ++j) {
      if (library.StatesCacheCodes[j].size() > 1 && st.find(library.StatesCacheCodes[j]) != std::string::npos) {
        zone = library.StatesCacheZones[j];
        break;
      }
    }
  }
  if (country.find("NOT IN") != std::string::npos) {
    entityKey.clear();
    country.clear();
    zone.clear();
  }
  if (zone.find('/') != std::string::npos || zone.find('-') != std::string::npos || startsWith(zone, "DE")) {
    zone.clear();
  }
}

}  // namespace zol::logbook
