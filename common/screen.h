// The Screen family of the support library: text output, frames, progress displays,
// the palettes, the menu bar and the mouse pointer.
//
// Rows 1 to 36, columns 1 to 80. A colour is a console attribute (background * 16 +
// foreground; blue 1, green 2, red 4, intensity 8), 0 the current text colour; values
// outside 0..255 are masked to their low byte. Texts are CP850.
#pragma once

#include <cstdint>
#include <string>

namespace zol {

// Writes `text` from (row, col) of the active page in `colour`; a text longer than the
// row goes on at the start of the next. The cursor does not move.
void MHPRNTNT(const std::string& text, int row, int col, int colour);
// A single-line frame over columns firstCol..lastCol and rows firstRow..lastRow, its
// inside blank, everything in `colour`; the title centred in the top border. A second
// colour above 0 draws a shadow of that colour right of and below the frame; 0 or -1 none.
void BOX(const std::string& title, int firstCol, int lastCol, int firstRow, int lastRow, int colour, int secondColour);
// Blanks the rectangle in `colour`.
void FILLIT(int firstCol, int lastCol, int firstRow, int lastRow, int colour);
// Gives `count` cells from (row, col) the colour, their characters unchanged (going on
// at the start of the next row as MHPRNTNT).
void SETCOLOR(int row, int col, int count, int colour);
// Moves the cursor.
void PLOCATE(int row, int col);

// A progress bar in a box in the middle of the screen with `caption` above it. Set
// `firstCall` to -1 before the first call of a run: the box is drawn and the flag set to
// 0; later calls move the bar to done / total. The box stays on the screen until the
// caller draws over it or takes it down with BARGRAPHHIDE.
void BARGRAPH(std::int32_t total, std::int32_t done, const std::string& caption, std::int16_t& firstCall);
void BARGRAPH(std::int32_t total, std::int32_t done, const std::string& caption, std::int32_t& firstCall);
// Takes the progress bar's box down: the screen under it comes back as it was before the
// box was drawn (nothing when no bar was drawn since the last call), so that no stale bar
// stays under the boxes that follow a run.
void BARGRAPHHIDE();
// A turning wheel (| / - \) at (row, col): each call shows the next position.
void WAGONWHEEL(int row, int col);
// A box with a title and two lines that stays up while the program works, until the
// console kit's SplashBoxHide.
void SPLASHBOX(const std::string& title, const std::string& line1, const std::string& line2);
// The information box of the program with its version text, up until SplashBoxHide.
void INFOSPLASH(const std::string& version);

// The palettes of the colour set-up: main-screen colours 1..28 and box colours 1..12
// (an index outside wraps round).
int COLORMAIN(int index);
int COLORBOX(int index);

// Draws the menu bar of the pull-down system on row 1; removes it again (the window
// handle is accepted for the kit's form).
void MAINMENUDRAW();
void MAINMENUERASE(std::int32_t windowHandle = 0);
// The busy and the normal mouse pointer.
void MOUSEHOURGLASS();
void MOUSEARROW();
// Nonzero when the pointer has moved onto a caption of the shown menu bar.
int MOUSEOVERMENU();
// Nonzero when the pointer is above the menu bar, outside the window. A terminal
// reports no position outside its window, so this is 0.
int MOUSEABOVEMENU();
// Maps a click at (col, row) on a key name shown on the screen in angle brackets
// ("<F1>", "<Esc>", "<PgDn>", the arrows) to that key's code and stores it in
// `actionCode`: F1 1900 ... F10 1000, F11 900, F12 800, Esc 9000, PgUp 500, PgDn 600,
// Home 71, Up 72, Left 75, Right 77, End 79, Down 80. A click anywhere else leaves
// `actionCode` unchanged.
void GETMOUSEKEY(int col, int row, std::int32_t& actionCode);

}  // namespace zol
