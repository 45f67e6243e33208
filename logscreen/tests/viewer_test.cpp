// The logbook viewer on the headless console: paging a logbook of 250 QSOs in both
// views, jumping, finding a callsign, and opening a QSO for editing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "logscreen/tests/viewer_fixture.h"
#include "logscreen/viewer.h"
#include "logtools/state.h"

namespace zol::logscreen {

using logbook::screenQso;
namespace {

class Viewer : public testing::LoggedQsos {
 protected:
  // What the title line says about the page: "<first> to <last>".
  std::string pageShown() const {
    const std::string title = row(36);
    const std::size_t at = title.find("QSOs:");
    return at == std::string::npos ? "<no title>" : TRIM(title.substr(at + 5));
  }
  void record(std::vector<std::string>& pages) {
    script->then([this, &pages] { pages.push_back(pageShown()); });
  }
  void run() {
    shell::loop.ScreenState = shell::SCREEN_LOG_VIEWER;
    VIEWLOGBOOK();
  }
};

TEST_F(Viewer, QuickViewPagesThroughTheLogbook) {
  openLog(250);
  struct Step {
    const char* key;
    const char* typed;  // into the box the key opens
    const char* page;
  };
  const Step steps[] = {
      {"", "", "221 to 250"},        // a visit starts on the newest QSOs
      {"Home", "", "1 to 30"},      {"PgDn", "", "31 to 60"},   {"PgDn", "", "61 to 90"},
      {"PgUp", "", "31 to 60"},     {"Down", "", "32 to 61"},   {"Up", "", "31 to 60"},
      {"End", "", "221 to 250"},    {"PgDn", "", "221 to 250"}, {"Down", "", "221 to 250"},
      {"F1", "100", "100 to 129"},  // jump to a QSO number
      {"Home", "", "1 to 30"},      {"n", "150", "150 to 179"}, {"Home", "", "1 to 30"},
      {"N", "9999", "221 to 250"},  // beyond the end: the last page
  };
  std::vector<std::string> pages;
  std::vector<std::string> firstRows;
  for (const Step& s : steps) {
    if (*s.key) script->key(s.key);
    if (*s.typed) script->keys(s.typed).key("Enter");
    script->then([&] {
      pages.push_back(pageShown());
      firstRows.push_back(TRIM(text(5, 16, 11)));
    });
  }
  script->key("Esc");
  run();
  ASSERT_EQ(pages.size(), std::size(steps));
  for (std::size_t i = 0; i < pages.size(); ++i) {
    EXPECT_EQ(pages[i], steps[i].page) << "step " << i << " " << steps[i].key;
    const int first = std::stoi(steps[i].page);
    EXPECT_EQ(firstRows[i], callOf(first)) << "step " << i;
  }
  EXPECT_EQ(shell::loop.ScreenState, shell::SCREEN_LOGGING);
  EXPECT_EQ(shell::loop.fullScreenMenu, 0);
}

TEST_F(Viewer, DetailViewPagesByFourAndMakesRoomForNotes) {
  openLog(250, {}, "20261201", 8);
  logtools::tools.DetailView = -1;
  std::vector<std::string> pages;
  std::string withNote;
  record(pages);  // 247 to 250
  script->key("Home");
  record(pages);  // 1 to 6
  script->key("PgDn");
  record(pages);  // 6 to 9: the note of QSO 8 takes the room of two QSOs
  script->then([&] { withNote = shown(); });
  script->key("PgDn");
  record(pages);  // the note counted: on from 10
  script->key("End");  // the last four QSOs and one more
  record(pages);
  script->key("F4");  // to the QUICK view
  record(pages);
  script->key("Esc");
  run();
  EXPECT_EQ(pages, (std::vector<std::string>{"247 to 250", "1 to 6", "6 to 9", "10 to 15", "246 to 250", "246 to 250"}));
  EXPECT_NE(withNote.find("A NOTE OF QSO 8"), std::string::npos) << withNote;
  EXPECT_NE(withNote.find("Q1A009"), std::string::npos);
  EXPECT_EQ(withNote.find("Q1A010"), std::string::npos);
  EXPECT_EQ(logtools::tools.DetailView, 0);  // kept for the next visit
}

// A note on the last page can leave no room for the newest QSO: End and the start of a
// visit then begin the page later, so that it is shown.
TEST_F(Viewer, DetailViewEndShowsTheNewestQsoBelowANote) {
  openLog(250, {}, "20261201", 247);
  logtools::tools.DetailView = -1;
  std::vector<std::string> pages;
  script->key("Home").key("End");
  record(pages);
  script->key("Esc");
  run();
  EXPECT_EQ(pages, std::vector<std::string>{"247 to 250"});
}

// The logbook grew shorter behind the viewer's back: a QSO past its end is not edited
// and the viewer starts again at QSO 1.
TEST_F(Viewer, AQsoBeyondTheEndOfTheFileStartsTheViewerAgain) {
  openLog(60);
  std::vector<std::string> pages;
  std::int16_t state = 0;
  script->then([&] { std::filesystem::resize_file(home() + "Logs/BIGLOG.LOG", 20 * QsoRecord::SIZE); });
  script->key("Enter");  // QSO 31, the first of the page
  script->then([&] { state = shell::loop.ScreenState; });
  record(pages);
  script->key("Esc");
  run();
  EXPECT_EQ(state, shell::SCREEN_LOG_VIEWER);
  EXPECT_EQ(pages, std::vector<std::string>{"1 to 30"});
}

TEST_F(Viewer, AnEmptyLogbookIsNotShown) {
  openLog(0, {});
  const std::string before = shown();
  run();
  EXPECT_EQ(shown(), before);
}

TEST_F(Viewer, F2FindsACallsignAndOpensItsFirstQsoForEditing) {
  openLog(250);
  screenQso().set(qso::callsign, "K1XYZ");  // the QSO in progress
  std::string editing;
  int editedNumber = 0;
  std::vector<std::string> pages;
  script->key("F2").keys("q1a123").key("Enter");
  script->then([&] {
    editing = screenCall();
    editedNumber = shell::qsoEdit.editQsoNumber;
  });
  script->key("Esc");  // leaves the edit, back in the viewer
  record(pages);
  script->key("Esc");
  run();
  EXPECT_EQ(editing, "Q1A123");
  EXPECT_EQ(editedNumber, 123);
  EXPECT_EQ(pages, std::vector<std::string>{"123 to 152"});
  EXPECT_EQ(TRIM(screenQso().raw(qso::callsign)), "K1XYZ");  // the QSO in progress came back
  EXPECT_EQ(shell::qsoEdit.editByNumber, 0);
}

TEST_F(Viewer, F2WithACallsignNotInTheLogSaysSoWhateverThePage) {
  openLog(40);
  for (const char* start : {"", "Home"}) {
    std::string told;
    if (*start) script->key(start);
    script->key("F2").keys("q9zzz").key("Enter");
    script->then([&] { told = shown(); });
    script->key("Enter").key("Esc");
    run();
    EXPECT_NE(told.find("No matching entries found for Q9ZZZ"), std::string::npos) << told;
  }
}

TEST_F(Viewer, EnterAClickOrTheF3BarEditsTheQsoOfThatRow) {
  openLog(250);
  std::vector<std::string> edited;
  const auto capture = [&] { script->then([&] { edited.push_back(screenCall()); }).key("Esc"); };
  script->key("Home");
  script->click(7, 20);  // the third row of the page
  capture();
  script->key("F3").key("Down").key("Down").key("Down").key("Enter");  // the bar to the fourth row
  capture();
  script->key("PgDn").key("Enter");  // Enter edits the row last clicked
  capture();
  script->key("Esc");
  run();
  EXPECT_EQ(edited, (std::vector<std::string>{"Q1A003", "Q1A004", "Q1A033"}));
}

TEST_F(Viewer, DetailViewEditsTheQsoOfAnyRowOfItsBlock) {
  openLog(250, {}, "20261201", 8);
  logtools::tools.DetailView = -1;
  std::vector<std::string> edited;
  const auto capture = [&] { script->then([&] { edited.push_back(screenCall()); }).key("Esc"); };
  script->key("Enter");  // the cursor on the header: the first QSO of the page
  capture();
  script->key("Home").key("PgDn");  // QSOs 6 to 9, the note of QSO 8 on rows 22 to 27
  script->click(24, 10);
  capture();
  script->click(11, 10);  // the rule below QSO 6
  capture();
  script->click(30, 10);
  capture();
  script->key("Esc");
  run();
  EXPECT_EQ(edited, (std::vector<std::string>{"Q1A247", "Q1A008", "Q1A006", "Q1A009"}));
}

TEST_F(Viewer, DetailViewF3EditsTheNumberTyped) {
  openLog(60);
  logtools::tools.DetailView = -1;
  std::string edited;
  script->key("F3").keys("17").key("Enter");
  script->then([&] { edited = screenCall(); }).key("Esc");
  std::vector<std::string> pages;
  record(pages);
  script->key("Esc");
  run();
  EXPECT_EQ(edited, "Q1A017");
  EXPECT_EQ(pages, std::vector<std::string>{"17 to 22"});
}

}  // namespace
}  // namespace zol::logscreen
