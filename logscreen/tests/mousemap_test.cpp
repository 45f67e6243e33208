#include "cluster/state.h"
#include "logscreen/mousemap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/qso_record.h"
#include "common/screen.h"
#include "logscreen/state.h"
#include "station/state.h"
#include "testsupport/program_screen.h"

namespace zol::shell {
namespace {

class MouseMaps : public zol::testing::ProgramScreen {
 protected:
  void SetUp() override {
    ProgramScreen::SetUp();
    setPrompts(&prompts);  // the boxes the clicks open are recorded
  }
  // A left click (press and release) while field `field` of the logging screen is edited;
  // the ActionCode the editor leaves.
  int clickWhileEditing(int row, int col, int field = 1) {
    editor.ActionCode = field;
    script->click(row, col);
    std::string text = "x";
    EDITFIELD(2, 12, text);  // ends at the press
    EDITFIELD(2, 12, text);  // reads the release
    return editor.ActionCode;
  }
  // The same, with keys for the box the click opens.
  int clickWhileEditing(int row, int col, int field, const char* boxKey) {
    editor.ActionCode = field;
    script->click(row, col).key(boxKey);
    std::string text = "x";
    EDITFIELD(2, 12, text);
    EDITFIELD(2, 12, text);
    return editor.ActionCode;
  }
  // Moves the pointer without a click.
  void pointAt(int row, int col) {
    script->mouse({row, col, console::MouseAction::Move, console::BUTTON_NONE, 0});
    con->poll(0);
    con->read();
  }
};

TEST_F(MouseMaps, EveryFieldCellFromItsFirstToItsLastColumn) {
  const auto& cells = logscreen::loggingFieldCells();
  for (int field = 2; field <= 28; ++field) {
    const logscreen::FieldCell& c = cells[static_cast<std::size_t>(field)];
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
  loop.contestMode = -1;
  EXPECT_EQ(clickWhileEditing(14, 30), 1);   // field 20's cell
  EXPECT_EQ(clickWhileEditing(18, 5), 13);
  qsoEdit.editByNumber = -1;
  EXPECT_EQ(clickWhileEditing(14, 30), 20);
}

TEST_F(MouseMaps, TheLastQsosPaneOpensTheClickedQso) {
  struct Case {
    int mode, count, row, qso;  // qso 0: no QSO stands there
  };
  const Case cases[] = {
      {3, 4, 28, 1},   {3, 4, 31, 4},    {3, 4, 32, 0},  {3, 100, 33, 100}, {3, 100, 28, 95},
      {5, 100, 33, 100}, {5, 100, 22, 89}, {5, 5, 22, 1},  {5, 5, 26, 5},   {5, 5, 27, 0},
      {7, 100, 26, 100}, {7, 100, 21, 95}, {7, 3, 21, 1},  {7, 3, 23, 3},   {7, 3, 24, 0},
  };
  for (const Case& c : cases) {
    qsoEdit = QsoEditMode{};
    logscreen::screen.EditFoundCount = 0;
    settings.BottomWindowMode = static_cast<std::int16_t>(c.mode);
    logbook::book.QsoCount = c.count;
    EXPECT_EQ(clickWhileEditing(c.row, 10, 5), 1) << c.mode << "/" << c.row;
    EXPECT_EQ(qsoEdit.editQsoNumber, c.qso) << c.mode << "/" << c.row;
    EXPECT_EQ(qsoEdit.editFromPane != 0, c.qso != 0);
    EXPECT_EQ(logscreen::screen.EditFoundCount, c.qso ? 1 : 0);  // the QSO editor was asked for it
  }
  // While a QSO from the pane is being edited the pane takes no clicks.
  qsoEdit = QsoEditMode{};
  qsoEdit.editFromPane = -1;
  settings.BottomWindowMode = 3;
  clickWhileEditing(30, 10, 5);
  EXPECT_EQ(qsoEdit.editQsoNumber, 0);
}

TEST_F(MouseMaps, TheAwardPaneOpensItsStatusView) {
  settings.BottomWindowMode = 1;
  for (int view = 1; view <= 4; ++view) {
    settings.AwardView = static_cast<std::int16_t>(view);
    EXPECT_EQ(clickWhileEditing(24, 10, 5), 7000 + view);
  }
  settings.AwardView = 5;
  EXPECT_EQ(clickWhileEditing(24, 10, 5), 5);
  settings.AwardView = 1;
  EXPECT_EQ(clickWhileEditing(24, 60, 5), 5);
  // On the QSO edit screen as well.
  loop.ScreenState = SCREEN_EDIT_QSO;
  EXPECT_EQ(clickWhileEditing(22, 5, 5), 7001);
  // An award status view on the screen: a click above row 21 closes it.
  loop.ScreenState = SCREEN_LOGGING;
  logscreen::screen.AwardPaneViewShown = true;
  EXPECT_EQ(clickWhileEditing(10, 10, 5), 9000);
  EXPECT_EQ(clickWhileEditing(25, 10, 5), 5);
}

TEST_F(MouseMaps, TheStatusLineChoosesOperatorAndLogbook) {
  logbook::book.LogName = "DL1ABC";  // the name stands from column 46
  EXPECT_EQ(clickWhileEditing(34, 5, 5, "Esc"), 9001);  // Esc closes the operator list
  EXPECT_NE(row(34).find("DL1ABC"), std::string::npos);  // the status line drawn again
  bool dialog = false;
  script->click(34, 47).then([&] { dialog = shown().find("Select or TYPE NAME") != std::string::npos; }).key("Esc");
  std::string typed = "x";
  editor.ActionCode = 5;
  EDITFIELD(2, 12, typed);  // ends at the press
  EDITFIELD(2, 12, typed);  // reads the release: the logbook dialog
  EXPECT_EQ(editor.ActionCode, 9001);
  EXPECT_TRUE(dialog);
  EXPECT_EQ(clickWhileEditing(34, 30, 5), 5);
  station::keyer.winKeyBusy = -1;
  con->write(34, 1, std::string(80, ' '));
  EXPECT_EQ(clickWhileEditing(34, 5, 5), 9001);
  EXPECT_EQ(row(34), std::string(80, ' '));  // nothing drawn while the keyer sends
}

TEST_F(MouseMaps, ASpotLineTunesTheRig) {
  cluster::settings.TelnetOn = -1;
  settings.BottomWindowMode = 1;
  logbook::screenQso().set(qso::callsign, "DL1ABC");
  con->write(30, 1, "DX de K1TTT:     14025.0  JA1XYZ       CW                          1234Z  ");
  // The spot line is read and picked: the logging screen is asked to take it over.
  EXPECT_EQ(clickWhileEditing(30, 40, 1), 6001);
  EXPECT_EQ(logbook::book.QsoBuffer[logbook::scratchSlot].get(qso::callsign), "JA1XYZ");
  EXPECT_EQ(logbook::book.QsoBuffer[logbook::pounceSaveSlot].get(qso::callsign), "DL1ABC");
  EXPECT_EQ(con->cell(30, 40).attr, colours.mainColor);
  // Without a cluster source the row is part of nothing.
  cluster::settings.TelnetOn = 0;
  logbook::book.QsoBuffer[logbook::pounceSaveSlot].blank();
  EXPECT_EQ(clickWhileEditing(30, 40, 1), 1);
  EXPECT_EQ(logbook::book.QsoBuffer[logbook::pounceSaveSlot].get(qso::callsign), "");
}

TEST_F(MouseMaps, TheKeyBarOfTheScreen) {
  con->write(36, 1, " <F1> Save   <PgDn> Next   <Esc> Quit ");
  EXPECT_EQ(clickWhileEditing(36, 3, 5), 1905);
  EXPECT_EQ(clickWhileEditing(36, 15, 5), 605);
  EXPECT_EQ(clickWhileEditing(36, 29, 5), 9005);
  // With the base 0 an Esc click is the bare Esc code added once more.
  EXPECT_EQ(clickWhileEditing(36, 29, 0), 18000);
}

}  // namespace
}  // namespace zol::shell
