#include "converter/pipeline.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "common/basic.h"
#include "converter/state.h"
#include "converter_fixture.h"

namespace zol::converter {
namespace {

using testing::ConverterTest;

TEST(ImportPipeline, Dates) {
  struct Case {
    int code;
    const char* date;
    const char* stored;
  };
  const Case cases[] = {
      {1, "12/31/99", "19991231"}, {1, "01/02/30", "20300102"}, {1, "01/02/31", "19310102"},
      {3, "31-DEC-99", "19991231"}, {3, "31-dec-99", "19991231"}, {3, "31-XYZ-99", "199931"},
      {2, "31/12/99", "19991231"}, {4, "99/12/31", "19991231"}, {5, "2023-01-05", "20230105"},
      {6, "01/05/2023", "20230105"}, {7, "05/01/2023", "20230105"}, {6, "01/05/2023   ", "20230105"},
  };
  for (const Case& c : cases) {
    pipeline.dateFormat = c.code;
    std::string date = c.date, stored;
    NORMALIZEDATE(date, stored);
    EXPECT_EQ(stored, c.stored) << c.code << " " << c.date;
  }
}

TEST(ImportPipeline, TimesGetSecondsThatStartAgainWithEachConversion) {
  pipeline = PipelineState{};
  auto normalized = [](std::string t) {
    NORMALIZETIME(t);
    return t;
  };
  pipeline.secondsReset = true;
  EXPECT_EQ(normalized("1200"), "120000");
  EXPECT_EQ(normalized("1200"), "120001");
  EXPECT_EQ(normalized(" 1201 "), "120102");
  EXPECT_EQ(normalized("123456"), "123456");  // a whole time leaves the counter alone
  EXPECT_EQ(normalized("12345"), "123453");   // the last digit of "03"
  EXPECT_EQ(normalized("12"), "120404");
  EXPECT_EQ(normalized(""), "0505");
  pipeline.secondsCounter = 59;
  EXPECT_EQ(normalized("0000"), "000000");  // wraps from 59 to 00
  pipeline.secondsReset = true;           // the next conversion
  EXPECT_EQ(normalized("0815"), "081500");
}

TEST(ImportPipeline, BandsAndSectionsAndTextHelpers) {
  for (const auto& [band, mhz] : std::vector<std::pair<const char*, const char*>>{
           {"20M", "14.0"}, {"2M", "144."}, {" 160m ", "1.8"}, {"70CM", "432."}, {"1.25M", "222."},
           {"14.025", "14.025"}, {"XYZ", "XYZ"}}) {
    std::string b = band, result;
    BANDTOFREQ(b, result);
    EXPECT_EQ(result, mhz) << band;
  }
  for (const auto& [section, state] : std::vector<std::pair<const char*, const char*>>{
           {"EMA", "MA"}, {"MDC", "MD"}, {"SCV", "CA"}, {"WCF", "FL"}, {"NLI", "NY"}, {" ON ", "ON"},
           {"WNY", "NY"}, {"XYZ", ""}, {"S", ""}}) {
    std::string s = section, result = "old";
    SECTIONTOSTATE(s, result);
    EXPECT_EQ(result, state) << section;
  }
  for (const auto& [call, prefix] : std::vector<std::pair<const char*, const char*>>{
           {"N0CALL", "N0"}, {"DL/N0CALL", "DL"}, {"N0CALL/4", "N4"}, {"N0CALL/P", "N0"}, {"N0CALL/QRP", "N0"},
           {"N0CALL/MM", "N0"}, {"KH6/N0C", "KH6"}, {"VP2E/K1ABC", "VP2"}, {"K1ABC/KP4", "KP4"}, {"", ""}}) {
    std::string result = "old";
    WPXFROMCALL(call, result);
    EXPECT_EQ(result, prefix) << call;
  }
  std::string text = "a\tb\r\nc";
  EXPECT_EQ(BLANKCONTROLCHARS(text), "a b  c");
  std::string colons;
  TIMEWITHCOLONS("1234", colons);
  EXPECT_EQ(colons, "12:34");
  TIMEWITHCOLONS("123456", colons);
  EXPECT_EQ(colons, "12:34:56");
  EXPECT_EQ(SINGLEPOINT("14.025.30"), "14.02530");
  EXPECT_EQ(SINGLEPOINT("14"), "14");
}

// The look-up as a scan of the library file, record by record, as its rules are written:
// the exact search, the start search and the forward scan. The pipeline's index must
// give the same answers.
class LibraryScan {
 public:
  explicit LibraryScan(const std::string& bytes) {
    records_.emplace_back();
    for (std::size_t at = 0; at + PrefixLibRecord::SIZE <= bytes.size(); at += PrefixLibRecord::SIZE)
      records_.push_back(PrefixLibRecord::read(std::string_view(bytes).substr(at, PrefixLibRecord::SIZE)));
  }

  void find(std::string call, const std::string& date, const std::string& countryText, std::string& key,
            std::string& name, std::string& zone) const {
    key.clear();
    name.clear();
    zone.clear();
    call = RTRIM(call);
    if (call.empty()) return;
    const auto n = static_cast<std::int32_t>(records_.size()) - 1;
    const std::string country = UCASE(RTRIM(countryText));
    auto take = [&](std::int32_t r) {
      name = RTRIM(records_[r].raw(prefixlib::countryName));
      key = RTRIM(records_[r].raw(prefixlib::entityKey));
      zone = RTRIM(records_[r].raw(prefixlib::zoneField58));
    };
    std::int32_t low = 1, high = n;
    bool exact = false;
    while (low <= high) {
      const std::int32_t mid = (low + high) / 2;
      const std::string k = RTRIM(records_[mid].raw(prefixlib::callPrefix));
      if (k < call) low = mid + 1;
      else if (k > call) high = mid - 1;
      else {
        take(mid);
        exact = key.find('*') == std::string::npos && zone.compare(0, 3, "DEL") != 0;
        break;
      }
    }
    if (!exact) {
      std::string look = lookupCall(call);
      const std::string c = look.substr(0, 1);
      low = 1;
      high = n;
      std::int32_t start = 1;
      for (;;) {
        start = (low + high) / 2;
        if (low == start) break;
        const std::string k(records_[start].raw(prefixlib::callPrefix));
        if (k < c) low = start + 1;
        else if (k > c) high = start - 1;
        else break;
      }
      look += "=";
      for (std::int32_t r = start; r <= n; ++r) {
        const std::string k = TRIM(records_[r].raw(prefixlib::callPrefix));
        if (look.compare(0, k.size(), k) != 0) continue;
        take(r);
        bool accepted = true;
        if (zone.compare(0, 3, "DEL") == 0) {
          accepted = date >= records_[r].raw(prefixlib::dateOn) && date <= records_[r].raw(prefixlib::dateOff);
          if (accepted) {
            key = RTRIM(key[0] == '*' ? key.substr(1) : key);
            zone = RTRIM(records_[r].raw(prefixlib::deletedCqZone));
          }
        } else if (key[0] == '*') {
          const std::string upperName = UCASE(name);
          accepted = country.find(upperName) != std::string::npos || upperName.find(country) != std::string::npos ||
                     r == n || records_[r + 1].raw(prefixlib::entityKey)[0] != '*';
        }
        if (accepted) {
          if (key.find('*') != std::string::npos) key = RTRIM(key.substr(1));
          break;
        }
      }
    }
    if (key.find('*') != std::string::npos) {
      if (country.find(UCASE(name)) != std::string::npos) key = key.substr(1);
      else key.clear(), name.clear(), zone.clear();
    }
    if (key == "?") key.clear();
    if (name.find("NOT IN") != std::string::npos) name.clear(), zone.clear();
  }

 private:
  static std::string lookupCall(const std::string& call) {
    const std::size_t stroke = call.find('/');
    if (stroke == std::string::npos) return call;
    std::string a = call.substr(0, stroke), b = call.substr(stroke + 1);
    if (b.size() > a.size()) return a;
    if (b.size() == a.size()) return std::string("WKAN").find(b[0]) != std::string::npos ? a : call;
    if (b.size() == 1 && b[0] < 58) {
      for (std::size_t i = 1; i < a.size(); ++i)
        if (a[i] < 58) return a.replace(i, 1, b);
      return b;
    }
    if (b.size() > 1 && b[0] == 'M') return (b[1] >= '0' && b[1] <= '9') || b[1] == 'M' ? a : b;
    return b.empty() || b == "QRP" || b == "R" || b == "M" || b == "P" ? a : b;
  }
  std::vector<PrefixLibRecord> records_;
};

class PrefixLookup : public ConverterTest {
 protected:
  // The pipeline's answer for a call on a date, for a QSO of a country.
  std::vector<std::string> lookUp(const std::string& call, const std::string& date = "20230105",
                                  const std::string& country = "") {
    pipeline.importRecord.set(qso::qsoDate, date);
    pipeline.importRecord.set(qso::country, country);
    std::string c = call, key, name, zone;
    FINDPREFIX(c, key, name, zone);
    return {key, name, zone};
  }
};

TEST_F(PrefixLookup, PortableCallsExactCallsAndDeletedEntities) {
  struct Case {
    const char* call;
    const char* date;
    const char* key;
    const char* name;
  };
  const Case cases[] = {
      {"N0CALL/4", "20230105", "K", "United States"},      // looked up as N4CALL
      {"DL/N0CALL", "20230105", "DL", "Fed. Rep. of Germany"},
      {"DL/N0CALL", "19600101", "DL/G", "Germany"},       // the deleted entity, in its dates
      {"N0CALL/MM", "20230105", "K", "United States"},
      {"N0CALL/QRP", "20230105", "K", "United States"},
      {"KH6/N0C", "20230105", "KH6", "Hawaii"},
      {"KC2VSR", "20230105", "KL", "Alaska"},             // a call with a key of its own
      {"K1ABC/KP4", "20230105", "KP4", "Puerto Rico"},
      {"", "20230105", "", ""},
      {"Q9ZZZ", "20230105", "", ""},                      // not in the library
  };
  for (const Case& c : cases) {
    const auto found = lookUp(c.call, c.date);
    EXPECT_EQ(found[0], c.key) << c.call << " " << c.date;
    EXPECT_EQ(found[1], c.name) << c.call << " " << c.date;
  }
  // The same call twice gives the same answer; the next date is looked up anew.
  EXPECT_EQ(lookUp("DL1ABC", "19600101"), lookUp("DL1ABC", "19600101"));
  EXPECT_EQ(lookUp("DL1ABC", "20230105")[0], "DL");
}

TEST_F(PrefixLookup, AnswersAsTheScanOfTheLibraryFile) {
  const LibraryScan scan(folder.read("PREFIX.LIB"));
  std::vector<std::string> calls = {"N0CALL/4", "DL/N0CALL", "KH6/N0C", "KC2VSR", "VP2E/K1ABC", "K1ABC/VP2E",
                                    "UA9ABC", "UA3ABC/9", "RA0ABC", "4U1ITU", "4U1UN", "3D2ABC", "FO0ABC",
                                    "EA8ABC", "VK9XX", "JD1ABC", "E51ABC", "CE0ABC", "KG4AB", "KG4ABC",
                                    "ZZ9ABC", "Q1ABC", "1A0KM", "A1/B2", "K", "//", "/P"};
  // A call for every 97th key of the library.
  const std::string lib = folder.read("PREFIX.LIB");
  for (std::size_t at = 0; at + PrefixLibRecord::SIZE <= lib.size(); at += 97 * PrefixLibRecord::SIZE) {
    std::string key = TRIM(lib.substr(at, 12));
    if (key.empty()) continue;
    calls.push_back(key.back() == '=' ? key.substr(0, key.size() - 1) : key + "1XY");
  }
  for (const char* date : {"20230105", "19700101"}) {
    for (const char* country : {"", "United States", "Guantanamo Bay"}) {
      for (const std::string& call : calls) {
        std::string key, name, zone;
        scan.find(call, date, country, key, name, zone);
        EXPECT_EQ(lookUp(call, date, country), (std::vector<std::string>{key, name, zone}))
            << call << " " << date << " " << country;
      }
    }
  }
}

// The prefix keys FILE-ZOL keeps in PREFIX.IDX serve only the very library they were made
// from: a file of them damaged in any way, or made before the library was written again,
// is made anew, and the look-ups answer as a scan of the library does. The library's
// order check comes with them: a damaged library is told on every run.
TEST_F(PrefixLookup, KeysKeptBesideTheLibraryAreMadeAnewWhenDamagedOrStale) {
  const std::vector<std::string> calls = {"N0CALL/4", "DL/N0CALL", "KH6/N0C", "KH6ABC", "KC2VSR", "UA9ABC",
                                          "VP2E/K1ABC", "4U1ITU", "K1ABC/KP4", "Q9ZZZ"};
  // The answers of a new run of the conversion, and those of a scan of the library.
  const auto answers = [&] {
    resetState();
    std::vector<std::vector<std::string>> out;
    for (const std::string& call : calls) out.push_back(lookUp(call));
    return out;
  };
  const auto scanned = [&] {
    const LibraryScan scan(folder.read("PREFIX.LIB"));
    std::vector<std::vector<std::string>> out;
    for (const std::string& call : calls) {
      std::string key, name, zone;
      scan.find(call, "20230105", "", key, name, zone);
      out.push_back({key, name, zone});
    }
    return out;
  };
  const auto expected = scanned();
  EXPECT_EQ(answers(), expected);
  const std::string made = folder.read("PREFIX.IDX");
  ASSERT_FALSE(made.empty());
  EXPECT_EQ(answers(), expected);  // now from the file
  EXPECT_EQ(folder.read("PREFIX.IDX"), made);

  // Its header: the make at byte 16, the sizes of its parts at 72 and 80.
  const auto changed = [&made](std::size_t at) {
    std::string bytes = made;
    bytes[at] = static_cast<char>(bytes[at] ^ 0x41);
    return bytes;
  };
  const std::pair<const char*, std::string> damages[] = {
      {"cut short", made.substr(0, made.size() / 2)},
      {"longer", made + "more"},
      {"empty", ""},
      {"of other bytes", std::string(made.size(), 'x')},
      {"of another make", changed(16)},
      {"with sizes that do not add up", changed(80)},
      {"with a byte of its table changed", changed(made.size() - 1000)},
      {"with a byte of its front tables changed", changed(200)},
  };
  for (const auto& [what, bytes] : damages) {
    folder.write("PREFIX.IDX", bytes);
    EXPECT_EQ(answers(), expected) << what;
    EXPECT_EQ(folder.read("PREFIX.IDX"), made) << what;
  }
  EXPECT_TRUE(prompts.errors.empty());

  // The library written again: an entity renamed in place, then a library whose keys are
  // out of order put in its place (the scan, a search of keys in order, does not read
  // such a library: the second run answers as the first).
  std::string lib = folder.read("PREFIX.LIB");
  const auto recordOf = [&lib](const std::string& key) {
    for (std::size_t at = 0; at + PrefixLibRecord::SIZE <= lib.size(); at += PrefixLibRecord::SIZE)
      if (TRIM(lib.substr(at, 12)) == key) return at;
    return std::string::npos;
  };
  const std::size_t hawaii = recordOf("KH6");
  ASSERT_NE(hawaii, std::string::npos);
  PrefixLibRecord renamed = PrefixLibRecord::read(std::string_view(lib).substr(hawaii, PrefixLibRecord::SIZE));
  renamed.set(prefixlib::countryName, "Sandwich Islands");
  lib.replace(hawaii, PrefixLibRecord::SIZE, renamed.write());
  folder.write("PREFIX.LIB", lib);
  const auto renamedAnswers = scanned();
  ASSERT_NE(renamedAnswers, expected);
  EXPECT_EQ(answers(), renamedAnswers);
  EXPECT_EQ(answers(), renamedAnswers);

  const std::size_t kp4 = recordOf("KP4");
  ASSERT_NE(kp4, std::string::npos);
  std::string unordered = lib.substr(kp4, PrefixLibRecord::SIZE) + lib;
  folder.write("PREFIX.NEW", unordered);
  std::filesystem::rename(folder / "PREFIX.NEW", folder / "PREFIX.LIB");
  const auto unorderedAnswers = answers();
  EXPECT_NE(folder.read("PREFIX.IDX"), made);
  EXPECT_EQ(answers(), unorderedAnswers);
  ASSERT_EQ(prompts.errors.size(), 2u);  // told on both runs
  for (const std::string& e : prompts.errors) EXPECT_NE(e.find("out of order at record 2"), std::string::npos) << e;
}

TEST_F(PrefixLookup, ZoneOfAStateAndTheCompletedRecord) {
  QsoRecord& r = pipeline.importRecord;
  r = QsoRecord{};
  r.set(qso::callsign, "W1AW");
  r.set(qso::qsoDate, "20230105");
  r.set(qso::state, "CA");
  completeEntity();
  EXPECT_EQ(r.get(qso::dxccPrefix), "K");
  EXPECT_EQ(r.get(qso::country), "United States");
  EXPECT_EQ(r.get(qso::wpxPrefix), "W1");
  EXPECT_EQ(r.get(qso::cqZone), "03");  // California's zone, not the entity's
  // A QSO that names its entity keeps it, and a state not in STATES.LIB leaves the zone.
  r = QsoRecord{};
  r.set(qso::callsign, "W1AW");
  r.set(qso::dxccPrefix, "KH6");
  r.set(qso::cqZone, "31");
  r.set(qso::state, "ZZ");
  completeEntity();
  EXPECT_EQ(r.get(qso::dxccPrefix), "KH6");
  EXPECT_EQ(r.get(qso::country), "");
  EXPECT_EQ(r.get(qso::cqZone), "31");
}

// STATES.LIB holds the states of the United States and the provinces of Canada: a state
// gives the zone there, over the one the call's prefix suggests, but never over a zone the
// file named, and a two-letter state of another country (New South Wales, or a state a
// look-up gave a German call) gives none.
TEST_F(PrefixLookup, AStateGivesItsZoneOnlyInItsCountryWhereTheFileNamedNone) {
  struct Case {
    const char *call, *state, *named, *zone;
  } cases[] = {
      {"W1AW", "CA", "", "03"},    {"W1AW", "CA", "05", "05"}, {"VE2DEF", "QC", "05", "05"},
      {"VE3ABC", "BC", "", "03"},  {"VK2ABC", "NS", "", "30"}, {"VK2ABC", "NS", "30", "30"},
      {"DL1ABC", "IL", "", "14"},
      // A state in several zones leaves the prefix's zone where it is one of the state's.
      {"VE2DEF", "QC", "", "05"},  {"VE2DEF", "QC", "02", "02"}, {"VO1ABC", "NF", "", "05"},
      {"VY0ABC", "NU", "", "02"},  {"VE8ABC", "NU", "", "01"},  {"W6ABC", "QC", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.call) + " " + c.state + " " + c.named);
    QsoRecord& r = pipeline.importRecord;
    r = QsoRecord{};
    r.set(qso::callsign, c.call);
    r.set(qso::qsoDate, "20230105");
    r.set(qso::state, c.state);
    r.set(qso::cqZone, c.named);
    completeEntity();
    EXPECT_EQ(r.get(qso::cqZone), c.zone);
  }
}

}  // namespace
}  // namespace zol::converter
