// Picking a logged QSO for editing: by number, by callsign with its match list, and
// from the net list, where a station is also logged off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/fileio.h"
#include "logscreen/netlist.h"
#include "logscreen/tests/viewer_fixture.h"
#include "logscreen/viewer.h"
#include "logtools/state.h"

namespace zol::logscreen {

using logbook::screenQso;
namespace {

class EditLists : public testing::LoggedQsos {};

TEST_F(EditLists, ByNumberOpensThatQsoAndGivesBackTheOneInProgress) {
  openLog(30);
  screenQso().set(qso::callsign, "K1XYZ");
  logscreen::Run.currentCall = "K1XYZ";
  shell::settings.autoLogging = -1;
  std::string editing, state, editingCall;
  script->then([&] {
    editing = screenCall();
    editingCall = logscreen::Run.currentCall;  // what F5 and the look-ups identify
    state = shown();
  });
  script->key("Esc");
  std::int32_t n = 17;
  EDITQSONUMBER("", n);
  EXPECT_EQ(editing, "Q1A017");
  EXPECT_EQ(editingCall, "Q1A017");
  EXPECT_EQ(logscreen::Run.currentCall, "K1XYZ");
  EXPECT_NE(state.find("EDIT IN PROGRESS"), std::string::npos) << state;
  EXPECT_EQ(TRIM(screenQso().raw(qso::callsign)), "K1XYZ");
  EXPECT_EQ(shell::settings.autoLogging, -1);  // automatic logging is back
  EXPECT_EQ(shell::loop.ScreenState, shell::SCREEN_LOGGING);
}

// Ctrl-E during an edit by number ends it; the logging screen then asks for a callsign.
TEST_F(EditLists, CtrlEDuringAnEditByNumberEndsItAndAsksForACallsign) {
  openLog(30);
  screenQso().set(qso::callsign, "K1XYZ");
  script->key("Ctrl+E");
  std::int32_t n = 5;
  EDITQSONUMBER("", n);
  EXPECT_EQ(shell::qsoEdit.editByNumber, 0);
  EXPECT_TRUE(screen.EditReturnMark);  // the next entry of the logging screen runs Ctrl-E again
  EXPECT_EQ(shell::loop.ScreenState, shell::SCREEN_LOGGING);
  EXPECT_EQ(TRIM(screenQso().raw(qso::callsign)), "K1XYZ");
}

TEST_F(EditLists, ByCallsignListsTheMatchesAndComesBackToTheListAfterEachEdit) {
  openLog(0, {"W1AW", "Q2AB", "W1AWX", "K1ABC", "W1AW/P", "W1AW"});
  shell::loop.ScreenState = shell::SCREEN_EDIT_BY_CALL;
  std::string list, again;
  std::vector<std::string> edited;
  script->then([&] { list = shown(); });
  script->key("Up").key("Up").key("Enter");  // the bar starts on the last match: the second one
  script->then([&] { edited.push_back(screenCall()); }).key("Esc");
  script->then([&] { again = shown(); });
  script->key("Down").key("Down").key("Enter");  // from where it was left: the last one
  script->then([&] { edited.push_back(screenCall()); }).key("Esc");
  script->key("Esc");  // leaves the list
  std::int32_t n = 0;
  EDITQSONUMBER("W1AW", n);
  // Partial: every callsign holding W1AW, in logbook order.
  EXPECT_NE(list.find("Results of search for callsign: W1AW"), std::string::npos) << list;
  EXPECT_NE(list.find("W1AWX"), std::string::npos);
  EXPECT_NE(list.find("W1AW/P"), std::string::npos);
  EXPECT_EQ(list.find("Q2AB"), std::string::npos);
  EXPECT_EQ(list.find("K1ABC"), std::string::npos);
  EXPECT_NE(again.find("W1AWX"), std::string::npos) << again;
  EXPECT_EQ(edited, (std::vector<std::string>{"W1AWX", "W1AW"}));
  EXPECT_EQ(screen.EditFoundCount, 4);
  EXPECT_FALSE(matchList.CallListActive);
}

TEST_F(EditLists, ByCallsignExactRuleAndASingleMatchGoesStraightToTheEdit) {
  openLog(0, {"W1AW", "Q2AB", "W1AWX", "K1ABC", "W1AW/P"});
  shell::loop.ScreenState = shell::SCREEN_EDIT_BY_CALL;
  logtools::tools.ExactCallMatch = -1;
  std::string edited;
  script->then([&] { edited = screenCall(); }).key("Esc");
  std::int32_t n = 0;
  EDITQSONUMBER("W1AW", n);
  EXPECT_EQ(edited, "W1AW");
  EXPECT_EQ(screen.EditFoundCount, 1);

  // No match: nothing to edit.
  shell::loop.ScreenState = shell::SCREEN_EDIT_BY_CALL;
  logtools::tools.ExactCallMatch = 0;
  n = 0;
  EDITQSONUMBER("ZZ9", n);
  EXPECT_EQ(screen.EditFoundCount, 0);
  EXPECT_EQ(shell::qsoEdit.editByNumber, 0);
}

TEST_F(EditLists, HomeInAFullMatchListStartsTheScanAgain) {
  std::vector<std::string> calls(70, "W1AW");
  openLog(0, calls);
  shell::loop.ScreenState = shell::SCREEN_EDIT_BY_CALL;
  std::vector<std::string> firstRows;
  script->then([&] { firstRows.push_back(TRIM(text(5, 1, 80))); });
  script->key("Space");  // the next page
  script->then([&] { firstRows.push_back(TRIM(text(5, 1, 80))); });
  script->key("Home");  // from the first QSO again
  script->then([&] { firstRows.push_back(TRIM(text(5, 1, 80))); });
  script->key("Esc");
  std::int32_t n = 0;
  EDITQSONUMBER("W1AW", n);
  ASSERT_EQ(firstRows.size(), 3u);
  EXPECT_EQ(firstRows[0], firstRows[2]);
  EXPECT_NE(firstRows[0], firstRows[1]);
}

// An edit picked with F3 from a full page takes the whole screen; the page comes back
// under the list's title.
TEST_F(EditLists, APageShownAgainAfterAnEditFromItKeepsItsTitle) {
  openLog(0, std::vector<std::string>(40, "W1AW"));
  shell::loop.ScreenState = shell::SCREEN_EDIT_BY_CALL;
  std::string edited, titleBack;
  script->key("F3").key("Enter");
  script->then([&] { edited = screenCall(); }).key("Esc");
  script->then([&] { titleBack = TRIM(text(1, 1, 80)); }).key("Esc");
  std::int32_t n = 0;
  EDITQSONUMBER("W1AW", n);
  EXPECT_EQ(edited, "W1AW");
  EXPECT_EQ(titleBack, "Results of search for callsign: W1AW");
}

// PgUp goes back one page however the pages were reached: forward again after a PgUp,
// or after the page was shown again by an edit from it.
TEST_F(EditLists, PgUpGoesBackOnePageAndEscInTheF3BarKeepsTheList) {
  std::vector<std::string> calls(130, "W1AW");
  openLog(0, calls);
  shell::loop.ScreenState = shell::SCREEN_EDIT_BY_CALL;
  std::vector<std::string> firstRows;
  const auto note = [&] { script->then([&] { firstRows.push_back(TRIM(text(5, 1, 80))); }); };
  note();  // page 1
  for (const char* key : {"Space", "Space", "PgUp", "Space", "PgUp", "PgUp", "Space", "Space"}) {
    script->key(key);
    note();
  }
  script->key("F3").key("Esc");  // the pick of the F3 bar left at once: page 3 again
  script->key("PgUp");
  note();
  // The list goes on after that Esc: to its last page, and back after an edit from it.
  std::string edited, back;
  script->key("Space").key("Space").key("Space").key("Enter");
  script->then([&] { edited = screenCall(); }).key("Esc");
  script->then([&] { back = shown(); }).key("Esc");
  std::int32_t n = 0;
  EDITQSONUMBER("W1AW", n);
  EXPECT_EQ(edited, "W1AW");
  EXPECT_NE(back.find("Results of search for callsign: W1AW"), std::string::npos) << back;
  ASSERT_EQ(firstRows.size(), 10u);
  const std::string page1 = firstRows[0], page2 = firstRows[1], page3 = firstRows[2];
  EXPECT_NE(page1, page2);
  EXPECT_NE(page2, page3);
  EXPECT_EQ(firstRows, (std::vector<std::string>{page1, page2, page3, page2, page3, page2, page1, page2, page3, page2}));
}

// The pager as a list of the whole logbook (the way the search shows its matches): 31
// QSOs a page, the paging keys and a typed QSO number.
TEST_F(EditLists, ThePagerPagesAndJumpsToATypedNumber) {
  openLog(200);
  std::vector<std::string> pageStarts;
  const auto note = [&] { script->then([&] { pageStarts.push_back(TRIM(text(5, 16, 11))); }); };
  note();
  script->key("Space");
  note();
  script->keys("n").keys("100").key("Enter");
  note();
  script->key("PgUp");
  note();
  script->key("End");
  note();
  script->key("Esc");
  std::int16_t first = -1;
  for (std::int32_t n = 1; n <= logbook::book.QsoCount && !shell::loop.cancelFlag; ++n) {
    logbook::READQSO(n);
    PAGEQSOLIST(n, first);
    first = 0;
  }
  EXPECT_EQ(pageStarts, (std::vector<std::string>{"Q1A001", "Q1A032", "Q1A100", "Q1A069", "Q1A170"}));
}

// In the search the pager only says that it waits (the search keeps its own bottom line),
// and with the search's no-pause switch it lists every match without a key.
TEST_F(EditLists, InTheSearchThePagerWaitsWithHitAnyKeyOrNotAtAll) {
  openLog(70);
  shell::loop.ScreenState = shell::SCREEN_SEARCH;
  const auto listAll = [&] {
    std::int16_t first = -1;
    for (std::int32_t n = 1; n <= logbook::book.QsoCount && !shell::loop.cancelFlag; ++n) {
      logbook::READQSO(n);
      PAGEQSOLIST(n, first);
      first = 0;
    }
  };
  std::string bottom;
  script->then([&] { bottom = row(36); });
  script->key("Space").key("Space");  // two full pages of 31
  listAll();
  ASSERT_GE(bottom.size(), 80u);
  EXPECT_EQ(bottom.substr(67, 13), " HIT ANY KEY ");
  EXPECT_EQ(bottom.find("<PgDn>"), std::string::npos) << bottom;

  logtools::search.SearchNoPause = -1;
  listAll();  // no key is read: the fixture fails on a key the script does not give
  EXPECT_EQ(shell::loop.cancelFlag, 0);
}

// A search of every logbook lists QSOs of other logbooks: F3 there edits nothing.
TEST_F(EditLists, NoEditFromASearchOfEveryLogbook) {
  openLog(30);
  screenQso().set(qso::callsign, "K1XYZ");
  shell::loop.ScreenState = shell::SCREEN_SEARCH;
  logtools::search.SearchAllLogbooks = -1;
  for (std::int32_t n : {17, -17, 0}) {
    EDITQSONUMBER("Q1A", n);
    EXPECT_EQ(shell::qsoEdit.editByNumber, 0);
    EXPECT_EQ(shell::loop.ScreenState, shell::SCREEN_SEARCH);
    EXPECT_EQ(TRIM(screenQso().raw(qso::callsign)), "K1XYZ");
  }
}

class NetList : public testing::LoggedQsos {
 protected:
  // "EDIT QSO number" and the selected QSO after it, set apart by a blank.
  std::string selectedLine() const { return TRIM(text(27, 28, 46)); }
};

TEST_F(NetList, OpensOnTheLast18QsosAndPicksOneForEditing) {
  openLog(30);
  std::string first;
  script->then([&] { first = shown(); });
  script->key("Up").key("Up").key("Enter");
  NETROUNDTABLE();
  EXPECT_NE(first.find(" Edit: NET or Roundtable QSOs "), std::string::npos) << first;
  EXPECT_NE(first.find("Logbook: BIGLOG"), std::string::npos);
  EXPECT_NE(row(3).find("Q1A013"), std::string::npos);
  EXPECT_NE(row(20).find("Q1A030"), std::string::npos);
  EXPECT_EQ(shell::loop.ScreenState, shell::SCREEN_EDIT_QSO);
  EXPECT_EQ(shell::qsoEdit.editQsoNumber, 28);
  EXPECT_EQ(shell::qsoEdit.editFromNetList, -1);

  // The window is kept for the next visit while the logbook stays the same.
  shell::loop.ScreenState = shell::SCREEN_LOGGING;
  script->then([&] { first = selectedLine(); }).key("Esc");
  NETROUNDTABLE();
  EXPECT_EQ(first.rfind("number 28, CALLSIGN: Q1A028", 0), 0u) << first;
  EXPECT_EQ(shell::loop.ScreenState, shell::SCREEN_LOGGING);
  EXPECT_EQ(shell::qsoEdit.editFromNetList, 0);
}

TEST_F(NetList, ScrollsPastEitherEnd) {
  openLog(40);
  std::vector<std::string> selected;
  const auto note = [&] { script->then([&] { selected.push_back(selectedLine()); }); };
  for (int i = 0; i < 18; ++i) script->key("Up");  // one past the top row: the window moves up
  note();
  script->key("Home").key("Up");
  note();
  script->key("Esc");
  NETROUNDTABLE();
  ASSERT_EQ(selected.size(), 2u);
  EXPECT_EQ(selected[0].rfind("number 22, CALLSIGN: Q1A022", 0), 0u) << selected[0];
  EXPECT_EQ(selected[1].rfind("number 21, CALLSIGN: Q1A021", 0), 0u) << selected[1];
}

// F1 logs the selected station off now: yesterday's QSO, also across the end of a month
// or a year; a QSO of two days ago keeps its time off, and the selection moves on.
TEST_F(NetList, F1LogsOffRecentQsosAcrossMonthEnds) {
  struct Case {
    const char* qsoDate;
    const char* today;
    bool loggedOff;
  };
  const Case cases[] = {{"20261130", "20261201", true},  {"20261231", "20270101", true},
                        {"20261201", "20261201", true},  {"20261129", "20261201", false},
                        {"20260228", "20260301", true},  {"20261201", "20261203", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.qsoDate) + " on " + c.today);
    EXPECT_EQ(canLogOff(c.qsoDate, DATETOSERIAL(c.today) + 0.5), c.loggedOff);
  }

  openLog(0, {"W1AW", "K1ABC"}, "20261130");
  shell::settings.ProgramUtc = DATETOSERIAL("20261201") + TIMETOSERIAL("001500");
  std::string marked;
  script->key("Up").key("F1");  // QSO 1
  script->then([&] { marked = row(3); });
  script->key("Esc");
  NETROUNDTABLE();
  logbook::READQSO(1);
  EXPECT_EQ(TRIM(logbook::book.QsoBuffer[logbook::fileSlot].raw(qso::timeOff)), "001500");
  EXPECT_EQ(logbook::book.CallIndex[1].mark(), '@');
  EXPECT_NE(marked.find("SIGN OFF"), std::string::npos) << marked;
  logbook::READQSO(2);
  EXPECT_EQ(TRIM(logbook::book.QsoBuffer[logbook::fileSlot].raw(qso::timeOff)), "120500");

  // Two days on, nothing changes but the selection.
  shell::settings.ProgramUtc = DATETOSERIAL("20261202") + TIMETOSERIAL("001500");
  std::string selected;
  script->key("F1").then([&] { selected = selectedLine(); }).key("Esc");
  NETROUNDTABLE();
  EXPECT_EQ(selected.rfind("number 2, CALLSIGN: K1ABC", 0), 0u) << selected;
  logbook::READQSO(1);
  EXPECT_EQ(TRIM(logbook::book.QsoBuffer[logbook::fileSlot].raw(qso::timeOff)), "001500");
  EXPECT_EQ(logbook::book.CallIndex[2].mark(), ' ');
}

}  // namespace
}  // namespace zol::logscreen
