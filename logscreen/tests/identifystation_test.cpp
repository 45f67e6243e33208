// The identification of the QSO on the logging screen against the shipped libraries, and
// the look-up rules on small libraries written by the tests.
#include <gtest/gtest.h>

#include <set>

#include "common/basic.h"
#include "common/radio.h"
#include "common/screen.h"
#include "contest/state.h"
#include "logbook/tests/location_fixture.h"
#include "logbook/identify.h"
#include "logscreen/identifystation.h"
#include "program/state.h"
#include "platform/files/files.h"

namespace zol::logscreen {
using namespace zol::logbook;
using namespace zol::logbook::testing;
namespace {

namespace pl = prefixlib;

struct Expected {
  const char* call;
  const char* key;
  const char* cq;
  const char* itu;
  const char* continent;
};

// Entity, CQ and ITU zone and continent of well-known calls and prefixes.
const Expected kCalls[] = {
    // United States: call areas and their zones
    {"W1AW", "K", "05", "08", "NA"},        {"W3LPL", "K", "05", "08", "NA"},
    {"K6ABC", "K", "03", "06", "NA"},       {"AA7BQ", "K", "03", "06", "NA"},
    {"N0CALL", "K", "04", "07", "NA"},      {"KL7AA", "KL", "01", "01", "NA"},
    {"KH6ABC", "KH6", "31", "61", "OC"},    {"KP4AA", "KP4", "08", "11", "NA"},
    {"KG4ABC", "KG4", "08", "11", "NA"},
    // Canada and its call areas
    {"VE3ABC", "VE", "04", "04", "NA"},     {"VE7ABC", "VE", "03", "02", "NA"},
    {"VE2ABC", "VE", "05", "04", "NA"},     {"VO1AA", "VE", "05", "09", "NA"},
    // Europe
    {"G4ABC", "G", "14", "27", "EU"},       {"GM3ABC", "GM", "14", "27", "EU"},
    {"GW4ABC", "GW", "14", "27", "EU"},     {"GI4ABC", "GI", "14", "27", "EU"},
    {"EI5ABC", "EI", "14", "27", "EU"},     {"F5ABC", "F", "14", "27", "EU"},
    {"DL1ABC", "DL", "14", "28", "EU"},     {"OK1ABC", "OK", "15", "28", "EU"},
    {"OM3ABC", "OM", "15", "28", "EU"},     {"SP5ABC", "SP", "15", "28", "EU"},
    {"I2ABC", "I", "15", "28", "EU"},       {"IT9ABC", "I", "15", "28", "EU"},
    {"EA1ABC", "EA", "14", "37", "EU"},     {"CT1ABC", "CT", "14", "37", "EU"},
    {"ON4ABC", "ON", "14", "27", "EU"},     {"PA3ABC", "PA", "14", "27", "EU"},
    {"HB9ABC", "HB", "14", "28", "EU"},     {"OE1ABC", "OE", "15", "28", "EU"},
    {"9A1ABC", "9A", "15", "28", "EU"},     {"S51ABC", "S5", "15", "28", "EU"},
    {"SV1ABC", "SV", "20", "28", "EU"},     {"TA1ABC", "TA", "20", "39", "EU"},
    {"UA3ABC", "UA", "16", "29", "EU"},     {"OH2ABC", "OH", "15", "18", "EU"},
    {"OH0ABC", "OH0", "15", "18", "EU"},    {"SM5ABC", "SM", "14", "18", "EU"},
    {"LA1ABC", "LA", "14", "18", "EU"},     {"OZ1ABC", "OZ", "14", "18", "EU"},
    {"TF3ABC", "TF", "40", "17", "EU"},
    // Africa, Asia, Oceania, the Americas
    {"EA8ABC", "EA8", "33", "36", "AF"},    {"ZS6ABC", "ZS", "38", "57", "AF"},
    {"UA9ABC", "UA9", "17", "30", "AS"},    {"JA1ABC", "JA", "25", "45", "AS"},
    {"4X1ABC", "4X", "20", "39", "AS"},     {"A61ABC", "A6", "21", "39", "AS"},
    {"VU2ABC", "VU", "22", "41", "AS"},     {"HS0ABC", "HS", "26", "49", "AS"},
    {"5B4ABC", "5B", "20", "39", "AS"},     {"VK2ABC", "VK", "30", "59", "OC"},
    {"ZL1ABC", "ZL", "32", "60", "OC"},     {"DU1ABC", "DU", "27", "50", "OC"},
    {"PY1ABC", "PY", "11", "15", "SA"},     {"LU1ABC", "LU", "13", "14", "SA"},
    {"CE3ABC", "CE", "12", "14", "SA"},     {"XE1ABC", "XE", "06", "10", "NA"},
    {"OX3ABC", "OX", "40", "05", "NA"},
    // Exact calls
    {"4U1UN", "4U1UN", "05", "08", "NA"},   {"4U1ITU", "4U1ITU", "14", "28", "EU"},
    {"KC4AAA", "CE9", "39", "74", "SA"},  // the South Pole station
    // Portable forms
    {"K1ABC/VE3", "VE", "04", "04", "NA"},  {"EA8/W1AW", "EA8", "33", "36", "AF"},
    {"DL/N0CALL/P", "DL", "14", "28", "EU"}, {"W1AW/M", "K", "05", "08", "NA"},
    {"K1ABC/QRP", "K", "05", "08", "NA"},   {"G4ABC/P", "G", "14", "27", "EU"},
    {"K1ABC/KH6", "KH6", "31", "61", "OC"}, {"W1AW/4", "K", "05", "08", "NA"},
};

class IdentifyShipped : public ShippedLibraryTest {
 protected:
  // Identifies `call` on the logging screen for a QSO of `date`.
  static void identify(const std::string& call, const std::string& date = "20240115", const std::string& state = "") {
    screen().blank();
    screen().set(qso::callsign, call);
    screen().set(qso::qsoDate, date);
    screen().set(qso::state, state);
    IDENTIFYSTATION(call, IDENTIFY_NORMAL);
  }
};

TEST_F(IdentifyShipped, KnownCallsGetTheirEntityZonesAndContinent) {
  int checked = 0;
  for (const Expected& e : kCalls) {
    identify(e.call);
    SCOPED_TRACE(e.call);
    EXPECT_EQ(screen().get(qso::dxccPrefix), e.key);
    EXPECT_EQ(screen().get(qso::cqZone), e.cq);
    EXPECT_EQ(found.PrefixRecordBuffer.get(pl::ituZone), e.itu);
    EXPECT_EQ(found.PrefixRecordBuffer.get(pl::continent), e.continent);
    EXPECT_FALSE(screen().get(qso::country).empty());
    ++checked;
  }
  EXPECT_GE(checked, 60);
}

TEST_F(IdentifyShipped, TheLibraryFactsTheProgramReliesOn) {
  identify("W3");
  EXPECT_EQ(found.CurrentCountry, "United States");
  EXPECT_EQ(screen().get(qso::dxccPrefix), "K");
  identify("VE3ABC");
  EXPECT_EQ(found.CurrentCountry, "Canada");
  ENTITYLOOKUP("4U1UN");
  EXPECT_EQ(TRIM(found.CurrentCountry), "United Nations HQ");
  EXPECT_GE(library.ActiveEntityCount, 100);
  EXPECT_GE(library.DeletedEntityCount, 10);
  EXPECT_LE(library.EntityCount, MAX_ENTITIES);
  // Every entity named in PREFIX.LIB is in one of the lists, and no list entity lacks a record.
  std::set<std::string> listed;
  for (std::int32_t i = 1; i <= library.EntityCount; ++i) listed.insert(library.EntityTable[static_cast<std::size_t>(i)].entityKey());
  std::set<std::string> used;
  for (std::int32_t r = 1; r <= library.PrefixCount; ++r) used.insert(prefixRecord(r).entityPrefix());
  EXPECT_EQ(listed, used);
  // Every entity has its ADIF number, deleted ones included, in both directions.
  resetAdifEntities();
  for (const std::string& key : listed) {
    std::int32_t number = 0;
    std::string k = key, name;
    ADIFCOUNTRY(number, k, name);
    EXPECT_GT(number, 0) << key;
  }
  std::int32_t usa = 291;
  std::string key, name;
  ADIFCOUNTRY(usa, key, name);
  EXPECT_EQ(key, "K");
}

TEST_F(IdentifyShipped, EveryUsCallAreaFindsItsPlainPrefixBehindThousandsOfExactCalls) {
  // The US block holds thousands of exact calls sorted before "K", "N" and "W"; a call
  // with no key of its own must still reach the plain prefix.
  for (const char* call : {"K1ZZZ", "N2ZZZ", "W4ZZZ", "WA5ZZZ", "KB9ZZZ", "AB8ZZZ", "W9ZZZ", "NZ1Z"}) {
    identify(call);
    EXPECT_EQ(screen().get(qso::dxccPrefix), "K") << call;
  }
}

TEST_F(IdentifyShipped, DeletedEntityCountsOnlyInsideItsDates) {
  // Czechoslovakia (OK) was valid until 1992-12-31; its records stand before the Czech
  // Republic's. Inside the dates both are offered, outside only the active one counts.
  prompts.choices.push_back(1);
  identify("OK1ABC", "19921231");
  ASSERT_EQ(prompts.choiceTitles, std::vector<std::string>{"Multiple DXCC Choices"});
  std::vector<std::string> offered;
  for (const auto& i : prompts.choiceItems[0]) offered.push_back(TRIM(i));
  EXPECT_EQ(offered, (std::vector<std::string>{"Czechoslovakia", "Czech Republic"}));
  EXPECT_EQ(screen().get(qso::dxccPrefix), "OK/C");
  EXPECT_EQ(screen().get(qso::cqZone), "15");

  identify("OK1ABC", "19930101");
  EXPECT_EQ(prompts.choiceTitles.size(), 1u);
  EXPECT_EQ(screen().get(qso::dxccPrefix), "OK");

  // Automatic logging never takes the deleted one.
  shell::settings.autoLogging = -1;
  identify("OK1ABC", "19800101");
  EXPECT_EQ(prompts.choiceTitles.size(), 1u);
  EXPECT_EQ(screen().get(qso::dxccPrefix), "OK");
  shell::settings.autoLogging = 0;

  // Every deleted entity the public list names a prefix for: Bajo Nuevo shared HK0 with
  // San Andres until 1981; Kuria Muria had VS9H to itself until 1967.
  prompts.choices.push_back(1);
  identify("HK0ABC", "19700101");
  EXPECT_EQ(prompts.choiceTitles.size(), 2u);
  EXPECT_EQ(screen().get(qso::dxccPrefix), "HK0/B");
  identify("HK0ABC", "19820101");
  EXPECT_EQ(screen().get(qso::dxccPrefix), "HK0/A");
  identify("VS9HA", "19600101");
  EXPECT_EQ(screen().get(qso::dxccPrefix), "VS9H");
  EXPECT_EQ(screen().get(qso::cqZone), "21");
  identify("VS9HA", "19680101");
  EXPECT_NE(screen().get(qso::dxccPrefix), "VS9H");
  EXPECT_EQ(prompts.choiceTitles.size(), 2u);
}

TEST_F(IdentifyShipped, DeletedEntityHasNoPositionForDistance) {
  prompts.choices.push_back(1);
  identify("ZC6AA", "19600101");  // Palestine, deleted 1968
  EXPECT_EQ(screen().get(qso::dxccPrefix), "ZC6");
  EXPECT_EQ(found.DistanceKm, 0);
  EXPECT_TRUE(found.HeadingText.empty());
  EXPECT_TRUE(found.TargetLatitude.empty());
}

TEST_F(IdentifyShipped, UsStateAndCanadianProvince) {
  identify("K6ABC", "20240115", "CA");
  EXPECT_EQ(screen().get(qso::state), "CA");
  EXPECT_EQ(found.TargetLatitude, "37.2");
  identify("K6ABC", "20240115", "XX");  // not a state: cleared
  EXPECT_EQ(screen().get(qso::state), "");
  identify("K6ABC");  // no state: none is made up
  EXPECT_EQ(screen().get(qso::state), "");
  identify("VE3ABC");
  EXPECT_EQ(screen().get(qso::state), "ON");
  identify("VA7XYZ");
  EXPECT_EQ(screen().get(qso::state), "BC");
  identify("VK2ABC");  // a "V" call that is not Canadian gets no province
  EXPECT_EQ(screen().get(qso::state), "");
}

TEST_F(IdentifyShipped, WpxPrefixAndSpotMode) {
  identify("K1ABC/VE3");
  EXPECT_EQ(screen().get(qso::wpxPrefix), "VE3");
  identify("N0CALL/4");
  EXPECT_EQ(screen().get(qso::wpxPrefix), "N4");

  screen().blank();
  IDENTIFYSTATION("EA8/W1AW", -1);
  EXPECT_EQ(found.SpotEntityKey, "EA8");
  EXPECT_EQ(found.SpotCountry, "Canary Islands");
  EXPECT_EQ(found.SpotCall, "EA8");
  EXPECT_EQ(screen().get(qso::dxccPrefix), "");  // spot mode leaves the QSO alone
  IDENTIFYSTATION("OK1ABC", -1);  // deleted entities are passed over, the key has no "*"
  EXPECT_EQ(found.SpotEntityKey, "OK");
  // The results written over the call they come from.
  IDENTIFYSTATION("  G4ABC/P", -1);
  EXPECT_EQ(found.SpotCall, "G4ABC");
  IDENTIFYSTATION(found.SpotCall, -1);
  EXPECT_EQ(found.SpotCall, "G4ABC");
  found.SpotCountry = "  DL1ABC";
  IDENTIFYSTATION(found.SpotCountry, -1);
  EXPECT_EQ(found.SpotCountry, "Fed. Rep. of Germany");
  EXPECT_EQ(found.SpotCall, "DL1ABC");
}

TEST_F(IdentifyShipped, NothingForEmptyOrCqOrEditing) {
  identify("CQ");
  EXPECT_EQ(screen().get(qso::dxccPrefix), "");
  identify("");
  EXPECT_EQ(screen().get(qso::dxccPrefix), "");
  screen().blank();
  screen().set(qso::country, "Old Country");
  screen().set(qso::dxccPrefix, "OLD");
  shell::qsoEdit.editByNumber = -1;
  IDENTIFYSTATION("DL1ABC", IDENTIFY_NORMAL);
  EXPECT_EQ(screen().get(qso::dxccPrefix), "OLD");
  EXPECT_EQ(screen().get(qso::country), "Old Country");
  // Also the state of a logged QSO of a contest that counts states stays as logged.
  shell::loop.contestMode = -1;
  contest::definition.multState = -1;
  screen().set(qso::state, "MA");
  IDENTIFYSTATION("W1AW", IDENTIFY_NORMAL);
  EXPECT_EQ(screen().get(qso::state), "MA");
}

TEST_F(IdentifyShipped, FieldsAreShownUnlessAContestRuns) {
  identify("DL1ABC");
  EXPECT_EQ(text(10, 11, 20), "Fed. Rep. of Germany");
  EXPECT_EQ(text(14, 65, 2), "DL");
  // The contest screen has other fields where these stand.
  MHPRNTNT(std::string(30, '.'), 10, 11, 0);
  shell::loop.contestMode = -1;
  identify("G4ABC");
  EXPECT_EQ(screen().get(qso::dxccPrefix), "G");
  EXPECT_EQ(text(10, 11, 30), std::string(30, '.'));
}

// ---- rules on small libraries ----

using SmallLibrary = IdentifyShipped;

TEST_F(SmallLibrary, OwnEntityOfSharedPrefixIsKeptWithoutAQuestion) {
  install({active("QQ", "QQ", "Active Land"), deleted("QQ", "QX", "Old Land", "19500101", "19601231")});
  prompts.choices.push_back(2);
  screen().blank();
  screen().set(qso::qsoDate, "19550101");
  screen().set(qso::dxccPrefix, "QQ");
  IDENTIFYSTATION("QQ1AB", IDENTIFY_NORMAL);
  EXPECT_TRUE(prompts.choiceTitles.empty());
  EXPECT_EQ(screen().get(qso::dxccPrefix), "QQ");
  // Without an entity of its own the QSO asks, and cancelling identifies nothing.
  prompts.choices = {0};
  identify("QQ1AB", "19550101");
  EXPECT_EQ(prompts.choiceTitles.size(), 1u);
  EXPECT_EQ(screen().get(qso::dxccPrefix), "");
}

TEST_F(SmallLibrary, CancelledReidentificationGivesBackOnlyThisStationsStoredEntity) {
  install({active("QQ", "QQ", "Active Land"), deleted("QQ", "QX", "Old Land", "19500101", "19601231")});
  QsoRecord& stored = book.QsoBuffer[fileSlot];
  // The QSO read last belongs to another station: cancelling gives this one no entity.
  stored.blank();
  stored.set(qso::callsign, "JA1XYZ");
  stored.set(qso::dxccPrefix, "JA");
  stored.set(qso::country, "Japan");
  stored.set(qso::wpxPrefix, "JA1");
  prompts.choices = {0};
  screen().blank();
  screen().set(qso::callsign, "QQ1AB");
  screen().set(qso::qsoDate, "19550101");
  screen().set(qso::wpxPrefix, "QQ1");
  found.ReidentifyRequested = true;
  IDENTIFYSTATION("QQ1AB", IDENTIFY_NORMAL);
  EXPECT_EQ(prompts.choiceTitles.size(), 1u);
  EXPECT_EQ(screen().get(qso::dxccPrefix), "");
  EXPECT_EQ(screen().get(qso::country), "");
  EXPECT_EQ(screen().get(qso::wpxPrefix), "QQ1");
  // The logbook's copy of this station's QSO gives its entity back.
  stored.set(qso::callsign, "QQ1AB");
  stored.set(qso::dxccPrefix, "QX");
  stored.set(qso::country, "Old Land");
  prompts.choices = {0};
  found.ReidentifyRequested = true;
  IDENTIFYSTATION("QQ1AB", IDENTIFY_NORMAL);
  EXPECT_EQ(screen().get(qso::dxccPrefix), "QX");
  EXPECT_EQ(screen().get(qso::country), "Old Land");
  EXPECT_FALSE(found.ReidentifyRequested);
}

TEST_F(SmallLibrary, MissingLibraryIsReported) {
  ASSERT_TRUE(fs::removeFile(home() + "PREFIX.LIB"));
  program::resetProgramState();
  setPrompts(&prompts);
  identify("DL1ABC");
  EXPECT_EQ(prompts.errors, std::vector<std::string>{"FILE " + home() + "PREFIX.LIB NOT FOUND"});
  EXPECT_EQ(screen().get(qso::dxccPrefix), "");
  EXPECT_FALSE(fs::isFile(home() + "PREFIX.LIB"));  // the look-up does not create it
}

}  // namespace
}  // namespace zol::logscreen
