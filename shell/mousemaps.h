// What a mouse click means on the logging screen, in a list and over an award grid, and
// the key reader of the list choosers.
#pragma once

#include <array>
#include <cstdint>

namespace zol::shell {

// The click cell of a logging-screen field: its row and first and last column.
struct FieldCell {
  int row = 0;
  int firstCol = 0;
  int lastCol = 0;
};
// Cells of the fields 1 to 28 (index 0 unused).
const std::array<FieldCell, 29>& loggingFieldCells();

// A left click just released on the logging screen (or the QSO edit screen): may set
// ActionCode to a field number to edit or to a logging-screen action (9000 and 9001,
// 6001 a spot was tuned, 7001 to 7004 an award view, 1 after a QSO of the pane was
// edited); leaves it alone for a click that means nothing here.
void FIELDATMOUSE();

// One read of a list chooser whose entries stand on rows first, first + step, ... last.
// `current` is the selected row (moved by the keys and clamped to the list), `key` the key
// that ended the read (scan codes for extended keys, character codes for characters; in
// a long list other characters come negated; 13 a second click on a row; 0 after a
// single click), `overflow` how far a move went beyond the list.
void LISTKEY(int first, int step, int last, std::int16_t& current, std::int16_t& key, std::int16_t& overflow);

// The award band (1 to 11) and mode (1 to 3) of the pointer over an award grid; band 0
// when the pointer is on no cell. Far from the grid: those of the on-screen QSO.
void BANDMODEATMOUSE(std::int16_t& band, std::int16_t& mode);

}  // namespace zol::shell
