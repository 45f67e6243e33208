// VUCC: the bands, the grid file kept in order with its list, the updates and the editor.
#include <algorithm>
#include <filesystem>
#include <random>
#include <set>

#include "awards/menus.h"
#include "awards/tests/award_fixture.h"
#include "common/basic.h"
#include "common/dates.h"
#include "common/screen.h"
#include "platform/console/console.h"
#include "platform/print/tests/pdf_text.h"

namespace zol::awards::testing {
namespace {

// A QSO with a grid and a TRACK field.
Q VQ(const Q& q, const std::string& grid, const std::string& track = "") {
  return q.with(qso::grid, grid).with(qso::trackField, track);
}

class Vucc : public AwardTest {
 protected:

  std::vector<VuccGridRecord> grids() const { return readRecords<VuccGridRecord>(awardPath(".VUC")); }
  VuccGridRecord grid(const std::string& key) const {
    for (const auto& g : grids())
      if (g.grid() == key) return g;
    return VuccGridRecord();
  }
  void saveAndUpdate(const Q& q) {
    screen() = q.record();
    ASSERT_TRUE(logbook::SAVEQSO(logbook::screenQso(), logbook::book.QsoCount + 1));
    VUCCUPDATEQSO(logbook::screenQso());
  }
  void expectInStep() const {
    const auto g = grids();
    ASSERT_EQ(static_cast<std::int32_t>(g.size()), vuccGridCount());
    for (std::size_t i = 0; i < g.size(); ++i) {
      EXPECT_EQ(g[i].grid(), indexes.vuccGrids[i + 1]);
      if (i) {
        EXPECT_LT(g[i - 1].grid(), g[i].grid());
      }
    }
  }
};

TEST_F(Vucc, BandEdges) {
  const std::pair<const char*, int> cases[] = {{"49.99", 0},  {"50", 1},      {"54", 1},     {"54.01", 0},
                                               {"139.9", 2},  {"148.1", 2},   {"148.2", 0},  {"432.100", 4},
                                               {"10500", 10}, {"10500.5", 0}, {"SAT", 0},    {"1296.2", 6}};
  for (const auto& [text, band] : cases) {
    std::string f = text;
    EXPECT_EQ(VUCCBANDOFMHZ(f), band) << text;
  }
  std::string g = "10G";
  EXPECT_EQ(VUCCBANDOFMHZ(g), 10);
  EXPECT_EQ(g, "10000");
  EXPECT_EQ(VUCCSLOTPOS(2, 3), 292 + 26 * 3 - 21);
}

// The band chooser opens on the band in use; a band chosen becomes the display band's
// text, and a cancelled chooser leaves it.
TEST_F(Vucc, TheBandChooserOpensOnTheBandInUse) {
  struct Case { const char* band; int start; int chosen; const char* after; };
  const Case cases[] = {{"50", 1, 2, "144"}, {"432", 4, 10, "10000"}, {"10000", 10, 11, "SAT"}, {"SAT", 11, 0, "SAT"}};
  for (const Case& c : cases) {
    shell::settings.VuccBand = c.band;
    prompts.choices = {c.chosen};
    VUCCCHOOSEBAND();
    EXPECT_EQ(prompts.choiceStarts.back(), c.start) << c.band;
    EXPECT_EQ(shell::settings.VuccBand, c.after) << c.band;
  }
}

TEST_F(Vucc, TwoThousandGridsInRandomOrderStayInStep) {
  std::vector<std::string> keys;
  for (char a = 'A'; a <= 'R'; ++a)
    for (char b = 'A'; b <= 'R'; ++b)
      for (int d = 0; d < 7; ++d) keys.push_back(std::string{a, b, static_cast<char>('0' + d), static_cast<char>('9' - d)});
  std::shuffle(keys.begin(), keys.end(), std::mt19937(7));
  keys.resize(2000);
  std::vector<Q> qsos;
  for (std::size_t i = 0; i < keys.size(); ++i) qsos.push_back(VQ({"W" + std::to_string(i), "20240101", "144.200", "SSB"}, keys[i]));
  writeLog("MANY", qsos);
  open("MANY");
  VUCCAUTOUPDATE();

  indexes.vuccGrids.assign(1, std::string());
  vuccGridCount() = 0;
  VUCCLOADINDEX();
  EXPECT_EQ(vuccGridCount(), 2000);
  expectInStep();
  // Per-QSO inserts at the front, the end and the middle keep file and list together.
  for (const char* g : {"AA00", "RR99", "JJ55xx"}) saveAndUpdate(VQ({"K1" + std::string(g), "20240101", "50.100", "CW"}, g));
  EXPECT_EQ(vuccGridCount(), 2003);
  expectInStep();
  EXPECT_EQ(grid("JJ55").slot(1).get(vslot::callsign), "K1JJ55xx");
}

TEST_F(Vucc, BandsSatelliteAndTheFloor) {
  writeLog("BANDS", {
                         VQ({"W1AA", "19830101", "144.200", "SSB", "", "N", "N"}, "FN42ab"),        // the floor day
                         VQ({"W1BB", "19821231", "144.200", "SSB"}, "FN43"),                        // before it
                         VQ({"W1CC", "20240101", "435.100", "SAT"}, "FN44"),                        // mode SAT
                         VQ({"W1DD", "20240101", "145.900", "SSB"}, "FN45", "AO-91 SAT"),           // SAT in TRACK
                         VQ({"W1EE", "20240101", "144.200", "SSB"}, "FN4"),                         // no grid
                         VQ({"W1FF", "20240101", "10G", "CW"}, "FN46"),
                     });
  open("BANDS");
  VUCCAUTOUPDATE();
  EXPECT_EQ(grid("FN42").slot(2).get(vslot::callsign), "W1AA");
  EXPECT_EQ(grid("FN42").slot(2).letter(), 'W');
  EXPECT_TRUE(grid("FN43").grid().empty() || !grid("FN43").slot(2).hasCall());
  EXPECT_EQ(grid("FN44").slot(11).get(vslot::callsign), "W1CC");
  EXPECT_EQ(grid("FN45").slot(11).get(vslot::callsign), "W1DD");
  EXPECT_EQ(grid("FN46").slot(10).get(vslot::callsign), "W1FF");
  EXPECT_EQ(grids().size(), 4u);
  // The per-QSO update does not look at TRACK.
  saveAndUpdate(VQ({"W1GG", "20240102", "145.900", "SSB"}, "FN47", "AO-91 SAT"));
  EXPECT_EQ(grid("FN47").slot(2).get(vslot::callsign), "W1GG");
  // A LoTW confirmation: "A" and the check from the automatic update, not after a save.
  saveAndUpdate(VQ({"W1HH", "20240102", "50.100", "CW", "", "N", "N", "Y"}, "FN48"));
  EXPECT_EQ(grid("FN48").slot(1).letter(), 'W');
  EXPECT_EQ(grid("FN48").slot(1).check(), ' ');
  EXPECT_EQ(readFile(awardPath(".V_C")).size() % VuccGridRecord::SIZE, 0u);
}

// A grid square is two letters A to R and two digits, named in either case: the updates
// take no other text for one, and keep each square under its upper-case name.
TEST_F(Vucc, AGridSquareIsALocatorInEitherCase) {
  const struct {
    const char* grid;
    const char* key;  // "" when the QSO enters no grid
  } cases[] = {{"FN42", "FN42"}, {"fn42ab", "FN42"}, {" Fn42", "FN42"}, {"RR99", "RR99"}, {"AA00", "AA00"},
               {"FN4", ""},      {"FNAB", ""},       {"1234", ""},      {"SS00", ""},     {"F-42", ""}};
  std::vector<Q> qsos;
  int n = 0;
  for (const auto& c : cases) qsos.push_back(VQ({"W1A" + std::to_string(n++), "20240101", "144.200", "SSB"}, c.grid));
  for (const bool automatic : {true, false}) {
    SCOPED_TRACE(automatic ? "automatic" : "after each save");
    const std::string log = automatic ? "AUTO" : "SAVE";
    writeLog(log, automatic ? qsos : std::vector<Q>{});
    open(log);
    if (automatic) VUCCAUTOUPDATE();
    else
      for (const Q& q : qsos) saveAndUpdate(q);
    std::set<std::string> want;
    for (const auto& c : cases)
      if (*c.key) want.insert(c.key);
    std::vector<std::string> keys;
    for (const auto& g : grids()) keys.emplace_back(g.grid());
    EXPECT_EQ(keys, std::vector<std::string>(want.begin(), want.end()));
  }
  // The manual update finds a square logged in lower case, and refuses a text that is no
  // square.
  script->keys("ss00\r");
  script->then([&] { EXPECT_EQ(text(4, 47, 4), "SS00") << shown(); });  // asked again
  for (int i = 0; i < 4; ++i) script->key("Backspace");
  script->keys("FN42\r");
  for (int i = 0; i < 3; ++i) prompts.answer(false);
  VUCCMANUALUPDATE();
  EXPECT_EQ(prompts.questions.size(), 3u);  // FN42, fn42ab and " Fn42"
}

TEST_F(Vucc, TheSortBackupHoldsExactlyTheOldFile) {
  writeLog("SORT", std::vector<Q>{});
  open("SORT");
  const std::string a = VuccGridRecord::make("JO31").write(), b = VuccGridRecord::make("FN42").write();
  writeFile(awardPath(".V_C"), a + b + a + b + a);  // an older, longer backup
  writeFile(awardPath(".VUC"), a + b);              // out of order
  VUCCLOADINDEX();
  EXPECT_EQ(readFile(awardPath(".V_C")), a + b);
  EXPECT_EQ(readFile(awardPath(".VUC")), b + a);
  // The sort shows its own bar.
  EXPECT_NE(shown().find(" Standby... "), std::string::npos) << shown();
}

TEST_F(Vucc, ManualUpdateAndTheViewOfASavedQso) {
  writeLog("MAN", {VQ({"W1AA", "19830101", "144.200", "SSB"}, "FN42"),
                    VQ({"W1BB", "19830102", "435.100", "SAT", "", "Y", "Y"}, "FN42"),
                    VQ({"W1CC", "19830102", "50.100", "CW", "", "Y", "A"}, "FN42")});
  open("MAN");
  script->keys("fn42\r");
  prompts.answer(true);
  prompts.answer(true);
  prompts.answer(true);
  VUCCMANUALUPDATE();
  ASSERT_EQ(prompts.questions.size(), 3u);  // the floor day counts
  EXPECT_EQ(grid("FN42").slot(2).get(vslot::callsign), "W1AA");
  EXPECT_EQ(grid("FN42").slot(4).get(vslot::callsign), "W1BB");  // 432 MHz, not the satellite slot
  EXPECT_EQ(grid("FN42").slot(1).letter(), 'A');
  EXPECT_EQ(grid("FN42").slot(1).check(), CHECK_CHAR);
  // A 144 MHz QSO saved on the logging screen shows in the view of 144 MHz.
  saveAndUpdate(VQ({"K1VV", "20240301", "144.300", "SSB"}, "EM10"));
  shell::settings.VuccBand = "144";
  script->then([&] {
    bool found = false;
    for (int r = 2; r <= 35; ++r) found = found || (row(r).find("EM10") != std::string::npos && row(r).find("K1VV") != std::string::npos);
    EXPECT_TRUE(found) << shown();
  });
  script->key("Esc");
  VUCCVIEW();
}

// A grid checked on the display band has nothing to take: no QSO is offered and another
// grid is asked for.
TEST_F(Vucc, ManualUpdateOfACheckedGridAsksForAnotherGrid) {
  writeLog("CHK", {VQ({"W1AA", "20240101", "144.200", "SSB", "", "N", "N", "Y"}, "FN42")});
  open("CHK");
  VUCCAUTOUPDATE();
  ASSERT_EQ(grid("FN42").slot(2).check(), CHECK_CHAR);
  shell::settings.VuccBand = "144";
  // The pause keeps the Esc from the walk's look at the keyboard.
  script->keys("FN42\r").pause(100).key("Esc");
  VUCCMANUALUPDATE();
  EXPECT_TRUE(script->scriptDone());
  EXPECT_TRUE(prompts.questions.empty());
}

// The details view pages on to a last page that may start 23 grids before the end, and a
// key it does not name moves one grid on; the QSL summary goes 21 grids back with PgUp and
// pages on with any key it does not name.
TEST_F(Vucc, ViewsPageByTheirOwnSteps) {
  std::vector<Q> qsos;
  const auto key = [](int i) { return std::string("FN") + static_cast<char>('0' + i / 10) + static_cast<char>('0' + i % 10); };
  for (int i = 0; i < 80; ++i) qsos.push_back(VQ({"W1A" + std::to_string(i), "20240101", "144.200", "SSB"}, key(i)));
  writeLog("PAGES", qsos);
  open("PAGES");
  VUCCAUTOUPDATE();
  shell::settings.VuccBand = "144";
  script->key("PgDn").key("PgDn");
  script->then([&] {
    EXPECT_EQ(text(2, 7, 4), key(57)) << shown();  // 80 - 23
    EXPECT_EQ(TRIM(row(35)), "");
  });
  script->keys("x");
  script->then([&] { EXPECT_EQ(text(2, 7, 4), key(57)) << shown(); });  // held at the last page
  script->key("Home").keys("x");
  script->then([&] { EXPECT_EQ(text(2, 7, 4), key(1)) << shown(); });
  script->key("Esc");
  VUCCVIEW();
  EXPECT_TRUE(script->scriptDone());

  script->key("PgDn");
  script->then([&] { EXPECT_EQ(text(5, 8, 4), key(31)) << shown(); });
  script->key("PgUp");
  script->then([&] { EXPECT_EQ(text(5, 8, 4), key(10)) << shown(); });
  script->keys("x");
  script->then([&] { EXPECT_EQ(text(5, 8, 4), key(41)) << shown(); });
  script->key("Esc");
  VUCCQSLSUMMARYVIEW();
  EXPECT_TRUE(script->scriptDone());
}

// The printed record's title has 42 blanks between the band and the date, whatever the
// band's name, and the date prints whole under the longest one; the print spends no page
// on a table without grids nor an empty one at its end.
TEST_F(Vucc, ThePrintKeepsItsDateAndHasNoEmptyPage) {
  shell::settings.PrintPreview = 0;
  shell::settings.VuccBand = "10000";
  const std::string today = DATETODAY(shell::settings.DateFormatCode);
  const std::string pdf = home() + "Output/VUCC_Record.pdf";
  writeLog("MICRO", std::vector<Q>{VQ({"W1AW", "20240101", "10368.100", "CW"}, "FN31")});
  writeLog("NONE", std::vector<Q>{});
  const struct {
    const char* log;
    int pages;
  } cases[] = {{"MICRO", 2}, {"NONE", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.log);
    open(c.log);
    VUCCAUTOUPDATE();
    VUCCLOADINDEX();
    VUCCRECORDPRINT();
    const std::string report = readFile(home() + "Output/PRINT.TXT");
    std::size_t titles = 0;
    for (std::size_t at = 0, end; (end = report.find("\r\n", at)) != std::string::npos; at = end + 2) {
      const std::string line = report.substr(at, end - at);
      if (line.find("VUCC Record - 10000") == std::string::npos) continue;
      ++titles;
      EXPECT_EQ(line, std::string(5, ' ') + "      VUCC Record - 10000" + std::string(42, ' ') + today);
    }
    EXPECT_EQ(titles, static_cast<std::size_t>(c.pages));
    EXPECT_EQ(print::testing::pdfPages(pdf), c.pages);
    // The report's printer font may be proportional: its text is read without blanks.
    std::string text = print::testing::pdfText(pdf);
    std::erase(text, ' ');
    EXPECT_NE(text.find("VUCCSummaryfor"), std::string::npos) << text;
    EXPECT_NE(text.find("VUCCRecord-10000" + today), std::string::npos) << text;
  }
  // A short band name: the same 42 blanks.
  shell::settings.VuccBand = "50";
  VUCCRECORDPRINT();
  const std::string report = readFile(home() + "Output/PRINT.TXT");
  const std::string title = std::string(5, ' ') + "      VUCC Record - 50" + std::string(42, ' ') + today + "\r\n";
  EXPECT_NE(report.find("\r\n" + title), std::string::npos) << report;
}

// A page of the record print holds 46 grid lines: the 47th grid worked on the band
// starts a second page, and grids not worked on it start none.
TEST_F(Vucc, ThePrintStartsAPageOnlyForAGridLine) {
  shell::settings.PrintPreview = 0;
  shell::settings.VuccBand = "144";
  const auto key = [](int i) { return std::string("FN") + static_cast<char>('0' + i / 10) + static_cast<char>('0' + i % 10); };
  const struct {
    const char* log;
    int on144, onlyOn50, tables;
  } cases[] = {{"FULL", 46, 3, 1}, {"OVER", 47, 0, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.log);
    std::vector<Q> qsos;
    for (int i = 0; i < c.on144 + c.onlyOn50; ++i)
      qsos.push_back(VQ({"W1A" + std::to_string(i), "20240101", i < c.on144 ? "144.200" : "50.100", "SSB"}, key(i)));
    writeLog(c.log, qsos);
    open(c.log);
    VUCCAUTOUPDATE();
    VUCCLOADINDEX();
    VUCCRECORDPRINT();
    const std::string report = readFile(home() + "Output/PRINT.TXT");
    int heads = 0, lines = 0;
    for (std::size_t at = 0, end; (end = report.find("\r\n", at)) != std::string::npos; at = end + 2) {
      const std::string line = report.substr(at, end - at);
      heads += line.find("     ------       ----------") != std::string::npos ? 1 : 0;
      lines += line.find("W1A") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(heads, c.tables);
    EXPECT_EQ(lines, c.on144);
  }
}

// The summary of a band: a slot is worked by a callsign (not one of zero bytes), confirmed
// by "X", a received letter, "A" or "p", and checked by the check character or "A"; the
// count over all bands takes every callsign of bands 1 to 10 that is not blank.
TEST_F(Vucc, TheSummaryCountsWhatEachSlotHolds) {
  writeLog("SUM", std::vector<Q>{});
  open("SUM");
  const auto slot = [](std::string_view call, char letter, char check) {
    VuccSlot s;
    s.set(vslot::callsign, call);
    s.set(vslot::qsoDate, "20240101");
    s.set(vslot::qslLetter, std::string(1, letter));
    s.set(vslot::gridCheck, std::string(1, check));
    return s;
  };
  const struct {
    const char* grid;
    int band;
    VuccSlot s;
  } slots[] = {{"FN01", 2, slot("W1AA", 'p', ' ')},  {"FN02", 2, slot("W1BB", 'R', 'Y')},
               {"FN03", 2, slot("W1CC", 'A', ' ')},  {"FN04", 2, slot("W1DD", 'S', CHECK_CHAR)},
               {"FN05", 2, slot(std::string(12, '\0'), 'X', ' ')}, {"FN06", 11, slot("W1FF", 'X', ' ')}};
  std::string file;
  for (const auto& c : slots) {
    VuccGridRecord r = VuccGridRecord::make(c.grid);
    r.setSlot(c.band, c.s);
    file += r.write();
  }
  writeFile(awardPath(".VUC"), file);
  VUCCLOADINDEX();
  shell::settings.VuccBand = "144";
  script->then([&] {
    const std::pair<int, const char*> lines[] = {{9, "GRIDs Worked on band -------- 4"}, {11, "GRIDs QSL'd + LoTW OK ------- 3"},
                                                 {13, "GRIDs wrkd (NO QSL or LoTW) - 1"}, {15, "GRIDs Checked by ARRL ------- 2"},
                                                 {17, "UNIQUE on ALL BANDS --------- 6"}, {18, "TOTAL for ALL BANDS --------- 5"}};
    for (const auto& [r, want] : lines) EXPECT_EQ(text(r, 21, std::string(want).size()), want) << shown();
  });
  script->key("Esc");
  std::int32_t flag = 0;
  VUCCSUMMARY(flag);
  EXPECT_TRUE(script->scriptDone());
  // Esc stops the QSL summary print before its first grid; what was written is printed.
  shell::settings.PrintPreview = 0;
  script->key("Esc");
  VUCCQSLSUMMARYPRINT();
  EXPECT_EQ(readFile(home() + "Output/PRINT.TXT").find("FN01"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(home() + "Output/VUCC_Record_QSL_Summary.pdf"));
}

// The record editor's form names its band on its top line at the column of its labels'
// values, not centred.
TEST_F(Vucc, EditorFormShowsItsBandWhereItStands) {
  writeLog("EDIT", {VQ({"W1AA", "20240101", "144.200", "SSB"}, "FN42")});
  open("EDIT");
  VUCCAUTOUPDATE();
  script->keys("FN42\r");
  // Every band head fits between its lines: no "129" for 1296 MHz.
  script->then([&] {
    EXPECT_EQ(text(16, 15, 55), "\xB3 50 \xB3 144\xB3 220\xB3 432\xB3 902\xB3 1.2\xB3 2.3\xB3 3.4\xB3 5.7\xB3 10G\xB3 SAT")
        << shown();
  });
  script->key("Right").key("Enter");  // 144 MHz
  script->then([&] { EXPECT_EQ(text(15, 39, 11), " Band: 144 ") << shown(); });
  script->key("Esc").key("Esc");
  std::string grid;
  VUCCEDITGRID(grid);
  EXPECT_TRUE(script->scriptDone());
}

// An empty band shows the date of the band shown before, and a save stores it.
TEST_F(Vucc, AnEmptyBandShowsAndStoresTheDateOfTheBandShownBefore) {
  writeLog("DATES", {VQ({"W1AA", "20240101", "144.200", "SSB"}, "FN42")});
  open("DATES");
  VUCCAUTOUPDATE();
  script->keys("FN42\r");
  script->key("Right").key("Enter");  // 144 MHz
  script->then([&] { EXPECT_EQ(text(17, 26, 10), DATEFORMAT("20240101", shell::settings.DateFormatCode)) << shown(); });
  script->key("Esc").key("Left").key("Enter");  // 50 MHz, empty
  script->then([&] { EXPECT_EQ(text(17, 26, 10), DATEFORMAT("20240101", shell::settings.DateFormatCode)) << shown(); });
  script->keys("W1BB").key("F1").key("Esc").key("Esc");
  std::string grid;
  VUCCEDITGRID(grid);
  EXPECT_TRUE(script->scriptDone());
  const VuccGridRecord r = this->grid("FN42");
  EXPECT_EQ(r.slot(1).get(vslot::callsign), "W1BB");
  EXPECT_EQ(r.slot(1).get(vslot::qsoDate), "20240101");
  EXPECT_EQ(r.slot(2).get(vslot::qsoDate), "20240101");
}

// The check field shows the slot's mark as stored (the check character or a blank) with
// its "[Y or N]" in one column; a letter "A" or a typed "Y" shows the check at once, and
// the save stores what the field shows.
TEST_F(Vucc, TheCheckFieldShowsWhatTheSaveStores) {
  writeLog("CHECK", {VQ({"W1AA", "20240101", "144.200", "SSB", "", "N", "N", "Y"}, "FN42"),  // LoTW: checked
                     VQ({"W1BB", "20240101", "50.100", "SSB"}, "FN42"),
                     VQ({"W1CC", "20240101", "432.100", "SSB"}, "FN42")});
  open("CHECK");
  VUCCAUTOUPDATE();
  const std::string hint = std::string(10, ' ') + "[Y or N]";
  const auto checkField = [&](const std::string& want) {
    script->then([&, want] { EXPECT_EQ(text(20, 26, 19), want + hint) << shown(); });
  };
  script->keys("FN42\r");
  script->key("Enter");  // 50 MHz, not checked
  checkField(" ");
  script->key("Enter").key("Enter").key("Enter").key("Del").keys("A\r");
  checkField("\xFB");
  script->key("F1");
  script->key("Esc").key("Right").key("Enter");  // 144 MHz, checked
  checkField("\xFB");
  script->key("Esc");
  for (int i = 0; i < 2; ++i) script->key("Right");
  script->key("Enter");  // 432 MHz, not checked: "Y" typed checks it
  for (int i = 0; i < 4; ++i) script->key("Enter");
  script->key("Del").keys("y\r");
  checkField("\xFB");
  script->key("F1").key("Esc").key("Esc");
  std::string grid;
  VUCCEDITGRID(grid);
  EXPECT_TRUE(script->scriptDone());
  const VuccGridRecord r = this->grid("FN42");
  EXPECT_EQ(r.slot(1).letter(), 'A');
  EXPECT_EQ(r.slot(1).check(), CHECK_CHAR);
  EXPECT_EQ(r.slot(4).check(), CHECK_CHAR);
}

// The grid index loaded for a click on the award pane shows its progress bar over the
// logging screen; the screen is whole again while the editor waits under the pane.
TEST_F(Vucc, AwardPaneLeavesNoProgressBarOverTheLoggingScreen) {
  writeLog("PANE", {VQ({"W1AA", "20240101", "144.200", "SSB"}, "FN42")});
  open("PANE");
  VUCCAUTOUPDATE();
  open("PANE");  // the next VUCC routine loads the index anew
  for (int r = 14; r <= 19; ++r) MHPRNTNT(" FIELD OF ROW " + std::to_string(r), r, 1, 7);
  screen() = VQ({"W1PP", "20240401", "144.100", "CW"}, "FN42").record();
  files.awardFromLogScreen = -1;
  script->mouse({24, 12, console::MouseAction::Move, console::BUTTON_NONE, 0});
  console::current().poll(0);
  console::current().read();
  std::string rows;
  script->then([&] {
    for (int r = 14; r <= 19; ++r) rows += row(r) + "\n";
  });
  script->key("Esc");
  VUCCMENU();
  files.awardFromLogScreen = 0;
  EXPECT_TRUE(script->scriptDone());
  EXPECT_EQ(rows.find("VUCC OK"), std::string::npos) << rows;
  for (int r = 14; r <= 19; ++r) EXPECT_NE(rows.find(" FIELD OF ROW " + std::to_string(r)), std::string::npos) << rows;
}

// The one-record logbook of the slot saved from the pane goes to the logbook's folder,
// also for a logbook kept outside Logs/, and never to the program folder.
TEST_F(Vucc, AwardPaneAddsTheGridOfTheScreenQso) {
  for (const std::string& place : {std::string("Logs/"), std::string("Portable logs/")}) {
    SCOPED_TRACE(place);
    writeFile(home() + place + "PANE.LOG", "");
    name_ = "PANE";
    logbook::book.LogFolder = home() + place;
    logbook::book.LogName = "PANE";
    logbook::SETLOGBOOK(-1);
    screen() = VQ({"W1PP", "20240401", "432.100", "CW", "", "Y", "Y"}, "FN31pr").record();
    files.awardFromLogScreen = -1;
    script->mouse({24, 8 + 4 * 3, console::MouseAction::Move, console::BUTTON_NONE, 0});
    console::current().poll(0);
    console::current().read();
    // The check field's hint stands where it stands for a checked slot.
    script->then([&] { EXPECT_EQ(text(25, 29, 8), "[Y or N]") << shown(); });
    script->key("F1");
    VUCCMENU();
    files.awardFromLogScreen = 0;
    EXPECT_EQ(grid("FN31").slot(4).get(vslot::callsign), "W1PP");
    EXPECT_EQ(grid("FN31").slot(4).letter(), 'X');
    const std::string one = readFile(home() + place + "Log-ZOL.ONE");
    ASSERT_EQ(one.size(), QsoRecord::SIZE);
    EXPECT_FALSE(std::filesystem::exists(home() + "Log-ZOL.ONE"));
    // A slot saved with "X" stands in the one-record logbook as sent and received "Y".
    const QsoRecord saved = QsoRecord::read(one);
    EXPECT_EQ(saved.get(qso::qslSent), "Y");
    EXPECT_EQ(saved.get(qso::qslRcvd), "Y");
  }
}

}  // namespace
}  // namespace zol::awards::testing
