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


bool startsWith(std::string_view text, std::string_view head) { return text.substr(0, head.size()) == head; }

// Visits the records whose key leads `w` (the key equals the first characters of w) in
// the order a scan of the whole library meets them: in the library's order a longer key
// stands before every shorter key it begins with, so the longest key comes first, and
// the records of one key in file order. Stops at the first record for which `visit`
// returns true and gives its number; 0 when none did.
template <class Visit>
std::int32_t scanLeadingKeys(std::string_view w, Visit visit) {
  const LeadingKeyRuns runs = leadingKeyRuns(w);
  for (std::size_t len = std::min(w.size(), PrefixLibRecord::KEY_WIDTH); len >= 1; --len) {
    const std::int32_t first = runs[len];
    if (first == 0) continue;
    for (std::int32_t i = first;; ++i) {
      if (visit(i)) return i;
      if (i + 1 > library.PrefixCount || library.prefixKey[i + 1] != library.prefixKey[first]) break;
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

bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }

// A part after a stroke that tells how the station works, not where: portable, mobile,
// maritime or aeronautical mobile, low power, alternative address, beacon, rover,
// jamboree, lighthouse and youth activities. A part that is itself a prefix of the
// library ("G", "MM", "LH") counts as such a suffix all the same: it says /MM far more
// often than Scotland. "M" or "MM" followed only by digits (a mobile region) too.
bool isOperatingSuffix(std::string_view part) {
  static constexpr std::string_view kSuffixes[] = {"A",  "B",   "G",    "J",  "M",   "P",    "R",    "AM",
                                                   "MM", "QRP", "QRPP", "LH", "LGT", "YOTA", "JOTA", "JOTI"};
  if (part.empty()) return true;
  if (std::find(std::begin(kSuffixes), std::end(kSuffixes), part) != std::end(kSuffixes)) return true;
  std::size_t digits = part.size() > 1 && part[1] == 'M' ? 2 : 1;
  return part[0] == 'M' && part.size() > digits &&
         std::all_of(part.begin() + static_cast<std::ptrdiff_t>(digits), part.end(), isDigit);
}

// "MM" with a region digit or none, and "AM": a station at sea or in the air.
bool isSeaOrAirSuffix(std::string_view part) {
  if (part == "AM" || part == "MM") return true;
  return part.size() > 2 && part.substr(0, 2) == "MM" && std::all_of(part.begin() + 2, part.end(), isDigit);
}

// A part shaped like a whole callsign: a letter after its last digit ("K1ABC", "VP2E"),
// where a bare prefix ends in its digit or has none ("KP4", "DL").
bool looksLikeCallsign(std::string_view part) {
  const std::size_t d = part.find_last_of("0123456789");
  return d != std::string_view::npos && d + 1 < part.size();
}

// A key of the library that is exactly `part`: a prefix, not a whole call.
bool isLibraryPrefix(std::string_view part) {
  return part.size() <= PrefixLibRecord::KEY_WIDTH && findKeyRun(part) != 0;
}

// The prefix of a call: up to the end of the run of digits after its first character
// ("SM5" of "SM5ABC", "A60" of "A60AB"); empty when the call has no such digit.
std::string_view callPrefix(std::string_view call) {
  std::size_t end = 1;
  while (end < call.size() && !isDigit(call[end])) ++end;
  if (end >= call.size()) return {};
  while (end < call.size() && isDigit(call[end])) ++end;
  return call.substr(0, end);
}

// The prefix a call takes in call area `digit`: the last digit of its prefix replaced
// ("SM5ABC" -> "SM2", "A60AB" -> "A62"); empty when the call has no such digit.
std::string inCallArea(std::string_view call, char digit) {
  const std::string_view prefix = callPrefix(call);
  if (prefix.empty()) return {};
  return std::string(prefix.substr(0, prefix.size() - 1)) + digit;
}

// The entity a bare prefix belongs to, as a call of that prefix is looked up: the first
// active record whose key leads it. Empty when none does.
std::string entityOfPrefix(std::string_view prefix) {
  std::string w(prefix);
  w += '=';
  const std::int32_t i = scanLeadingKeys(w, [](std::int32_t r) { return !library.prefixDeleted[r]; });
  return i == 0 ? std::string() : withoutStar(prefixRecord(i).get(pl::entityKey));
}

// A call-area digit moves a call within the country the letters of its prefix name, not
// into whatever entity the new prefix happens to spell. The letters alone ("UA", "SM",
// "W") must name the entity of the call's own prefix or of the moved one: UA3ABC/9 goes
// to UA9 (Asiatic Russia) and UA9ABC/3 to UA3, as "UA" is Russia. Where they name
// neither ("KH" of KH6 Hawaii and KH4 Midway is the United States), the digit is part of
// the prefix that names the entity, and the station stays in its own.
bool movesWithinCountry(std::string_view call, const std::string& moved) {
  const std::string country = entityOfPrefix(std::string_view(moved).substr(0, moved.size() - 1));
  return !country.empty() && (country == entityOfPrefix(callPrefix(call)) || country == entityOfPrefix(moved));
}

// How a call with strokes is read: the parts left once the operating suffixes are gone,
// a call-area digit after the last stroke, and the part that tells the entity.
struct StrokeCall {
  std::string reduced;      // the call without its operating suffixes
  std::string w;            // the part that tells the entity
  bool designator = false;  // w is a prefix put to a call, not the station's own call
  std::string home;         // the station's own call, when a designator tells nothing
};

StrokeCall readStrokeCall(std::string_view c) {
  std::vector<std::string_view> parts;
  for (std::size_t from = 0;;) {
    const std::size_t slash = c.find('/', from);
    const std::string_view part =
        c.substr(from, slash == std::string_view::npos ? std::string_view::npos : slash - from);
    // The first part is the station's own (or its designator); suffixes only follow it.
    if (parts.empty() ? !part.empty() : !isOperatingSuffix(part)) parts.push_back(part);
    if (slash == std::string_view::npos) break;
    from = slash + 1;
  }
  StrokeCall s;
  for (std::string_view part : parts) {
    if (!s.reduced.empty()) s.reduced += '/';
    s.reduced += part;
  }
  if (parts.empty()) return s;

  // "SM5ABC/2": the station works in call area 2, under the prefix its call (or the
  // designator it signs) takes there.
  char area = 0;
  if (parts.size() > 1 && parts.back().size() == 1 && isDigit(parts.back()[0])) {
    area = parts.back()[0];
    parts.pop_back();
  }

  const std::string_view* chosen = nullptr;
  if (parts.size() == 1) {
    if (area == 0) {
      s.w = std::string(parts[0]);
      return s;
    }
    chosen = &parts[0];
  } else {
    // A part that is a prefix of the library decides over a callsign...
    int prefixes = 0;
    for (const std::string_view& part : parts) {
      if (isLibraryPrefix(part)) {
        ++prefixes;
        chosen = &part;
      }
    }
    if (prefixes != 1) {
      // ...otherwise the shortest part, and of parts equally short the one shaped like a
      // prefix.
      std::size_t shortest = parts[0].size();
      for (const std::string_view& part : parts) shortest = std::min(shortest, part.size());
      chosen = nullptr;
      int candidates = 0;
      for (const std::string_view& part : parts) {
        if (part.size() == shortest) {
          ++candidates;
          chosen = &part;
        }
      }
      if (candidates > 1) {
        candidates = 0;
        for (const std::string_view& part : parts) {
          if (part.size() == shortest && !looksLikeCallsign(part)) {
            ++candidates;
            chosen = &part;
          }
        }
        if (candidates != 1) chosen = nullptr;
      }
    }
  }
  // Failing that, the whole call.
  if (chosen == nullptr) {
    s.w = s.reduced;
    return s;
  }
  s.w = std::string(*chosen);
  std::string moved = area != 0 ? inCallArea(s.w, area) : std::string();
  if (!moved.empty() && !movesWithinCountry(s.w, moved)) moved.clear();
  if (parts.size() == 1) {
    // The station's own call, moved to another area when it has one to move; otherwise
    // the whole call stands for it.
    if (!moved.empty()) {
      s.designator = true;
      s.home = std::move(s.w);
      s.w = std::move(moved);
    } else if (area != 0) {
      s.w = s.reduced;
    }
    return s;
  }
  s.designator = true;
  if (!moved.empty()) s.w = std::move(moved);
  // The longest other part is the station's own call.
  for (const std::string_view& part : parts) {
    if (&part != chosen && part.size() > s.home.size()) s.home = std::string(part);
  }
  return s;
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

bool isMaritimeOrAirMobile(std::string_view call) {
  std::size_t slash = call.find('/');
  while (slash != std::string_view::npos) {
    const std::size_t next = call.find('/', slash + 1);
    std::string_view part = call.substr(slash + 1, next == std::string_view::npos ? std::string_view::npos : next - slash - 1);
    while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
    if (isSeaOrAirSuffix(part)) return true;
    slash = next;
  }
  return false;
}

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

  // A call with "/": its own whole-call key decides at once, then the call without its
  // operating suffixes; otherwise the part that tells the entity is looked up.
  std::string w(c);
  std::int32_t exact = 0;
  // A designator ("EF6" in "EF6/N2XY") is looked up as a prefix only: an exact call of
  // the same letters ("EF6=") is another station.
  bool designator = false;
  std::string home;
  if (c.find('/') != std::string_view::npos) {
    const std::string e = w + "=";
    if (e.size() <= PrefixLibRecord::KEY_WIDTH) exact = findKeyRun(e);
    if (exact == 0) {
      id.portable = true;
      // Maritime and aeronautical mobile count for no entity (unless the library has
      // the whole call, as above).
      if (isMaritimeOrAirMobile(c)) {
        id.workCall = std::string(c.substr(0, c.find('/')));
        return id;
      }
      if (c.size() <= PrefixLibRecord::KEY_WIDTH) exact = findKeyRun(w);
      StrokeCall stroke = readStrokeCall(c);
      if (exact == 0 && stroke.reduced != w && stroke.reduced.find('/') != std::string::npos &&
          stroke.reduced.size() < PrefixLibRecord::KEY_WIDTH) {
        exact = findKeyRun(stroke.reduced + "=");
        if (exact != 0) stroke.w = stroke.reduced;
      }
      designator = stroke.designator;
      home = std::move(stroke.home);
      w = std::move(stroke.w);
    }
  }

  std::int32_t decided = 0;
  std::int32_t candidate = 0;  // first record of a prefix several entities share
  if (exact != 0) {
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
    auto scan = [&](bool asPrefix) {
      if (asPrefix) return scanLeadingKeys(w, visit);
      w += '=';
      const std::int32_t i = scanLeadingKeys(w, visit);
      w.pop_back();
      return i;
    };
    decided = scan(designator);
    // A designator the library does not know ("/D", "/S") tells nothing: the station's
    // own call does.
    if (decided == 0 && !home.empty()) {
      w = std::move(home);
      decided = scan(false);
    }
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
    // Another active entity anywhere in the run of this key: the re-index moves a deleted
    // record in front of the active one after it, so a run of three may read active,
    // deleted, active.
    const std::string& key = library.prefixKey[decided];
    std::int32_t first = decided;
    while (first > 1 && library.prefixKey[first - 1] == key) --first;
    for (std::int32_t j = first; j <= library.PrefixCount && library.prefixKey[j] == key; ++j) {
      if (j != decided && !library.prefixDeleted[j]) {
        id.sharedWithActive = true;
        break;
      }
    }
  }
  return id;
}

std::string Identification::entityKey() const {
  return identified ? withoutStar(record.get(pl::entityKey)) : std::string();
}

std::string Identification::country() const { return identified ? RTRIM(record.raw(pl::countryName)) : std::string(); }

std::string_view Identification::spotEntityKey() const {
  if (!identified) return {};
  std::string_view key = trimmedView(record.raw(pl::entityKey));
  if (!key.empty() && key.front() == '*' && !sharedWithActive) key.remove_prefix(1);
  return key;
}

// ---- CALLTOENTITY ----

void CALLTOENTITY(const std::string& call, const QsoRecord& qso, std::string& entityKey, std::string& country,
                  std::string& zone) {
  entityKey.clear();
  zone.clear();
  country.clear();
  // The same call for the same date again (a logbook holds runs of them) is not looked
  // up again while the records that decided are still those of the library.
  const std::string c = TRIM(call);
  const std::string date(qso.raw(qso::qsoDate));
  if (library.PrefixCount == 0) LOADPREFIXLIB();
  auto remembered = [&]() {
    if (found.LastCallToEntityEnd == 0 || c != found.LastCallToEntityCall || date != found.LastCallToEntityDate)
      return false;
    const std::vector<PrefixLibRecord>& kept = found.LastCallToEntityRecords;
    if (kept.size() != found.LastCallToEntityChoices.size() + 1) return false;
    if (!(kept[0] == prefixRecord(found.LastCallToEntityEnd))) return false;
    for (std::size_t j = 0; j < found.LastCallToEntityChoices.size(); ++j) {
      if (!(kept[j + 1] == prefixRecord(found.LastCallToEntityChoices[j]))) return false;
    }
    return true;
  };
  if (!remembered()) {
    IdentifyRules rules;
    rules.date = date;
    const Identification id = identifyCall(c, rules);
    found.LastCallToEntityCall = c;
    found.LastCallToEntityDate = date;
    found.LastCallToEntityEnd = id.recordNumber;
    found.LastCallToEntityChoices = id.candidates;
    found.LastCallToEntityRecords.clear();
    if (id.identified) found.LastCallToEntityRecords.push_back(id.record);
    for (std::int32_t j : id.candidates) found.LastCallToEntityRecords.push_back(prefixRecord(j));
  }
  if (found.LastCallToEntityEnd == 0) return;
  std::int32_t decided = found.LastCallToEntityEnd;
  // Of a shared prefix, the entity whose name the QSO's country holds.
  const std::string qsoCountry = qso.get(qso::country);
  for (std::int32_t j : found.LastCallToEntityChoices) {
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
