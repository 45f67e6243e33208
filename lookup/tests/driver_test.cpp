// The look-up driver: how a typed callsign is cleaned, the status texts, and how the
// identification of the QSO on the screen is completed from what the callbook says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/basic.h"
#include "common/screen.h"
#include "lookup/links.h"
#include "lookup/state.h"
#include "lookup/tests/lookup_fixture.h"

namespace zol::lookup {
namespace {

TEST(CallCleaning, PortableSuffixesAndPrefixesAreLeftOut) {
  struct Case {
    std::string typed, lookedUp;
    bool plain;
  };
  const std::vector<Case> cases = {
      {"N0CALL", "N0CALL", true},       {"N0CALL/P", "N0CALL", false},   {"N0CALL/M", "N0CALL", false},
      {"N0CALL/R", "N0CALL", false},    {"N0CALL/MM", "N0CALL", false},  {"N0CALL/QRP", "N0CALL", true},
      {"DL/N0CALL", "N0CALL", false},   {"N0CALL/DL", "N0CALL", false},  {"AB/CD", "CD", false},
      {"DL/N0CALL/P", "DL/N0CALL", false}, {"VE3/K1ABC/QRP", "VE3/K1ABC", true},
  };
  for (const Case& c : cases) {
    const CleanedCall cleaned = cleanLookupCall(c.typed);
    EXPECT_EQ(cleaned.call, c.lookedUp) << c.typed;
    EXPECT_EQ(cleaned.plain, c.plain) << c.typed;
  }
}

class Driver : public testing::LookupTest {
 protected:
  void SetUp() override {
    LookupTest::SetUp();
    useOnline(SOURCE_QRZ);
  }
  void station(const std::string& call, const std::string& st, const std::string& cls = "E") {
    server.add(call, {{{"fname", "Sam"}, {"name", "Stone"}, {"addr2", "Somewhere"}, {"state", st}, {"class", cls}}, {}, ""});
  }
};

// While the look-up runs the status line says that a CD-ROM is searched or an online
// service asked; after it, it names the source asked. HamQTH is online whatever the drive
// setting says; QRZ and HamCall are online when the drive says so.
TEST_F(Driver, StatusTextsNameTheSourceAsked) {
  struct Case {
    CallbookSource source;
    std::string drive;
    bool found;
    std::string busy, text;
  };
  const std::string cdBusy = "\xC4\xC4 Searching CD \xC4\xC4";
  const std::string looking = "\xC4\xC4  Looking...  \xC4\xC4";
  const std::vector<Case> cases = {
      {SOURCE_QRZ, "D:\\", true, cdBusy, "\xC4\xC4\xC4 QTH from CD \xC4\xC4\xC4"},
      {SOURCE_SAM, "INTERNET", false, cdBusy, "\xC4 Call not on CD \xC4\xC4"},
      {SOURCE_HAMQTH, "D:\\", false, looking, "\xC4 Not on HamQTH \xC4\xC4\xC4"},
      {SOURCE_HAMQTH, "INTERNET", true, looking, "\xC4\xC4 HamQTH \xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"},
      {SOURCE_QRZ, "INTERNET", false, looking, "\xC4 Call not on QRZ \xC4"},
      {SOURCE_HAMCALL, "INTERNET", true, looking, "\xC4 Internet HAMCALL "},
      {SOURCE_HAMCALL, "INTERNET", false, looking, "\xC4 Not on HAMCALL \xC4\xC4"},
  };
  for (const Case& c : cases) {
    callbook.CallbookSourceFlags.fill(0);
    callbook.CallbookSourceFlags[c.source] = -1;
    callbook.CallbookDrive = c.drive;
    EXPECT_EQ(lookupBusyText(), c.busy) << c.source << c.drive;
    EXPECT_EQ(lookupStatusText(c.found), c.text) << c.source << c.drive;
    EXPECT_EQ(c.text.size(), 19u);
  }
  // MASTER.LOG alone: a plain line.
  callbook.CallbookSourceFlags.fill(0);
  callbook.MasterLogOn = -1;
  lookUp("N0CALL");
  EXPECT_EQ(text(6, 30, 19), std::string(19, '\xC4'));
}

// The in-progress text stands on the status line (row 6, column 30) while the online
// service is waited for; the outcome replaces it.
TEST_F(Driver, LookingStandsOnTheStatusLineWhileTheServiceIsAsked) {
  station("N0CALL", "CT");
  std::string seen;
  links.keyWaiting = [&] {
    seen = text(6, 30, 18);
    return false;
  };
  lookUp("N0CALL");
  links.keyWaiting = nullptr;
  EXPECT_EQ(seen, "\xC4\xC4  Looking...  \xC4\xC4");
  EXPECT_EQ(text(6, 30, 19), "\xC4\xC4 Internet QRZ \xC4\xC4\xC4");
}

TEST_F(Driver, ACallOfTwoCharactersChangesNothing) {
  station("N0CALL", "CT");
  MHPRNTNT("unchanged", 6, 30, 0);
  qso().set(qso::country, "Somewhere");
  result.name = "earlier";
  state.lookupCall = "AB";
  CALLLOOKUP();
  EXPECT_EQ(state.lookupCall, "AB");
  EXPECT_EQ(result.name, "earlier");
  EXPECT_EQ(text(6, 30, 9), "unchanged");
  EXPECT_TRUE(server.server().requests().empty());
  EXPECT_EQ(TRIM(qso().raw(qso::country)), "Somewhere");
}

TEST_F(Driver, TheStateOfAPlainCallDecidesTheCountry) {
  struct Case {
    std::string call, state, country, prefix, qsoState;
  };
  const std::vector<Case> cases = {
      {"N0CALL", "CT", shell::settings.UsaEntityName, shell::settings.UsaEntityKey, "CT"},
      {"N1CALL/QRP", "CT", shell::settings.UsaEntityName, shell::settings.UsaEntityKey, "CT"},
      {"VE1CALL", "AB", "Canada", "VE", "AB"},  // "AB" stands in "LAB "
      {"KH6CALL", "HI", "Hawaiian Island", "KH6,KH7", "HI"},
      {"KL7CALL", "AK", "Alaska", "KL7", "AK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    station(cleanLookupCall(c.call).call, c.state);
    qso() = QsoRecord{};
    lookUp(c.call);
    EXPECT_EQ(result.found, -1);
    EXPECT_EQ(logbook::found.CurrentCountry, c.country);
    EXPECT_EQ(TRIM(qso().raw(qso::country)), c.country);
    EXPECT_EQ(TRIM(qso().raw(qso::dxccPrefix)), c.prefix);
    EXPECT_EQ(TRIM(qso().raw(qso::state)), c.qsoState);
  }
  EXPECT_EQ(TRIM(qso().raw(qso::wpxPrefix)), "KL7");
  // A portable call is identified from the prefix library, not from the state.
  station("N0CALL", "AB");
  qso() = QsoRecord{};
  lookUp("N0CALL/P");
  EXPECT_NE(TRIM(qso().raw(qso::country)), "Canada");
  EXPECT_EQ(state.lookupCall, PADRIGHT("N0CALL", 12));
}

// A callbook that gives a US state for a call of another country (a manager's address)
// does not make it a US station: it stays the country and the zone of its prefix, and so
// does the logging screen that takes the state over.
TEST_F(Driver, AStateGivenForACallOfAnotherCountryLeavesItsCountryAndZone) {
  station("DL1ABC", "IL");
  qso() = QsoRecord{};
  lookUp("DL1ABC");
  EXPECT_EQ(result.state, "IL");
  EXPECT_EQ(TRIM(qso().raw(qso::dxccPrefix)), "DL");
  EXPECT_EQ(TRIM(qso().raw(qso::cqZone)), "14");
  EXPECT_NE(logbook::found.CurrentCountry, shell::settings.UsaEntityName);
}

// The state of a plain call decides its country, and its CQ zone where the state has one.
// A state in several zones (Quebec and Newfoundland and Labrador 02/05, Nunavut 01/02/04)
// does not tell it: the zone the call's prefix (or the call itself) gives stays, where it
// is one of the state's; else the QSO has none.
TEST_F(Driver, AStateInSeveralZonesLeavesTheZoneThePrefixGives) {
  struct Case {
    std::string call, state, zone;
  };
  const std::vector<Case> cases = {
      {"VE2ABC", "QC", "05"}, {"VE2IM", "QC", "02"}, {"VO1ABC", "NF", "05"}, {"VO2ABC", "NF", "02"},
      {"VY0ABC", "NU", "02"}, {"VE8ABC", "NU", "01"}, {"K1ABC", "QC", "05"},  {"W6ABC", "QC", ""},
      {"VE3ABC", "ON", "04"}, {"N0CALL", "CT", "05"}, {"K1ABC", "BC", "03"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call + " " + c.state);
    station(c.call, c.state);
    qso() = QsoRecord{};
    qso().set(qso::callsign, c.call);  // as the logging screen has it
    lookUp(c.call);
    EXPECT_EQ(TRIM(qso().raw(qso::state)), c.state);
    EXPECT_EQ(TRIM(qso().raw(qso::cqZone)), c.zone);
  }
}

TEST_F(Driver, AVk6StationLosesTheStateWaAndOnlyNorthAmericaKeepsALicenceClass) {
  station("VK6CALL", "WA");
  lookUp("VK6CALL");
  EXPECT_EQ(result.state, "");
  EXPECT_EQ(result.licenceClass, "");  // class E outside North America
  station("N0CALL", "CT", "X");        // a class without any of N T P G A E C
  lookUp("N0CALL");
  EXPECT_EQ(result.licenceClass, "");
  station("N0CALL", "CT", "E");
  lookUp("N0CALL");
  EXPECT_EQ(result.licenceClass, "E");
}

TEST_F(Driver, TheLabelLinesFollowTheirSettings) {
  station("N0CALL", "CT");
  lookup::callbook.AddressLabelCallsign = -1;
  lookup::callbook.AddressLabelCountry = 0;
  lookUp("N0CALL");
  EXPECT_EQ(result.addressLines[0], PADRIGHT("N0CALL", 35));
  EXPECT_EQ(result.addressLines[4], std::string(35, ' '));
  // With the country line on, a blank line takes the country in capitals.
  lookup::callbook.AddressLabelCallsign = 0;
  lookup::callbook.AddressLabelCountry = -1;
  lookUp("N0CALL");
  EXPECT_EQ(result.addressLines[0], std::string(35, ' '));
  EXPECT_EQ(result.addressLines[4], PADRIGHT(UCASE(shell::settings.UsaEntityName), 35));
}

// What a look-up leaves for the QSO on the screen: the logging screen takes over the
// result of a look-up made for it, nothing of a batch look-up made for the labels of
// logged QSOs, and nothing of a look-up of a QSL manager's callsign, whose own manager
// never becomes the QSO's either.
TEST_F(Driver, OnlyALookUpForTheQsoOnTheScreenLeavesItAnything) {
  useOnline(SOURCE_HAMQTH);
  server.add("N0CALL", {{}, {{"adr_name", "Avery Quill"}, {"adr_city", "Hartford"}, {"qsl_via", "W1MGR"}}, ""});
  struct Case {
    bool batch, manager;
    bool pending;
    std::string qslVia;
  };
  const std::vector<Case> cases = {
      {false, false, true, "W1MGR"}, {true, false, false, "MINE"}, {false, true, true, "MINE"}, {true, true, false, "MINE"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.batch) + std::to_string(c.manager));
    qso().set(qso::qslVia, "MINE");
    state.labelMode = state.labelBatch = c.batch;
    state.qslManagerCall = c.manager;
    lookUp("N0CALL");
    state.labelMode = state.labelBatch = state.qslManagerCall = false;
    EXPECT_EQ(result.found, -1);
    EXPECT_EQ(result.pending, c.pending);
    EXPECT_EQ(result.forQslManager, c.manager);
    EXPECT_EQ(TRIM(qso().raw(qso::qslVia)), c.qslVia);
  }
}

}  // namespace
}  // namespace zol::lookup
