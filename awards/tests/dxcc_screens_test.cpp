// The DXCC screens on the headless console: the menu, the view, the record editor (from
// the update menu and from the award pane), the summary, and the reports written into
// PRINT.TXT, compared with golden files.
#include <utime.h>

#include <functional>

#include "awards/awards.h"
#include "awards/dxcc.h"
#include "awards/entity.h"
#include "awards/logscan.h"
#include "awards/menus.h"
#include "awards/tests/award_fixture.h"
#include "common/dates.h"
#include "common/files.h"
#include "common/timing.h"
#include "logbook/state.h"
#include "platform/console/console.h"
#include "platform/files/files.h"

namespace zol::awards::testing {
namespace {

class DxccScreens : public AwardTest {
 protected:
  void SetUp() override {
    AwardTest::SetUp();
    clock::setFixed(DATETOSERIAL("20261214") + TIMETOSERIAL("120000"));
  }
  AwardRecord recordOf(const std::string& key) const {
    for (const AwardRecord& r : readRecords<AwardRecord>(awardPath(".DXC")))
      if (r.key() == key) return r;
    return AwardRecord();
  }
  bool screenHas(const std::string& text) const { return shown().find(text) != std::string::npos; }
  // A fixture logbook with slots of every kind, entered by the automatic update.
  void fixture() {
    shell::settings.DxccSkip = 0;
    writeLog("FIX", std::vector<Q>{
                        {"DL1AA", "20240101", "14.025", "CW", "DL", "Y", "C"},
                        {"DL2BB", "20240102", "7.050", "SSB", "DL", "Y", "N", "Y"},
                        {"F5CC", "20240103", "21.074", "FT8", "F", "Y", "M"},
                        {"G4DD", "19741231", "3.525", "CW", "G", "Y", "Y"},
                        {"JA1EE", "20240105", "28.500", "SSB", "JA", "Y", "N"},
                        {"K1FF", "20240106", "50.125", "SSB", "K", "P", "N"},
                    });
    open("FIX");
    DXCCAUTOUPDATE();
    // The file's date is the last update the reports show.
    const struct utimbuf noon{1762689600, 1762689600};  // 9 November 2025, 12:00 UTC
    ASSERT_EQ(::utime(awardPath(".DXC").c_str(), &noon), 0);
  }
  std::string printed() const { return readFile(home() + "Output/PRINT.TXT"); }
  std::string golden(const std::string& name) const {
    return readFile(std::string(ZOL_SOURCE_DIR) + "/awards/tests/golden/" + name);
  }
  // The golden file written anew from what was printed, when ZOL_UPDATE_GOLDEN is set.
  void compareGolden(const std::string& name) const {
    ASSERT_FALSE(golden(name).empty() && fs::environment("ZOL_UPDATE_GOLDEN").empty()) << name;
    if (!fs::environment("ZOL_UPDATE_GOLDEN").empty())
      writeFile(std::string(ZOL_SOURCE_DIR) + "/awards/tests/golden/" + name, printed());
    EXPECT_EQ(printed(), golden(name)) << name;
  }
  void pointAt(int row, int col) {
    script->mouse({row, col, console::MouseAction::Move, console::BUTTON_NONE, 0});
    console::current().poll(0);
    console::current().read();
  }
};

TEST_F(DxccScreens, MenuViewByBandAndModeAndBack) {
  fixture();
  shell::settings.DxccBand = "20";
  shell::settings.DxccMode = "CW";
  script->key("F2");  // view
  script->key("F2");  // worked only
  script->then([&] {
    EXPECT_TRUE(screenHas(" DL      DL1AA")) << shown();
    EXPECT_FALSE(screenHas("JA1EE"));
    EXPECT_EQ(text(1, 1, 8), " Prefix ");
  });
  script->key("Esc");
  script->then([&] {
    EXPECT_TRUE(screenHas("View DXCC Details for 20 Meters, CW Mode"));
    EXPECT_TRUE(screenHas("QSOs after January 1, 1975 are valid for DXCC-CW"));
  });
  script->key("Esc");
  DXCCMENU();
  EXPECT_TRUE(script->scriptDone());
}

// The date-floor note follows the display mode as soon as it is chosen, on the set-up
// screen and on the menu it returns to.
TEST_F(DxccScreens, FloorNoteFollowsTheModeChosen) {
  fixture();
  shell::settings.DxccMode = "SSB";
  script->key("F5");
  script->then([&] { EXPECT_TRUE(screenHas(" QSOs after November 15, 1945 are valid for DXCC")) << shown(); });
  script->then([] { shell::settings.DxccMode = "CW"; });  // as the mode pop-up leaves it
  script->key("Down");
  script->then([&] { EXPECT_TRUE(screenHas("QSOs after January 1, 1975 are valid for DXCC-CW")) << shown(); });
  script->key("Esc");
  script->then([&] { EXPECT_TRUE(screenHas("QSOs after January 1, 1975 are valid for DXCC-CW")) << shown(); });
  script->key("Esc");
  DXCCMENU();
  EXPECT_TRUE(script->scriptDone());
}

TEST_F(DxccScreens, ViewPagesStayInsideTheList) {
  fixture();
  script->key("F1");  // all countries
  script->key("F1");  // the deleted ones (fewer than 60)
  script->key("End");
  script->then([&] {
    const std::int32_t deleted = logbook::library.DeletedEntityCount;
    ASSERT_GT(deleted, 34);
    // The last page is full: its last row is the last deleted entity.
    const auto& table = logbook::library.EntityTable;
    const auto last = table[static_cast<std::size_t>(logbook::library.EntityOrder[static_cast<std::size_t>(logbook::library.EntityCount)])];
    EXPECT_EQ(TRIM(text(35, 2, 8)), last.entityKey());
    EXPECT_EQ(text(1, 25, 15), "DELETED COUNTRY");
  });
  script->key("PgDn").key("PgDn");
  script->then([&] { EXPECT_FALSE(TRIM(text(35, 2, 8)).empty()); });
  script->key("Home").key("PgUp");
  script->then([&] {
    const auto& table = logbook::library.EntityTable;
    const auto first = table[static_cast<std::size_t>(
        logbook::library.EntityOrder[static_cast<std::size_t>(logbook::library.ActiveEntityCount + 1)])];
    EXPECT_EQ(TRIM(text(2, 2, 8)), first.entityKey());
  });
  script->key("Esc");
  DXCCVIEW();
  EXPECT_TRUE(script->scriptDone());
}

// Under a filter a page skips entities: Up, Left and PgUp go back to where the page before
// began, Down and Right leave the page as it is.
TEST_F(DxccScreens, AFilteredViewGoesBackByWholePages) {
  fixture();
  std::vector<std::string> firsts;  // the first entity of each page shown
  const auto first = [&] { return TRIM(text(2, 2, 8)); };
  const auto expectFirst = [&](std::size_t page, const char* after) {
    script->then([&, page, after] {
      ASSERT_LT(page, firsts.size());
      EXPECT_EQ(first(), firsts[page]) << after << "\n" << shown();
    });
  };
  script->key("F3");  // needed only: some 330 entities
  script->then([&] { firsts.push_back(first()); });
  script->key("PgDn");
  script->then([&] { firsts.push_back(first()); });
  script->key("PgDn");
  script->then([&] { firsts.push_back(first()); });
  script->key("Down");
  expectFirst(2, "Down");
  script->key("Right");
  expectFirst(2, "Right");
  script->key("Up");
  expectFirst(1, "Up");
  script->key("Left");
  expectFirst(0, "Left");
  script->key("PgDn").key("PgDn").key("PgUp");
  expectFirst(1, "PgUp");
  script->key("Esc");
  DXCCVIEW();
  EXPECT_TRUE(script->scriptDone());
  ASSERT_EQ(firsts.size(), 3u);
  EXPECT_NE(firsts[0], firsts[1]);
}

TEST_F(DxccScreens, EditorFromTheUpdateMenuSavesAndDeletesOneSlot) {
  fixture();
  // F3 of the update menu: the entity typed, a cell chosen, the slot typed and saved.
  script->keys("JA\r");
  script->then([&] { EXPECT_TRUE(screenHas("Country " + shell::settings.PointerMark + "Japan")); });
  script->key("Left").key("Left").key("Up");  // from 2 m OTHER to 6 m CW ... 10 m CW
  script->key("Enter");
  script->keys("JA9ZZ\r20240301\r579\rR\r");
  script->key("F1");
  script->then([&] { EXPECT_TRUE(screenHas(" SAVED ")); });
  // A key the form has no use for (F2) returns to the grid, as Esc does.
  script->key("F2").key("Esc");
  std::string search;
  DXCCEDIT(search);
  EXPECT_TRUE(script->scriptDone());
  ASSERT_FALSE(prompts.questions.empty());
  EXPECT_NE(prompts.questions.back(), "DELETE THIS DXCC ENTRY");
  const AwardSlot s = recordOf("JA").slot(2, 9);
  EXPECT_EQ(s.get(slot::callsign), "JA9ZZ");
  EXPECT_EQ(s.get(slot::qsoDate), "20240301");
  EXPECT_EQ(s.get(slot::report), "579");
  EXPECT_EQ(s.letter(), 'R');
  EXPECT_EQ(shell::settings.DxccBand, "10");
  EXPECT_EQ(shell::settings.DxccMode, "CW");
  // A callsign with a portable suffix finds its entity; F4 deletes the slot.
  script->keys("JA1ABC/P\r");
  script->key("Left").key("Left").key("Up").key("Enter");
  script->key("F4");
  script->key("Esc");
  prompts.answer(true);
  DXCCEDIT(search);
  EXPECT_EQ(search, "JA1ABC/P");
  EXPECT_FALSE(recordOf("JA").slot(2, 9).hasCall());
  ASSERT_FALSE(prompts.questions.empty());
  EXPECT_EQ(prompts.questions.back(), "DELETE THIS DXCC ENTRY");
}

TEST_F(DxccScreens, AwardPaneOpensTheScreenQsosEntity) {
  fixture();
  logbook::defaultReports.qslAwards = "Y";
  screen() = Q{"DL9XX", "20240601", "18.080", "CW", "DL"}.record();
  screen().set(qso::qslSent, "");
  pointAt(24, 28);  // award pane: band 6 (17 m), CW
  files.awardFromLogScreen = -1;
  script->then([&] {
    EXPECT_TRUE(screenHas(" / DXCC: DL")) << shown();
    EXPECT_EQ(TRIM(text(21, 19, 12)), "DL9XX");
  });
  script->key("F1");
  DXCCMENU();
  files.awardFromLogScreen = 0;
  const AwardSlot s = recordOf("DL").slot(2, 6);
  EXPECT_EQ(s.get(slot::callsign), "DL9XX");
  EXPECT_EQ(s.get(slot::qsoDate), "20240601");
  EXPECT_EQ(screen().get(qso::qslSent), "Y");
  EXPECT_EQ(s.letter(), 'S');
  // A cell of another band than the QSO's takes nothing of it, not even its date.
  pointAt(24, 33);  // 15 m CW
  files.awardFromLogScreen = -1;
  script->key("F1");
  DXCCMENU();
  files.awardFromLogScreen = 0;
  EXPECT_EQ(recordOf("DL").slot(2, 7).raw(slot::qsoDate), "        ");
  // A deleted entity, which the QSO holds with its star: its own record, found among the
  // others that sort around it.
  screen().set(qso::dxccPrefix, "*9S4");
  pointAt(24, 28);
  files.awardFromLogScreen = -1;
  script->then([&] { EXPECT_TRUE(screenHas(" / DXCC: 9S4 ")) << shown(); }).key("Esc");
  DXCCMENU();
  EXPECT_TRUE(prompts.errors.empty());
  // An entity the file does not hold: an error box and nothing else.
  screen().set(qso::dxccPrefix, "ZZZ");
  pointAt(24, 28);
  files.awardFromLogScreen = -1;
  DXCCMENU();
  ASSERT_EQ(prompts.errors.size(), 1u);
  EXPECT_EQ(prompts.errors[0], "DXCC Prefix ZZZ does not exist!");
}

TEST_F(DxccScreens, SummaryCountsTheShownSlots) {
  fixture();
  script->then([&] {
    EXPECT_TRUE(screenHas("DXCC Summary for ALL BANDS - MIXED")) << shown();
    EXPECT_TRUE(screenHas("Worked ------- 5")) << shown();
    EXPECT_TRUE(screenHas("Total ARRL/LoTW OK -- 1"));
  });
  script->key("Esc");
  std::int32_t flag = 0;
  DXCCSUMMARY(flag);
  // The CW view does not count the CW QSO of 1974.
  shell::settings.DxccMode = "CW";
  script->then([&] { EXPECT_TRUE(screenHas("Worked ------- 1")) << shown(); });
  script->key("Esc");
  DXCCSUMMARY(flag);
  // A callsign of blanks and NUL bytes (another program's record) is no QSO worked.
  std::string dxc = readFile(awardPath(".DXC"));
  const std::size_t at = dxc.find("3A      ");
  ASSERT_EQ(at % AwardRecord::SIZE, 0u);
  dxc.replace(at + AwardRecord::slotPosition(1, 1, 5) - 1, 25, std::string(" \0\0\0\0\0", 6) + std::string(6, ' ') + "20240101599X ");
  writeFile(awardPath(".DXC"), dxc);
  shell::settings.DxccMode = "MIXED";
  script->then([&] { EXPECT_TRUE(screenHas("Worked ------- 5")) << shown(); });
  script->key("Esc");
  DXCCSUMMARY(flag);
}

// A card received while ours is pending is shown as "p" and counted as QSL'd, also where
// a card merely sent stands on another band of the entity.
TEST_F(DxccScreens, SummaryCountsACardReceivedWhileOursIsPending) {
  shell::settings.DxccSkip = 0;
  writeLog("PEND", std::vector<Q>{{"KH6PQ", "20240101", "50.150", "USB", "KH6", "P", "Y"},
                                  {"KH6ZZ", "20240102", "14.200", "SSB", "KH6", "Y", "N"}});
  open("PEND");
  DXCCAUTOUPDATE();
  script->then([&] {
    EXPECT_TRUE(screenHas("Worked ------- 1")) << shown();
    EXPECT_TRUE(screenHas("QSL'd -------- 1")) << shown();
    EXPECT_TRUE(screenHas("Total DXCC QSL'd ---- 1")) << shown();
  });
  script->key("Esc");
  std::int32_t flag = 0;
  DXCCSUMMARY(flag);
  EXPECT_TRUE(script->scriptDone());
}

TEST_F(DxccScreens, RecordPrintAndQslSummaryPrintGolden) {
  fixture();
  script->key("F1");
  DXCCRECORDPRINT();
  EXPECT_EQ(printed().find("\f\r\n\f"), std::string::npos) << "an empty page";
  compareGolden("dxcc_record.txt");
  DXCCQSLSUMMARYPRINT();
  compareGolden("dxcc_qsl_summary.txt");
  // The mode names stand over their eleven band columns, and no line runs past column 80.
  const std::string qsl = printed();
  const auto lineWith = [&](const std::string& text) {
    const std::size_t at = qsl.find(text);
    const std::size_t start = qsl.rfind('\n', at) + 1;
    return qsl.substr(start, qsl.find('\r', at) - start);
  };
  EXPECT_EQ(lineWith("---PHONE---").find("---PHONE---"), lineWith("00000752062").find("00000752062"));
  for (std::size_t at = 0, end; (end = qsl.find("\r\n", at)) != std::string::npos; at = end + 2)
    EXPECT_LE(end - at, 80u) << qsl.substr(at, end - at);
}

TEST_F(DxccScreens, ApplicationListsTheCardsAndMarksTheStoredQsos) {
  shell::settings.MyCall = "DL0TEST";
  shell::settings.DxccSkip = 0;
  std::vector<Q> qsos = {{"JA1AA", "20240101", "14.025", "CW", "JA", "Y", "C"},
                         {"F5BB", "20240102", "7.050", "SSB", "F", "Y", "M"},
                         {"DL1CC", "20240103", "21.074", "PSK", "DL", "Y", "C"},
                         {"G4DD", "20240104", "3.525", "CW", "G", "Y", "C", "N", true},
                         {"K1EE", "20240105", "28.500", "SSB", "K", "Y", "N"}};
  writeLog("APP", qsos);
  open("APP");
  DXCCAUTOUPDATE();
  prompts.type("dl0test");
  prompts.answer(true);  // mark the QSOs "A"
  DXCCAPPLICATION();
  compareGolden("dxcc_application.txt");
  // Every "C" and "M" QSO listed is now "A"; the deleted one, which was not listed, keeps
  // its letter and stays as it is stored.
  for (int n : {1, 2, 3}) {
    QsoRecord q;
    ASSERT_TRUE(readStoredQso(n, q));
    EXPECT_EQ(q.get(qso::qslRcvd), "A") << n;
  }
  QsoRecord deleted;
  ASSERT_TRUE(readStoredQso(4, deleted));
  EXPECT_TRUE(deleted.isDeleted());
  EXPECT_EQ(deleted.get(qso::qslRcvd), "C");
  EXPECT_EQ(deleted.get(qso::callsign), "G4DD");
  EXPECT_EQ(deleted.get(qso::country), "");
  // The confirmed QSOs entered their slots with the check mark; the deleted one did not.
  EXPECT_EQ(recordOf("JA").slot(2, 5).check(), CHECK_CHAR);
  EXPECT_EQ(recordOf("F").slot(1, 3).check(), CHECK_CHAR);
  EXPECT_FALSE(recordOf("G").slot(2, 2).hasCall());
}

// The cards go from low to high frequency, 60 m and 4 m in their places; the empty line
// stands before the "M" cards also when no "C" card comes first.
TEST_F(DxccScreens, ApplicationOrdersTheCardsByFrequency) {
  shell::settings.MyCall = "";  // the QSOs' operator: no question about it
  const auto lines = [&] {
    std::vector<std::string> out;
    const std::string text = printed();
    for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
      out.push_back(text.substr(at, end - at));
    return out;
  };
  // Callsign and band of each line after the heading; "" for an empty line.
  const auto listed = [&] {
    std::vector<std::string> out;
    const std::vector<std::string> all = lines();
    for (std::size_t i = 8; i < all.size(); ++i)
      out.push_back(TRIM(all[i]).empty() ? "" : TRIM(MID(all[i], 17, 12)) + " " + TRIM(MID(all[i], 46, 6)));
    return out;
  };
  struct Case {
    std::vector<Q> qsos;
    std::vector<std::string> listed;
  };
  const std::vector<Case> cases = {
      {{{"GW4AA", "20240101", "70.200", "SSB", "GW", "Y", "C"},
        {"GM4BB", "20240102", "5.360", "CW", "GM", "Y", "C"},
        {"G4CC", "20240103", "1.830", "CW", "G", "Y", "C"},
        {"EI4DD", "20240104", "50.150", "SSB", "EI", "Y", "C"},
        {"K1EE", "20240105", "5.360", "CW", "K", "Y", "M"},
        {"K1EE", "20240106", "1.830", "CW", "K", "Y", "M"}},
       {"G4CC 160", "GM4BB 60", "EI4DD 6", "GW4AA 4", "", "K1EE 160", "K1EE 60"}},
      {{{"K1EE", "20240105", "5.360", "CW", "K", "Y", "M"}, {"G4CC", "20240103", "1.830", "CW", "G", "Y", "M"}},
       {"", "G4CC 160", "K1EE 60"}},
  };
  for (const Case& c : cases) {
    writeLog("ORDER", c.qsos);
    open("ORDER");
    prompts.answer(false);  // no marking
    DXCCAPPLICATION();
    EXPECT_EQ(listed(), c.listed) << printed();
  }
}

// The search's bar is gone when its answer comes up.
TEST_F(DxccScreens, ApplicationWithoutCardsSaysSoOverTheMenu) {
  useConsolePrompts();
  writeLog("NONE", std::vector<Q>{{"K1EE", "20240105", "28.500", "SSB", "K", "Y", "N"}});
  open("NONE");
  script->then([&] {
    EXPECT_TRUE(screenHas("No cards found marked in QSL RCVD")) << shown();
    EXPECT_FALSE(screenHas("100%")) << shown();
  });
  script->key("Enter");
  DXCCAPPLICATION();
  EXPECT_TRUE(script->scriptDone());
}

// The question about a QSO found stands under its box: every line of the QSO is in view
// while the operator answers.
TEST_F(DxccScreens, ManualUpdateAsksWithTheQsoInView) {
  useConsolePrompts();
  writeLog("SEE", std::vector<Q>{{"DL5AA", "20240201", "14.030", "CW", "DL", "Y", "N"}});
  open("SEE");
  script->keys("DL\r");
  // The walk reads the keyboard as it goes: the screen is looked at once it asks.
  std::function<void()> whenAsked = [&] {
    if (!screenHas("Save this entry in DXCC record")) {
      script->pause(1);
      script->then(whenAsked);
      return;
    }
    for (const char* line : {"Callsign -- \x10" "DL5AA", "Mode ------ \x10" "CW", "Report ---- \x10" "599",
                             "QSL Status  \x10" "S"})
      EXPECT_TRUE(screenHas(line)) << line << "\n" << shown();
    EXPECT_EQ(row(23).substr(17, 47), "\xC0" + std::string(45, '\xC4') + "\xD9") << shown();
    script->key("Esc");
  };
  script->then(whenAsked);
  DXCCMANUALUPDATE();
  EXPECT_TRUE(script->scriptDone());
}

TEST_F(DxccScreens, ManualUpdateOffersEachQsoOfTheEntity) {
  fixture();  // DL: 20 m CW "C" and 40 m SSB "A" checked
  writeLog("MAN", std::vector<Q>{{"DL5AA", "20240201", "14.030", "CW", "DL", "Y", "N"},
                                 {"DL5BB", "20240202", "7.060", "SSB", "DL", "Y", "Y"},
                                 {"DL5CC", "20240203", "7.060", "SSB", "DL", "-", "Y"},
                                 {"DL5DD", "20240204", "14.074", "", "DL", "Y", "N"},  // no mode: no slot
                                 {"F5ZZ", "20240203", "7.060", "SSB", "F", "Y", "Y"}});
  const std::string entered = readFile(awardPath(".DXC"));
  open("MAN");
  writeFile(awardPath(".DXC"), entered);
  prompts.questions.clear();
  script->keys("DL\r");
  prompts.answer(false);  // DL5AA refused
  prompts.answer(true);   // DL5BB over the checked 40 m SSB slot
  DXCCMANUALUPDATE();
  ASSERT_EQ(prompts.questions.size(), 2u);
  EXPECT_EQ(prompts.questions[0], " QSO with: DL5AA        \\n Save this entry in DXCC record");
  const AwardRecord dl = [&] {
    for (const AwardRecord& r : readRecords<AwardRecord>(files.DxccFileName))
      if (r.key() == "DL") return r;
    return AwardRecord();
  }();
  EXPECT_EQ(dl.slot(1, 3).get(slot::callsign), "DL5BB");
  EXPECT_EQ(dl.slot(1, 3).check(), ' ');
  EXPECT_EQ(dl.slot(2, 5).get(slot::callsign), "DL1AA");
}

// An award file that could not be made gets no questions whose Yes would write nothing.
TEST_F(DxccScreens, ManualUpdateWithoutTheAwardFileSaysSo) {
  writeLog("GONE", std::vector<Q>{{"DL5AA", "20240201", "14.030", "CW", "DL", "Y", "N"}});
  open("GONE");
  ASSERT_TRUE(fs::removeFile(awardPath(".DXC")));
  prompts.questions.clear();
  script->keys("DL\r");
  DXCCMANUALUPDATE();
  EXPECT_TRUE(prompts.questions.empty());
  ASSERT_EQ(prompts.errors.size(), 1u);
  EXPECT_NE(prompts.errors[0].find("holds no record for DL"), std::string::npos) << prompts.errors[0];
}

TEST_F(DxccScreens, F6OpensTheLibraryEditorOfThePrefixes) {
  fixture();
  script->key("F6");
  script->then([&] { EXPECT_TRUE(screenHas(" PREFIX.LIB DXCC Library EDIT ")) << shown(); });
  script->key("Esc");
  script->then([&] { EXPECT_TRUE(screenHas("Library Editor for PREFIX.LIB")) << shown(); });
  script->key("Esc");
  DXCCMENU();
  EXPECT_TRUE(script->scriptDone());
  EXPECT_TRUE(prompts.errors.empty());
}

}  // namespace
}  // namespace zol::awards::testing
