#include "converter/pipeline.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "common/adif.h"
#include "common/basic.h"
#include "common/files.h"
#include "common/librecords.h"
#include "converter/converter.h"
#include "converter/prefix_keys.h"
#include "converter/state.h"
#include "logbook/prefixlib.h"
#include "logbook/state.h"
#include "logbook/states.h"
#include "shell/boxes.h"

namespace zol::converter {

// The libraries as the conversion finds them, read once per conversion. The prefix keys
// come with the library's order check from the file kept of them, made anew when the
// library is not the one they were made from.
void loadLibraries() {
  if (pipeline.librariesLoaded) return;
  pipeline.librariesLoaded = true;
  PrefixKeys found;
  logbook::loadPrefixRecords([&found](const fs::MappedFile& library) {
    found = openPrefixKeys(library, prefixKeysPath(programFolder()));
    return found.problem;
  });
  // No library read (there is none): the keys of the records there are.
  if (!found.keys) found.keys = buildPrefixKeys(logbook::library.PrefixRecords.bytes());
  pipeline.keys = std::move(found.keys);
  pipeline.states = logbook::readStatesLib();
  pipeline.stateZones.clear();
  pipeline.hasLast = false;
}

QsoRecord& newImportRecord() {
  pipeline.importRecord = QsoRecord{};
  pipeline.recordNotes = RecordNotes{};
  return pipeline.importRecord;
}

void putText(qso::Field field, std::string_view text) {
  // The padding around a text is no part of it: what counts is what is cut of the text.
  if (RTRIM(text).size() > qso::width(field)) pipeline.recordNotes.cut.set(field);
  pipeline.importRecord.set(field, text);
}

void noteLeftOut(qso::Field field) { pipeline.recordNotes.leftOut.set(field); }

void keepRecordNotes(const QsoRecord& written) { pipeline.notes.add(pipeline.recordNotes, written); }

namespace {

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

// The text without its trailing blanks; the padding of a library field goes eight
// blanks at a time.
std::string_view rtrimmed(std::string_view text) {
  constexpr std::uint64_t BLANKS = 0x2020202020202020ULL;
  std::size_t n = text.size();
  for (std::uint64_t w; n >= 8; n -= 8) {
    std::memcpy(&w, text.data() + n - 8, 8);
    if (w != BLANKS) break;
  }
  while (n > 0 && text[n - 1] == ' ') --n;
  return text.substr(0, n);
}

std::string_view trimmed(std::string_view text) {
  text = rtrimmed(text);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

// Whether `text` holds `what`, letters compared in upper case (`text` already is).
bool containsNoCase(std::string_view text, std::string_view what) {
  if (what.empty()) return true;
  const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  for (std::size_t i = 0; i + what.size() <= text.size(); ++i) {
    std::size_t k = 0;
    while (k < what.size() && upper(text[i + k]) == upper(what[k])) ++k;
    if (k == what.size()) return true;
  }
  return false;
}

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

bool timeNeedsSeconds(std::string_view timeText) {
  if (timeText.size() >= 6 && timeText.front() != ' ' && timeText.back() != ' ') return false;  // whole already
  return TRIM(timeText).size() < 6;
}

void NORMALIZETIME(std::string& timeText) {
  if (!timeNeedsSeconds(timeText)) {
    if (timeText.size() < 6 || timeText.front() == ' ' || timeText.back() == ' ') timeText = TRIM(timeText);
    return;
  }
  timeText = TRIM(timeText);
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
  // logbook files the QSO under it. So 1.25 m is 222. (220. lies below the band the
  // logbook knows, 222 to 225 MHz) and 33 cm, also when written 35C, 902. (892. lies in
  // no band).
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
  if (!callsign.empty() && callsign.back() == ' ') callsign = RTRIM(callsign);
  if (callsign.empty()) return;
  loadLibraries();
  const auto n = static_cast<std::int32_t>(logbook::library.PrefixRecords.size()) - 1;
  if (n < 1) return;
  thread_local std::string date, country;  // kept, so that their room is made once
  date.assign(pipeline.importRecord.raw(qso::qsoDate));
  country.assign(rtrimmed(pipeline.importRecord.raw(qso::country)));
  for (char& c : country)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  // The same call on the same day in the same country: the same answer. (On another day
  // or in another country it is looked up again: a deleted entity's dates, or the
  // country that chooses among shared prefixes, may give another.)
  if (pipeline.hasLast && pipeline.lastCall == callsign && pipeline.lastDate == date && pipeline.lastCountry == country) {
    entityKey = pipeline.lastEntityKey;
    entityName = pipeline.lastEntityName;
    zoneText = pipeline.lastZone;
    return;
  }
  const auto record = [](std::int32_t r) -> const PrefixLibRecord& { return logbook::prefixRecord(r); };
  // The outputs as views of the library's records, made texts once at the end.
  std::string_view name, key, zone;
  const auto take = [&](const PrefixLibRecord& rec) {
    name = rtrimmed(rec.raw(prefixlib::countryName));
    key = rtrimmed(rec.raw(prefixlib::entityKey));
    zone = rtrimmed(rec.raw(prefixlib::zoneField58));
  };
  const auto isDeleted = [](std::string_view z) { return z.substr(0, 3) == "DEL"; };
  const auto holdsStar = [](std::string_view k) { return k.find('*') != std::string_view::npos; };

  bool decided = false;
  // The call as a key of its own.
  if (const auto own = pipeline.keys->find(callsign); !own.empty()) {
    take(record(own.front().first));
    decided = !holdsStar(key) && !isDeleted(zone);
  }
  if (!decided) {
    thread_local std::string lookupCall;
    if (callsign.find('/') == std::string::npos) lookupCall.assign(callsign);
    else lookupCall = strokeBase(callsign, true);
    // The scan starts at or just before the first record whose key begins like the call,
    // so every record it can accept lies after that start: the records whose keys lead
    // the call are found by their keys at once.
    lookupCall += "=";
    // The records the scan would meet, in file order: those whose key leads the call
    // (an empty key leads every call).
    thread_local std::vector<std::int32_t> candidates;
    candidates.clear();
    const std::string_view call = lookupCall;
    pipeline.keys->forEachLeadingKey(call, [](std::span<const LibraryKeys::Run> runs) {
      for (const LibraryKeys::Run& run : runs)
        for (std::int32_t r = run.first; r < run.first + run.count; ++r) candidates.push_back(r);
    });
    // Longer keys stand before shorter ones in the library: the list comes mostly reversed.
    std::reverse(candidates.begin(), candidates.end());
    if (!std::is_sorted(candidates.begin(), candidates.end())) std::sort(candidates.begin(), candidates.end());
    const std::string_view own = country;  // upper case, right-trimmed
    for (std::int32_t r : candidates) {
      const PrefixLibRecord& rec = record(r);
      take(rec);
      bool accepted = false;
      if (isDeleted(zone)) {
        const std::string_view on = rec.raw(prefixlib::dateOn), off = rec.raw(prefixlib::dateOff);
        if (date >= on && date <= off) {
          accepted = true;
          // The library keeps a deleted entity's key as it is ("VQ9/A"), with no mark in
          // front to cut off; a "*" in front of one is dropped.
          if (!key.empty() && key[0] == '*') key.remove_prefix(1);
          key = rtrimmed(key);
          zone = rtrimmed(rec.raw(prefixlib::deletedCqZone));
        }
      } else if (!key.empty() && key[0] == '*') {
        accepted = containsNoCase(own, name) || containsNoCase(name, own) ||
                   (r + 1 > n || record(r + 1).raw(prefixlib::entityKey).substr(0, 1) != "*");
      } else {
        accepted = true;
      }
      if (accepted) {
        if (holdsStar(key)) key = rtrimmed(key.substr(1));
        break;
      }
    }
  }
  if (holdsStar(key)) {
    if (containsNoCase(country, name)) {
      key.remove_prefix(1);
    } else {
      key = name = zone = {};
    }
  }
  if (key == "?") key = {};
  if (name.find("NOT IN") != std::string_view::npos) name = zone = {};
  entityKey.assign(key);
  entityName.assign(name);
  zoneText.assign(zone);
  pipeline.hasLast = true;
  pipeline.lastCall = callsign;
  pipeline.lastDate = date;
  pipeline.lastCountry = country;
  pipeline.lastEntityKey = entityKey;
  pipeline.lastEntityName = entityName;
  pipeline.lastZone = zoneText;
}

void WPXFROMCALL(const std::string& callsign, std::string& prefix) {
  const std::string base =
      !callsign.empty() && callsign.back() == ' ' ? strokeBase(RTRIM(callsign), false) : strokeBase(callsign, false);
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
  auto known = pipeline.stateZones.find(stateText);
  if (known == pipeline.stateZones.end()) {
    std::pair<int, bool> outcome{-1, false};
    for (std::size_t i = 0; i < pipeline.states.size(); ++i) {
      const StatesLibEntry& entry = pipeline.states[i];
      if (entry.code.empty()) {
        outcome.second = true;  // an entry without a code blanks the zone and the reading goes on
      } else if (contains(stateText, entry.code)) {
        outcome.first = static_cast<int>(i);
        break;
      }
    }
    known = pipeline.stateZones.emplace(stateText, outcome).first;
  }
  const auto [entry, blanked] = known->second;
  if (blanked) pipeline.importRecord.clear(qso::cqZone);
  // A state in several zones (Quebec: 02/05) leaves the zone the call's prefix gave where
  // it is one of the state's, as a look-up does: its first zone is not the station's.
  if (entry >= 0)
    pipeline.importRecord.set(qso::cqZone, logbook::zoneOfState(pipeline.states[static_cast<std::size_t>(entry)].zone,
                                                                pipeline.importRecord.get(qso::cqZone)));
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

bool statesOfCountry(const QsoRecord& q) {
  // The countries by their ADIF entity numbers, whatever the library calls them.
  constexpr std::int32_t CANADA = 1, UNITED_STATES = 291;
  const std::int32_t entity = adif::adifEntityNumber(trimmed(q.raw(qso::dxccPrefix)));
  return entity == UNITED_STATES || entity == CANADA;
}

void completeEntity() {
  QsoRecord& r = pipeline.importRecord;
  const auto blank = [&r](qso::Field f) { return r.raw(f).find_first_not_of(' ') == std::string_view::npos; };
  // A zone the record holds already is the one its file names: neither the call's
  // prefix nor the state replaces it.
  const bool zoneNamed = !blank(qso::cqZone);
  std::string call = r.get(qso::callsign);
  if (blank(qso::dxccPrefix)) {
    thread_local std::string key, name, zone;  // kept, so that their room is made once
    FINDPREFIX(call, key, name, zone);
    r.set(qso::dxccPrefix, key);
    if (blank(qso::country)) r.set(qso::country, name);
    if (blank(qso::cqZone)) r.set(qso::cqZone, std::string_view(zone).substr(0, 2));
  }
  if (blank(qso::wpxPrefix)) {
    std::string prefix;
    WPXFROMCALL(call, prefix);
    r.set(qso::wpxPrefix, std::string_view(prefix).substr(0, 4));
  }
  // The state's zone, where only the prefix told one (a station of the call area of one
  // zone may live in another); STATES.LIB knows the zones of no other country's states.
  if (const std::string_view state = trimmed(r.raw(qso::state)); state.size() == 2 && !zoneNamed && statesOfCountry(r))
    ZONEFROMSTATE(std::string(state));
}

}  // namespace zol::converter
