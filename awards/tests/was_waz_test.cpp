// WAS and WAZ: the state list, the zone of a call, the updates, and their screens.
#include <functional>

#include "awards/grid.h"
#include "awards/menus.h"
#include "awards/logscan.h"
#include "awards/tests/award_fixture.h"
#include "common/basic.h"
#include "common/dates.h"
#include "common/screen.h"
#include "platform/console/console.h"

namespace zol::awards::testing {
namespace {

// A QSO with a state, a zone and a country.
Q WQ(const Q& q, const std::string& state, const std::string& zone, const std::string& country = "") {
  return q.with(qso::state, state).with(qso::cqZone, zone).with(qso::country, country);
}

class WasWaz : public AwardTest {
 protected:
  void SetUp() override {
    AwardTest::SetUp();
    shell::settings.MyCall = "W1AW";
  }

  AwardRecord unit(const std::string& ext, std::int32_t n) const {
    const auto records = readRecords<AwardRecord>(awardPath(ext));
    return n >= 1 && n <= static_cast<std::int32_t>(records.size()) ? records[static_cast<std::size_t>(n - 1)] : AwardRecord();
  }
  void saveAndUpdate(const Q& q) {
    screen() = q.record();
    ASSERT_TRUE(logbook::SAVEQSO(logbook::screenQso(), logbook::book.QsoCount + 1));
    WASUPDATEQSO(logbook::screenQso());
    WAZUPDATEQSO(logbook::screenQso());
  }
  void pointAt(int row, int col) {
    script->mouse({row, col, console::MouseAction::Move, console::BUTTON_NONE, 0});
    console::current().poll(0);
    console::current().read();
  }
  bool screenHas(const std::string& text) const { return shown().find(text) != std::string::npos; }
  std::string rowWith(const std::string& text) const {
    for (int r = 1; r <= 36; ++r)
      if (row(r).find(text) != std::string::npos) return row(r);
    return {};
  }
};

TEST_F(WasWaz, ZoneOfACall) {
  writeLog("Z", std::vector<Q>{});
  open("Z");
  shell::settings.UsaEntityName = "United States";  // as the start-up identifies W3
  struct Case {
    const char* call;
    const char* date;
    const char* state;
    const char* country;
    const char* zone;
  };
  const Case cases[] = {
      {"F5ABC", "20240101", "", "", "14"},
      {"JA1ABC", "20240101", "", "", "25"},         // not the first record of "J"
      {"DL1ABC", "20240101", "", "", "14/?"},       // an entity sharing its prefix
      {"DL1ABC", "19700101", "", "", "14"},         // the deleted entity within its dates
      {"7J1ABC", "19780101", "", "", "27"},         // deleted, within its dates
      {"7J1ABC", "20240101", "", "", "25"},         // outside them: the next record
      {"F/DL1ABC", "20240101", "", "", "14"},       // a prefix before the call
      {"DL1ABC/F", "20240101", "", "", "14/?"},     // one character after it
      {"JA1ABC/VK", "20240101", "", "", "30"},      // a foreign prefix after it
      {"G4ABC/MM", "20240101", "", "", "0"},        // at sea: in no entity's zone
      {"W1AW/6", "20240101", "", "", "03"},        // the call area changed to 6
      {"W1AW", "20240101", "", "United States", "05"},  // the country's record of the call's prefix
      // Countries of several zones: the zone of the call's prefix within the country.
      {"VK2AA", "20240101", "", "Australia", "30"},
      {"VK6AA", "20240101", "", "Australia", "29"},
      {"UA9AA", "20240101", "", "Asiatic Russia", "17"},
      {"UA0AA", "20240101", "", "Asiatic Russia", "18"},
      {"UA1AA", "20240101", "", "European Russia", "16"},
      {"BY1AA", "20240101", "", "China", "24"},
      {"VE7AA", "20240101", "", "Canada", "03"},
      {"W6AA", "20240101", "", "United States", "03"},
      {"K1ABC", "20240101", "", "Puerto Rico", "08"},  // logged where it was, not where its call is
      {"W1AW", "20240101", "AK   ", "United States", "01"},
      {"VE3ABC", "20240101", "ON", "Canada", "04"},
      {"VE2ABC", "20240101", "QC", "Canada", "02/05"},
      {"VE2ABC", "20240101", "", "", "05"},
  };
  for (const Case& c : cases) {
    const Q q = WQ({c.call, c.date}, c.state, "", c.country);
    EXPECT_EQ(TRIM(zoneOfCall(c.call, q.record()).zone), c.zone) << c.call << " " << c.date;
  }
  // STATES.LIB holds the states of the United States and Canada alone, whatever the
  // operator's own country: an Australian operator's QSO with New South Wales ("NS", Nova
  // Scotia's code there) stays in zone 30, a QSO with a US state still takes its zone.
  const std::string ownCall = shell::settings.MyCall;
  shell::settings.MyCall = "VK2XYZ";
  for (const Case& c : {Case{"VK2AA", "20240101", "NS", "Australia", "30"},
                        Case{"W6AA", "20240101", "MA", "United States", "05"}}) {
    const Q q = WQ({c.call, c.date}, c.state, "", c.country);
    EXPECT_EQ(TRIM(zoneOfCall(c.call, q.record()).zone), c.zone) << c.call << " " << c.state;
  }
  shell::settings.MyCall = ownCall;
  EXPECT_EQ(settledZone("14/?"), 0);
  EXPECT_EQ(settledZone("07"), 7);
  EXPECT_EQ(settledZone("45"), 0);
  // The zone prompts take a zone's key as typed, nothing that merely reads as a number.
  EXPECT_EQ(zoneOfKey("07"), 7);
  EXPECT_EQ(zoneOfKey(".5"), 0);
  EXPECT_EQ(zoneOfKey("41"), 0);
}

TEST_F(WasWaz, AShortStateListIsToldAndCountsNothing) {
  folder.write("STATES.LIB", "AK\r\n64\r\n-150\r\nAlaska\r\n01\r\n-9\r\n");
  WASLOADSTATES();
  EXPECT_EQ(indexes.stateCount, 0);
  ASSERT_EQ(prompts.errors.size(), 1u);
  EXPECT_NE(prompts.errors[0].find("STATES.LIB"), std::string::npos);
}

// Without the 50 states the WAS menu tells why and does not open, from the Awards menu
// and from the award pane: its screens have no states to show.
TEST_F(WasWaz, WithoutTheFiftyStatesTheWasMenuDoesNotOpen) {
  writeLog("NOST", std::vector<Q>{});
  open("NOST");
  screen() = WQ({"W1XX", "20240601", "18.080", "CW"}, "MA", "05").record();
  for (const bool missing : {false, true}) {
    for (const int pane : {0, -1}) {
      SCOPED_TRACE((missing ? "missing, pane " : "short, pane ") + std::to_string(pane));
      if (missing) std::filesystem::remove(home() + "STATES.LIB");
      else folder.write("STATES.LIB", "AK\r\n64\r\n-150\r\nAlaska\r\n01\r\n-9\r\n");
      prompts.errors.clear();
      script->clearScript();
      script->key("F2").key("Esc");
      files.awardFromLogScreen = pane;
      WASMENU();
      files.awardFromLogScreen = 0;
      EXPECT_FALSE(script->scriptDone());
      ASSERT_EQ(prompts.errors.size(), 1u);
      EXPECT_NE(prompts.errors[0].find("STATES.LIB"), std::string::npos) << prompts.errors[0];
    }
  }
  EXPECT_FALSE(std::filesystem::exists(awardPath(".WAS")));
}

TEST_F(WasWaz, PerQsoUpdates) {
  writeLog("LIVE", std::vector<Q>{});
  open("LIVE");
  saveAndUpdate(WQ({"W1AA", "20240101", "14.025", "CW"}, "MA", "05"));
  const std::int32_t ma = wasStateOf("MA ");
  ASSERT_GT(ma, 0);
  EXPECT_EQ(unit(".WAS", ma).key(), "MA");
  EXPECT_EQ(unit(".WAS", ma).slot(2, 5).get(slot::callsign), "W1AA");
  EXPECT_EQ(unit(".WAZ", 5).key(), "05");
  EXPECT_EQ(unit(".WAZ", 5).slot(2, 5).get(slot::callsign), "W1AA");
  // LoTW gives WAS an "A" with the check mark; WAZ does not look at LoTW.
  saveAndUpdate(WQ({"W1BB", "20240102", "7.025", "CW", "", "N", "N", "Y"}, "MA", "05"));
  EXPECT_EQ(unit(".WAS", ma).slot(2, 3).letter(), 'A');
  EXPECT_EQ(unit(".WAS", ma).slot(2, 3).check(), CHECK_CHAR);
  EXPECT_EQ(unit(".WAZ", 5).slot(2, 3).letter(), 'W');
  // 432 MHz CW: 2 m OTHER after a save.
  saveAndUpdate(WQ({"W1CC", "20240103", "432.100", "CW"}, "MA", "05"));
  EXPECT_EQ(unit(".WAS", ma).slot(3, 11).get(slot::callsign), "W1CC");
  EXPECT_EQ(unit(".WAZ", 5).slot(3, 11).get(slot::callsign), "W1CC");
  // Deleted, an unknown state, a zone of 41 or "5/?": nothing.
  const std::string was = readFile(awardPath(".WAS")), waz = readFile(awardPath(".WAZ"));
  saveAndUpdate(WQ({"W1DD", "20240104", "21.025", "CW", "", "N", "N", "N", true}, "MA", "05"));
  saveAndUpdate(WQ({"VE3EE", "20240104", "21.025", "CW"}, "ON", "41"));
  saveAndUpdate(WQ({"W1FF", "20240104", "21.025", "CW"}, "ma", "5/?"));
  EXPECT_EQ(readFile(awardPath(".WAS")), was);
  EXPECT_EQ(readFile(awardPath(".WAZ")), waz);
}

// A WAS or WAZ file of the wrong size (empty, cut) is rebuilt as a missing one is, each
// record that reads as one of its units kept, after a copy; the operator is told where
// the copy is. The QSO of the save goes in.
TEST_F(WasWaz, AWrongSizedFileIsRebuiltAndTold) {
  writeLog("SHORT", std::vector<Q>{});
  open("SHORT");
  saveAndUpdate(WQ({"W1AA", "20240101", "14.025", "CW"}, "MA", "05"));
  const std::int32_t ma = wasStateOf("MA ");
  const std::string wazWhole = readFile(awardPath(".WAZ"));
  writeFile(awardPath(".WAS"), "");
  writeFile(awardPath(".WAZ"), wazWhole.substr(0, 3 * AwardRecord::SIZE));  // zones 1 to 3
  saveAndUpdate(WQ({"W1BB", "20240102", "7.025", "CW"}, "MA", "05"));
  EXPECT_EQ(readFile(awardPath(".WAS")).size(), 50u * AwardRecord::SIZE);
  EXPECT_EQ(unit(".WAS", ma).slot(2, 3).get(slot::callsign), "W1BB");
  EXPECT_EQ(readFile(awardPath(".WAZ")).size(), 40u * AwardRecord::SIZE);
  EXPECT_EQ(unit(".WAZ", 5).key(), "05");
  EXPECT_EQ(unit(".WAZ", 5).slot(2, 3).get(slot::callsign), "W1BB");
  EXPECT_EQ(readFile(awardPath(".W_Z")), wazWhole.substr(0, 3 * AwardRecord::SIZE));
  ASSERT_EQ(prompts.messages.size(), 2u);
  EXPECT_NE(prompts.messages[0].find(awardPath(".WAS")), std::string::npos) << prompts.messages[0];
  EXPECT_NE(prompts.messages[1].find(awardPath(".W_Z")), std::string::npos) << prompts.messages[1];
  // A whole file is not touched again.
  saveAndUpdate(WQ({"W1CC", "20240103", "21.025", "CW"}, "MA", "05"));
  EXPECT_EQ(prompts.messages.size(), 2u);
}

TEST_F(WasWaz, WasAutomaticUpdate) {
  writeLog("AUTO", {
                        WQ({"W1AA", "20240101", "432.100", "CW"}, "MA", "", ""),               // 2 m CW
                        WQ({"KL7BB", "20240102", "14.025", "SSB"}, "AK", "", "Alaska"),
                        WQ({"VE3CC", "20240103", "14.025", "SSB"}, "MA", "", "Canada"),        // not counted
                        WQ({"W1DD", "20240104", "7.025", "CW", "", "N", "N", "N", true}, "MA", "", ""),
                        WQ({"W1EE", "20240105", "7.025", "CW", "", "P", "N"}, "CT", "", "United States"),
                        WQ({"W1FF", "20240106", "7.025", "CW", "", "Y", "Y"}, "CT", "", "United States"),
                        WQ({"W1GG", "20240107", "7.025", "CW", "", "P", "N"}, "CT", "", "United States"),
                    });
  open("AUTO");
  WASAUTOUPDATE();
  const std::int32_t ma = wasStateOf("MA "), ak = wasStateOf("AK "), ct = wasStateOf("CT ");
  EXPECT_EQ(unit(".WAS", ma).slot(2, 11).get(slot::callsign), "W1AA");
  EXPECT_FALSE(unit(".WAS", ma).slot(1, 5).hasCall());
  EXPECT_FALSE(unit(".WAS", ma).slot(2, 3).hasCall());
  EXPECT_EQ(unit(".WAS", ak).slot(1, 5).get(slot::callsign), "KL7BB");
  EXPECT_EQ(unit(".WAS", ct).slot(2, 3).get(slot::callsign), "W1FF");
  // 4 updates: no backup copy.
  EXPECT_FALSE(std::filesystem::exists(awardPath(".W_S")));
}

TEST_F(WasWaz, WasBackupAfterMoreThanFiveUpdates) {
  std::vector<Q> qsos;
  for (const char* st : {"MA", "CT", "NY", "NJ", "PA", "OH"}) qsos.push_back(WQ({std::string("W1") + st, "20240101"}, st, ""));
  writeLog("SIX", qsos);
  open("SIX");
  WASAUTOUPDATE();
  EXPECT_EQ(readFile(awardPath(".W_S")), readFile(awardPath(".WAS")));
}

TEST_F(WasWaz, WazAutomaticUpdateAsksForUndeterminedZonesAndStoresTheAnswer) {
  writeLog("WAZA", {
                        WQ({"F5AA", "20240101", "14.025", "CW"}, "", "", ""),           // zone from the library
                        WQ({"DL1BB", "20240102", "14.025", "SSB"}, "", "", ""),         // "14/?": asked
                        WQ({"JA1CC", "20240103", "14.025", "SSB"}, "", "45", ""),       // bad zone
                        WQ({"W1DD", "20240104", "432.100", "CW"}, "", "05", ""),        // 2 m CW
                    });
  open("WAZA");
  prompts.answer(false);  // do not skip
  // The first key is read by the update's test for Esc after QSO 1; then the zone is typed.
  script->keys("x14\r");
  WAZAUTOUPDATE();
  EXPECT_EQ(unit(".WAZ", 14).slot(2, 5).get(slot::callsign), "F5AA");
  EXPECT_EQ(unit(".WAZ", 14).slot(1, 5).get(slot::callsign), "DL1BB");
  EXPECT_EQ(unit(".WAZ", 5).slot(2, 11).get(slot::callsign), "W1DD");
  QsoRecord dl;
  ASSERT_TRUE(readStoredQso(2, dl));
  EXPECT_EQ(dl.get(qso::cqZone), "14");
  ASSERT_EQ(prompts.errors.size(), 1u);
  EXPECT_EQ(prompts.errors[0], "Bad Zone: 45 for QSO with JA1CC");
  EXPECT_EQ(readFile(awardPath(".W_Z")), readFile(awardPath(".WAZ")));
}

// The zone question stands under the progress of the QSO it asks about, with the updates
// made before it.
TEST_F(WasWaz, WazZoneQuestionShowsTheProgressOfItsQso) {
  writeLog("WAZP", {
                        WQ({"F5AA", "20240101", "14.025", "CW"}, "", "", ""),
                        WQ({"F5AB", "20240101", "7.025", "CW"}, "", "", ""),
                        WQ({"F5AC", "20240101", "21.025", "CW"}, "", "", ""),
                        WQ({"DL1BB", "20240102", "14.025", "SSB"}, "", "", ""),  // "14/?": asked
                    });
  open("WAZP");
  prompts.answer(false);  // do not skip
  script->key("x");       // read by the test for Esc after QSO 1
  script->then([&] {
    EXPECT_TRUE(screenHas("Reading QSO Number 4")) << shown();
    EXPECT_TRUE(screenHas("Callsign = DL1BB")) << shown();
    EXPECT_TRUE(screenHas("Number of Updates = 3")) << shown();
  });
  script->keys("14\r");
  WAZAUTOUPDATE();
  EXPECT_TRUE(script->scriptDone());
  EXPECT_EQ(unit(".WAZ", 14).slot(1, 5).get(slot::callsign), "DL1BB");
}

// The zone of a QSO on no award band is asked for and kept in the QSO all the same, and a
// bad zone there is told; a deleted QSO is passed over without a question.
TEST_F(WasWaz, WazAutomaticUpdateSettlesZonesOffTheBandsButNotOfDeletedQsos) {
  writeLog("WAZB", {
                        WQ({"DL1EE", "20240101", "5.3585", "CW"}, "", "", ""),                          // 60 m
                        WQ({"DL1FF", "20240102", "14.025", "CW", "", "N", "N", "N", true}, "", "", ""),  // deleted
                        WQ({"JA1GG", "20240103", "5.3585", "CW"}, "", "45", ""),
                    });
  open("WAZB");
  prompts.answer(false);  // do not skip
  script->keys("14\r");
  WAZAUTOUPDATE();
  EXPECT_TRUE(script->scriptDone());
  QsoRecord q;
  ASSERT_TRUE(readStoredQso(1, q));
  EXPECT_EQ(q.get(qso::cqZone), "14");
  ASSERT_TRUE(readStoredQso(2, q));
  EXPECT_EQ(q.get(qso::cqZone), "");
  ASSERT_EQ(prompts.errors.size(), 1u);
  EXPECT_EQ(prompts.errors[0], "Bad Zone: 45 for QSO with JA1GG");
  EXPECT_EQ(awardEntries(readFile(awardPath(".WAZ")).substr(13 * AwardRecord::SIZE, AwardRecord::SIZE)), 0);
}

// The manual update offers no deleted QSO: a zone that holds only one has no entries.
TEST_F(WasWaz, WazManualUpdateOffersNoDeletedQso) {
  writeLog("WAZM", {WQ({"F5AA", "20240101", "14.025", "CW", "", "N", "N", "N", true}, "", "", "")});
  open("WAZM");
  // The pause keeps the Esc from the walk's look at the keyboard; it is taken by the
  // question for another zone.
  script->keys("14\r").pause(100).key("Esc");
  WAZMANUALUPDATE();
  EXPECT_TRUE(script->scriptDone());
  EXPECT_TRUE(prompts.questions.empty());
}

// The WAS manual update tells a state without QSOs and asks again with an empty field.
TEST_F(WasWaz, WasManualUpdateAsksAnewAfterAStateWithoutQsos) {
  writeLog("WASM", {WQ({"W1AA", "20240101", "14.025", "CW"}, "MA", "05", "")});
  open("WASM");
  WASCREATE();
  // The pause is taken by the walk's look at the keyboard; the step runs at the prompt.
  script->keys("TX\r").pause(100);
  script->then([&] {
    EXPECT_TRUE(screenHas("Enter a STATE (2 letters) to check:")) << shown();
    EXPECT_EQ(TRIM(text(4, 52, 3)), "") << shown();
  });
  script->key("Esc");
  WASMANUALUPDATE();
  EXPECT_TRUE(script->scriptDone());
}

// The record print and the QSL summary print of WAZ in their own layout, and the keys of
// its summary screen.
TEST_F(WasWaz, WazPrintsAndSummaryInTheirOwnLayout) {
  writeLog("WPRT", std::vector<Q>{});
  open("WPRT");
  saveAndUpdate(WQ({"W1AA", "20240101", "14.025", "CW"}, "MA", "05"));
  const auto printedLines = [&] {
    std::vector<std::string> out;
    const std::string text = readFile(home() + "Output/PRINT.TXT");
    std::size_t at = 0;
    for (std::size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
      out.push_back(RTRIM(text.substr(at, end - at)));
    return out;
  };
  const std::string rule = std::string(14, ' ') + std::string(65, '_');
  WAZRECORDPRINT();
  std::vector<std::string> l = printedLines();
  ASSERT_GT(l.size(), 58u);
  const std::string title = std::string(25, ' ') + "WAZ Record - ALL/MIXED     " + DATETODAY(shell::settings.DateFormatCode);
  EXPECT_EQ(l[1], "");
  EXPECT_EQ(l[2], title);
  EXPECT_EQ(l[5], "");
  EXPECT_EQ(l[6], "               ZONE             CALLSIGN        QSO DATE      RS(T)  QSL   CQ");
  EXPECT_EQ(l[8], "");
  EXPECT_EQ(l[9], "               CQ ZONE 01");
  EXPECT_EQ(l[13].substr(15, 23), "CQ ZONE 05" + std::string(9, ' ') + "W1AA");
  EXPECT_EQ(l[50], rule);
  EXPECT_EQ(l[51], "\f");
  EXPECT_EQ(l[53], "");
  EXPECT_EQ(l[54], title);
  EXPECT_EQ(l[57], rule);

  WAZQSLSUMMARYPRINT();
  l = printedLines();
  ASSERT_GT(l.size(), 49u);
  // Zone lines of 35 characters before the band letters, as the heading lines.
  EXPECT_EQ(l[3], PADRIGHT("      WAZ QSL SUMMARY", 35) + "---PHONE---     ----CW-----     ---OTHER---");
  EXPECT_EQ(l[6], PADRIGHT("             ZONE", 35) + "00000752062     00000752062     00000752062");
  EXPECT_EQ(l[8], PADRIGHT("    01     CQ ZONE 01", 35) + "...........     ...........     ...........");
  EXPECT_EQ(l[12], PADRIGHT("    05     CQ ZONE 05", 35) + "...........     ....W......     ...........");
  EXPECT_EQ(l[48], "\f");

  script->then([&] {
    const std::string keys = " <F1> VIEW QSL Summary      <F2> PRINT QSL Summary     HIT ANY KEY for menu...  ";
    EXPECT_EQ(row(25).substr(0, keys.size()), keys) << shown();
  });
  script->keys("x");
  WAZSUMMARY(false);
  EXPECT_TRUE(script->scriptDone());
}

TEST_F(WasWaz, ViewsShowTheSavedQsos) {
  writeLog("VIEW", std::vector<Q>{});
  open("VIEW");
  saveAndUpdate(WQ({"W1AA", "20240101", "14.025", "CW"}, "MA", "05"));
  script->then([&] { EXPECT_NE(rowWith("Massachusetts").find("W1AA"), std::string::npos) << shown(); });
  script->key("Esc");
  WASVIEW();
  script->then([&] { EXPECT_NE(rowWith("CQ ZONE 05").find("W1AA"), std::string::npos) << shown(); });
  script->key("Esc");
  WAZVIEW();
  EXPECT_TRUE(script->scriptDone());
}

TEST_F(WasWaz, WasViewsPageByTheirOwnSteps) {
  writeLog("PAGE", std::vector<Q>{});
  open("PAGE");
  saveAndUpdate(WQ({"W1AA", "20240101", "14.025", "CW", "", "Y", "Y", "Y"}, "MA", "05"));
  const auto code = [](std::int32_t i) { return TRIM(indexes.stateCodes[static_cast<std::size_t>(i)]); };
  // The details view: the check stands under "ARRL"; PgUp goes 33 states back.
  script->then([&] { EXPECT_EQ(rowWith("Massachusetts").substr(77, 1), "Y") << rowWith("Massachusetts"); });
  script->key("Down").key("PgDn").key("PgUp");
  script->then([&] { EXPECT_EQ(TRIM(text(2, 2, 3)), code(1)) << shown(); });
  script->key("Esc");
  WASVIEW();
  // The QSL summary: 31 states a page; PgDn (as any other key) 31 on, the last page ending
  // in blank rows; PgUp 21 back.
  script->key("PgDn");
  script->then([&] {
    EXPECT_EQ(TRIM(text(5, 5, 3)), code(31)) << shown();
    EXPECT_EQ(TRIM(row(25)), "");
  });
  script->key("PgUp");
  script->then([&] { EXPECT_EQ(TRIM(text(5, 5, 3)), code(10)) << shown(); });
  script->keys("x");
  script->then([&] { EXPECT_EQ(TRIM(text(5, 5, 3)), code(31)) << shown(); });
  script->key("Esc");
  WASQSLSUMMARYVIEW();
  EXPECT_TRUE(script->scriptDone());
}

// A letter "A" in the WAZ form checks the slot at once: the CQ Check field shows it before
// the save, and the save keeps the letter's own check mark "A".
TEST_F(WasWaz, WazLetterAChecksTheSlotAtOnce) {
  writeLog("WAZA", std::vector<Q>{});
  open("WAZA");
  WAZCREATE();
  script->keys("5\r").key("Enter");  // zone 05, the 2 m OTHER cell
  script->keys("W1ZZ\r20240301\r59\rA\r");
  script->then([&] { EXPECT_EQ(text(20, 26, 1), "\xFB") << shown(); });
  script->key("F1").key("Esc").key("Esc");
  std::string zone;
  WAZEDITZONE(zone);
  EXPECT_TRUE(script->scriptDone());
  const AwardSlot s = unit(".WAZ", 5).slot(3, 11);
  EXPECT_EQ(s.letter(), 'A');
  EXPECT_EQ(s.check(), 'A');
}

// The check field of the WAS and WAZ forms shows the slot's mark itself, and what is typed
// into it comes to the check character or a blank at once; F1 stores what it shows.
TEST_F(WasWaz, TheCheckFieldShowsTheMarkItself) {
  writeLog("MARK", std::vector<Q>{});
  open("MARK");
  WASCREATE();
  WAZCREATE();
  struct Case {
    std::string ext, unitTyped, typed, shown;
    std::int32_t unit;
    std::function<void(std::string&)> edit;
  };
  const Case cases[] = {
      {".WAS", "MA\r", "Y", "\xFB", wasStateOf("MA "), WASEDITSTATE},
      {".WAS", "MA\r", "A", " ", wasStateOf("MA "), WASEDITSTATE},
      {".WAS", "MA\r", "N", " ", wasStateOf("MA "), WASEDITSTATE},
      {".WAZ", "5\r", "A", "\xFB", 5, WAZEDITZONE},
      {".WAZ", "5\r", "Y", "\xFB", 5, WAZEDITZONE},
      {".WAZ", "5\r", "X", " ", 5, WAZEDITZONE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ext + " " + c.typed);
    script->keys(c.unitTyped);
    script->key("Enter");  // 2 m OTHER
    script->keys("W1ZZ\r20240301\r59\rS\r" + c.typed + "\r");
    script->then([&] { EXPECT_EQ(text(20, 26, 1), c.shown) << shown(); });
    script->key("F1").key("Esc");
    // Opened again, the field shows the mark as stored.
    script->key("Enter");
    script->then([&] { EXPECT_EQ(text(20, 26, 1), c.shown) << shown(); });
    script->key("Esc").key("Esc");
    std::string typed;
    c.edit(typed);
    EXPECT_TRUE(script->scriptDone());
    EXPECT_EQ(unit(c.ext, c.unit).slot(3, 11).check(), c.shown[0]);
  }
}

TEST_F(WasWaz, WasStateEditorSavesDeletesAndStaysInItsForm) {
  writeLog("EDIT", std::vector<Q>{});
  open("EDIT");
  WASCREATE();
  const std::int32_t ma = wasStateOf("MA ");
  script->keys("MA\r");
  script->click(22, 30);  // under the grid: not a way out of the WAS editor
  script->key("Enter");   // the 2 m OTHER cell
  // "A" in the check field does not check a WAS slot; only "Y" does.
  script->keys("W1ZZ\r20240301\r59\rS\rA").key("F1");
  script->then([&] {
    EXPECT_EQ(TRIM(text(16, 26, 12)), "W1ZZ") << shown();
    const AwardSlot s = unit(".WAS", ma).slot(3, 11);
    EXPECT_EQ(s.get(slot::callsign), "W1ZZ");
    EXPECT_EQ(s.letter(), 'S');
    EXPECT_EQ(s.check(), ' ');
  });
  // F2 deletes as F4 does; the form stays, cleared, at its first field.
  script->key("F2");
  script->then([&] {
    EXPECT_FALSE(unit(".WAS", ma).slot(3, 11).hasCall());
    EXPECT_EQ(TRIM(text(16, 26, 12)), "") << shown();
    EXPECT_TRUE(screenHas(" <F1>  = Save ")) << shown();
  });
  script->key("Esc").key("Esc");
  prompts.answer(true);
  std::string state;
  WASEDITSTATE(state);
  EXPECT_TRUE(script->scriptDone());
  ASSERT_EQ(prompts.questions.size(), 1u);
  EXPECT_EQ(prompts.questions[0], "DELETE THIS WAS ENTRY");
}

// A date the slot editor cannot read is told at F1 and saves nothing; the date field
// comes back, and a date that reads is then saved.
TEST_F(WasWaz, TheSlotEditorRefusesADateItCannotRead) {
  writeLog("BADDATE", std::vector<Q>{});
  open("BADDATE");
  WASCREATE();
  const std::int32_t ma = wasStateOf("MA ");
  bool empty = false;
  script->keys("MA\r");
  script->key("Enter");  // the 2 m OTHER cell
  script->keys("W1ZZ\r99999999").key("F1");
  script->then([&] { empty = !unit(".WAS", ma).slot(3, 11).hasCall(); });
  script->keys("20240301").key("F1");
  script->key("Esc").key("Esc");
  std::string state;
  WASEDITSTATE(state);
  EXPECT_TRUE(script->scriptDone());
  EXPECT_TRUE(empty);
  ASSERT_EQ(prompts.errors.size(), 1u) << ::testing::PrintToString(prompts.errors);
  EXPECT_NE(prompts.errors[0].find("9999-99-99 is not a valid date"), std::string::npos) << prompts.errors[0];
  const AwardSlot saved = unit(".WAS", ma).slot(3, 11);
  EXPECT_EQ(saved.get(slot::callsign), "W1ZZ");
  EXPECT_EQ(saved.get(slot::qsoDate), "20240301");
}

// The date field lives as long as the editor: it starts with the date-format pattern, an
// empty slot shows the date of the slot shown before, and F1 stores it; a delete leaves it.
TEST_F(WasWaz, AnEmptySlotShowsAndStoresTheDateOfTheSlotShownBefore) {
  writeLog("DATES", std::vector<Q>{});
  open("DATES");
  WASCREATE();
  WAZCREATE();
  const std::string pattern = shell::settings.DateFormatName;
  struct Case {
    std::string ext, typed;
    std::int32_t unit;
    std::function<void(std::string&)> edit;
  };
  for (const Case& c : {Case{".WAS", "MA\r", wasStateOf("MA "), WASEDITSTATE}, Case{".WAZ", "5\r", 5, WAZEDITZONE}}) {
    SCOPED_TRACE(c.ext);
    const auto dateField = [&](const std::string& want) {
      script->then([&, want] { EXPECT_EQ(text(17, 26, 10), want) << shown(); });
    };
    script->keys(c.typed);
    script->key("Enter");  // 2 m OTHER
    dateField(pattern);
    script->keys("W1ZZ\r2024-03-01\r").key("F1").key("Esc");
    script->key("Left").key("Enter");  // 6 m OTHER, empty
    dateField("2024-03-01");
    script->keys("W1YY").key("F1").key("Esc");
    script->key("Right").key("Enter").key("F4");  // 2 m OTHER deleted
    if (c.ext == ".WAS") dateField("2024-03-01");  // the WAS form stays after a delete
    if (c.ext == ".WAS") script->key("Esc");
    script->key("Esc");
    prompts.answer(true);
    std::string typed;
    c.edit(typed);
    EXPECT_TRUE(script->scriptDone());
    const AwardRecord r = unit(c.ext, c.unit);
    EXPECT_EQ(r.slot(3, 10).get(slot::callsign), "W1YY");
    EXPECT_EQ(r.slot(3, 10).get(slot::qsoDate), "20240301");
    EXPECT_FALSE(r.slot(3, 11).hasCall());
    EXPECT_EQ(r.slot(3, 11).get(slot::qsoDate), "");
  }
}

TEST_F(WasWaz, AwardPaneEditorsFillTheClickedCellFromTheScreenQso) {
  writeLog("PANE", std::vector<Q>{});
  open("PANE");
  WASCREATE();
  WAZCREATE();
  screen() = WQ({"W1XX", "20240601", "18.080", "CW", "", "Y", "Y"}, "MA", "05", "").record();
  files.awardFromLogScreen = -1;
  // A function key that ends a field of the WAS award-pane form ends it, unsaved; the
  // F1 after it saves in the next form, on the same cell.
  pointAt(24, 28);  // 17 m CW
  script->key("F5").key("F1");
  WASMENU();
  EXPECT_FALSE(unit(".WAS", wasStateOf("MA ")).slot(2, 6).hasCall());
  WASMENU();
  pointAt(24, 28);
  script->key("F1");
  WAZMENU();
  files.awardFromLogScreen = 0;
  EXPECT_EQ(unit(".WAS", wasStateOf("MA ")).slot(2, 6).get(slot::callsign), "W1XX");
  EXPECT_EQ(unit(".WAS", wasStateOf("MA ")).slot(2, 6).letter(), 'X');
  EXPECT_EQ(unit(".WAZ", 5).slot(2, 6).get(slot::callsign), "W1XX");
  EXPECT_EQ(shell::settings.WasBand, "17");
}

// A checked WAS or WAZ slot opened from the award pane shows the letters its letter
// stands for and keeps its check mark when saved; the QSO gets no "A" it never had. A
// callsign padded with NULs shows and is saved with blanks.
TEST_F(WasWaz, AwardPaneKeepsACheckedSlotAsItIs) {
  writeLog("CHK", std::vector<Q>{});
  open("CHK");
  WASCREATE();
  WAZCREATE();
  const Q card = WQ({"W1XX", "20240601", "18.080", "CW", "", "N", "Y"}, "MA", "05");
  struct Case {
    const char* ext;
    std::int32_t record;
    void (*menu)();
  };
  for (const Case& c : {Case{".WAS", wasStateOf("MA "), WASMENU}, Case{".WAZ", 5, WAZMENU}}) {
    SCOPED_TRACE(c.ext);
    std::string bytes = readFile(awardPath(c.ext));
    const std::size_t at = static_cast<std::size_t>(c.record - 1) * AwardRecord::SIZE;
    AwardRecord r = AwardRecord::read(std::string_view(bytes).substr(at, AwardRecord::SIZE));
    AwardSlot held = slotOfQso(card.record(), 'R', CHECK_CHAR);  // 17 m CW, checked
    held.set(slot::callsign, std::string("W1XX\0\0\0\0\0\0\0\0", 12));  // as an older file has it
    r.setSlot(2, 6, held);
    bytes.replace(at, AwardRecord::SIZE, std::string(r.image().data(), AwardRecord::SIZE));
    writeFile(awardPath(c.ext), bytes);
    screen() = card.record();
    files.awardFromLogScreen = -1;
    pointAt(24, 28);
    script->then([&] {
      EXPECT_EQ(TRIM(text(24, 18, 2)), "N") << shown();
      EXPECT_EQ(TRIM(text(25, 18, 2)), "Y") << shown();
      EXPECT_EQ(text(21, 18, 6), "W1XX  ") << shown();
    });
    script->key("F1");
    c.menu();
    files.awardFromLogScreen = 0;
    const AwardSlot s = unit(c.ext, c.record).slot(2, 6);
    EXPECT_EQ(s.letter(), 'R');
    EXPECT_EQ(s.check(), CHECK_CHAR);
    EXPECT_EQ(s.raw(slot::callsign), "W1XX        ");
    EXPECT_EQ(screen().get(qso::qslRcvd), "Y");
  }
}

TEST_F(WasWaz, TheAwardPaneKeepsTheDisplayChoicesAndNeedsAZone) {
  writeLog("KEEP", std::vector<Q>{});
  open("KEEP");
  shell::settings.WazBand = "ALL";
  screen() = WQ({"W1XX", "20240601", "18.080", "CW", "", "Y", "Y"}, "MA", "").record();
  const std::string before = readFile(awardPath(".WAZ"));
  pointAt(24, 28);
  AWARDPANE(7003);  // no zone: no editor
  EXPECT_EQ(readFile(awardPath(".WAZ")), before);
  screen().set(qso::cqZone, "05");
  pointAt(24, 28);
  script->key("F1");
  AWARDPANE(7003);
  EXPECT_EQ(unit(".WAZ", 5).slot(2, 6).get(slot::callsign), "W1XX");
  EXPECT_EQ(shell::settings.WazBand, "ALL");
  EXPECT_EQ(files.awardFromLogScreen, 0);
}

// The WAS and WAZ menus, update menus and set-up screens, and the WAS record editor,
// stand on the box colour.
TEST_F(WasWaz, ScreensStandOnTheBoxColour) {
  writeLog("COL", std::vector<Q>{});
  open("COL");
  WASCREATE();
  WAZCREATE();
  ASSERT_NE(shell::colours.boxColor, shell::colours.mainColor);
  const auto onBoxColour = [&](int r, int c, const char* what) {
    EXPECT_EQ(console::current().shownAttr(r, c), shell::colours.boxColor) << what << "\n" << shown();
  };
  for (void (*menu)() : {WASMENU, WAZMENU}) {
    script->then([&] { onBoxColour(30, 1, "main menu"); }).key("F1");
    script->then([&] { onBoxColour(24, 2, "update menu"); }).key("Esc").key("F5");
    script->then([&] { onBoxColour(24, 2, "set-up"); }).key("Esc").key("Esc");
    menu();
    EXPECT_TRUE(script->scriptDone());
  }
  script->keys("MA\r");
  script->then([&] { onBoxColour(24, 2, "WAS record editor"); }).key("Esc");
  std::string state;
  WASEDITSTATE(state);
  EXPECT_TRUE(script->scriptDone());
}

TEST_F(WasWaz, WasQslSummaryPrintStopsOnEsc) {
  writeLog("ESC", std::vector<Q>{});
  open("ESC");
  WASCREATE();
  script->key("Esc");
  WASQSLSUMMARYPRINT();
  const std::string printed = readFile(home() + "Output/PRINT.TXT");
  EXPECT_EQ(printed.find("Massachusetts"), std::string::npos);
  EXPECT_NE(printed.find("WAS Summary for"), std::string::npos);
  // Without Esc every state is listed. The notice covers the summary's key line to its
  // last column: nothing of "HIT ANY KEY for menu..." stays beside it.
  MHPRNTNT(std::string(79, ' ') + ".", 25, 1, 7);
  WASQSLSUMMARYPRINT();
  EXPECT_NE(readFile(home() + "Output/PRINT.TXT").find("Massachusetts"), std::string::npos);
  EXPECT_EQ(row(25), std::string(21, ' ') + "Printing Summary...    Hit <Esc> to cancel" + std::string(17, ' '));
}

}  // namespace
}  // namespace zol::awards::testing
