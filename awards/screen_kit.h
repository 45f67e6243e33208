// The screens every award shares, each with the award's texts and rules as its data: the
// main menu of function keys, the update menu, the pager of the views and QSL summaries,
// the form of fields edited in turn, and the 3 x 11 grid of band and mode cells. All are
// modal: they own the console until they return, and return at once when the program is
// closing.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <string>
#include <utility>
#include <vector>

namespace zol::awards {

// ---- input -----------------------------------------------------------------------------

// A key or a click as the award screens read them.
struct Input {
  bool click = false;
  int ch = 0;    // the character of a key (0 for an extended key)
  int scan = 0;  // the scan code of an extended key
  int row = 0, col = 0;
  bool esc() const { return !click && ch == 27; }
  bool enter() const { return !click && ch == 13; }
  bool fKey(int n) const { return !click && ch == 0 && scan == 58 + n; }
  bool is(int scanCode) const { return !click && ch == 0 && scan == scanCode; }
};
// Waits for the next key or left click; Esc when the program is closing.
Input waitInput();

// ---- drawing ---------------------------------------------------------------------------

// The cells of a screen area, put back as they were when the object goes: what a
// rebuild's progress bar and notices cover of a screen that stays, such as the logging
// screen after a save. By default the area of the progress bar (with its shadow) and the
// notice lines under it.
class CoveredArea {
 public:
  explicit CoveredArea(int top = 15, int left = 14, int bottom = 23, int right = 69);
  ~CoveredArea();
  CoveredArea(const CoveredArea&) = delete;
  CoveredArea& operator=(const CoveredArea&) = delete;

 private:
  int top_, left_, bottom_, right_;
  std::vector<std::pair<unsigned char, unsigned char>> cells_;  // character, attribute
};

// A label, the field marker (a blank and a right-pointing triangle) and a value.
std::string labelled(const std::string& label, const std::string& value);
// "<" up arrow, down arrow ">" as the menu titles show it.
std::string arrows();
// The whole screen blanked in a colour.
void blankScreen(int colour);
// Numbers as the screens print them, with a leading blank for positive values.
std::string num(std::int64_t n);
// A stored date in the operator's display form (blank for a blank date).
std::string shownDate(std::string_view stored);
// The date field of a slot editor as a slot is opened: a stored date in display form (an
// old "MM-DD-YY" date read as 19YY); a slot without a date leaves the field as it was, so
// that a slot just entered gives its date to the next one entered (the date-format pattern
// until a slot with a date was shown).
void showSlotDate(std::string_view stored, std::string& field);
// The same for a form that opens one slot: the pattern when the slot holds no date.
std::string slotFormDate(std::string_view stored);

// ---- main menu -------------------------------------------------------------------------

struct MenuScreen {
  std::string title;
  int titleRow = 5, titleCol = 24;
  int innerTop = 5, innerBottom = 20;  // the box of the items, columns 4 to 76
  int frameBottom = 25;
  std::string award;  // the sponsor's line in the box at the foot
  int footTop = 29, footBottom = 33, awardRow = 31, awardCol = 24;
  struct Note {
    int row, col;
    std::string text;
    // A note that follows a setting (the display mode): asked anew at each drawing.
    std::function<std::string()> live = {};
  };
  std::vector<Note> notes;
  int escRow = 18, escCol = 9;
  int itemCol = 8, itemWidth = 65, firstRow = 8;
  // The colour of the blanked screen under the boxes (the main colour when empty).
  std::function<int()> fill = {};
  // The county menu draws its boxes (with the sponsor's line) and the items off the cursor
  // in the box colour and the item under the cursor in the main colour (the others the
  // other way round).
  bool boxColourItems = false;
  // The Ten-Ten and IOTA menus show the item under the cursor in the highlight colour and
  // the others in the main colour.
  bool highlightItems = false;
  // The item texts, asked anew each time they are drawn.
  std::function<std::vector<std::string>()> items;
};

// Runs a main menu until Esc (or the program closes): F1 ... Fn, Enter on the current
// item, or a click on an item runs `run(item)` (1-based); the screen is drawn anew after
// every action. `currentRow` keeps the highlighted row.
void runMenu(const MenuScreen& menu, int& currentRow, const std::function<void(int item)>& run);

// ---- update menu -----------------------------------------------------------------------

struct UpdateMenuScreen {
  std::string title;  // " Update DXCC Record "
  int titleCol = 30;
  struct Line {
    int row, col;
    std::string text;
  };
  std::vector<Line> lines;
  // The rows of the key labels F1 to F4 and Esc, which a click in columns 6 to 9 presses.
  std::array<int, 5> keyRows{6, 11, 13, 19, 22};
  // The colour of the box over the whole screen (the main colour when empty).
  std::function<int()> frame = {};
};

// The update menu of the awards but DXCC, from its texts: what the automatic update fills
// in, what the manual update takes, the lines of the editor (the first with its key), and
// the line under the erase. With four editor lines the erase and Esc move up a row.
struct UpdateMenuTexts {
  std::string name;             // "WAS"
  std::string ways = "these";   // "Select one of these ways ..."
  std::string autoWhat;         // "the callsign, date, report, and QSL information for"
  std::string autoAll;          // "all WAS records."
  std::string manual;           // "As above, but for a single STATE."
  std::vector<std::string> edit;
  std::string rebuild;          // "you want to rebuild WAS from scratch."
};
UpdateMenuScreen updateMenuOf(const UpdateMenuTexts& t);

// Shows the update menu and waits for F1 to F4 (1 to 4) or Esc (0).
int runUpdateMenu(const UpdateMenuScreen& menu);

// The erase of the update menus: asks `question` and, on Yes, moves the files to the
// trash. True when they went.
bool eraseAwardFiles(const std::string& question, const std::vector<std::string>& paths);

// ---- pager -----------------------------------------------------------------------------

// A list shown 34 or 31 lines at a time under a header, with a key line at the foot.
struct PagerScreen {
  std::vector<std::string> header;  // rows 1 on
  std::string footer;               // row 36
  int firstRow = 2, lastRow = 35;
  bool box = true;                  // a frame over the whole screen
  std::int32_t count = 0;       // items 1 to count
  // The first item shown is held at most this many items before the last one, so that
  // the last page paged to may end in blank rows (0: held at the start of the last full
  // page, which End shows in every case).
  std::int32_t lastTopGap = 0;
  // Keys the pager does not know move one line on, as Down does (else they show the same
  // page again).
  bool otherKeysStepOn = false;
  // The line of item i, or nothing when the item is not shown (then it takes no row).
  std::function<std::optional<std::string>(std::int32_t i)> line;
  // A key the pager does not know: may change `top` (0-based first item) and return true
  // to redraw, or return false to leave it to the pager. Typed characters come as their
  // negated code, keys by scan code, Esc 27.
  std::function<bool(int key, std::int32_t& top)> extraKey;
  // Keys the pager hands back to its caller (F1 ...): returns true to leave the pager.
  std::function<bool(int key)> callerKey;
  // Lists that page by fixed steps: End to the highest first item that `lastTopGap`
  // allows (not the last full page), PgUp by this many items (0: back to where the page
  // before started), and every key the pager does not know taken as PgDn.
  bool endAtGap = false;
  std::int32_t pageUpBy = 0;
  bool otherKeysPageOn = false;
  // The frame and the list lines in the box colour, the heading and the key line in the
  // main colour (the county view); else the other way round.
  bool boxColourLines = false;
  // The heading and the key line in the highlight colour, the lines in the main colour
  // (the Ten-Ten and IOTA views).
  bool highlightHeading = false;
  // A filtered list, whose pages may skip items: PgUp, Up and Left go back to where the
  // page before began (the starts of the last 25 pages are kept), Down and Right do
  // nothing.
  bool byPageStarts = false;
};

void runPager(PagerScreen& pager);

// ---- form ------------------------------------------------------------------------------

struct FormField {
  int row, col;
  int width;
  std::string* text;
  bool upper = false;
  bool dateMask = false;
  // Runs after each edit of the field, its text stored: a field whose value changes
  // others (or itself) shows the change at once.
  std::function<void()> after = {};
};

enum class FormExit { Save, Delete, PageUp, PageDown, Leave };

// How a form takes the keys that end a field besides Enter, Up and F1.
struct FormRules {
  // PgUp and PgDn stay in their field.
  bool pagingStays = false;
  // F2 to F4 go back to field 1 instead of deleting.
  bool noDelete = false;
  // A field ended by a key the form has no use for leaves the form (else field 1).
  bool othersLeave = false;
  // The field's end code (field number + key code) as the form is to take it; a form
  // that reads some keys as others maps them here.
  std::function<int(int code)> remap = {};
};

// Edits the fields in turn from `current` (1-based; Enter moves on, Up back, past the
// ends round again) until a key ends the form: F1 saves, F2 to F4 delete, PgUp and PgDn
// page, Esc (or a click outside) leaves. With `pagingStays` PgUp and PgDn stay in their
// field, and with `noDelete` F2 to F4 go back to field 1.
FormExit editForm(std::vector<FormField>& fields, int& current, bool pagingStays = false, bool noDelete = false);
FormExit editForm(std::vector<FormField>& fields, int& current, const FormRules& rules);

// Whether a date typed in display form in an award form reads as one (an emptied field,
// or one left holding the date-format pattern of an empty slot, does: it gives no date);
// one that does not is told, and the form is not to be saved.
bool typedDateReads(const std::string& typed);

// The record editor of the awards of one record per unit (counties, Ten-Ten, IOTA):
// record n shown in a form (`show` draws it and gives its fields), F1 saves it (`save`
// shows " SAVED "; false stops the editor), F4 asks `deleteQuestion` and, on Yes, removes
// the QSO (`remove`) and ends the editor, PgUp and PgDn go to the neighbouring records
// (1 to `count()`), Esc ends it. A date in `dateField` (1-based; 0 for none) that does
// not read as one is told at F1, nothing is saved, and the form goes back to that field.
struct RecordEditor {
  std::function<std::int32_t()> count;
  std::function<std::vector<FormField>(std::int32_t n)> show;
  std::function<bool(std::int32_t n)> save;
  std::function<bool(std::int32_t n)> remove;
  std::string deleteQuestion;
  int dateField = 0;
};
void editRecords(const RecordEditor& e, std::int32_t n);

// ---- band and mode grid ----------------------------------------------------------------

// The grid of 3 mode rows by 11 band columns with its band labels at (top + 1), the rule
// at (top + 2) and the rows at (top + 3) to (top + 5), from column `left` + 1.
struct GridScreen {
  int left = 9, right = 71, top = 15, bottom = 21;
  std::function<char(int mode, int band)> letter;
  // The names of the mode rows.
  std::array<std::string, 3> modes = {"PHONE", " CW  ", "Other"};
  // A click off the cells that leaves the grid as Esc does (by default any click under
  // the grid's box); other clicks off the cells do nothing.
  std::function<bool(int row, int col)> escClick = {};
};
void drawGrid(const GridScreen& grid);
// Moves the cursor over the cells (Up from PHONE goes to OTHER of the band to the right,
// Down from OTHER to PHONE of the band to the left); Enter, F1 or a click on a cell
// chooses it (true), Esc leaves (false).
bool chooseCell(const GridScreen& grid, int& band, int& mode);


}  // namespace zol::awards
