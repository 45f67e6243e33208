#include "converter/pipeline.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "common/basic.h"
#include "common/librecords.h"
#include "converter/state.h"
#include "logbook/prefixlib.h"
#include "logbook/state.h"
#include "logbook/states.h"
#include "shell/boxes.h"

namespace zol::converter {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The libraries as the conversion finds them, read once per conversion.
void loadLibraries() {
  if (pipeline.librariesLoaded) return;
  pipeline.librariesLoaded = true;
  logbook::LOADPREFIXLIB();
  pipeline.keyRecords.clear();
  const auto n = static_cast<std::int32_t>(logbook::library.PrefixRecords.size()) - 1;
  for (std::int32_t r = 1; r <= n; ++r)
    pipeline.keyRecords[TRIM(logbook::prefixRecord(r).raw(prefixlib::callPrefix))].push_back(r);
  pipeline.states = logbook::readStatesLib();
  pipeline.hasLast = false;
}

// The part of a callsign with a stroke that names where it is worked from: A before the
// first "/", B after it. Both the entity look-up and the WPX step start from it; they
// differ in what a one-letter or equally long B means (the lambdas).
std::string strokeBase(const std::string& call, bool forLookup) {
  const std::size_t stroke = call.find('/');
  if (stroke == std::string::npos) return call;
  const std::string a = call.substr(0, stroke);
  const std::string b = call.substr(stroke + 1);
  if (b.size() > a.size()) return a;
  if (b.size() == a.size()) {
    if (!b.empty() && (b[0] == 'W' || b[0] == 'K' || b[0] == 'A' || b[0] == 'N')) return a;
    return forLookup ? call : std::string();
  }
  if (b.size() == 1 && static_cast<unsigned char>(b[0]) < 58) {
    // A call-area digit takes the place of the call's own.
    for (std::size_t i = 1; i < a.size(); ++i) {
      if (static_cast<unsigned char>(a[i]) < 58) {
        std::string moved = a;
        moved[i] = b[0];
        return moved;
      }
    }
    return b;
  }
  if (b.size() > 1 && b[0] == 'M') {
    if (isDigit(b[1]) || b[1] == 'M') return a;
  } else if (forLookup) {
    if (b.empty() || b == "QRP" || b == "R" || b == "M" || b == "P") return a;
  } else if (b.size() == 1 || b == "QRP" || b.empty()) {
    return a;
  }
  return b;
}

bool contains(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

}  // namespace

void NORMALIZEDATE(std::string& dateText, std::string& result) {
  dateText = RTRIM(dateText);
  const std::string& d = dateText;
  std::string year, month, day;
  switch (pipeline.dateFormat) {
    case 1: year = RIGHT(d, 2); month = MID(d, 1, 2); day = MID(d, 4, 2); break;
    case 2: year = RIGHT(d, 2); month = MID(d, 4, 2); day = MID(d, 1, 2); break;
    case 3: {
      year = RIGHT(d, 2);
      day = MID(d, 1, 2);
      static constexpr std::array<const char*, 12> NAMES = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                            "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
      const std::string name = UCASE(MID(d, 4, 3));
      for (std::size_t m = 0; m < NAMES.size(); ++m)
        if (name == NAMES[m]) month = (m < 9 ? "0" : "") + std::to_string(m + 1);
      break;
    }
    case 4: year = MID(d, 1, 2); month = MID(d, 4, 2); day = MID(d, 7, 2); break;
    case 5: year = MID(d, 1, 4); month = MID(d, 6, 2); day = MID(d, 9, 2); break;
    case 6: year = RIGHT(d, 4); month = MID(d, 1, 2); day = MID(d, 4, 2); break;
    case 7: year = RIGHT(d, 4); month = MID(d, 4, 2); day = MID(d, 1, 2); break;
    default: result.clear(); return;
  }
  if (year.size() == 2) year = (year > "30" ? "19" : "20") + year;
  result = year + month + day;
}

void NORMALIZETIME(std::string& timeText) {
  timeText = TRIM(timeText);
  if (timeText.size() >= 6) return;
  if (++pipeline.secondsCounter > 59) pipeline.secondsCounter = 0;
  if (pipeline.secondsReset) {
    pipeline.secondsCounter = 0;
    pipeline.secondsReset = false;
  }
  const std::string ss = (pipeline.secondsCounter < 10 ? "0" : "") + std::to_string(pipeline.secondsCounter);
  if (timeText.size() == 4) timeText += ss;
  else if (timeText.size() == 5) timeText += ss.substr(1);
  else timeText = LEFT(timeText + ss + ss, 6);
}

void BANDTOFREQ(std::string& bandText, std::string& result) {
  // The default frequency of each band: a frequency inside the band, so that the
  // logbook files the QSO under it.
  static constexpr std::array<std::pair<const char*, const char*>, 20> BANDS = {{
      {"160", "1.8"}, {"80", "3.5"},   {"40", "7.0"},     {"30", "10.1"},    {"20", "14.0"},
      {"17", "18.1"}, {"15", "21.0"},  {"12", "24.9"},    {"10", "28.0"},    {"6", "50.0"},
      {"2", "144."},  {"1.25", "222."}, {"70C", "432."},  {"35C", "902."},   {"33C", "902."},
      {"23C", "1300."}, {"13C", "2300"}, {"9C", "3300"},  {"6C", "5660"},    {"3C", "10000"}}};
  bandText = UCASE(TRIM(bandText));
  if (bandText.size() > 1) {
    const std::size_t m = bandText.find('M', 1);
    if (m != std::string::npos) bandText.resize(m);
  }
  result = bandText;
  for (const auto& [name, mhz] : BANDS) {
    if (bandText == name) {
      result = mhz;
      break;
    }
  }
  result = LTRIM(result);
}

void FINDPREFIX(std::string& callsign, std::string& entityKey, std::string& entityName, std::string& zoneText) {
  entityKey.clear();
  entityName.clear();
  zoneText.clear();
  callsign = RTRIM(callsign);
  if (callsign.empty()) return;
  loadLibraries();
  const auto n = static_cast<std::int32_t>(logbook::library.PrefixRecords.size()) - 1;
  if (n < 1) return;
  const std::string date(pipeline.importRecord.raw(qso::qsoDate));
  const std::string country = UCASE(RTRIM(pipeline.importRecord.raw(qso::country)));
  // The same call on the same day in the same country: the same answer.
  if (pipeline.hasLast && pipeline.lastCall == callsign && pipeline.lastDate == date && pipeline.lastCountry == country) {
    entityKey = pipeline.lastEntityKey;
    entityName = pipeline.lastEntityName;
    zoneText = pipeline.lastZone;
    return;
  }
  const auto record = [](std::int32_t r) -> const PrefixLibRecord& { return logbook::prefixRecord(r); };
  const auto take = [&](const PrefixLibRecord& rec) {
    entityName = RTRIM(rec.raw(prefixlib::countryName));
    entityKey = RTRIM(rec.raw(prefixlib::entityKey));
    zoneText = RTRIM(rec.raw(prefixlib::zoneField58));
  };
  const auto isDeleted = [](const std::string& zone) { return zone.compare(0, 3, "DEL") == 0; };

  bool decided = false;
  // The call as a key of its own.
  if (auto own = pipeline.keyRecords.find(callsign); own != pipeline.keyRecords.end()) {
    take(record(own->second.front()));
    decided = !contains(entityKey, "*") && !isDeleted(zoneText);
  }
  if (!decided) {
    std::string lookupCall = strokeBase(callsign, true);
    // Where the scan starts: at or just before the first key that begins like the call.
    const std::string first = lookupCall.substr(0, 1);
    std::int32_t low = 1, high = n, start = 1;
    for (;;) {
      start = (low + high) / 2;
      if (low == start) break;
      const std::string_view key = record(start).raw(prefixlib::callPrefix);
      const int order = key.compare(first);
      if (order < 0) low = start + 1;
      else if (order > 0) high = start - 1;
      else break;
    }
    lookupCall += "=";
    // The records the scan would meet, in file order: those whose key leads the call
    // (an empty key leads every call).
    std::vector<std::int32_t> candidates;
    for (std::size_t k = 0; k <= lookupCall.size() && k <= PrefixLibRecord::KEY_WIDTH; ++k) {
      if (auto run = pipeline.keyRecords.find(lookupCall.substr(0, k)); run != pipeline.keyRecords.end())
        for (std::int32_t r : run->second)
          if (r >= start) candidates.push_back(r);
    }
    std::sort(candidates.begin(), candidates.end());
    for (std::int32_t r : candidates) {
      const PrefixLibRecord& rec = record(r);
      take(rec);
      bool accepted = false;
      if (isDeleted(zoneText)) {
        const std::string_view on = rec.raw(prefixlib::dateOn), off = rec.raw(prefixlib::dateOff);
        if (date >= on && date <= off) {
          accepted = true;
          std::string key = entityKey;
          if (!key.empty() && key[0] == '*') key.erase(0, 1);
          entityKey = RTRIM(key);
          zoneText = RTRIM(rec.raw(prefixlib::deletedCqZone));
        }
      } else if (!entityKey.empty() && entityKey[0] == '*') {
        const std::string name = UCASE(entityName);
        const std::string own = RTRIM(country);
        accepted = contains(own, name) || contains(name, own) ||
                   (r + 1 > n || record(r + 1).raw(prefixlib::entityKey).substr(0, 1) != "*");
      } else {
        accepted = true;
      }
      if (accepted) {
        if (contains(entityKey, "*")) entityKey = RTRIM(entityKey.substr(1));
        break;
      }
    }
  }
  if (contains(entityKey, "*")) {
    if (contains(country, UCASE(entityName))) {
      entityKey = entityKey.substr(1);
    } else {
      entityKey.clear();
      entityName.clear();
      zoneText.clear();
    }
  }
  if (entityKey == "?") entityKey.clear();
  if (contains(entityName, "NOT IN")) {
    entityName.clear();
    zoneText.clear();
  }
  pipeline.hasLast = true;
  pipeline.lastCall = callsign;
  pipeline.lastDate = date;
  pipeline.lastCountry = country;
  pipeline.lastEntityKey = entityKey;
  pipeline.lastEntityName = entityName;
  pipeline.lastZone = zoneText;
}

void WPXFROMCALL(const std::string& callsign, std::string& prefix) {
  const std::string base = strokeBase(RTRIM(callsign), false);
  prefix = base;
  for (std::size_t i = 1; i < base.size(); ++i) {
    if (isDigit(base[i])) {
      prefix = base.substr(0, i + 1);
      return;
    }
  }
}

void ZONEFROMSTATE(const std::string& stateText) {
  loadLibraries();
  for (const StatesLibEntry& entry : pipeline.states) {
    if (entry.code.empty()) {
      pipeline.importRecord.clear(qso::cqZone);
      continue;
    }
    if (contains(stateText, entry.code)) {
      pipeline.importRecord.set(qso::cqZone, LEFT(entry.zone, 2));
      return;
    }
  }
}

void SECTIONTOSTATE(std::string& sectionText, std::string& state) {
  sectionText = TRIM(sectionText);
  const std::string& s = sectionText;
  state.clear();
  if (s.size() == 2) {
    state = s;
  } else if (s.size() > 2 && contains("MA WA NJ TX FL NY PA", RIGHT(s, 2))) {
    state = RIGHT(s, 2);
  } else if (LEFT(s, 2) == "MD") {
    state = "MD";
  } else if (s.size() > 2 && contains("LAX SDG SCV ORG SJV", s)) {
    state = "CA";
  } else if (s.size() > 2 && contains("WCF", s)) {
    state = "FL";
  } else if (s.size() > 2 && contains("NLI", s)) {
    state = "NY";
  }
}

std::string BLANKCONTROLCHARS(std::string& text) { return shell::BLANKCONTROLS(text); }

void TIMEWITHCOLONS(const std::string& timeText, std::string& result) {
  result = MID(timeText, 1, 2) + ":" + MID(timeText, 3, 2);
  if (RTRIM(timeText).size() >= 6) result += ":" + MID(timeText, 5, 2);
}

std::string SINGLEPOINT(const std::string& frequency) {
  std::string out;
  bool point = false;
  for (char c : frequency) {
    if (c == '.') {
      if (point) continue;
      point = true;
    }
    out += c;
  }
  return out;
}

void completeEntity() {
  QsoRecord& r = pipeline.importRecord;
  std::string call = r.get(qso::callsign);
  if (r.get(qso::dxccPrefix).empty()) {
    std::string key, name, zone;
    FINDPREFIX(call, key, name, zone);
    r.set(qso::dxccPrefix, key);
    if (r.get(qso::country).empty()) r.set(qso::country, name);
    if (r.get(qso::cqZone).empty()) r.set(qso::cqZone, LEFT(zone, 2));
  }
  if (r.get(qso::wpxPrefix).empty()) {
    std::string prefix;
    WPXFROMCALL(call, prefix);
    r.set(qso::wpxPrefix, LEFT(prefix, 4));
  }
  const std::string state = r.get(qso::state);
  if (state.size() == 2) ZONEFROMSTATE(state);
}

}  // namespace zol::converter
