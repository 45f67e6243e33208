#include "logbook/identify.h"

#include <algorithm>

#include "common/basic.h"
#include "common/console_kit.h"
#include "common/files.h"
#include "common/location.h"
#include "contest/contest.h"
#include "logbook/neighbours.h"
#include "logbook/prefixlib.h"
#include "logbook/states.h"
#include "logbook/state.h"
#include "shell/state.h"

namespace zol::logbook {

namespace {

namespace pl = prefixlib;

bool hook(const std::function<bool()>& f) { return f && f(); }

QsoRecord& screenQso() { return QsoBuffer[screenSlot]; }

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
    for (std::int32_t i = first; i <= PrefixCount && prefixKey[i] == prefixKey[first]; ++i) {
      if (visit(i)) return i;
    }
  }
  return 0;
}

// The record after `i` when it shares i's call prefix; nullptr otherwise.
const PrefixLibRecord* sameKeyNext(std::int32_t i) {
  if (i + 1 > PrefixCount || prefixKey[i + 1] != prefixKey[i]) return nullptr;
  return &prefixRecord(i + 1);
}

bool dateWithin(const std::string& date, const PrefixLibRecord& rec) {
  return date >= std::string(rec.raw(pl::dateOn)) && date <= std::string(rec.raw(pl::dateOff));
}

std::string withoutStar(std::string key) {
  if (!key.empty() && key[0] == '*') key.erase(0, 1);
  return key;
}

// The zone text of a record: the deleted layout keeps it at offset 44.
std::string zoneOf(const PrefixLibRecord& rec) {
  return rec.isDeleted() ? rec.get(pl::deletedCqZone) : rec.get(pl::cqZone);
}

// Distance and heading to a record's position; a deleted entity's record holds dates
// where the position would be, so its position is unknown.
void distanceToRecord(const PrefixLibRecord& rec) {
  if (rec.isDeleted() || rec.get(pl::latitude).empty() || rec.get(pl::longitude).empty()) {
    TargetLatitude.clear();
    TargetLongitude.clear();
    DISTANCEUNKNOWN();
    return;
  }
  DISTANCEHEADING(static_cast<float>(VAL(rec.raw(pl::latitude))), static_cast<float>(VAL(rec.raw(pl::longitude))));
  TargetLatitude = std::string(rec.raw(pl::latitude));
  TargetLongitude = std::string(rec.raw(pl::longitude));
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

void printField(const std::string& text, int row, int column, int colour = 0) {
  if (neighbours.print) neighbours.print(text, row, column, colour);
}

}  // namespace

// ---- ENTITYLOOKUP ----

void ENTITYLOOKUP(const std::string& keyArg) {
  const std::string trimmed = TRIM(keyArg);
  if (trimmed.empty()) return;
  const std::string k = PADRIGHT(trimmed, 8);
  const std::string k2 = PADRIGHT(LEFT("*" + trimmed, 8), 8);

  if (k == LastEntityLookupKey) {
    CurrentCountry = LastEntityLookupCountry;
  } else {
    if (EntityCount == 0) LOADPREFIXLIB();
    CurrentCountry.clear();
    for (std::int32_t i = 1; i <= EntityCount; ++i) {
      if (EntityTable[static_cast<std::size_t>(i)].rawKey() == k) {
        CurrentCountry = std::string(EntityTable[static_cast<std::size_t>(i)].rawName());
        break;
      }
    }
  }
  if (!TRIM(CurrentCountry).empty()) {
    for (std::int32_t i = 1; i <= PrefixCount; ++i) {
      if (prefixEntity[i] != k && prefixEntity[i] != k2) continue;
      PrefixRecordBuffer = prefixRecord(i);
      distanceToRecord(PrefixRecordBuffer);
      screenQso().set(qso::cqZone, LEFT(zoneOf(PrefixRecordBuffer), 2));
      break;
    }
  }
  LastEntityLookupKey = k;
  LastEntityLookupCountry = CurrentCountry;
}

// ---- CALLTOENTITY ----

void CALLTOENTITY(const std::string& call, std::string& entityKey, std::string& country, std::string& zone) {
  entityKey.clear();
  zone.clear();
  country.clear();
  const std::string c = TRIM(call);
  if (c.empty()) return;
  std::string w = workCall(c).w;
  if (PrefixCount == 0) LOADPREFIXLIB();

  bool identified = false;
  bool scan = true;
  // The call's own key.
  if (std::int32_t exact = findKeyRun(c)) {
    const PrefixLibRecord& rec = prefixRecord(exact);
    country = rec.get(pl::countryName);
    entityKey = rec.get(pl::entityKey);
    zone = rec.get(pl::cqZone);
    identified = true;
    scan = startsWith(rec.raw(pl::entityKey), "*") || rec.isDeleted();
  }

  if (scan) {
    identified = false;
    entityKey.clear();
    country.clear();
    zone.clear();
    const bool repeated = c == LastCallToEntityCall;
    const std::string date = std::string(screenQso().raw(qso::qsoDate));
    const std::string screenCountry = screenQso().get(qso::country);
    w += "=";
    auto accept = [&](std::int32_t i) {
      const PrefixLibRecord& rec = prefixRecord(i);
      if (repeated) return true;
      if (rec.isDeleted()) return dateWithin(date, rec);
      if (startsWith(rec.raw(pl::entityKey), "*")) {
        if (screenCountry.find(rec.get(pl::countryName)) != std::string::npos) return true;
        return prefixRecord(i + 1).raw(pl::entityKey) != rec.raw(pl::entityKey);
      }
      return true;
    };
    std::int32_t found = 0;
    if (repeated) {
      // A repeated look-up takes the record the last one decided on, as it stands.
      if (LastCallToEntityEnd >= 1 && LastCallToEntityEnd <= PrefixCount) {
        const std::string k = RTRIM(prefixKey[LastCallToEntityEnd]);
        if (!k.empty() && startsWith(w, k)) found = LastCallToEntityEnd;
      }
    } else {
      found = scanLeadingKeys(w, accept);
    }
    if (found) {
      const PrefixLibRecord& rec = prefixRecord(found);
      country = rec.get(pl::countryName);
      entityKey = withoutStar(rec.get(pl::entityKey)).substr(0, 8);
      zone = zoneOf(rec);
      identified = true;
    }
    LastCallToEntityEnd = found;
    LastCallToEntityCall = c;
  }

  // The state's zone for the USA and Canada.
  const std::string st = screenQso().get(qso::state);
  const std::string usa = shell::UsaEntityName;
  if ((identified && st.size() > 1 && country == usa && !usa.empty()) || UCASE(country) == "CANADA") {
    if (StatesCacheCodes.empty()) {
      for (const StatesLibEntry& e : readStatesLib()) {
        if (StatesCacheCodes.size() >= 75) break;
        StatesCacheCodes.push_back(e.code);
        StatesCacheZones.push_back(e.zone);
      }
    }
    for (std::size_t j = 0; j < StatesCacheCodes.size(); ++j) {
      if (StatesCacheCodes[j].size() > 1 && st.find(StatesCacheCodes[j]) != std::string::npos) {
        zone = StatesCacheZones[j];
        break;
      }
    }
  }
  if (country.find("NOT IN") != std::string::npos || !identified) {
    entityKey.clear();
    country.clear();
    zone.clear();
  }
  if (zone.find('/') != std::string::npos || zone.find('-') != std::string::npos || startsWith(zone, "DE")) {
    zone.clear();
  }
}

// ---- IDENTIFYSTATION ----

void IDENTIFYSTATION(const std::string& call, std::int16_t mode) {
  const bool normal = mode == IDENTIFY_NORMAL;
  const bool fillMode = hook(neighbours.fillEmptyFieldsMode);
  QsoRecord& q = screenQso();
  bool ownerSaved = false;
  bool savedOwner = false;

  auto finish = [&]() {
    if (ownerSaved && neighbours.setScreenOwner) neighbours.setScreenOwner(savedOwner);
    if (normal) ZoneText = std::string(PrefixRecordBuffer.raw(pl::zoneField58));
    if (ChoiceBoxShown) {
      ConsoleToForeGround(1);
      ConsoleTopMost(1);
      ConsoleTopMost(0);
      ChoiceBoxShown = false;
    }
    WorkedBeforePasted = false;
    ReidentifyRequested = false;
  };

  // 1. The worked-before check pasted a prior QSO: nothing to identify.
  if (normal && !ReidentifyRequested && WorkedBeforePasted) return finish();

  // 2. The screen is ours while this runs.
  if (neighbours.screenOwner) savedOwner = neighbours.screenOwner();
  ownerSaved = true;
  if (neighbours.setScreenOwner) neighbours.setScreenOwner(true);

  // 3. A missing library is reported (once loaded, the tables serve without the file).
  if (PrefixCount == 0 && !MHFILEEXISTS(prefixLibPath())) {
    if (neighbours.showError) neighbours.showError("FILE " + prefixLibPath() + " NOT FOUND");
    return finish();
  }

  // 4.
  if (PrefixCount == 0) LOADPREFIXLIB();
  CurrentCountry.clear();
  PrefixRecordBuffer.set(pl::entityKey, "");
  PrefixRecordBuffer.set(pl::countryName, "");
  PrefixRecordBuffer.set(pl::zoneField58, "");
  std::string wpx;

  // 5.
  const std::string c = TRIM(call);
  if (c.empty() || c == "CQ") return finish();
  const bool editing = hook(neighbours.editByNumber) || hook(neighbours.editFromNetList) || QuietIdentify;
  const bool mayChange = !editing || ReidentifyRequested;
  WpxWorkCall.clear();

  // 6. Portable calls.
  std::string w = c;
  bool portable = false;
  std::string compareKey;  // a whole-call key that decides a call with "/" at once
  if (c.find('/') != std::string::npos) {
    const std::string e = c + "=";
    if (e.size() <= PrefixLibRecord::KEY_WIDTH && findKeyRun(e)) {
      compareKey = e;
    } else {
      Portable p = workCall(c);
      w = p.w;
      portable = true;
      if (c.size() <= PrefixLibRecord::KEY_WIDTH) compareKey = c;
    }
  }

  // 7-8. The record of the call: its own whole-call key when it holds "/", else the
  // longest key that leads the call, decided by the rules below.
  const std::string date = std::string(q.raw(qso::qsoDate));
  const bool autoLogging = shell::autoLogging != 0;
  const int screenState = shell::ScreenState;
  const bool screenShown = screenState == shell::SCREEN_LOGGING || screenState == shell::SCREEN_EDIT_QSO;
  std::int32_t decided = 0;    // the record that matched
  std::int32_t candidate = 0;  // first record of a prefix several entities share
  bool endNow = false;         // the call ends after the first leading record
  bool shortcut = false;

  if (std::int32_t exact = compareKey.empty() ? 0 : findKeyRun(compareKey)) {
    PrefixRecordBuffer = prefixRecord(exact);
    CurrentCountry = RTRIM(PrefixRecordBuffer.raw(pl::countryName));
    decided = exact;
    shortcut = true;
    if (!normal) {
      SpotEntityKey = withoutStar(PrefixRecordBuffer.get(pl::entityKey));
      SpotCountry = PrefixRecordBuffer.get(pl::countryName);
      SpotCall = portable ? w : c;
      return finish();
    }
  } else {
    const std::string key = w + "=";
    auto visit = [&](std::int32_t i) -> bool {
      if ((!normal || SkipDeletedEntities) && prefixDeleted[i]) return false;
      PrefixRecordBuffer = prefixRecord(i);
      const PrefixLibRecord& rec = PrefixRecordBuffer;
      if (!normal) {
        SpotEntityKey = rec.get(pl::entityKey);
        SpotCountry = rec.get(pl::countryName);
        SpotCall = portable ? w : c;
        if (startsWith(SpotEntityKey, "*")) {
          // The "*" stays only while another active entity shares the prefix.
          const PrefixLibRecord* next = sameKeyNext(i);
          if (!next || next->isDeleted()) SpotEntityKey = LEFT(SpotEntityKey.substr(1), 7);
        }
      } else {
        CurrentCountry = RTRIM(rec.raw(pl::countryName));
        if (shell::capitalizeMode == 2) CurrentCountry = UCASE(CurrentCountry);
      }
      if (!fillMode && (!normal || !screenShown || hook(neighbours.labelPrinting))) {
        endNow = true;
        return true;
      }
      if (rec.isDeleted()) {
        if (autoLogging) return false;
        if (dateWithin(date, rec)) {
          candidate = i;
          return true;
        }
        return false;
      }
      if (startsWith(rec.raw(pl::entityKey), "*")) {
        const PrefixLibRecord* next = sameKeyNext(i);
        if (next) NeighbourRecordBuffer = *next;
        if (next && next->isDeleted()) {
          if (autoLogging) return true;
          return date <= std::string(next->raw(pl::dateOn)) || date >= std::string(next->raw(pl::dateOff));
        }
        if (next && startsWith(next->raw(pl::entityKey), "*")) {
          candidate = i;
          return true;
        }
        return true;
      }
      return true;
    };
    decided = scanLeadingKeys(key, visit);
  }
  const std::string wpxCall = w;

  // 9.
  if (!normal) {
    if (decided == 0) {
      SpotEntityKey.clear();
      SpotCountry.clear();
    }
    return finish();
  }
  if (endNow) return finish();
  if (decided == 0) {
    // Nothing matched: the buffer keeps no entity.
    PrefixRecordBuffer.set(pl::entityKey, "");
    PrefixRecordBuffer.set(pl::countryName, "");
    PrefixRecordBuffer.set(pl::zoneField58, "");
    CurrentCountry.clear();
  }

  // 10. Several entities for one prefix.
  if (!fillMode && candidate != 0 && !shortcut) {
    std::vector<std::int32_t> run;
    std::vector<std::string> names;
    const std::string k = prefixKey[candidate];
    bool taken = false;
    const std::string own = q.get(qso::dxccPrefix);
    for (std::int32_t j = candidate; j <= PrefixCount && prefixKey[j] == k && run.size() < 20; ++j) {
      run.push_back(j);
      names.push_back(std::string(prefixRecord(j).raw(pl::countryName)));
      if (!own.empty() && withoutStar(prefixRecord(j).get(pl::entityKey)) == own) {
        PrefixRecordBuffer = prefixRecord(j);
        CurrentCountry = RTRIM(PrefixRecordBuffer.raw(pl::countryName));
        taken = true;
        break;
      }
    }
    if (!taken && !CurrentCountry.empty()) {
      std::int32_t chosen = candidate;
      if (run.size() > 1 && mayChange) {
        int position = 0;
        if (neighbours.chooseFromList) {
          position = neighbours.chooseFromList("Choose the correct DXCC Entity:", "Multiple DXCC Choices", names);
        } else {
          position = static_cast<int>(VAL(ConsoleListBox(names, "Choose the correct DXCC Entity:", "Multiple DXCC Choices", 1)));
        }
        ChoiceBoxShown = true;
        if (position < 1 || position > static_cast<int>(run.size())) {
          if (ReidentifyRequested) {
            ReidentifyRequested = false;
            const QsoRecord& stored = QsoBuffer[fileSlot];
            q.set(qso::dxccPrefix, stored.raw(qso::dxccPrefix));
            q.set(qso::country, stored.raw(qso::country));
            q.set(qso::wpxPrefix, stored.raw(qso::wpxPrefix));
            return finish();
          }
          chosen = 0;
        } else {
          chosen = candidate + position - 1;
        }
      }
      if (chosen) {
        PrefixRecordBuffer = prefixRecord(chosen);
        CurrentCountry = RTRIM(PrefixRecordBuffer.raw(pl::countryName));
      } else {
        PrefixRecordBuffer.set(pl::countryName, "");
        PrefixRecordBuffer.set(pl::entityKey, "");
        CurrentCountry.clear();
      }
    }
  } else if (fillMode && candidate != 0) {
    std::vector<std::string> names;
    for (std::int32_t j = candidate; j <= PrefixCount && prefixKey[j] == prefixKey[candidate] && names.size() < 20; ++j)
      names.push_back(std::string(prefixRecord(j).raw(pl::countryName)));
    if (names.size() == 1) CurrentCountry = RTRIM(names[0]);
  }

  // 11. Distance and heading.
  if (!fillMode) {
    WorkedBeforePasted = false;
    if (decided != 0 && !TRIM(PrefixRecordBuffer.raw(pl::countryName)).empty()) {
      distanceToRecord(PrefixRecordBuffer);
    } else {
      TargetLatitude.clear();
      TargetLongitude.clear();
      DISTANCEUNKNOWN();
    }
  }

  // 12.
  PrefixRecordBuffer.set(pl::entityKey, withoutStar(std::string(PrefixRecordBuffer.raw(pl::entityKey))));
  const std::string entityKey = PrefixRecordBuffer.get(pl::entityKey);

  // 13. The entity fields of the QSO.
  if (!startsWith(PrefixRecordBuffer.raw(pl::countryName), "NOT ") && !CurrentCountry.empty() && mayChange) {
    if (q.get(qso::country) != RTRIM(CurrentCountry) || q.get(qso::dxccPrefix) != entityKey) {
      q.set(qso::country, CurrentCountry);
      q.set(qso::dxccPrefix, entityKey);
    }
    if (q.get(qso::cqZone).empty()) {
      std::string zone = zoneOf(PrefixRecordBuffer);
      bool several = zone.find('/') != std::string::npos || zone.find('-') != std::string::npos;
      q.set(qso::cqZone, several ? "" : LEFT(zone, 2));
    }
  }

  // 14. WPX prefix.
  if ((!fillMode || q.get(qso::wpxPrefix).empty()) && mayChange) {
    std::string wc = wpxCall;
    if (!wc.empty() && wc.back() == '=') wc.pop_back();
    WpxWorkCall = wc;
    wpx = GETWPX(wc);
    q.set(qso::wpxPrefix, wpx);
    contest::MULTKEY(screenSlot);
  }

  // 15.
  if (ReidentifyRequested) {
    ReidentifyRequested = false;
    q.set(qso::country, PrefixRecordBuffer.raw(pl::countryName));
    q.set(qso::dxccPrefix, entityKey);
    q.set(qso::wpxPrefix, wpx);
  }

  // 16.
  IdentifiedFlag = TRUE_FLAG;
  const bool mayChangeNow = !editing || ReidentifyRequested;

  // 17. Province.
  if (startsWith(c, "V") && q.get(qso::state).size() < 2 && mayChangeNow) q.set(qso::state, GETPROVINCE(c));

  // 18. State.
  if (q.get(qso::state).size() >= 2 && mayChangeNow) {
    const std::string t = TRIM(CurrentCountry);
    const std::string usa = shell::UsaEntityName;
    const bool usOrCanada = (!usa.empty() && t == usa) || IEQUALS(t, "CANADA");
    if (t.empty() || usOrCanada) {
      std::string name;
      STATELOOKUP(name);
      if (usOrCanada && name.empty()) q.set(qso::state, "");
    }
  } else if (hook(neighbours.multiplierIsState)) {
    q.set(qso::state, "");
  }

  // 19. Grid from the callsign look-up.
  if (portable) {
    if (neighbours.setLookupGrid) neighbours.setLookupGrid("");
  } else if (!hook(neighbours.suppressGridPosition) && !fillMode && neighbours.lookupGrid) {
    GRIDTOLATLON(neighbours.lookupGrid());
  }

  // 20. Contest multiplier key.
  if (hook(neighbours.multiplierIsDxcc)) {
    contest::MultKey = entityKey;
  } else if (hook(neighbours.multiplierIsItu)) {
    std::string itu = PrefixRecordBuffer.get(pl::ituZone);
    if (itu.find('/') != std::string::npos) {
      itu.clear();
    } else {
      ZEROTRIM(itu);
    }
    contest::MultKey = itu;
  } else if (contest::MultiplierCount > 0) {
    contest::MULTKEY(screenSlot);
  }

  // 21. Display.
  if (screenShown && !shell::contestMode) {
    printField(std::string(q.raw(qso::state)), 9, 9);
    printField(std::string(q.raw(qso::country)), 10, 11);
    printField(std::string(q.raw(qso::wpxPrefix)), 12, 57);
    printField(std::string(q.raw(qso::dxccPrefix)), 14, 65);
    printField(std::string(q.raw(qso::cqZone)), 15, 61);
  }
  finish();
}

}  // namespace zol::logbook
