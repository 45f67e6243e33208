// What a mouse click means on the logging screen.
#pragma once

#include <array>

namespace zol::logscreen {

// The click cell of a logging-screen field: its row and first and last column.
struct FieldCell {
  int row = 0;
  int firstCol = 0;
  int lastCol = 0;
};
// Cells of the fields 1 to 28 (index 0 unused).
const std::array<FieldCell, 29>& loggingFieldCells();

// A left click just released on the logging screen (or the QSO edit screen): may set
// ActionCode to a field number to edit or to a logging-screen action (exitcode:: ESC and
// REDRAW, SPOT_TUNED a spot was tuned, AWARD_PANE + 1 to 4 an award view, 1 after a QSO
// of the pane was edited); leaves it alone for a click that means nothing here.
void FIELDATMOUSE();

}  // namespace zol::logscreen
