// The console kit: the window, cursor, pages, keyboard and mouse, the periodic timer,
// the shutdown callback, the second-instance check, and the kit's own boxes and menus
// (message, input, list and splash boxes; the pull-down menu bar and pop-up menus).
// Everything draws on the console of platform/console (zol::console::current()).
//
// Texts are CP850. Rows 1 to 36, columns 1 to 80; colours are console attributes
// (background * 16 + foreground), 0 the current text colour.
//
// Boxes take the two characters backslash and n ("\\n" in C++) as a line break and
// backslash and t as a tab; real line ends work as well. Every modal box and menu closes
// as cancelled at once when the program is being shut down.
#pragma once

#include "common/msgbox.h"
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/console/console.h"

namespace zol {

// ---- set-up and window ---------------------------------------------------------------

// Prepares the console kit: takes the terminal when the program runs in one (the
// program then draws on it), else keeps drawing on a headless screen. Returns 0. The
// arguments are accepted for the kit's form.
int InitConsoleTools(std::int32_t instance = 0, int options = 0, int tabSize = 0, int reserved = 0);
// The support library's preparation of the console kit for a program of that version.
void CTDEFAULTS(std::int32_t instance, const std::string& version);
// The terminal's window title.
void ConsoleTitle(const std::string& title);
std::string ConsoleTitleText();
// The size of the console window. A terminal keeps its own size: 36 rows is the screen
// of the program; any other number of rows gives the terminal back in its ordinary form
// (as the program ends), after which ConsolePrint writes plain lines to it.
void Console80x(int rows);
// Window show state and placement. A terminal window belongs to the terminal program:
// these calls are accepted and remembered, and ask nothing of the terminal.
int ConsoleWindow(int showState);
void ConsoleMove(int left, int top);
// 20 the window's left, 21 its top (as last given to ConsoleMove); 0 for other numbers.
int ConsoleInfo(int what);
int ConsoleIsMinimized();
int ConsoleIsMaximized();
int ConsoleIsFullScreen();
// Nonzero unless the terminal reported that its window lost the focus.
int ConsoleisForeground();
void ConsoleToForeGround(int flag);
void ConsoleTopMost(int flag);
// A number for the console window, handed to the menu-bar calls.
std::int32_t hConsoleWindow();
void CustomIcon(const std::string& iconPath);
void ConsoleBeep();

// ---- pages, colours and cursor -------------------------------------------------------

void ScreenPageActive(int page);   // the page drawn on (1 to 4)
void ScreenPageVisible(int page);  // the page shown
void ScreenPageCopy(int fromPage, int toPage);
int ScreenPageActiveNow();
int ScreenPageVisibleNow();
// The text colour (colour 0 of the drawing calls).
void ConsoleColor(int foreground, int background);
void ConsoleColorAttr(int attribute);
int ConsoleColorNow();
// Clears the active page in the text colour.
void ConsoleCls();
// Writes at the cursor in the text colour and moves the cursor ("\n" starts a new line).
void ConsolePrint(const std::string& text);
// Reads back `count` characters of the active page from (row, col); the attribute of a cell.
std::string ScreenRead(int row, int col, int count);
int ScreenAttr(int row, int col);
void CursorLocate(int row, int col);
int CursorRow();
int CursorCol();
void CursorOn();
void CursorOff();
int CursorIsOn();
// Cursor height in percent of the cell (25 an underline, 100 a block).
void CursorSize(int percent);
int CursorSizeNow();

// ---- keyboard and mouse ------------------------------------------------------------

using console::InputEvent;
using console::KeyEvent;
using console::MouseEvent;

// The first waiting input event without taking it; nothing when none waits. Runs the
// timer when it is due.
std::optional<InputEvent> ConsolePEEK();
// Takes the first waiting event; nothing when none waits.
std::optional<InputEvent> ConsoleREAD();
// A key waits to be read (nothing is taken and the timer does not run).
bool ConsoleKeyWaiting();
// Waits for the next event (the timer keeps running).
InputEvent ConsoleWAIT();
// One key as the programs read it, without waiting: "" when no key waits (a waiting
// mouse event is taken and gives ""), else one character, or a zero character followed
// by the scan code for an extended key.
std::string ConsoleINKEY();
// Takes the first waiting key that reads as `key` (as ConsoleINKEY gives it) wherever it
// stands among the waiting input, the rest kept in order: an Esc typed after other keys
// ends a wait as one typed alone. Nothing is taken when none waits (false).
bool ConsoleTakeKey(const std::string& key);
// Drops all waiting input.
void ConsoleFlushInput();
// Mouse events are delivered with the keys while on (the start-up switches them on).
void MouseInput(int on);
// The pointer's last position.
int MouseOverRow();
int MouseOverCol();
// Puts a key into the input as if typed: a virtual-key code (27 Esc, 13 Enter, 112 F1 ...
// 123 F12, 33 PgUp, 34 PgDn, 35 End, 36 Home, 37-40 arrows, 45 Ins, 46 Del) or, for
// other values, the character of that code.
void VirtualKey(int virtualKeyCode);
// The toggle state of a lock key (145 Scroll Lock): 1 on, 0 off; setting it changes what
// every following key reports.
int LockKeyState(int virtualKeyCode);
void SetLockKeyState(int virtualKeyCode, int on);
// Waits `ms` milliseconds; the timer keeps running and typed keys are kept.
void ConsoleSleep(int ms);
// Milliseconds of the clock the console's timer and sleeps go by (since an arbitrary
// start): what a deadline of the timer's own work is reckoned in.
std::int64_t ConsoleMillis();

// ---- timer, shutdown, second instance ------------------------------------------------

// The periodic timer: `callback` (given 0) runs from every key wait of the program, never
// inside itself. A negative interval asks for that many calls a second (-20: every 50 ms),
// a positive one is milliseconds; 0 stops the timer.
void OnTimer(int interval, std::function<std::int32_t(std::int32_t)> callback);
// The next timer call comes `ms` from now instead of one interval on; a key or a click
// before then brings it back to one interval.
void TimerDelayNext(int ms);
// True while the timer's callback runs. Nothing there may wait for a key: the clock, the
// rig poll and the keys would stand still with it.
bool InsideTimer();
// Runs `job` once the timer's callback in progress has returned, from the same wait, with
// the timer going on beside it (a box that waits for its key); at once outside it.
void AfterTimer(std::function<void()> job);
// Runs `handler` once, from the program's next key wait, when the terminal is closed or
// the program is told to end (SIGHUP, SIGTERM, SIGINT). The argument is 1 for a closed
// terminal, 2 for a termination, 3 for an interrupt.
void OnShutdown(std::function<std::int32_t(std::int32_t)> handler);
// Nonzero when another running instance holds the lock file of this title in the
// program folder; otherwise this instance takes the lock (for as long as it runs) and 0
// is returned. `flags` is accepted for the kit's form and not used.
int AlreadyRunning(const std::string& title, int flags);

// ---- boxes -------------------------------------------------------------------------

// Message box styles (buttons, icon, default button) and results, as the program uses them.

// A modal message box; returns the button chosen. Esc gives IDCANCEL, or IDOK in a box
// with only OK. `icon` is one of the icon numbers (or the style's icon bits when it is
// ICON_NONE or 0); `position` is accepted for the kit's form (boxes are centred).
int ConsoleMessageBox(const std::string& text, int style, const std::string& title, int icon = mb::ICON_NONE,
                      int position = 0x7FFF);
// A modal message box with buttons of its own captions: the number (1-based) of the
// button chosen, by Enter on the focused one, a click, or the first character of its
// caption ("1 = REPLACE" by 1); 0 when it was left with Esc.
int ConsoleButtonBox(const std::string& text, const std::string& title, const std::vector<std::string>& captions);

// While the value lives, message boxes (the questions among them) stand from `row` down,
// as far as they fit, instead of in the middle of the screen: a screen that asks about
// what it shows above keeps it in view.
class BoxesFromRow {
 public:
  explicit BoxesFromRow(int row);
  ~BoxesFromRow();
  BoxesFromRow(const BoxesFromRow&) = delete;
  BoxesFromRow& operator=(const BoxesFromRow&) = delete;

 private:
  int old_;
};

// A modal input box with one or two fields. The title may carry the button captions as
// title, NUL, "OK", NUL, "CANCEL" (else the kit's own "OK" and "Cancel"); two prompts
// and two defaults are each one text with a NUL between the parts, and so is the answer
// of a two-field box. Style 4 (and 6) shows the text read-only. A `limit` above 0 is the
// most characters a field takes (a longer default is cut to it). ConsoleInputBoxCancel
// tells right afterwards whether the box was cancelled (the answer is then empty).
std::string ConsoleInputBox(const std::string& title, const std::string& prompts, const std::string& defaults,
                            int style = 0, int position = 0x7FFF, std::size_t limit = 0);
// A style bit of the input box: its last field is a password, shown as mask characters.
constexpr int INPUT_BOX_SECRET = 0x100000;
// A style bit of the input box: the small letters typed into its fields become capitals
// as they are typed.
constexpr int INPUT_BOX_CAPITALS = 0x200000;
int ConsoleInputBoxCancel();

// A modal list box: `prompt` above the items, `title` (buttons may ride on it as for the
// input box), `selected` the item marked first (1-based). Returns the chosen item's
// number as text ("1" the first), empty when cancelled. Style and option are accepted for
// the kit's form.
std::string ConsoleListBox(const std::vector<std::string>& items, const std::string& prompt, const std::string& title,
                           int style = 0, int position = 0x7FFF, int selected = 1, int option = 0);

// A box of up to three centred lines that stays up, while the program works, until
// SplashBoxHide. `width` 0 fits the texts; positions 32766 or 0x7FFF centre the box.
void SplashBoxShow(int width, int style, int x, int y, const std::string& line1, const std::string& line2,
                   const std::string& line3, int border = 2, int timeMs = 0);
void SplashBoxHide();
bool SplashBoxShown();
// The lines of the splash box on the screen (none when none is shown).
std::vector<std::string> SplashBoxLines();

// ---- menus -------------------------------------------------------------------------
//
// A menu definition is a text of items separated by "|": "Caption=id" a command,
// "Caption>n" opens menu n, "-" a separator line, "^" starts a new column. In a caption
// "&" marks the accelerator letter and "\t" (backslash and t, or a tab) separates the
// right-aligned shortcut text. Blanks inside the captions belong to them. Menu 1 of the
// pull-down system is the bar.

namespace menuprop {
constexpr int CHECK = 1;
constexpr int UNCHECK = 2;
constexpr int GREY = 3;
constexpr int ENABLE = 4;
}  // namespace menuprop

// Stores a definition (replacing the menu's earlier one); 0 when it could be read.
int MenuDefinition(int menu, const std::string& definition);
// Builds the pull-down system whose bar is `firstMenu`; 0 when every submenu it opens is
// defined. `maxMenus` is accepted for the kit's form.
int MenuSystemCreate(int firstMenu, int maxMenus);
// Makes menu `menu` a pop-up; 0 when it is defined.
int PopUpSystemCreate(int menu, int maxMenus);
void PopUpSystemDestroy(int menu);
// Check (1), uncheck (2), grey (3) or enable (4) the item `id` of menu `menu`.
void MenuItemProperty(int menu, int id, int property);
// Runs the pull-down system: returns the chosen item's id, 27 when the bar was left with
// Esc or a click outside, 13 when Enter was pressed on nothing to choose. Opened right
// after Alt with a bar letter, that menu is open at once; opened with the mouse on the
// bar, the menu under the pointer.
std::int32_t PullDownMenu(int menu, int x, int y);
// Shows menu `menu` as a pop-up at the mouse pointer when a click opened it, else at
// (row, col); returns the chosen id, or 29 when nothing was chosen.
std::int32_t PopUpMenu(int menu, int row, int col);
// The bar's captions and their columns on row 1, as MAINMENUDRAW draws them.
struct MenuBarSlot {
  int firstCol;
  int lastCol;
  int submenu;  // or the command id for a command on the bar
  bool command;
};
std::vector<MenuBarSlot> menuBarLayout();
// Draws the bar of the pull-down system on row 1 of the active page; removes it again.
void drawMenuBar();
void eraseMenuBar();
bool menuBarShown();
// True when the pointer has moved onto a caption of the shown bar since a menu last closed.
bool pointerOnMenuBar();

// Forgets every menu, box and setting of the kit (tests).
void resetConsoleKit();

}  // namespace zol
