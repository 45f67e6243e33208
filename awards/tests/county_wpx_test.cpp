// The county award aligned with its library by key, and WPX with its submission packages.
#include <functional>
#include <optional>

#include "awards/menus.h"
#include "awards/screen_kit.h"
#include "awards/tests/award_fixture.h"
#include "common/basic.h"
#include "common/prompt.h"
#include "common/screen.h"
#include "platform/console/console.h"

namespace zol::awards::testing {
namespace {

// A QSO with a state, a county and a WPX prefix.
Q CQ(const Q& q, const std::string& state, const std::string& county, const std::string& wpx = "") {
  return q.with(qso::state, state).with(qso::county, county).with(qso::wpxPrefix, wpx);
}

std::string lib(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += PADRIGHT(l, 23) + "\r\n";
  return out;
}

class CountyWpx : public AwardTest {
 protected:

  std::vector<CountyAwardRecord> counties() const { return readRecords<CountyAwardRecord>(awardPath(".CTY")); }
  std::string callOf(const std::string& key) const {
    for (const auto& c : counties())
      if (c.get(county::countyKey) == key) return c.get(county::callsign);
    return "?";
  }
  std::vector<WpxRecord> prefixes() const { return readRecords<WpxRecord>(awardPath(".WPX")); }
};

TEST_F(CountyWpx, CountiesStayWithTheirQsosWhenTheLibraryChanges) {
  folder.write("COUNTIES.LIB", lib({"MA Barnstable", "MA Berkshire", "MA Bristol", "MA Dukes", "MA Essex"}));
  writeLog("CTY", {CQ({"W1AA", "20240101", "14.025", "CW", "", "Y", "Y"}, "MA", "Barnstable"),
                    CQ({"W1BB", "20240102", "7.025", "CW"}, "MA", "Bristol"),
                    CQ({"W1CC", "20240103", "7.025", "CW"}, "MA", "Essex"),
                    CQ({"W1DD", "20240104", "7.025", "CW"}, "MA", "Berkshire")});
  open("CTY");
  COUNTYAUTOUPDATE();
  prompts.messages.clear();  // the pause box at its end
  ASSERT_EQ(counties().size(), 5u);
  EXPECT_EQ(callOf("MA Bristol"), "W1BB");
  // A county inserted in the middle and one taken out.
  folder.write("COUNTIES.LIB", lib({"MA Barnstable", "MA Bristol", "MA Dudley", "MA Dukes", "MA Essex"}));
  countyCount() = 0;
  LOADCOUNTYLIB();
  const auto now = counties();
  ASSERT_EQ(now.size(), 6u);
  EXPECT_EQ(now[0].get(county::callsign), "W1AA");
  EXPECT_EQ(now[1].get(county::callsign), "W1BB");
  EXPECT_EQ(now[2].get(county::countyKey), "MA Dudley");
  EXPECT_EQ(now[2].get(county::callsign), "");
  EXPECT_EQ(now[4].get(county::callsign), "W1CC");
  // The county gone from the library keeps its QSO at the end of the file (told).
  EXPECT_EQ(now[5].get(county::countyKey), "MA Berkshire");
  EXPECT_EQ(now[5].get(county::callsign), "W1DD");
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_NE(prompts.messages[0].find("MA Berkshire"), std::string::npos) << prompts.messages[0];
  EXPECT_EQ(readRecords<CountyAwardRecord>(awardPath(".C_Y")).size(), 5u);  // backed up first
  EXPECT_EQ(COUNTYFIND("ma dudley"), 3);
  EXPECT_EQ(COUNTYFIND("MA Berkshire"), 0);
}

// A library whose last line lost its CR LF still holds that county; a few stray bytes
// after the last line make no county.
TEST_F(CountyWpx, TheLastCountyStaysWithoutItsLineEnd) {
  const std::string three = lib({"MA Barnstable", "MA Bristol", "MA Essex"});
  writeLog("END", {CQ({"W1AA", "20240101", "14.025", "CW"}, "MA", "Essex")});
  for (const auto& [library, expected] :
       std::vector<std::pair<std::string, std::int32_t>>{{three.substr(0, three.size() - 2), 3}, {three + "\x1a", 3}}) {
    folder.write("COUNTIES.LIB", library);
    std::filesystem::remove(awardPath(".CTY"));
    countyCount() = 0;
    open("END");
    COUNTYAUTOUPDATE();
    EXPECT_EQ(countyCount(), expected);
    EXPECT_EQ(callOf("MA Essex"), "W1AA");
    EXPECT_EQ(counties().size(), 3u);
  }
}

// The county and WPX menus and views draw their boxes, the items off the cursor and the
// list lines in the box colour, the item under the cursor and the view's heading in the
// main colour.
TEST_F(CountyWpx, MenusAndViewsDrawBoxesItemsAndLinesInTheBoxColour) {
  folder.write("COUNTIES.LIB", lib({"MA Essex", "MA Middlesex"}));
  writeLog("COLR", std::vector<Q>{});
  open("COLR");
  screen() = CQ({"K1AA", "20240101", "14.025", "CW", "", "Y", "Y"}, "", "", "K1").record();
  WPXQSOUPDATE(logbook::screenQso());
  const int main = shell::colours.mainColor, box = shell::colours.boxColor;
  ASSERT_NE(main, box);
  struct Case {
    const char* name;
    void (*menu)();
    int sponsorRow, sponsorCol;
  };
  for (const Case& c : {Case{"county", COUNTYMENU, 31, 30}, Case{"WPX", WPXMENU, 30, 30}}) {
    SCOPED_TRACE(c.name);
    script->then([&] {
      expectColour(1, 1, box, "menu frame");
      expectColour(10, 12, main, "item under the cursor");
      expectColour(8, 12, box, "item off the cursor");
      expectColour(14, 12, box, "item off the cursor");
      expectColour(c.sponsorRow, c.sponsorCol, box, "sponsor's line");
      expectColour(18, 11, main, "Esc legend");
    }).key("F2");
    script->then([&] {
      expectColour(1, 1, main, "view heading");
      expectColour(2, 2, box, "list line");
      expectColour(36, 2, main, "view key line");
    }).key("Esc").key("Esc");
    c.menu();
    EXPECT_TRUE(script->scriptDone());
  }
}

// COUNTIES.LIB of noise, then the county menu: the award file and its copy stay as they
// were, the operator is told once, and with the good library back every county still
// holds its QSO.
TEST_F(CountyWpx, ABadCountyLibraryIsRefusedAndChangesNoAwardFile) {
  const std::string good = lib({"MA Barnstable", "MA Bristol", "MA Essex"});
  folder.write("COUNTIES.LIB", good);
  writeLog("BAD", {CQ({"W1AA", "20240101", "14.025", "CW"}, "MA", "Bristol"), CQ({"W1CC", "20240103", "7.025", "CW"}, "MA", "Essex")});
  open("BAD");
  COUNTYAUTOUPDATE();
  const std::string before = readFile(awardPath(".CTY"));
  const std::string copy = readFile(awardPath(".C_Y"));
  ASSERT_EQ(callOf("MA Essex"), "W1CC");

  std::string noise(13500, ' ');
  unsigned x = 31;
  for (char& c : noise) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 16);
  folder.write("COUNTIES.LIB", noise);
  countyCount() = 0;
  script->keys("\x1b");
  COUNTYMENU();
  LOADCOUNTYLIB();
  EXPECT_EQ(readFile(awardPath(".CTY")), before);
  EXPECT_EQ(readFile(awardPath(".C_Y")), copy);
  ASSERT_EQ(prompts.errors.size(), 1u);
  EXPECT_NE(prompts.errors[0].find("COUNTIES.LIB cannot be used"), std::string::npos) << prompts.errors[0];
  EXPECT_EQ(countyCount(), 0);

  folder.write("COUNTIES.LIB", good);
  script->keys("\x1b");
  COUNTYMENU();
  EXPECT_EQ(readFile(awardPath(".CTY")), before);
  EXPECT_EQ(COUNTYFIND("MA Essex"), 3);
}

TEST_F(CountyWpx, AMissingLibraryLeavesTheCountyFileAlone) {
  folder.write("COUNTIES.LIB", lib({"MA Barnstable", "MA Bristol"}));
  writeLog("GONE", {CQ({"W1AA", "20240101", "14.025", "CW"}, "MA", "Bristol")});
  open("GONE");
  COUNTYAUTOUPDATE();
  const std::string before = readFile(awardPath(".CTY"));
  ASSERT_FALSE(before.empty());
  std::filesystem::remove(home() + "COUNTIES.LIB");
  countyCount() = 0;
  LOADCOUNTYLIB();
  LOADCOUNTYLIB();
  EXPECT_EQ(countyCount(), 0);
  EXPECT_EQ(COUNTYFIND("MA Bristol"), 0);  // an empty table finds nothing
  EXPECT_EQ(readFile(awardPath(".CTY")), before);
  EXPECT_EQ(prompts.errors.size(), 1u);
}

TEST_F(CountyWpx, CountyAutomaticUpdateKeepsTheFirstOfEqualStatus) {
  writeLog("RULE", {CQ({"K1AA", "20240105", "14.025", "CW"}, "AL", "Autauga"),
                     CQ({"K1BB", "20240101", "14.025", "CW"}, "AL", "Autauga"),         // same status: first stays
                     CQ({"K1CC", "20240101", "1.499", "CW"}, "AL", "Baldwin"),          // below the window
                     CQ({"K1DD", "20240101", "1.5", "CW", "", "Y", "N"}, "AL", "Barbour"),
                     CQ({"K1EE", "20240101", "14.025", "CW", "", "Y", "A"}, "AL", "Bibb"),  // "A" is passed over
                     CQ({"K1FF", "20240101", "14.025", "CW", "", "N", "N", "N", true}, "AL", "Blount")});
  open("RULE");
  COUNTYAUTOUPDATE();
  EXPECT_EQ(callOf("AL Autauga"), "K1AA");
  EXPECT_EQ(callOf("AL Baldwin"), "");
  EXPECT_EQ(callOf("AL Barbour"), "K1DD");
  EXPECT_EQ(callOf("AL Bibb"), "");
  EXPECT_EQ(callOf("AL Blount"), "");
  EXPECT_GT(countyCount(), 3000);
}

// A card received while ours is still pending (QSL SENT "P", RCVD "Y") is a card in hand:
// the county summary counts it as received, and WPX takes its prefix.
TEST_F(CountyWpx, ACardReceivedWhileOursIsPendingCounts) {
  writeLog("PEND", {CQ({"K1AA", "20240101", "14.025", "CW", "", "P", "Y"}, "AL", "Autauga", "K1"),
                     CQ({"K2BB", "20240101", "14.025", "CW", "", "P", "N"}, "AL", "Baldwin", "K2")});
  open("PEND");
  COUNTYAUTOUPDATE();
  std::int16_t flag = 0;
  script->then([&] {
    EXPECT_NE(shown().find("Counties Worked ------- 2"), std::string::npos) << shown();
    EXPECT_NE(shown().find("QSL's Received -------- 1"), std::string::npos) << shown();
  });
  script->key("Esc");
  COUNTYSUMMARY(flag);
  EXPECT_TRUE(script->scriptDone());
  WPXAUTOUPDATE();
  ASSERT_EQ(prefixes().size(), 1u);
  EXPECT_EQ(prefixes()[0].get(wpx::callsign), "K1AA");
  // The update after a save takes it as well.
  screen() = CQ({"K3CC", "20240102", "14.025", "CW", "", "P", "Y"}, "", "", "K3").record();
  WPXQSOUPDATE(logbook::screenQso());
  ASSERT_EQ(prefixes().size(), 2u);
  EXPECT_EQ(prefixes()[1].get(wpx::callsign), "K3CC");
}

// The county view: the space bar pages on as PgDn does, PgUp starts the page 33 counties
// before the first one shown, a letter goes to the first state from it on.
TEST_F(CountyWpx, TheCountyViewPagesByItsKeys) {
  std::vector<std::string> lines;
  for (const char* st : {"AL", "MA", "TX"})
    for (int i = 0; i < 30; ++i) lines.push_back(std::string(st) + " County" + static_cast<char>('A' + i / 10) + static_cast<char>('0' + i % 10));
  folder.write("COUNTIES.LIB", lib(lines));
  writeLog("VIEW", std::vector<Q>{});
  open("VIEW");
  LOADCOUNTYLIB();
  const auto first = [&](const std::string& want) {
    script->then([&, want] { EXPECT_EQ(text(2, 2, 14), want) << shown(); });
  };
  script->keys(" ");
  first("MA CountyA4   ");  // county 35
  script->key("PgUp");
  first("AL CountyA1   ");  // county 2
  script->keys("m");
  first("MA CountyA0   ");
  script->keys("b");
  first("AL CountyA0   ");
  script->key("Esc");
  COUNTYVIEW();
  EXPECT_TRUE(script->scriptDone());
}

// The manual update asks again for a key too short to look for, and leaves on Esc only
// then: a county typed in full is looked for however its prompt was left.
TEST_F(CountyWpx, TheCountyManualUpdateLooksForACountyTypedInFull) {
  folder.write("COUNTIES.LIB", lib({"FL Lee", "MA Essex", "MA Middlesex"}));
  writeLog("MAN", {CQ({"W1AA", "20240101", "14.025", "CW", "", "Y", "N"}, "MA", "Middlesex")});
  open("MAN");
  script->keys("FL\rLEE\r");  // six characters: asked again
  script->keys("MA\rMIDDLESEX");
  script->key("Esc");
  prompts.answer(true);  // save the QSO found
  COUNTYMANUALUPDATE();
  EXPECT_EQ(callOf("MA Middlesex"), "W1AA");
  EXPECT_EQ(counties()[2].get(county::qslLetter), "S");
  script->keys("FL\rLEE");
  script->key("Esc");
  COUNTYMANUALUPDATE();
  EXPECT_TRUE(script->scriptDone());
  // The record editor finds the short name, and names the state in its prompt; the
  // Esc hint is the manual update's.
  script->keys("FL\r");
  script->then([&] {
    EXPECT_EQ(text(4, 20, 30), "Enter the FL COUNTY to find:  ") << shown();
    EXPECT_EQ(TRIM(text(5, 2, 78)), "") << shown();
  });
  script->keys("LEE\r");
  script->then([&] { EXPECT_NE(shown().find("Edit record for FL COUNTY:"), std::string::npos) << shown(); });
  script->key("Esc");
  std::string key;
  COUNTYEDIT(key);
  EXPECT_TRUE(script->scriptDone());
}

TEST_F(CountyWpx, TheRecordEditorKeepsTheDatePatternBesideAnEmptyDate) {
  folder.write("COUNTIES.LIB", lib({"MA Essex", "MA Middlesex"}));
  writeLog("ED", {CQ({"W1AA", "20240101", "14.025", "CW"}, "MA", "Essex")});
  open("ED");
  COUNTYAUTOUPDATE();
  prompts.messages.clear();
  // Middlesex was never worked: its date field is empty, the pattern stands after it.
  script->keys("MA\rMIDDLESEX\r");
  script->then([&] { EXPECT_EQ(text(17, 26, 24), std::string(10, ' ') + "  [yyyy-mm-dd]") << shown(); });
  script->keys("\r20240301\r");
  script->then([&] { EXPECT_EQ(text(17, 26, 24), "2024-03-01  [yyyy-mm-dd]") << shown(); });
  script->key("F1");
  script->key("Esc");
  std::string key;
  COUNTYEDIT(key);
  EXPECT_TRUE(script->scriptDone());
  EXPECT_EQ(counties()[1].get(county::qsoDate), "20240301");
}

TEST_F(CountyWpx, WpxPackagesAndTheirPrint) {
  EXPECT_EQ(wpxPackageChar(12), 'C');
  EXPECT_EQ(wpxPackageOf('C'), 12);
  EXPECT_EQ(wpxPackageChar(9), '9');
  EXPECT_FALSE(wpxPackageChar(36).has_value());
  writeLog("WPX", {CQ({"DL1AA", "20240101", "14.025", "CW", "", "Y", "Y"}, "", "", "DL1"),
                    CQ({"DL2BB", "20240101", "14.025", "CW", "", "Y", "Y"}, "", "", "DL2"),
                    CQ({"DL2CC", "20240101", "14.025", "CW", "", "Y", "Y"}, "", "", "DL2"),   // prefix kept
                    CQ({"DL3DD", "20240101", "18.080", "CW", "", "Y", "Y"}, "", "", "DL3"),   // WARC
                    CQ({"DL4EE", "20240101", "14.025", "CW", "", "Y", "N"}, "", "", "DL4")}); // no card
  open("WPX");
  WPXAUTOUPDATE();
  auto recs = prefixes();
  ASSERT_EQ(recs.size(), 2u);
  EXPECT_EQ(recs[1].get(wpx::callsign), "DL2BB");
  // Eleven packages were sent; the next print makes package 12, stored as "C".
  recs[0].set(wpx::packageNumber, "B");
  writeFile(awardPath(".WPX"), recs[0].write() + recs[1].write());
  wpxRecordCount() = 0;
  prompts.answer(true);  // mark as submitted
  script->key("Enter");  // the key after the print
  WPXRECORDPRINT();
  EXPECT_NE(readFile(home() + "Output/PRINT.TXT").find("DL2BB"), std::string::npos);
  EXPECT_EQ(readFile(home() + "Output/PRINT.TXT").find("DL1AA"), std::string::npos);
  EXPECT_EQ(prefixes()[1].get(wpx::packageNumber), "C");
  EXPECT_EQ(WPXSTATUSTEXT(prefixes()[1]), "Submitted - Sent Pkg #12");
  script->then([&] { EXPECT_NE(shown().find("Endorsements to CQ --- \x10 12"), std::string::npos) << shown(); });
  script->key("Esc");
  std::int32_t flag = 0;
  WPXSUMMARY(flag);
  // Beyond 35 packages nothing can be stored, and the operator is told.
  recs = prefixes();
  recs[0].set(wpx::packageNumber, "Z");
  recs[1].set(wpx::packageNumber, "0");
  writeFile(awardPath(".WPX"), recs[0].write() + recs[1].write());
  wpxRecordCount() = 0;
  prompts.answer(true);
  script->key("Enter");
  WPXRECORDPRINT();
  EXPECT_EQ(prefixes()[1].get(wpx::packageNumber), "0");
  ASSERT_EQ(prompts.errors.size(), 1u);
}

// The record print writes no notice on the menu, so it takes nothing away from it: the
// menu's note stays whole while the print waits for its key and asks about the marking.
TEST_F(CountyWpx, TheWpxPrintLeavesTheMenuNoteWhole) {
  writeLog("NOTE", {CQ({"DL1AA", "20240101", "14.025", "CW", "", "Y", "Y"}, "", "", "DL1")});
  open("NOTE");
  WPXAUTOUPDATE();
  const std::string note = "      WARC and VHF band QSOs are NOT eligible for WPX award.";
  MHPRNTNT(note, 35, 11, 7);
  prompts.answer(false);
  script->key("Enter");  // the key after the print
  WPXRECORDPRINT();
  EXPECT_EQ(row(35).substr(10, note.size()), note);
}

// The pause box at the end of the automatic update stands on the update's own screen:
// the bar of the index reload under it is gone.
TEST_F(CountyWpx, TheWpxUpdateEndsWithoutItsReloadBar) {
  // The screen as each message box comes up.
  struct ScreenAtMessage final : PromptService {
    std::function<std::string()> screen;
    std::vector<std::string> shown;
    void error(const std::string&) override {}
    int message(const std::string&, int, const std::string&) override {
      shown.push_back(screen());
      return mb::IDOK;
    }
    Answer ask(const std::string&, int, int, bool) override { return Answer::No; }
    std::optional<std::string> input(const std::string&, const std::string&, const std::string&) override { return {}; }
    int choose(const std::string&, const std::string&, const std::vector<std::string>&) override { return 0; }
  } boxes;
  boxes.screen = [&] { return shown(); };
  setPrompts(&boxes);
  writeLog("BAR", {CQ({"DL1AA", "20240101", "14.025", "CW", "", "Y", "Y"}, "", "", "DL1"),
                    CQ({"DL2BB", "20240101", "14.025", "CW", "", "Y", "Y"}, "", "", "DL2")});
  open("BAR");
  WPXAUTOUPDATE();
  setPrompts(&prompts);
  EXPECT_EQ(prefixes().size(), 2u);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].find("100%"), std::string::npos) << boxes.shown[0];
  EXPECT_NE(boxes.shown[0].find("WPX Auto Update"), std::string::npos) << boxes.shown[0];
}

// An entry deleted in the editor has no callsign: the print neither lists it nor marks
// it as submitted, so the summary counts only callsigns that went to CQ, and with every
// callsign sent the next print offers the reset.
TEST_F(CountyWpx, TheWpxPrintMarksOnlyTheCallsignsItPrinted) {
  writeLog("MARK", std::vector<Q>{});
  open("MARK");
  const auto record = [](const std::string& prefix, const std::string& call) {
    WpxRecord r;
    r.set(wpx::prefix, prefix);
    r.set(wpx::callsign, call);
    r.set(wpx::packageNumber, "0");
    return r.write();
  };
  writeFile(awardPath(".WPX"), record("", "") + record("DL1", "DL1AA"));
  wpxRecordCount() = 0;
  prompts.answer(true);  // mark as submitted
  script->key("Enter");  // the key after the print
  WPXRECORDPRINT();
  EXPECT_EQ(prefixes()[0].get(wpx::packageNumber), "0");
  EXPECT_EQ(prefixes()[1].get(wpx::packageNumber), "1");
  script->then([&] { EXPECT_NE(shown().find("WPXs Submitted to CQ - \x10 1 "), std::string::npos) << shown(); });
  script->key("Esc");
  std::int32_t flag = 0;
  WPXSUMMARY(flag);
  prompts.answer(false);  // no reset
  prompts.questions.clear();
  WPXRECORDPRINT();
  ASSERT_EQ(prompts.questions.size(), 1u);
  EXPECT_NE(prompts.questions[0].find("All callsigns have been submitted"), std::string::npos) << prompts.questions[0];
  EXPECT_TRUE(script->scriptDone());
}

// The prefix list is read without a bar; a file found out of order shows the bar of its
// sort.
TEST_F(CountyWpx, AWpxLoadShowsABarOnlyWhenItSorts) {
  writeLog("BARS", std::vector<Q>{});
  open("BARS");
  const auto record = [](const std::string& prefix) {
    WpxRecord r;
    r.set(wpx::prefix, prefix);
    r.set(wpx::callsign, prefix + "AA");
    r.set(wpx::packageNumber, "0");
    return r.write();
  };
  for (const auto& [file, bar] : {std::pair{record("DL1") + record("K1"), false}, std::pair{record("K1") + record("DL1"), true}}) {
    blankScreen(7);
    writeFile(awardPath(".WPX"), file);
    wpxRecordCount() = 0;
    WPXLOADINDEX();
    EXPECT_EQ(shown().find("Rebuilding...") != std::string::npos, bar) << shown();
    EXPECT_EQ(indexes.wpxPrefixes[1], "DL1 ");
  }
}

TEST_F(CountyWpx, WpxEditorDeleteAndTheTruncatedBackup) {
  writeLog("EDIT", std::vector<Q>{});
  open("EDIT");
  for (const char* p : {"K1", "DL2", "G4"}) {
    screen() = CQ({std::string(p) + "AA", "20240101", "14.025", "CW", "", "Y", "Y"}, "", "", p).record();
    WPXQSOUPDATE(logbook::screenQso());
  }
  ASSERT_EQ(prefixes().size(), 3u);
  EXPECT_EQ(prefixes()[0].get(wpx::prefix), "DL2");
  writeFile(awardPath(".W_X"), std::string(19 * 10, 'x'));
  script->keys("G4\r");
  script->key("F4");
  prompts.answer(true);
  std::string typed;
  WPXEDITPREFIX(typed);
  EXPECT_NE(shown().find("Rebuilding..."), std::string::npos) << shown();  // the sort's bar
  EXPECT_LT(WPXFINDPREFIX("G4"), 0);
  const auto recs = prefixes();
  ASSERT_EQ(recs.size(), 3u);
  EXPECT_EQ(recs[0].get(wpx::prefix), "");  // the deleted entry at the front
  EXPECT_EQ(recs[1].get(wpx::prefix), "DL2");
  EXPECT_EQ(indexes.wpxPrefixes[1], "    ");
  EXPECT_EQ(readFile(awardPath(".W_X")).size(), 19u * 3);  // the backup holds the file, no more
}

// The manual update offers the logbook's QSOs of one prefix on the award's HF bands (60 m
// and other frequencies outside them included), phone or CW, with a card received; two
// accepted QSOs of a new prefix make one record, holding the second callsign.
TEST_F(CountyWpx, TheWpxManualUpdateAddsANewPrefixOnce) {
  writeLog("MWP", {CQ({"W1AA", "20240101", "14.025", "CW", "", "Y", "Y"}, "", "", "W1"),
                   CQ({"W1BB", "20240102", "10.120", "CW", "", "Y", "Y"}, "", "", "W1"),   // 30 m
                   CQ({"W1CC", "20240103", "5.357", "CW", "", "Y", "Y"}, "", "", "W1"),    // 60 m
                   CQ({"W1DD", "20240104", "14.025", "CW", "", "Y", "N"}, "", "", "W1"),   // no card
                   CQ({"W1EE", "20240105", "14.025", "CW", "", "-", "Y"}, "", "", "W1"),   // not to be sent
                   CQ({"W1FF", "20240106", "14.070", "RTTY", "", "Y", "Y"}, "", "", "W1"),
                   CQ({"K1AA", "20240107", "14.025", "CW", "", "Y", "Y"}, "", "", "K1")});
  open("MWP");
  script->keys("w1\r");
  prompts.answer(true);
  prompts.answer(true);
  WPXMANUALUPDATE();
  EXPECT_TRUE(script->scriptDone());
  ASSERT_EQ(prompts.questions.size(), 2u);
  EXPECT_NE(prompts.questions[0].find("QSO with: W1AA"), std::string::npos) << prompts.questions[0];
  EXPECT_NE(prompts.questions[1].find("QSO with: W1CC"), std::string::npos) << prompts.questions[1];
  const auto recs = prefixes();
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(recs[0].get(wpx::prefix), "W1");
  EXPECT_EQ(recs[0].get(wpx::callsign), "W1CC");
  EXPECT_EQ(recs[0].get(wpx::packageNumber), "0");
}

// The view pages on to a last page of at most 23 prefixes with blank rows under them,
// End shows the last 34, a key the view does not name moves one line on, and PgUp goes
// back.
TEST_F(CountyWpx, TheWpxViewPagesToItsEnd) {
  std::string bytes;
  for (int i = 1; i <= 60; ++i) {
    const std::string n = std::to_string(i);
    WpxRecord r;
    r.set(wpx::prefix, "A" + std::string(3 - n.size(), '0') + n);
    r.set(wpx::callsign, "K" + std::to_string(i));
    r.set(wpx::packageNumber, "0");
    bytes += r.write();
  }
  writeLog("VIEW", std::vector<Q>{});
  open("VIEW");
  writeFile(awardPath(".WPX"), bytes);
  wpxRecordCount() = 0;
  WPXLOADINDEX();
  const auto callOnRow = [&](int r) { return TRIM(text(r, 25, 12)); };
  script->key("PgDn");
  script->key("PgUp");  // 33 records back from the first line shown
  script->then([&] { EXPECT_EQ(callOnRow(2), "K2") << shown(); });
  script->key("Home");
  script->key("PgDn");
  script->key("PgDn");
  script->then([&] {
    EXPECT_EQ(callOnRow(2), "K38") << shown();
    EXPECT_EQ(callOnRow(24), "K60");
    EXPECT_EQ(TRIM(row(25)), "");
  });
  script->key("End");
  script->then([&] { EXPECT_EQ(callOnRow(2), "K27") << shown(); });
  script->keys("x");
  script->then([&] { EXPECT_EQ(callOnRow(2), "K28") << shown(); });
  script->key("PgUp");  // back, never on to where PgDn had been
  script->then([&] { EXPECT_EQ(callOnRow(2), "K1") << shown(); });
  script->key("Esc");
  WPXVIEW();
  EXPECT_TRUE(script->scriptDone());
}

}  // namespace
}  // namespace zol::awards::testing
