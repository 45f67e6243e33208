#include "awards/gridmouse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/qso_record.h"
#include "common/screen.h"
#include "testsupport/program_screen.h"

namespace zol::awards {
namespace {

class GridMouse : public zol::testing::ProgramScreen {
 protected:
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
  // The pane's cells: 160 m at columns 7-9, 20 m at 23-25, 2 m at 47-49, each with the
  // line at its right; every column of a cell gives that cell's band.
  const Case cases[] = {{24, 30, 6, 2},  {23, 7, 1, 1},  {23, 9, 1, 1},  {23, 10, 1, 1}, {24, 23, 5, 2},
                        {24, 25, 5, 2},  {25, 47, 11, 3}, {25, 50, 11, 3}, {25, 51, 0, 3}, {23, 6, 0, 1},
                        {22, 30, 0, 0},  {19, 30, 0, -3}};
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
  logbook::screenQso().set(qso::frequency, "14.025");
  logbook::screenQso().set(qso::mode, "CW");
  pointAt(10, 30);
  std::int16_t band = 0, mode = 0;
  BANDMODEATMOUSE(band, mode);
  EXPECT_EQ(band, 5);
  EXPECT_EQ(mode, 2);
}

}  // namespace
}  // namespace zol::awards
