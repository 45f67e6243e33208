// Calls with strokes: operating suffixes, a prefix on either side of the stroke, a
// call-area digit, exact calls found before any cutting; checked against the public
// country files the shipped library is made from, and through CALLTOENTITY.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/basic.h"
#include "common/radio.h"
#include "logbook/entitychoice.h"
#include "logbook/identify.h"
#include "logbook/tests/location_fixture.h"
#include "platform/files/files.h"

namespace zol::logbook::testing {
namespace {

// ---- the public country files ----

constexpr const char* kCtyFolder = "/usr/share/hamradio-files/";

struct CtyEntity {
  std::string prefix;                // primary prefix; "*" marks an entity of the WAE list only
  std::vector<std::string> prefixes;  // without their zone and position overrides
  std::vector<std::string> calls;     // the exact calls, without their "="
};

std::vector<std::string> splitOn(const std::string& text, char sep) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find(sep, from)) != std::string::npos; from = at + 1)
    parts.push_back(text.substr(from, at - from));
  parts.push_back(text.substr(from));
  return parts;
}

std::vector<CtyEntity> readCty(const std::string& text) {
  std::vector<CtyEntity> list;
  std::string aliases;
  bool inAliases = false;
  for (std::string line : splitOn(text, '\n')) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (TRIM(line).empty()) continue;
    if (!inAliases) {
      const std::vector<std::string> f = splitOn(line, ':');
      if (f.size() < 8) continue;
      list.push_back({TRIM(f[7]), {}, {}});
      aliases.clear();
      inAliases = true;
      continue;
    }
    aliases += TRIM(line);
    if (aliases.back() != ';') continue;
    aliases.pop_back();
    for (std::string a : splitOn(aliases, ',')) {
      a = TRIM(a);
      a = a.substr(0, a.find_first_of("([<{~"));
      if (a.empty()) continue;
      if (a[0] == '=') {
        list.back().calls.push_back(a.substr(1));
      } else {
        list.back().prefixes.push_back(a);
      }
    }
    inAliases = false;
  }
  return list;
}

// The library's entity key of each entity of the country files, through the ADIF
// entity numbers: an entity of the WAE list only counts as the DXCC entity it is part of.
std::map<std::string, std::string> entityKeys(const std::string& ctyCsv) {
  std::map<std::string, std::string> keys;
  for (const std::string& line : splitOn(ctyCsv, '\n')) {
    const std::vector<std::string> f = splitOn(line, ',');
    if (f.size() < 3) continue;
    std::int32_t number = static_cast<std::int32_t>(VAL(f[2]));
    std::string key, name;
    ADIFCOUNTRY(number, key, name);
    keys[f[0]] = key;
  }
  return keys;
}

class CountryFiles : public ShippedLibraryTest {
 protected:
  void SetUp() override {
    ShippedLibraryTest::SetUp();
    std::string dat, csv;
    const std::string folder(kCtyFolder);
    if (!fs::readAll(folder + "cty.dat", dat) || !fs::readAll(folder + "cty.csv", csv))
      GTEST_SKIP() << "the country files of the package hamradio-files are not installed in " << kCtyFolder;
    entities = readCty(dat);
    keys = entityKeys(csv);
    // A prefix or call listed twice belongs to its first entity, as in the library; the
    // library keeps exact calls only up to 11 characters.
    for (const CtyEntity& e : entities) {
      ASSERT_FALSE(keys[e.prefix].empty()) << "no entity key for " << e.prefix;
      for (const std::string& p : e.prefixes) prefixEntity.emplace(p, keys[e.prefix]);
      for (const std::string& c : e.calls)
        if (c.size() < PrefixLibRecord::KEY_WIDTH) callEntity.emplace(c, keys[e.prefix]);
    }
    ASSERT_GT(prefixEntity.size(), 5000u);
    ASSERT_GT(callEntity.size(), 15000u);
  }
  std::string identified(const std::string& call) const {
    IdentifyRules rules;
    rules.date = "20240115";
    return identifyCall(call, rules).entityKey();
  }

  std::vector<CtyEntity> entities;
  std::map<std::string, std::string> keys;
  std::map<std::string, std::string> prefixEntity;  // prefix -> library entity key
  std::map<std::string, std::string> callEntity;    // exact call -> library entity key
};

// Every exact call and every prefix the country files hold identifies as their entity;
// a callsign that is also a prefix is taken as the exact call.
TEST_F(CountryFiles, EveryExactCallAndPrefixKeepsItsEntity) {
  std::vector<std::string> wrong;
  for (const auto& [call, key] : callEntity) {
    if (identified(call) != key) wrong.push_back("=" + call + " " + identified(call) + " not " + key);
  }
  for (const auto& [prefix, key] : prefixEntity) {
    if (callEntity.count(prefix) || prefix == "CQ") continue;  // "CQ" calls no station
    if (identified(prefix) != key) wrong.push_back(prefix + " " + identified(prefix) + " not " + key);
  }
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " wrong, among them: " << wrong.front();
}

// Every prefix of the country files, as a designator before or after the stroke of a
// callsign of another entity, shorter, as long or longer than the call, decides.
TEST_F(CountryFiles, EveryPrefixDecidesOverTheCallOnEitherSideOfTheStroke) {
  // Prefixes that are also operating suffixes, which win: Spain (AM), England (G, M),
  // Norway (LH), Scotland (MM) and Russia (R) after a stroke say /AM, /G, /M, /LH,
  // /MM and /R.
  const std::set<std::string> suffixes = {"AM", "G", "LH", "M", "MM", "R"};
  std::vector<std::string> wrong;
  for (const auto& [prefix, key] : prefixEntity) {
    for (const char* home : {"N2XY", "N2XYZ", "DL1XYZ"}) {
      std::vector<std::string> calls = {prefix + "/" + home, prefix + "/" + home + "/P"};
      if (!suffixes.count(prefix)) calls.push_back(home + std::string("/") + prefix);
      for (const std::string& call : calls) {
        if (callEntity.count(call)) continue;
        if (identified(call) != key) wrong.push_back(call + " " + identified(call) + " not " + key);
      }
    }
  }
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " wrong, among them: " << wrong.front();
}

// ---- stroke calls of our own ----

using StrokeCalls = ShippedLibraryTest;

struct StrokeCase {
  const char* call;
  const char* entity;
  const char* workCall;  // the part identified, which the WPX prefix is taken from
};
constexpr StrokeCase kStrokeCases[] = {
    // a prefix as long as the call, or longer, still decides
    {"N2XY/VP2E", "VP2E", "VP2E"},
    {"VP2E/N2XY", "VP2E", "VP2E"},
    {"N2XY/PW0ZT", "PY0T", "PW0ZT"},
    // two strokes: the operating suffix goes, the prefix tells
    {"N2XYZ/KP4/P", "KP4", "KP4"},
    {"KP4/N2XYZ/P", "KP4", "KP4"},
    {"DL1XYZ/HB0/QRP", "HB0", "HB0"},
    {"HB0/DL1XYZ/M", "HB0", "HB0"},
    // operating suffixes that are not prefixes
    {"N2XYZ/LH", "K", "N2XYZ"},
    {"N2XYZ/YOTA", "K", "N2XYZ"},
    {"DL1XYZ/LGT", "DL", "DL1XYZ"},
    {"DL1XYZ/JOTA", "DL", "DL1XYZ"},
    {"DL1XYZ/J", "DL", "DL1XYZ"},
    {"DL1XYZ/QRPP", "DL", "DL1XYZ"},
    {"DL1XYZ/M2", "DL", "DL1XYZ"},
    {"G4XYZ/M", "G", "G4XYZ"},
    {"G4XYZ/P", "G", "G4XYZ"},
    // a call-area digit moves the call into that area...
    {"UA3XYZ/9", "UA9", "UA9"},
    {"UA9XYZ/3", "UA", "UA3"},
    {"OH2XYZ/0", "OH0", "OH0"},
    {"SM5XYZ/2", "SM", "SM2"},
    {"2E0XYZ/3", "G", "2E3"},
    // ...within its own country: a digit that is part of the entity's prefix stays
    {"KH6ABC/4", "KH6", "KH6ABC/4"},
    {"KP4ABC/2", "KP4", "KP4ABC/2"},
    {"KL7XYZ/4", "KL", "KL4"},
    // a plain designator, shorter than the call
    {"N2XYZ/KP4", "KP4", "KP4"},
    {"JW/DL1XYZ", "JW", "JW"},
    {"F/G4XYZ", "F", "F"},
    {"G4XYZ/F", "F", "F"},
    {"EA8/N2XYZ", "EA8", "EA8"},
    {"N2XYZ/VE3", "VE", "VE3"},
};

TEST_F(StrokeCalls, TheRightPartTellsTheEntity) {
  IdentifyRules rules;
  rules.date = "20240115";
  for (const StrokeCase& c : kStrokeCases) {
    const Identification id = identifyCall(c.call, rules);
    EXPECT_EQ(id.entityKey(), c.entity) << c.call;
    EXPECT_EQ(id.workCall, c.workCall) << c.call;
    EXPECT_TRUE(id.portable) << c.call;
  }
  // A call-area digit gives the zone of that area.
  EXPECT_EQ(identifyCall("N2XYZ/6", rules).record.get(prefixlib::cqZone), "03");
}

// The entity of a logged QSO that has none yet (an award rebuild) comes from the same
// reading of its strokes as on the logging screen. The logged country is there for the
// prefixes a deleted entity shares (DL), which the rebuild decides by it.
TEST_F(StrokeCalls, LoggedQsosTakeTheEntityTheLoggingScreenGives) {
  IdentifyRules rules;
  rules.date = "20240115";
  EntityChoiceContext context;
  for (const StrokeCase& c : kStrokeCases) {
    QsoRecord qso;
    qso.set(qso::qsoDate, "20240115");
    qso.set(qso::country, identifyCall(c.call, rules).country());
    std::string entity;
    CHOOSEDXCCENTITY(c.call, entity, qso, context);
    EXPECT_EQ(entity, c.entity) << c.call;
  }
  EXPECT_EQ(context.notInLibraryLine, 0);
}

// Maritime and aeronautical mobile stations count for no entity, whatever call they
// sign: a QSO with them is logged without one, and the award updates pass it over.
TEST_F(StrokeCalls, MaritimeAndAeronauticalMobileCountForNoEntity) {
  IdentifyRules rules;
  rules.date = "20240115";
  QsoRecord qso;
  qso.set(qso::qsoDate, "20240115");
  for (const char* call : {"G4ABC/MM", "DL1ABC/AM", "N2XYZ/MM/QRP", "DL1XYZ/MM3", "KP4/N2XYZ/MM", "G4ABC/P/AM"}) {
    const Identification id = identifyCall(call, rules);
    EXPECT_FALSE(id.identified) << call;
    EXPECT_EQ(id.entityKey(), "") << call;
    std::string key = "x", country = "x", zone = "x";
    CALLTOENTITY(call, qso, key, country, zone);
    EXPECT_EQ(key + country + zone, "") << call;
    EntityChoiceContext context;
    std::string entity = "-";
    CHOOSEDXCCENTITY(call, entity, qso, context);
    EXPECT_EQ(entity, "") << call;
    EXPECT_EQ(context.notInLibraryLine, 0) << call;  // not listed as a call the library lacks
  }
  // Scotland and Spain before the stroke are designators as ever.
  EXPECT_EQ(identifyCall("MM/N2XYZ", rules).country(), identifyCall("GM4ABC", rules).country());
  EXPECT_EQ(identifyCall("AM/N2XYZ", rules).country(), identifyCall("EA4ABC", rules).country());
}

// A call with its own exact entry is found by it before it is cut; so is the call
// without its operating suffixes.
TEST_F(StrokeCalls, ExactCallsComeBeforeAnyCutting) {
  install({active("QQ", "QQ", "Home Land"), active("XX", "XX", "Far Land"), active("XX1AB/QQ=", "ZZ", "Exact Land"),
           active("QQ1AB/XX=", "YY", "Other Exact Land")});
  IdentifyRules rules;
  rules.date = "20240115";
  Identification id = identifyCall("XX1AB/QQ", rules);
  EXPECT_EQ(id.entityKey(), "ZZ");
  EXPECT_TRUE(id.wholeCall);
  EXPECT_FALSE(id.portable);
  id = identifyCall("QQ1AB/XX/P", rules);
  EXPECT_EQ(id.entityKey(), "YY");
  EXPECT_TRUE(id.wholeCall);
  EXPECT_EQ(identifyCall("QQ1AC/XX/P", rules).entityKey(), "XX");
}

// ---- CALLTOENTITY ----

TEST_F(StrokeCalls, CallToEntityFindsExactCallsFirstAndLooksAgainForAnotherDate) {
  install({active("QQ", "QQ", "Home Land"), active("XX", "XX", "Far Land"), active("QQ1A", "QP", "Prefix Land"),
           active("QQ1A=", "QE", "Exact Land"), active("QQ1AB/XX=", "ZZ", "Stroke Land"),
           deleted("QQ", "QQ/OLD", "Old Land", "19500101", "19601231")});
  std::string key, country, zone;
  CALLTOENTITY("QQ1AB/XX", screen(), key, country, zone);
  EXPECT_EQ(key, "ZZ");
  EXPECT_EQ(country, "Stroke Land");
  CALLTOENTITY("QQ1A", screen(), key, country, zone);  // the exact call, not the prefix
  EXPECT_EQ(key, "QE");
  CALLTOENTITY("QQ1AC/XX", screen(), key, country, zone);
  EXPECT_EQ(key, "XX");

  // The same call on another date: looked up again.
  for (const char* date : {"19550101", "20240115", "19550101"}) {
    screen().set(qso::qsoDate, date);
    CALLTOENTITY("QQ9ZZ", screen(), key, country, zone);
    EXPECT_EQ(key, std::string(date) == "19550101" ? "QQ/OLD" : "QQ") << date;
  }
  // The library changed under the remembered call: looked up again.
  install({active("QQ", "QN", "New Land")});
  CALLTOENTITY("QQ9ZZ", screen(), key, country, zone);
  EXPECT_EQ(key, "QN");
}

}  // namespace
}  // namespace zol::logbook::testing
