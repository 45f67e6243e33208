// The small routines of the console front end that every screen calls: clearing the
// screen, the message and error boxes that keep the background tick quiet, the date and
// QSO range questions, a pause, two key readers, the band and mode pop-ups, the partial
// callsign question, the title frame of the search screens and three text helpers.
//
// The shared values they read and set (cancelFlag, tickHoldOff, ActionCode, returnField,
// ScreenState, the colour scheme and the remembered answers) are in shell/state.h.
#pragma once

#include <cstdint>
#include <string>

namespace zol::shell {

// The colour of a cleared screen: black on light grey. A screen that leaves a row
// undrawn shows it blank in this colour.
constexpr int CLEARED_SCREEN_COLOUR = 112;

// Hides the cursor, shows and draws on page 1, puts the cursor at (1, 1), clears the
// screen in CLEARED_SCREEN_COLOUR and then makes mainForeground on mainBackground the
// text colour for what follows.
void CLEARSCREEN();

// One key without waiting, as the programs read it: "" when none waits; one character,
// or a zero character and the scan code for an extended key. With the "Numeric Keypad"
// option on and a keyer active, keypad 0 to 9 give the characters 246 to 255 and the
// keypad "*" gives "*". A right-button release gives Esc; a left-button release on a key
// name of the screen (<F1>, <Esc>, <PgDn> ...) gives that key; other mouse events give "".
std::string READKEYNOWAIT();
// Every key typed so far, one READKEYNOWAIT after another until none is left; it stops
// after an Esc (which is all there is once the program is being closed).
std::string READKEYSWAITING();

// Asks for a range of QSO dates in the date format of the settings. On OK `start` and
// `end` hold stored dates ("YYYYMMDD", padded to 11); on Cancel cancelFlag is -1.
void ASKDATERANGE(std::string& start, std::string& end);
// Asks for a range of QSO numbers; on OK both lie within 1 .. QsoCount, start first; an
// erased first field leaves them as they were; on Cancel cancelFlag is -1.
void ASKQSORANGE(std::int32_t& start, std::int32_t& end);
// Waits for the operator to close an empty message box.
void PAUSEBOX();
// Waits for one key: Esc sets cancelFlag; an extended key sets ActionCode to 7801 - 100
// times its scan code (F1 1901 ... F10 1001, F12 -999).
void WAITKEY();
// The band pop-up: `chosen` gets "160" ... "2" or "ALL", or `current` when nothing was chosen.
void PICKBAND(const std::string& current, std::string& chosen);
// The mode pop-up: `chosen` gets "PHONE", "CW", "Other" or "MIXED", or `current`.
void PICKMODE(const std::string& current, std::string& chosen);
// The logging screen's partial callsign question: sets ScreenState and ActionCode.
void ASKPARTIALCALL();

// The value limited to the range between the two bounds (in either order).
std::int32_t CLAMPINT(std::int32_t value, std::int32_t bound1, std::int32_t bound2);
// Every character below code 32 becomes a blank, in `text` itself and in the result.
std::string BLANKCONTROLS(std::string& text);
// Each backspace (code 8) removed with the character before it; the result ends at the
// first character of code 0.
std::string APPLYBACKSPACES(std::string text);
// The title frame of the search screens.
void DRAWTITLEFRAME();
// Keeps the splash box up for `ms` milliseconds, long enough to be read, then hides it;
// a key typed meanwhile ends the wait and stays for what comes next, as does closing.
constexpr int SPLASH_READ_MS = 1500;
void holdSplashBox(int ms = SPLASH_READ_MS);

}  // namespace zol::shell
