// The prefix library editor on the headless console: an entity gets a new prefix, the
// save re-indexes the library and writes the entity and multiplier lists, and the new
// prefix identifies at once. Also the refresh, the status switch and the prefix report.
#include <gtest/gtest.h>

#include "common/basic.h"
#include "logbook/identify.h"
#include "logbook/links.h"
#include "logbook/prefixedit.h"
#include "logbook/tests/location_fixture.h"
#include "platform/console/headless.h"
#include "shell/boxes.h"

namespace zol::logbook::testing {
namespace {

class PrefixEdit : public ShippedLibraryTest {
 protected:
  void SetUp() override {
    ShippedLibraryTest::SetUp();
    links.rebuildDxcc = [this] { ++rebuilds; };
  }
  std::string read(const std::string& name) const {
    std::string s;
    if (!fs::readAll(home() + name, s)) s = "<missing>";
    return s;
  }
  std::string identify(const std::string& call) {
    IdentifyRules rules;
    rules.date = "20240115";
    return identifyCall(call, rules).entityKey();
  }
  int rebuilds = 0;
};

TEST_F(PrefixEdit, NewPrefixIsSavedReindexedAndIdentifiesAtOnce) {
  ASSERT_GE(library.ActiveEntityCount, 100);
  ASSERT_GE(library.DeletedEntityCount, 10);
  ASSERT_NE(identify("Q9ZAB"), "DL");
  const PrefixEntityEdit before = collectPrefixEntity("DL");
  ASSERT_FALSE(before.records.empty());
  const std::string oldLib = read("PREFIX.LIB");
  // Old entity lists that the save must replace.
  ASSERT_TRUE(fs::writeAtomic(home() + "Awards/DXCC.LIB", ""));
  ASSERT_TRUE(fs::writeAtomic(home() + "Awards/DELETED.LIB", ""));

  prompts.type(before.prefixList() + ",q9z");
  bool editScreen = false;
  script->keys("*DL\r");  // a leading "*" is dropped
  script->then([&] { editScreen = row(4).find(" ACTIVE COUNTRY ") != std::string::npos; });
  script->key("Up");  // from the key up to the prefix list
  std::int16_t result = 5;
  PREFIXLIBEDIT(result);

  EXPECT_TRUE(editScreen);
  EXPECT_EQ(result, 0);
  ASSERT_EQ(prompts.inputTitles.size(), 1u);
  EXPECT_NE(prompts.inputTitles[0].find("PREFIX LIST for"), std::string::npos);
  EXPECT_TRUE(prompts.errors.empty()) << prompts.errors.front();
  EXPECT_EQ(read("PREFIX.BAK"), oldLib);
  EXPECT_EQ(read("PREFIX.LIB").size(), oldLib.size() + PrefixLibRecord::SIZE);
  EXPECT_EQ(identify("Q9ZAB"), "DL");
  EXPECT_EQ(collectPrefixEntity("DL").prefixes.size(), before.prefixes.size() + 1);
  // The lists are whole again, taken from the library.
  EXPECT_EQ(read("Awards/DXCC.LIB").size(), static_cast<std::size_t>(library.ActiveEntityCount) * DxccLibLine::SIZE);
  EXPECT_EQ(read("Awards/DELETED.LIB").size(), static_cast<std::size_t>(library.DeletedEntityCount) * DxccLibLine::SIZE);
  EXPECT_GE(library.ActiveEntityCount, 100);
  EXPECT_NE(read("Contest/DXCC.MLT").find("DL\r\n"), std::string::npos);
  EXPECT_NE(read("Contest/DXCC_AS.MLT").find("JA\r\n"), std::string::npos);
  EXPECT_EQ(rebuilds, 1);
}

// Prefixes removed from an entity's list identify nothing at once; their records stay,
// without a prefix, before the sentinel at the end until the next re-index drops them.
TEST_F(PrefixEdit, RemovedPrefixesGoAndSurvivingOnesStay) {
  const PrefixEntityEdit dl = collectPrefixEntity("DL");
  ASSERT_GE(dl.prefixes.size(), 2u);
  const std::string gone = dl.prefixes[1];
  const std::size_t removed = dl.prefixes.size() - 1;
  const std::size_t before = read("PREFIX.LIB").size() / PrefixLibRecord::SIZE;
  std::string error;
  ASSERT_TRUE(SAVEPREFIXENTITY(dl, dl.prefixes[0], &error)) << error;
  const PrefixEntityEdit after = collectPrefixEntity("DL");
  EXPECT_EQ(after.prefixes, std::vector<std::string>{dl.prefixes[0]});
  EXPECT_NE(identify(gone + "ZZ"), "DL");
  const auto tail = [this](std::size_t count) {
    const std::string lib = read("PREFIX.LIB");
    std::vector<PrefixLibRecord> records;
    for (std::size_t k = lib.size() / PrefixLibRecord::SIZE - count; k < lib.size() / PrefixLibRecord::SIZE; ++k)
      records.push_back(PrefixLibRecord::read(lib.substr(k * PrefixLibRecord::SIZE, PrefixLibRecord::SIZE)));
    return records;
  };
  std::vector<PrefixLibRecord> last = tail(removed + 1);
  for (std::size_t k = 0; k < removed; ++k) {
    EXPECT_EQ(last[k].get(prefixlib::callPrefix), "") << k;
    EXPECT_EQ(last[k].get(prefixlib::entityKey), "DL") << k;
  }
  EXPECT_EQ(last.back().get(prefixlib::countryName), "NOT IN LIBRARY!");
  EXPECT_EQ(read("PREFIX.LIB").size() / PrefixLibRecord::SIZE, before);
  EXPECT_EQ(library.PrefixCount, static_cast<std::int32_t>(before - removed - 1));

  // The next re-index drops them: one sentinel ends the library.
  ASSERT_TRUE(REFRESHPREFIXLIB(&error)) << error;
  EXPECT_EQ(read("PREFIX.LIB").size() / PrefixLibRecord::SIZE, before - removed);
  last = tail(2);
  EXPECT_NE(last[0].get(prefixlib::callPrefix), "");
  EXPECT_EQ(last[1].get(prefixlib::countryName), "NOT IN LIBRARY!");
  EXPECT_EQ(library.PrefixCount, static_cast<std::int32_t>(before - removed - 1));
  EXPECT_EQ(collectPrefixEntity("DL").prefixes, std::vector<std::string>{dl.prefixes[0]});
}

// What a re-index shows while it works, seen when the DXCC award is rebuilt after it: the
// editor's save its box with the entities counted and the bar, a refresh the count and
// the bar, and over the logging screen only the notice on its bottom line.
TEST_F(PrefixEdit, ReindexShowsItsProgressWhereItRuns) {
  std::string seen;
  links.rebuildDxcc = [&] { seen = shown(); };
  const PrefixEntityEdit dl = collectPrefixEntity("DL");
  std::string error;
  ASSERT_TRUE(SAVEPREFIXENTITY(dl, dl.prefixList(), &error)) << error;
  EXPECT_NE(seen.find("DXCC Library Update"), std::string::npos) << seen;
  EXPECT_NE(seen.find("Updating Libraries"), std::string::npos) << seen;
  EXPECT_EQ(TRIM(text(8, 45, 5)), std::to_string(library.EntityCount));
  EXPECT_EQ(TRIM(text(8, 30, 14)), "");  // the label goes when the lists are done

  ASSERT_TRUE(REFRESHPREFIXLIB(&error, ReindexView::Refresh)) << error;
  EXPECT_EQ(seen.find("DXCC Library Update"), std::string::npos) << seen;
  EXPECT_NE(seen.find("Updating Libraries"), std::string::npos) << seen;

  shell::CLEARSCREEN();
  ASSERT_TRUE(REFRESHPREFIXLIB(&error, ReindexView::LogScreen)) << error;
  EXPECT_EQ(TRIM(text(25, 27, 31)), "DXCC libraries re-indexing...");
  EXPECT_EQ(seen.find("Updating Libraries"), std::string::npos) << seen;
}

TEST_F(PrefixEdit, StatusSwitchRewritesTheRecordsInTheOtherLayout) {
  PrefixEntityEdit e = collectPrefixEntity("DL");
  const std::string cq = e.field[5];
  e.switchStatus();
  EXPECT_EQ(e.field[3], cq);
  e.field[4] = "19450101";
  e.field[5] = "19901002";
  std::string error;
  ASSERT_TRUE(SAVEPREFIXENTITY(e, e.prefixList(), &error)) << error;
  const PrefixEntityEdit again = collectPrefixEntity("DL");
  EXPECT_TRUE(again.deleted);
  EXPECT_EQ(again.field[4], "19450101");
  EXPECT_EQ(again.field[5], "19901002");
  EXPECT_NE(read("Awards/DELETED.LIB").find("DL "), std::string::npos);
  EXPECT_EQ(read("Contest/DXCC.MLT").find("\r\nDL\r\n"), std::string::npos);
}

TEST_F(PrefixEdit, EscLeavesWithoutWriting) {
  const std::string lib = read("PREFIX.LIB");
  script->keys("DL\r").key("Esc");
  std::int16_t result = 0;
  PREFIXLIBEDIT(result);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(read("PREFIX.LIB"), lib);
  EXPECT_EQ(read("PREFIX.BAK"), "<missing>");
  EXPECT_EQ(rebuilds, 0);
}

// Keys that stay in the empty key field (Left and Backspace at its start, a click) take
// no empty key for the refresh: only a key that leaves the field does.
TEST_F(PrefixEdit, KeysThatStayInTheKeyFieldRefreshNothing) {
  const std::string lib = read("PREFIX.LIB");
  script->key("Left").key("Backspace").keys("DL\r").key("Esc");
  std::int16_t result = 0;
  PREFIXLIBEDIT(result);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(read("PREFIX.LIB"), lib);
  EXPECT_EQ(read("PREFIX.BAK"), "<missing>");
  EXPECT_EQ(rebuilds, 0);
}

TEST_F(PrefixEdit, RefreshWhenTheEntityListsAreShort) {
  install({active("K", "K", "United States"), active("DL", "DL", "Germany")});
  ASSERT_TRUE(fs::removeFile(home() + "Awards/DXCC.LIB"));
  LOADPREFIXLIB();
  std::int16_t result = 5;
  PREFIXLIBEDIT(result);  // no screen, no keys: the refresh runs at once
  EXPECT_EQ(result, 0);
  EXPECT_EQ(read("Awards/DXCC.LIB"), DxccLibLine::make("DL", "Germany", true).write() +
                                         DxccLibLine::make("K", "United States", true).write());
  EXPECT_EQ(library.ActiveEntityCount, 2);
  EXPECT_EQ(rebuilds, 1);
}

TEST_F(PrefixEdit, ReportGoesToPrintTxtInTheOutputFolder) {
  std::vector<std::string> printed;
  PrefixEditOptions options;
  options.print = [&](const std::string& title) { printed.push_back(title); };
  script->key("F1");
  std::int16_t result = 0;
  PREFIXLIBEDIT(result, options);
  EXPECT_EQ(printed, std::vector<std::string>{"DXCC Library Report"});
  const std::string report = read("Output/PRINT.TXT");
  EXPECT_NE(report.find("PREFIX.LIB Prefixes for Each DXCC Country"), std::string::npos);
  EXPECT_NE(report.find("     DL       Country:  "), std::string::npos);
  EXPECT_NE(report.find("------------ DXCC DELETED COUNTRIES -----------"), std::string::npos);
  EXPECT_NE(report.find("Page 2"), std::string::npos);
  // Pages end with a form feed between entities; a long prefix list runs on.
  EXPECT_NE(report.find("\f\r\n\r\n\r\n     PREFIX.LIB Prefixes"), std::string::npos);
  EXPECT_NE(report.find("\r\n                        "), std::string::npos);
}

TEST_F(PrefixEdit, EscTypedDuringTheReportEndsItWhereItStands) {
  std::vector<std::string> printed;
  PrefixEditOptions options;
  options.print = [&](const std::string& title) { printed.push_back(title); };
  script->key("F1").key("Esc");
  std::int16_t result = 0;
  PREFIXLIBEDIT(result, options);
  EXPECT_EQ(printed, std::vector<std::string>{"DXCC Library Report"});
  const std::string report = read("Output/PRINT.TXT");
  EXPECT_NE(report.find("PREFIX.LIB Prefixes for Each DXCC Country"), std::string::npos);
  EXPECT_EQ(report.find(" Country:  "), std::string::npos);
  EXPECT_EQ(report.find("DXCC DELETED COUNTRIES"), std::string::npos);
  EXPECT_TRUE(report.ends_with(std::string(5, ' ') + std::string(80, '_') + "\r\n"));
}

// A list of long exact calls goes on a new line before it would pass column 80, where a
// printed page ends: every prefix of the library is on the page.
TEST_F(PrefixEdit, ReportLinesEndWithinThePrintedWidth) {
  const std::string report = prefixReportText("14-12-2026");
  const std::string rule = std::string(5, ' ') + std::string(80, '_');
  std::size_t at = 0;
  while (at < report.size()) {
    const std::size_t end = report.find("\r\n", at);
    const std::string line = report.substr(at, end - at);
    if (line != rule) {
      EXPECT_LE(line.size(), 80u) << line;
    }
    at = end + 2;
  }
  for (const std::string& p : collectPrefixEntity("1S").prefixes)
    EXPECT_NE(report.find(" " + TRIM(p) + ","), std::string::npos) << p;
}

}  // namespace
}  // namespace zol::logbook::testing
