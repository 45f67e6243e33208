#include "awards/gridmouse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/qso_record.h"
#include "common/screen.h"
#include "shell/tests/editor_fixture.h"

namespace zol::shell {
namespace {

class GridMouse : public testing::HeadlessScreen {
 protected:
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

TEST_F(GridMouse, BandAndModeUnderThePointer) {
  struct Case {
    int row, col, band, mode;
  };
  const Case cases[] = {{24, 30, 6, 2}, {23, 8, 1, 1}, {25, 51, 11, 3}, {25, 52, 0, 3},
                        {22, 30, 0, 0}, {23, 7, 0, 1}, {19, 30, 0, -3}};
  for (const Case& c : cases) {
    pointAt(c.row, c.col);
    std::int16_t band = -1, mode = -1;
    awards::BANDMODEATMOUSE(band, mode);
    EXPECT_EQ(band, c.band) << c.row << "," << c.col;
    if (c.band) {
      EXPECT_EQ(mode, c.mode) << c.row << "," << c.col;
    }
  }
  // Far from the grid: the band and mode of the QSO on the screen.
  logbook::book.QsoBuffer[logbook::screenSlot].set(qso::frequency, "14.025");
  logbook::book.QsoBuffer[logbook::screenSlot].set(qso::mode, "CW");
  pointAt(10, 30);
  std::int16_t band = 0, mode = 0;
  awards::BANDMODEATMOUSE(band, mode);
  EXPECT_EQ(band, 5);
  EXPECT_EQ(mode, 2);
}

}  // namespace
}  // namespace zol::shell
