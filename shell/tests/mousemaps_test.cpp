#include "shell/mousemaps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/qso_record.h"
#include "common/screen.h"
#include "shell/tests/editor_fixture.h"

namespace zol::shell {
namespace {

class MouseMaps : public testing::HeadlessScreen {
 protected:
  // A left click (press and release) while field `field` of the logging screen is edited;
  // the ActionCode the editor leaves.
  int clickWhileEditing(int row, int col, int field = 1) {
    ActionCode = field;
    script->click(row, col);
    std::string text = "x";
    EDITFIELD(2, 12, text);  // ends at the press
    EDITFIELD(2, 12, text);  // reads the release
    return ActionCode;
  }
  // The same, with keys for the box the click opens.
  int clickWhileEditing(int row, int col, int field, const char* boxKey) {
    ActionCode = field;
    script->click(row, col).key(boxKey);
    std::string text = "x";
    EDITFIELD(2, 12, text);
    EDITFIELD(2, 12, text);
    return ActionCode;
  }
  // Moves the pointer without a click.
  void pointAt(int row, int col) {
    script->mouse({row, col, console::MouseAction::Move, console::BUTTON_NONE, 0});
    con->poll(0);
    con->read();
  }
};

TEST_F(MouseMaps, EveryFieldCellFromItsFirstToItsLastColumn) {
  const auto& cells = loggingFieldCells();
  for (int field = 2; field <= 28; ++field) {
    const FieldCell& c = cells[static_cast<std::size_t>(field)];
    EXPECT_EQ(clickWhileEditing(c.row, c.firstCol), field) << field;
    EXPECT_EQ(clickWhileEditing(c.row, c.lastCol), field) << field;
  }
  // Between cells nothing is chosen; the field being edited stays.
  EXPECT_EQ(clickWhileEditing(18, 14, 3), 3);
  EXPECT_EQ(clickWhileEditing(12, 50, 3), 3);
  EXPECT_EQ(clickWhileEditing(12, 23, 3), 3);
  EXPECT_EQ(clickWhileEditing(6, 10, 3), 3);
}

TEST_F(MouseMaps, ContestModeTakesClicksOnTheFirstThirteenFieldsOnly) {
  contestMode = -1;
  EXPECT_EQ(clickWhileEditing(14, 30), 1);   // field 20's cell
  EXPECT_EQ(clickWhileEditing(18, 5), 13);
  screenLinks.editByNumber = [] { return true; };
  EXPECT_EQ(clickWhileEditing(14, 30), 20);
}

TEST_F(MouseMaps, TheLastQsosPaneOpensTheClickedQso) {
  std::vector<int> edited;
  screenLinks.editQsoNumber = [&](std::int32_t n) { edited.push_back(n); };
  bool fromPane = false;
  screenLinks.setEditFromPane = [&](bool on) { fromPane = on; };
  struct Case {
    int mode, count, row, qso;  // qso 0: no QSO stands there
  };
  const Case cases[] = {
      {3, 4, 28, 1},   {3, 4, 31, 4},    {3, 4, 32, 0},  {3, 100, 33, 100}, {3, 100, 28, 95},
      {5, 100, 33, 100}, {5, 100, 22, 89}, {5, 5, 22, 1},  {5, 5, 26, 5},   {5, 5, 27, 0},
      {7, 100, 26, 100}, {7, 100, 21, 95}, {7, 3, 21, 1},  {7, 3, 23, 3},   {7, 3, 24, 0},
  };
  for (const Case& c : cases) {
    edited.clear();
    fromPane = false;
    BottomWindowMode = static_cast<std::int16_t>(c.mode);
    logbook::QsoCount = c.count;
    EXPECT_EQ(clickWhileEditing(c.row, 10, 5), 1) << c.mode << "/" << c.row;
    EXPECT_EQ(edited, c.qso ? std::vector<int>{c.qso} : std::vector<int>{}) << c.mode << "/" << c.row;
    EXPECT_EQ(fromPane, c.qso != 0);
  }
  // While a QSO from the pane is being edited the pane takes no clicks.
  screenLinks.editFromPane = [] { return true; };
  BottomWindowMode = 3;
  edited.clear();
  clickWhileEditing(30, 10, 5);
  EXPECT_TRUE(edited.empty());
}

TEST_F(MouseMaps, TheAwardPaneOpensItsStatusView) {
  BottomWindowMode = 1;
  for (int view = 1; view <= 4; ++view) {
    AwardView = static_cast<std::int16_t>(view);
    EXPECT_EQ(clickWhileEditing(24, 10, 5), 7000 + view);
  }
  AwardView = 5;
  EXPECT_EQ(clickWhileEditing(24, 10, 5), 5);
  AwardView = 1;
  EXPECT_EQ(clickWhileEditing(24, 60, 5), 5);
  // On the QSO edit screen as well.
  ScreenState = SCREEN_EDIT_QSO;
  EXPECT_EQ(clickWhileEditing(22, 5, 5), 7001);
  // An award status view on the screen: a click above row 21 closes it.
  ScreenState = SCREEN_LOGGING;
  screenLinks.awardStatusViewShown = [] { return true; };
  EXPECT_EQ(clickWhileEditing(10, 10, 5), 9000);
  EXPECT_EQ(clickWhileEditing(25, 10, 5), 5);
}

TEST_F(MouseMaps, TheStatusLineChoosesOperatorAndLogbook) {
  int headers = 0, logbooks = 0;
  screenLinks.drawLogHeader = [&] { ++headers; };
  screenLinks.chooseLogbook = [&] { ++logbooks; };
  logbook::LogName = "DL1ABC";  // the name stands from column 46
  EXPECT_EQ(clickWhileEditing(34, 5, 5, "Esc"), 9001);  // Esc closes the operator list
  EXPECT_EQ(headers, 1);
  EXPECT_EQ(clickWhileEditing(34, 47, 5), 9001);
  EXPECT_EQ(logbooks, 1);
  EXPECT_EQ(clickWhileEditing(34, 30, 5), 5);
  screenLinks.winKeyBusy = [] { return true; };
  EXPECT_EQ(clickWhileEditing(34, 5, 5), 9001);
  EXPECT_EQ(headers, 1);
}

TEST_F(MouseMaps, ASpotLineTunesTheRig) {
  TelnetOn = -1;
  BottomWindowMode = 1;
  std::string line;
  bool found = false;
  screenLinks.qsyFromSpotLine = [&](const std::string& l) { line = l; found = true; };
  screenLinks.spotFound = [&] { return found; };
  screenLinks.clearSpotFound = [&] { found = false; };
  logbook::QsoBuffer[logbook::screenSlot].set(qso::callsign, "DL1ABC");
  con->write(30, 1, "DX de K1TTT:     14025.0  JA1XYZ       CW                          1234Z  ");
  EXPECT_EQ(clickWhileEditing(30, 40, 1), 6001);
  EXPECT_EQ(line, con->text(30, 1, 75));
  EXPECT_EQ(logbook::QsoBuffer[logbook::pounceSaveSlot].get(qso::callsign), "DL1ABC");
  EXPECT_EQ(con->cell(30, 40).attr, mainColor);
  // Without a cluster source the row is part of nothing.
  TelnetOn = 0;
  line.clear();
  EXPECT_EQ(clickWhileEditing(30, 40, 1), 1);
  EXPECT_EQ(line, "");
}

TEST_F(MouseMaps, TheKeyBarOfTheScreen) {
  con->write(36, 1, " <F1> Save   <PgDn> Next   <Esc> Quit ");
  EXPECT_EQ(clickWhileEditing(36, 3, 5), 1905);
  EXPECT_EQ(clickWhileEditing(36, 15, 5), 605);
  EXPECT_EQ(clickWhileEditing(36, 29, 5), 9005);
  // With the base 0 an Esc click is the bare Esc code added once more.
  EXPECT_EQ(clickWhileEditing(36, 29, 0), 18000);
}

TEST_F(MouseMaps, ListKeyMovesTheSelection) {
  std::int16_t current = 5, key = 0, overflow = 0;
  const auto read = [&] { LISTKEY(5, 1, 14, current, key, overflow); };
  script->keys("3");
  read();
  EXPECT_EQ(current, 7);
  EXPECT_EQ(key, 13);
  current = 14;
  script->key("Down");
  read();
  EXPECT_EQ(current, 14);
  EXPECT_EQ(overflow, 1);
  EXPECT_EQ(key, 80);
  current = 7;
  script->key("PgDn");
  read();
  EXPECT_EQ(current, 14);
  EXPECT_EQ(overflow, 3);
  current = 6;
  script->key("Up");
  read();
  EXPECT_EQ(current, 5);
  EXPECT_EQ(overflow, 0);
  script->key("Up");
  read();
  EXPECT_EQ(overflow, -1);
  script->key("End");
  read();
  EXPECT_EQ(current, 14);
  EXPECT_EQ(key, 79);
  // A short list compares letters by number: "P" moves down like the Down key.
  current = 5;
  script->keys("P");
  read();
  EXPECT_EQ(current, 6);
  // Tab moves by the step.
  script->keys("\t");
  read();
  EXPECT_EQ(current, 7);
}

TEST_F(MouseMaps, ListKeyInALongListGivesLettersNegated) {
  std::int16_t current = 3, key = 0, overflow = 0;
  for (const auto& [typed, code] : std::vector<std::pair<std::string, int>>{{"a", -97}, {"\r", 13}, {"\x1b", 27}, {"\b", 8}}) {
    script->keys(typed);
    LISTKEY(3, 2, 33, current, key, overflow);
    EXPECT_EQ(key, code) << code;
  }
  script->keys("\t");
  LISTKEY(3, 2, 33, current, key, overflow);
  EXPECT_EQ(current, 5);
}

TEST_F(MouseMaps, ListKeyClicks) {
  std::int16_t current = 5, key = 0, overflow = 0;
  const auto click = [&](int row) {
    script->click(row, 10);
    LISTKEY(5, 1, 14, current, key, overflow);
  };
  click(8);
  EXPECT_EQ(current, 8);
  EXPECT_EQ(key, 0);
  click(8);
  EXPECT_EQ(key, 13);
  click(9);
  EXPECT_EQ(key, 0);
  click(10);
  EXPECT_EQ(key, 0);
  EXPECT_EQ(current, 10);
  click(10);
  EXPECT_EQ(key, 13);
  // A click outside the list is forgotten; the read goes on to the next key.
  click(9);
  script->click(20, 10).key("Esc");
  LISTKEY(5, 1, 14, current, key, overflow);
  EXPECT_EQ(key, 27);
  click(9);
  EXPECT_EQ(key, 0);  // the outside click made it start over
  // Key names on the screen.
  con->write(36, 1, "<PgUp> <F2> <Esc>");
  script->click(36, 2);
  LISTKEY(5, 1, 14, current, key, overflow);
  EXPECT_EQ(key, 73);
  script->click(36, 9);
  LISTKEY(5, 1, 14, current, key, overflow);
  EXPECT_EQ(key, 60);
  script->click(36, 14);
  LISTKEY(5, 1, 14, current, key, overflow);
  EXPECT_EQ(key, 27);
  // The program ends: Esc.
  quitFlag = -1;
  LISTKEY(5, 1, 14, current, key, overflow);
  EXPECT_EQ(key, 27);
}

TEST_F(MouseMaps, BandAndModeUnderThePointer) {
  struct Case {
    int row, col, band, mode;
  };
  const Case cases[] = {{24, 30, 6, 2}, {23, 8, 1, 1}, {25, 51, 11, 3}, {25, 52, 0, 3},
                        {22, 30, 0, 0}, {23, 7, 0, 1}, {19, 30, 0, -3}};
  for (const Case& c : cases) {
    pointAt(c.row, c.col);
    std::int16_t band = -1, mode = -1;
    BANDMODEATMOUSE(band, mode);
    EXPECT_EQ(band, c.band) << c.row << "," << c.col;
    if (c.band) {
      EXPECT_EQ(mode, c.mode) << c.row << "," << c.col;
    }
  }
  // Far from the grid: the band and mode of the QSO on the screen.
  logbook::QsoBuffer[logbook::screenSlot].set(qso::frequency, "14.025");
  logbook::QsoBuffer[logbook::screenSlot].set(qso::mode, "CW");
  pointAt(10, 30);
  std::int16_t band = 0, mode = 0;
  BANDMODEATMOUSE(band, mode);
  EXPECT_EQ(band, 5);
  EXPECT_EQ(mode, 2);
}

}  // namespace
}  // namespace zol::shell
