/*
 * Shows the logbook in three ways: a full-screen viewer that pages through QSOs as one line each
 * (QUICK) or as blocks with any note (DETAIL), a pager that prints matching QSOs one at a time and
 * waits for a key when a page fills, and an edit by number or callsign that runs the logging
 * screen on a chosen QSO. DRAWVIEWPAGE records in viewer.rowQso which QSO each screen row belongs
 * to, and VIEWLOGBOOK's key loop moves viewer.ViewerFirst and redraws. EDITQSONUMBER scans the
 * call index and hands each match to PAGEQSOLIST, whose page-end wait (pageKeys) can rewrite
 * `number` to move the scan or set loop.cancelFlag to stop or restart it. The shared globals
 * viewer, matchList, loop and editor carry the position from one call to the next.
 */
#include "logscreen/viewer.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>

#include "cluster/state.h"
#include "common/basic.h"
#include "common/console_kit.h"
#include "common/fileio.h"
#include "common/prompt.h"
#include "common/qso_record.h"
#include "common/screen.h"
#include "logbook/logfiles.h"
#include "logbook/notepad.h"
#include "logbook/state.h"
#include "logscreen/identifystation.h"
#include "logscreen/netlist.h"
#include "logscreen/logscreen.h"
#include "logscreen/logscreen_internal.h"
#include "logscreen/state.h"
#include "logtools/qsoformat.h"
#include "logtools/state.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "shell/fieldeditor.h"
#include "shell/fieldend.h"
#include "shell/listkey.h"
#include "shell/state.h"
#include "shell/timer.h"

namespace zol::logscreen {

using shell::colours;
using shell::editor;
using shell::loop;
using shell::settings;

namespace {

// A line of 80 copies of one character, printed as the rule under headers and between QSO blocks.
const std::string FULL_RULE(80, '\xC4');

// QSO numbers run from 1 to this count; every clamp below is made against it.
std::int32_t viewerQsoCount() { return logbook::book.QsoCount; }

// A QSO number typed into a box: its numeric value, kept within the 32-bit range.
std::int32_t typedNumber(const std::string& text) { return clampToInt32(VAL(text)); }

// An input box with the timer stopped while it is open; nothing when cancelled.
std::optional<std::string> askText(const std::string& title, const std::string& question, const std::string& start) {
  // The timer is restarted after the box closes whether the box was answered or cancelled.
  shell::TIMEROFF();
  auto answer = prompt::input(title, question, start);
  shell::TIMERON();
  return answer;
}

// The note of the QSO in fileSlot: its six lines with zero bytes shown as blanks, or
// nothing when it has none or it is blank.
std::optional<std::string> noteOfFileQso() {
  std::int32_t number = 0;
  // FINDNOTEPAD sets number to the note record of the QSO in fileSlot; zero or less means the QSO
  // has no note.
  logbook::FINDNOTEPAD(logbook::fileSlot, number);
  // The call notes are closed before the test, so they are closed on both paths.
  logbook::closeCallNotes();
  if (number <= 0) return std::nullopt;
  const fs::RandomFile* notes = RANDOMFILE(NOTES_FILE);
  std::string bytes;
  if (!notes || !notes->read(number, bytes)) return std::nullopt;
  std::replace(bytes.begin(), bytes.end(), '\0', ' ');
  // Padding to the full record size lets the per-line substr calls in DRAWVIEWPAGE always get
  // whole lines.
  bytes = PADRIGHT(bytes, NoteRecord::SIZE);
  // A note of only blanks counts as none, so it takes no rows on the page.
  if (TRIM(bytes).empty()) return std::nullopt;
  return bytes;
}

// Moves a highlight bar over rows first to last until Enter (the row) or Esc (0); `left`
// is the row the bar was left on either way.
int pickRow(int first, int last, int start, int* left = nullptr) {
  // The start row is first clamped into range: start 40 with rows 5 to 34 puts the bar on row 34.
  std::int16_t current = static_cast<std::int16_t>(std::clamp(start, first, last));
  auto& con = console::current();
  for (;;) {
    // LISTKEY may move current, so the row that was highlighted is kept in order to restore its
    // colour.
    const int shownRow = current;
    con.recolour(shownRow, 1, 80, colours.highlightColor);
    std::int16_t key = 0, overflow = 0;
    shell::LISTKEY(first, 1, last, current, key, overflow);
    con.recolour(shownRow, 1, 80, colours.boxColor);
    // The caller gets the last row on every pass, so an Esc still reports where the bar stood.
    if (left) *left = current;
    if (loop.quitFlag || key == 27) return 0;
    // Any key other than Esc or Enter only moves the bar, and the loop goes on.
    if (key == 13) return current;
  }
}

// The viewer's paging step: 4 in DETAIL view, 29 in QUICK view.
std::int32_t pagingStep() { return logtools::tools.DetailView ? 4 : 29; }

// Edits QSO n through EDITQSONUMBER; a positive number takes its single-QSO path. When the edit
// could not read the QSO, EDITQSONUMBER sets LogbookChanged, and the viewer goes back to its first
// QSO with the note count cleared.
void editFromViewer(std::int32_t n) {
  if (n < 1) return;
  // A number past the end is cut to the last QSO, so a stale row still edits a real QSO.
  std::int32_t number = std::min(n, viewerQsoCount());
  EDITQSONUMBER("", number);
  if (viewer.LogbookChanged) {
    viewer.LogbookChanged = 0;
    viewer.NotesShown = 0;
    viewer.ViewerFirst = 1;
  }
}

}  // namespace

// Reads record n of the logbook file into the screen slot. It returns false for n below 1, a
// missing file or a failed read, and leaves the slot untouched in those cases.
bool readQsoForEdit(std::int32_t n) {
  const fs::RandomFile* log = RANDOMFILE(LOGBOOK_FILE);
  std::string image;
  if (n < 1 || !log || !log->read(n, image)) return false;
  logbook::slotQso(logbook::screenSlot) = QsoRecord::read(image);
  return true;
}

// ---- The viewer ---------------------------------------------------------------------

void DRAWVIEWPAGE(std::int32_t& first) {
  // Any first below 1 is raised to 1 in the caller's variable as well, because first is passed by
  // reference.
  if (first < 1) first = 1;
  const bool detail = logtools::tools.DetailView != 0;
  // DETAIL asks for at most 6 QSOs and QUICK for 30; in DETAIL, notes can end the page sooner, and
  // last is then lowered.
  const std::int32_t pageSize = detail ? 6 : 30;
  std::int32_t last = first + pageSize - 1;
  // Rows with no QSO keep 0, which VIEWLOGBOOK treats as nothing to edit.
  std::fill(viewer.rowQso.begin(), viewer.rowQso.end(), 0);

  MHPRNTNT(settings.ArrowsHint + "<Home><PgUp><PgDn><End> " + "  <F1>NUM   <F2>CALL   <F3>EDIT   <F4>" +
               (detail ? "QUICK " : "DETAIL") + "   <Esc>",
           1, 1, colours.mainColor);
  MHPRNTNT(std::string(80, ' '), 2, 1, colours.mainColor);
  // DETAIL clears rows 3 to 35; QUICK leaves row 35, where its closing rule is printed.
  FILLIT(1, 80, 3, detail ? 35 : 34, colours.boxColor);
  CursorOff();
  // NotesShown counts the notes on this page; the paging keys subtract it so that notes do not
  // make a page skip QSOs.
  viewer.NotesShown = 0;

  int row = 5;
  // The formatters get -1 to build the header. firstOnPage is read before each call, so the header
  // is printed on any pass where this value is still nonzero.
  std::int16_t headerWanted = -1;
  for (std::int32_t n = first; n <= last && n <= viewerQsoCount(); ++n) {
    logbook::READQSO(n);
    if (detail) {
      // A QSO is not started below row 32. The rest of the page is cleared and last becomes the
      // QSO before it. The n > first test means one QSO is always shown, even if its note runs off
      // the page.
      if (n > first && row > 32) {
        FILLIT(1, 80, row, 35, colours.boxColor);
        last = n - 1;
        break;
      }
      std::array<std::string, 3> header;
      std::array<std::string, 4> lines;
      const bool firstOnPage = headerWanted != 0;
      logtools::FORMATQSODETAIL(headerWanted, header, lines, n);
      if (firstOnPage) {
        for (int i = 0; i < 3; ++i) MHPRNTNT(header[static_cast<std::size_t>(i)], 3 + i, 1, colours.boxColor);
        // The three header lines fill rows 3 to 5, so the first block starts at row 7.
        row = 7;
      }
      // Every row of the QSO's block leads to it (its lines, its note and the rule
      // below), and the rows above the first QSO to that one: Enter on the row the
      // cursor was left on, or a click anywhere on the page, never falls between QSOs.
      const int blockStart = firstOnPage ? 5 : row;
      for (int i = 0; i < 4; ++i) MHPRNTNT(lines[static_cast<std::size_t>(i)], row + i, 1, colours.boxColor);
      // A block without a note takes five rows: four lines and a rule.
      row += 5;
      if (const auto note = noteOfFileQso()) {
        // Note lines that would fall below row 35 are dropped.
        for (std::size_t i = 0; i < NoteRecord::LINES && row + static_cast<int>(i) <= 35; ++i)
          MHPRNTNT(note->substr(i * NoteRecord::LINE_WIDTH, NoteRecord::LINE_WIDTH), row + static_cast<int>(i), 1,
                   colours.boxColor);
        if (row + 6 <= 35) MHPRNTNT(FULL_RULE, row + 6, 1, colours.boxColor);
        // A note adds seven rows: six note lines and a rule under them.
        row += 7;
        ++viewer.NotesShown;
      } else {
        // With no note, the rule goes on the fifth row of the block, just under its four lines.
        MHPRNTNT(FULL_RULE, row - 1, 1, colours.boxColor);
      }
      // Row 35 is the last one recorded. Example: a first QSO without a note leaves row at 12, so
      // rows 5 to 11 all point to it.
      for (int r = blockStart; r < std::min(row, 36); ++r) viewer.rowQso[static_cast<std::size_t>(r)] = n;
    } else {
      std::string header, line;
      const bool firstOnPage = headerWanted != 0;
      logtools::FORMATQSOLINE(headerWanted, header, line);
      if (firstOnPage) {
        MHPRNTNT(header, 3, 1, colours.boxColor);
        MHPRNTNT(FULL_RULE, 4, 1, colours.mainColor);
        row = 5;
      }
      MHPRNTNT(line, row, 1, colours.boxColor);
      viewer.rowQso[static_cast<std::size_t>(row)] = n;
      ++row;
    }
  }
  // QUICK fills rows 5 to 34 with its 30 QSOs, so the closing rule always lands on row 35.
  if (!detail) MHPRNTNT(FULL_RULE, 35, 1, colours.mainColor);

  // Cut to the count so the title never names a QSO past the end; drawLastPage also compares
  // ViewerLast with the count.
  last = std::min(last, viewerQsoCount());
  viewer.ViewerLast = last;
  // Names longer than 11 characters are cut and marked with "(...)".
  std::string name = UCASE(LEFT(logbook::book.LogName, 11));
  if (logbook::book.LogName.size() > 11) name += "(...)";
  std::string title = PADRIGHT(" Viewing " + name, 80);
  const std::string count = "QSOs:" + STR(static_cast<std::int64_t>(first)) + " to" + STR(static_cast<std::int64_t>(last));
  // The count is written right-aligned so that it ends at column 79 of the padded title; a
  // 12-character count fills positions 67 to 78.
  title.replace(79 - count.size(), count.size(), count);
  MHPRNTNT(title, 36, 1, colours.mainColor);
  // This text is printed over the middle of the title from column 27.
  MHPRNTNT("Click on QSO or hit F3 to EDIT", 36, 27, colours.mainColor);
}

namespace {

// The last page shows the newest QSO: in DETAIL view the notes of the QSOs before it can
// leave it no room, and the page then starts that much later.
void drawLastPage() {
  // Each pass redraws the whole page and moves the start by one QSO, until the page reaches the
  // last QSO or the start reaches the count.
  DRAWVIEWPAGE(viewer.ViewerFirst);
  while (viewer.ViewerLast < viewerQsoCount() && viewer.ViewerFirst < viewerQsoCount()) {
    ++viewer.ViewerFirst;
    DRAWVIEWPAGE(viewer.ViewerFirst);
  }
}

}  // namespace

void VIEWLOGBOOK() {
  // An empty logbook opens no viewer.
  if (viewerQsoCount() == 0) return;
  // The flag is -1 while the viewer is open and is set back to 0 on exit.
  loop.fullScreenMenu = -1;
  // Opens on the newest QSOs. Example: 100 QSOs in QUICK view start at 71 and show QSOs 71 to 100;
  // DETAIL starts at 97.
  viewer.ViewerFirst = std::max<std::int32_t>(1, viewerQsoCount() - (logtools::tools.DetailView ? 3 : 29));
  drawLastPage();
  editor.ActionCode = 1;
  std::int16_t current = 5;

  while (!loop.quitFlag) {
    std::int16_t key = 0, overflow = 0;
    const std::int16_t before = current;
    // Rows 1 to 36 can be clicked; current returns the row that was clicked.
    shell::LISTKEY(1, 1, 36, current, key, overflow);
    const std::int32_t step = pagingStep();
    // This is the highest start that still reaches the last QSO, moved later by each note on the
    // page. Example: 100 QSOs, DETAIL step 4 and 2 notes give 98.
    const std::int32_t lastFirst = std::max<std::int32_t>(1, viewerQsoCount() - step + viewer.NotesShown);
    bool redraw = true;
    // Only a click moves the row that Enter and the other keys edit.
    if (key != 0) current = before;

    if (key == 27) break;
    if (key == console::SC_F1 || key == -'n' || key == -'N' || key == 'n' || key == 'N') {
      if (const auto typed = askText(" Win-ZOL* Logbook View - JUMP to QSO NUMBER", "JUMP to QSO NUMBER:", viewer.lastJumpText)) {
        viewer.lastJumpText = *typed;
        // A cancelled box leaves the start where it was; in both cases the clamp below follows.
        viewer.ViewerFirst = typedNumber(*typed);
      }
      // The minimum is taken before the maximum, so a log shorter than one step still starts at 1.
      viewer.ViewerFirst = std::max<std::int32_t>(1, std::min(viewer.ViewerFirst, viewerQsoCount() - step));
    } else if (key == console::SC_F1 + 1) {
      if (const auto typed = askText(" Win-ZOL* View - EDIT a CALLSIGN", "Enter a CALLSIGN to EDIT:", viewer.lastCallText)) {
        viewer.lastCallText = *typed;
        const std::string call = UCASE(*typed);
        std::int32_t found = 0;
        // The first QSO whose trimmed callsign equals the typed one, compared in upper case, is
        // taken. Empty input never matches.
        for (std::int32_t n = 1; n <= viewerQsoCount() && !call.empty(); ++n) {
          if (TRIM(logbook::book.CallIndex[static_cast<std::size_t>(n)].callsign()) == TRIM(call)) {
            found = n;
            break;
          }
        }
        if (found > 0) {
          viewer.ViewerFirst = found;
          // The page is moved to the found QSO before the edit, but a failed read inside the edit
          // sets it back to 1.
          editFromViewer(found);
        } else {
          prompt::message("No matching entries found for " + call, mb::OK, "");
        }
      }
    } else if (key == console::SC_F1 + 2) {
      if (logtools::tools.DetailView) {
        if (const auto typed = askText(" Win-ZOL* EDIT - Go to a QSO NUMBER", "Enter a QSO NUMBER to EDIT:",
                                       NUMTEXT(static_cast<std::int64_t>(viewer.ViewerFirst)))) {
          const std::int32_t n = std::min(typedNumber(*typed), viewerQsoCount());
          if (n >= 1) {
            editFromViewer(n);
            // Setting the start after the edit keeps the page on the edited QSO, even when the
            // edit reset it to 1.
            viewer.ViewerFirst = n;
          }
        }
      } else {
        // Clears the key hint on row 1 from column 5, so the bar is the only thing on offer.
        MHPRNTNT(std::string(76, ' '), 1, 5, colours.mainColor);
        // The last row that can be picked is 4 plus the number of QSOs from the page start, at
        // most 34. With 10 QSOs left, that is row 14.
        const int lastRow = std::min<int>(34, 4 + std::max<std::int32_t>(0, viewerQsoCount() - viewer.ViewerFirst + 1));
        if (const int row = pickRow(5, lastRow, 5); row > 0) editFromViewer(viewer.rowQso[static_cast<std::size_t>(row)]);
      }
    } else if (key == console::SC_F1 + 3) {
      viewer.NotesShown = 0;
      // DetailView toggles between 0 and -1.
      logtools::tools.DetailView = logtools::tools.DetailView ? 0 : -1;
      // The layouts differ, so rows 3 to 36 are cleared before the other view is drawn.
      FILLIT(1, 80, 3, 36, colours.mainColor);
    } else if (key == console::SC_HOME) {
      viewer.NotesShown = 0;
      viewer.ViewerFirst = 1;
    } else if (key == console::SC_END) {
      viewer.ViewerFirst = lastFirst;
      // drawLastPage draws the page itself, so the shared redraw below is skipped.
      drawLastPage();
      redraw = false;
    } else if (key == console::SC_PGUP) {
      // With no notes, QUICK goes back exactly one page of 30: a start of 60 becomes 30.
      viewer.ViewerFirst = std::max<std::int32_t>(1, viewer.ViewerFirst - step + viewer.NotesShown - 1);
    } else if (key == console::SC_PGDN) {
      // This mirrors PgUp: 30 becomes 60 in QUICK view. It never passes lastFirst, and the next
      // line keeps the start at least 1.
      viewer.ViewerFirst = std::min(viewer.ViewerFirst + step - viewer.NotesShown + 1, lastFirst);
      viewer.ViewerFirst = std::max<std::int32_t>(1, viewer.ViewerFirst);
    } else if (key == console::SC_UP || key == console::SC_LEFT) {
      viewer.ViewerFirst = std::max<std::int32_t>(1, viewer.ViewerFirst - 1);
    } else if (key == console::SC_DOWN || key == console::SC_RIGHT) {
      if (viewer.ViewerFirst + 1 > lastFirst) {
        viewer.ViewerFirst = lastFirst;
        // At the last possible start, Down changes nothing, so no redraw is needed.
        redraw = false;
      } else {
        ++viewer.ViewerFirst;
      }
    } else if (current >= 5 && current <= 34) {
      // Enter, a click or any other key: the QSO of that row is edited.
      const std::int32_t n = viewer.rowQso[static_cast<std::size_t>(current)];
      if (n > 0) {
        if (!logtools::tools.DetailView) {
          // In QUICK view the chosen row flashes for a quarter second before the edit screen
          // replaces the page.
          console::current().recolour(current, 1, 80, colours.highlightColor);
          console::current().sleep(250);
        }
        editFromViewer(n);
      } else {
        // A row with no QSO, such as one below the list, does nothing.
        redraw = false;
      }
    } else {
      redraw = false;
    }
    if (redraw) DRAWVIEWPAGE(viewer.ViewerFirst);
  }

  // A full redraw of the logging screen is needed because the viewer used the whole screen.
  loop.FullRedraw = true;
  loop.ScreenState = shell::SCREEN_LOGGING;
  shell::qsoEdit.editByNumber = 0;
  shell::qsoEdit.editFromNetList = 0;
  markWwvLine();
  // The station is identified again from the QSO left in the screen slot, since an edit may have
  // changed it.
  IDENTIFYSTATION(TRIM(logbook::slotQso(logbook::screenSlot).raw(qso::callsign)), IDENTIFY_NORMAL);
  loop.fullScreenMenu = 0;
}

// ---- The match-list pager -------------------------------------------------------------

namespace {

// Search and edit-by-callsign lists record page starts in ListPageStarts and let only moving keys
// change the scan position.
bool listMode() { return loop.ScreenState == shell::SCREEN_SEARCH || loop.ScreenState == shell::SCREEN_EDIT_BY_CALL; }

void endCallList() {
  matchList.CallListActive = false;
  matchList.MatchCount = 0;
  // One start of 0 is kept, so that index 0 always names a valid first page.
  matchList.ListPageStarts.assign(1, 0);
  matchList.ListPageIndex = 0;
}

// The title of an edit-by-callsign list on row 1, and row 2 blank under it.
void showCallListTitle() {
  MHPRNTNT(matchList.CallListTitle, 1, 1, colours.mainColor);
  MHPRNTNT(std::string(80, ' '), 2, 1, colours.mainColor);
}

// The key wait at the end of a full page; `number` is the last QSO shown.
void pageKeys(std::int32_t& number) {
  const bool editByCall = loop.ScreenState == shell::SCREEN_EDIT_BY_CALL;
  const bool noPause = logtools::search.SearchNoPause != 0;
  if (loop.ScreenState == shell::SCREEN_SEARCH) {
    // The search keeps its own line at the bottom; the pager only says that it waits.
    if (!noPause) MHPRNTNT(" HIT ANY KEY ", 36, 68, colours.mainColor);
  } else {
    std::string footer = " ";
    // The footer names the last QSO of the log once the page reaches it, whatever the mode.
    if (number >= viewerQsoCount()) footer += "Last QSO in Log =" + STR(static_cast<std::int64_t>(viewerQsoCount()));
    else if (editByCall) footer += "EDIT BY CALLSIGN... <Esc> Exit";
    else
      footer += logbook::book.LogName + " QSOs:" + STR(static_cast<std::int64_t>(matchList.pageFirstQso)) + " -" +
                STR(static_cast<std::int64_t>(number));
    // The trailing blanks clear what an earlier, longer footer left on the row.
    MHPRNTNT(footer + std::string(32, ' '), 36, 1, colours.mainColor);
    MHPRNTNT(editByCall ? "<F3> to EDIT a log entry    ANY KEY for more..."
                        : settings.ArrowsHint + " <Home> <PgUp> <PgDn> <End> <n> <F1> <Esc> ",
             36, 34, colours.mainColor);
  }
  if (noPause) return;  // the list runs on without a key

  std::int16_t current = 5, key = 0, overflow = 0;
  // A key or a click is taken anywhere on rows 1 to 25.
  shell::LISTKEY(1, 1, 25, current, key, overflow);
  const std::int32_t pageQsos = matchList.ListPageQsos;
  // In list modes, only F3, Home and PgUp set moves; any other change to number is undone at the
  // end.
  const std::int32_t kept = number;
  bool moves = false;
  if (key == 27) {
    // Esc sets cancelFlag to -1, and EDITQSONUMBER ends the list when it sees it.
    loop.cancelFlag = -1;
  } else if (key == console::SC_F1 + 2) {
    const std::int16_t state = loop.ScreenState;
    // A negative number tells EDITQSONUMBER to pick a QSO from the page on screen rather than to
    // look one up.
    std::int32_t pick = -number;
    EDITQSONUMBER("", pick);
    loop.ScreenState = state;
    // The edit took the whole screen: the list's title comes back with its page.
    if (editByCall && matchList.CallListActive) showCallListTitle();
    CursorOff();
    matchList.ListRow = 5;
    // The match count goes back to its value at the start of the page, so the page is counted
    // again when the scan re-lists it.
    matchList.MatchCount = matchList.pageStartMatches - 1;
    // ListItems[5] holds the first QSO of the page; the scan goes on from one before it, so the
    // same page is printed again.
    number = matchList.ListItems[5] - 1;
    moves = true;
  } else if (key == console::SC_HOME) {
    number = 0;
    matchList.MatchCount = 0;
    matchList.ListPageIndex = 0;
    // In list modes, -3 makes EDITQSONUMBER restart its scan from QSO 1.
    if (listMode()) loop.cancelFlag = -3;
    moves = true;
  } else if (key == console::SC_PGUP) {
    if (listMode()) {
      // Back to where the page before this one began; the page index follows when that
      // page is shown again.
      if (matchList.ListPageIndex >= 2) {
        // Example: on page 3, number becomes one before the recorded start of page 2, so the scan
        // prints page 2 again. PAGEQSOLIST then steps the index back to it.
        number = matchList.ListPageStarts[static_cast<std::size_t>(matchList.ListPageIndex - 1)] - 1;
        // The current page's QSO count stands in for both pages when the match count is wound
        // back.
        matchList.MatchCount = std::max<std::int32_t>(0, matchList.MatchCount - 2 * pageQsos);
      } else {
        number = 0;
        matchList.MatchCount = 0;
      }
    } else {
      // Outside list mode number is the last QSO shown, so going back two pages lands one page
      // before this one.
      number -= 2 * pageQsos;
    }
    moves = true;
  } else if (key == console::SC_UP || key == console::SC_LEFT) {
    // Outside list mode this steps back one page and one more QSO; the Down key below steps back
    // one page less one QSO.
    number = number - pageQsos - 1;
  } else if (key == console::SC_DOWN || key == console::SC_RIGHT) {
    number = number - pageQsos + 1;
  } else if (key == console::SC_END) {
    // The clamp below turns this into the start of the last full page.
    number = viewerQsoCount() - 2;
  } else if ((key == -'n' || key == -'N') && loop.ScreenState != shell::SCREEN_NET_LIST) {
    MHPRNTNT(" GO TO QSO Num: ", 36, 2, colours.mainColor);
    // The number has the columns up to the keys' hint at column 34 (the column before it
    // for the mark of a full field): as a whole line it grew over the hint.
    std::string typed(15, ' ');
    // The action code is saved so that the field edit cannot change what the caller sees.
    const std::int32_t action = editor.ActionCode;
    editor.editWholeLine = false;
    shell::EDITFIELD(36, 18, typed);
    editor.ActionCode = action;
    // The scan goes on after number, so it is set one below the typed QSO for that QSO to come
    // first.
    number = clampToInt32(VAL(typed)) - 1;
  }
  // Example: 100 QSOs with 30 per page keep number between 0 and 70.
  number = std::max<std::int32_t>(0, std::min(number, viewerQsoCount() - pageQsos));
  if (listMode() && !moves) number = kept;
}

}  // namespace

// Prints the QSO in `number`, already read by the caller, at matchList.ListRow, and waits through
// pageKeys when the page is full. A nonzero first starts a new list and resets the page tracking.
void PAGEQSOLIST(std::int32_t& number, std::int16_t first) {
  if (first) {
    CursorOff();
    matchList.ListRow = 5;
    if (listMode()) {
      matchList.ListPageStarts.assign(1, 0);
      matchList.ListPageIndex = 0;
    }
  }
  // A number past the end prints nothing and leaves the row where it was.
  if (number > viewerQsoCount()) return;

  // Row 5 marks a new page: the area is cleared, and the match count at the page start is kept for
  // re-listing.
  if (matchList.ListRow == 5) {
    FILLIT(1, 80, 3, 35, colours.boxColor);
    matchList.pageStartMatches = matchList.MatchCount;
    if (listMode()) {
      auto& starts = matchList.ListPageStarts;
      // A start beyond the recorded one opens a new page index. Example: starts {0} and number 12
      // give index 1 and starts {0, 12}.
      if (number > starts[static_cast<std::size_t>(matchList.ListPageIndex)]) {
        ++matchList.ListPageIndex;
        if (starts.size() <= static_cast<std::size_t>(matchList.ListPageIndex)) starts.resize(static_cast<std::size_t>(matchList.ListPageIndex) + 1);
        starts[static_cast<std::size_t>(matchList.ListPageIndex)] = number;
      } else {
        // A page seen before (after PgUp, Home, or an edit from it): its own index again.
        while (matchList.ListPageIndex > 0 && starts[static_cast<std::size_t>(matchList.ListPageIndex)] > number)
          --matchList.ListPageIndex;
      }
    }
    matchList.pageFirstQso = number;
    matchList.ListPageQsos = 0;
  }
  // ListItems maps screen rows to QSOs for the pick; the index is kept within 36.
  matchList.ListItems[static_cast<std::size_t>(std::min(matchList.ListRow, 36))] = number;
  matchList.ListLastRow = matchList.ListRow;

  bool full = false;
  if (logtools::tools.DetailView) {
    std::int16_t headerWanted = matchList.ListRow == 5 ? -1 : 0;
    std::array<std::string, 3> header;
    std::array<std::string, 4> lines;
    logtools::FORMATQSODETAIL(headerWanted, header, lines, number);
    if (matchList.ListRow == 5) {
      for (int i = 0; i < 3; ++i) MHPRNTNT(header[static_cast<std::size_t>(i)], 3 + i, 1, colours.boxColor);
      MHPRNTNT(FULL_RULE, 6, 1, colours.boxColor);
      // In DETAIL view the rule after the header takes row 6, so blocks start on row 7.
      matchList.ListRow = 7;
    }
    for (int i = 0; i < 4; ++i) {
      MHPRNTNT(lines[static_cast<std::size_t>(i)], matchList.ListRow + i, 1, colours.boxColor);
      // Every line of the block maps to its QSO, so a pick on any of the four lines selects it.
      matchList.ListItems[static_cast<std::size_t>(matchList.ListRow + i)] = number;
    }
    matchList.ListLastRow = matchList.ListRow + 3;
    matchList.ListRow += 5;
    if (matchList.ListRow < 37) MHPRNTNT(FULL_RULE, matchList.ListRow - 1, 1, colours.boxColor);
    // The page is full once the next block would start below row 32.
    full = matchList.ListRow > 32;
  } else {
    std::int16_t headerWanted = matchList.ListRow == 5 ? -1 : 0;
    std::string header, line;
    logtools::FORMATQSOLINE(headerWanted, header, line);
    if (matchList.ListRow == 5) {
      MHPRNTNT(header, 3, 1, colours.boxColor);
      MHPRNTNT(FULL_RULE, 4, 1, colours.boxColor);
    }
    MHPRNTNT(line, matchList.ListRow, 1, colours.boxColor);
    ++matchList.ListRow;
    // QUICK view prints rows 5 to 35 before it counts the page full.
    full = matchList.ListRow > 35;
  }
  ++matchList.ListPageQsos;

  if (!full) return;
  matchList.ListRow = 5;
  // An edit-by-callsign list with under two matches does not wait; the row is already reset for
  // the next page.
  if (loop.ScreenState == shell::SCREEN_EDIT_BY_CALL && matchList.MatchCount < 2) return;
  pageKeys(number);
}

void ENDQSOPAGE(std::int32_t& number) {
  if (matchList.ListRow == 5) return;  // nothing shown since the last wait
  // The row is reset first, so the next QSO printed starts a fresh page.
  matchList.ListRow = 5;
  pageKeys(number);
}

// ---- Edit by number or callsign --------------------------------------------------------

void EDITQSONUMBER(const std::string& callText, std::int32_t& number) {
  // A search of every logbook lists QSOs of other logbooks: their numbers name no QSO of
  // the logbook in use, so none of them is edited.
  if (loop.ScreenState == shell::SCREEN_SEARCH && logtools::search.SearchAllLogbooks) return;
  // The call is kept in a local copy because a resumed list sets it again from CallListCall.
  std::string call = callText;
  matchList.pagerFirst = true;
  logtools::search.SearchOutput = 1;
  // pageKeys passes a negative number for F3; the pick is then made on the page already shown.
  const bool pickFromPage = number < 0;
  const std::int16_t savedReturn = editor.returnField;
  std::int32_t found = 0;
  // The menu is erased only when no list is in progress, so a page on screen is not cleared.
  if (matchList.MatchCount == 0) MAINMENUERASE();
  // The QSO being logged is set aside and brought back by restoreQsoInProgress at the normal end;
  // an active call list has already set it aside.
  if (!matchList.CallListActive) keepQsoInProgress();

  if (loop.ScreenState == shell::SCREEN_EDIT_BY_CALL) {
    if (!matchList.CallListActive) {
      // A call list always uses QUICK view, one row per match.
      logtools::tools.DetailView = 0;
      matchList.CallListPosition = 1;
      matchList.CallListActive = true;
      matchList.CallListCall = call;
      matchList.CallListTitle = PADRIGHT("     Results of search for callsign: " + call, 80);
      showCallListTitle();
    }
  } else {
    matchList.CallListActive = false;
  }
  const std::int16_t savedAutoLogging = settings.autoLogging;

  for (;;) {
    if (number == 0) {
      if (loop.ScreenState == shell::SCREEN_EDIT_BY_CALL) MHPRNTNT(matchList.CallListTitle, 1, 1, colours.mainColor);
      MHPRNTNT("SEARCHING", 36, 70, colours.mainColor);
      std::int32_t lastMatch = 0;
      // The scan starts at CallListPosition; an exact match compares the trimmed entry with the
      // call, and otherwise the call may appear anywhere in the entry.
      for (std::int32_t q = std::max<std::int32_t>(1, matchList.CallListPosition); q <= viewerQsoCount() && !call.empty(); ++q) {
        const std::string_view entry = logbook::book.CallIndex[static_cast<std::size_t>(q)].callsign();
        const bool match = logtools::tools.ExactCallMatch ? RTRIM(entry) == call : entry.find(call) != std::string_view::npos;
        if (!match) continue;
        ++matchList.MatchCount;
        found = std::max(found, matchList.MatchCount);
        number = q;
        lastMatch = q;
        logbook::READQSO(q);
        // The pager may rewrite number or set cancelFlag while it waits for a key.
        PAGEQSOLIST(number, matchList.pagerFirst ? -1 : 0);
        matchList.pagerFirst = false;
        if (loop.cancelFlag == -3) {
          loop.cancelFlag = 0;
          matchList.MatchCount = 0;
          number = 0;
          // With q at 0 the loop's ++q starts the scan again from QSO 1, with the match count
          // cleared.
          q = 0;
          continue;
        }
        if (loop.cancelFlag) {
          endCallList();
          screen.EditFoundCount = found;
          return;
        }
        // The scan goes on after whatever number the pager left, so its keys move the scan.
        q = number;
      }
      shell::qsoEdit.editQsoNumber = number;
      matchList.editCursor = lastMatch;
    } else if (number > 0) {
      // A single number is ignored while a call list is active.
      if (matchList.CallListActive) return;
      matchList.MatchCount = 1;
      found = std::max(found, 1);
      shell::qsoEdit.editQsoNumber = number;
      logbook::READQSO(number);
      PAGEQSOLIST(number, -1);
      // The pager may have changed the QSO in editQsoNumber, so number is read back from it.
      number = shell::qsoEdit.editQsoNumber;
      matchList.editCursor = number;
      if (shell::qsoEdit.editFromPane) matchList.CallListActive = false;
    }

    // A choice is needed when more than one QSO matched, or when a pick from a page was asked for.
    if (matchList.MatchCount > 1 || number < 0) {
      editor.ActionCode = 1;
      MHPRNTNT(std::string(80, ' '), 36, 1, colours.mainColor);
      shell::qsoEdit.editQsoNumber = std::abs(number);
      if (logtools::tools.DetailView) {
        const auto typed = askText(" Win-ZOL* Edit a QSO NUMBER", "Enter a QSO NUMBER to Edit:",
                                   NUMTEXT(static_cast<std::int64_t>(shell::qsoEdit.editQsoNumber)));
        // A cancelled box counts as 0 and ends the edit without a QSO.
        const std::int32_t n = typed ? typedNumber(*typed) : 0;
        if (n < 1) {
          if (!pickFromPage) endCallList();
          screen.EditFoundCount = found;
          return;
        }
        shell::qsoEdit.editQsoNumber = matchList.editCursor = n;
      } else {
        MHPRNTNT("Use the " + settings.ArrowsHint + " keys and hit " + settings.EnterKeyMark + ", or CLICK on QSO to EDIT ",
                 36, 3, colours.mainColor);
        MHPRNTNT("<Esc> = EXIT", 36, 68, colours.mainColor);
        const int last = matchList.ListLastRow;
        // The bar returns to the row of the last pick if it is still in range; otherwise it starts
        // on the last row printed.
        const int start = matchList.lastPickRow >= 1 && matchList.lastPickRow <= last + 1 ? matchList.lastPickRow : last;
        const int row = pickRow(5, std::max(5, last), start, &matchList.lastPickRow);
        if (loop.quitFlag) return;
        if (row == 0) {
          // Esc in the pick ends the edit through the REDRAW check below.
          editor.ActionCode = shell::exitcode::REDRAW;
        } else {
          shell::qsoEdit.editQsoNumber = matchList.editCursor = matchList.ListItems[static_cast<std::size_t>(row)];
        }
      }
      if (const shell::FieldEnd end = shell::fieldEnd(); end.key == shell::exitcode::REDRAW || end.key == shell::exitcode::ESC) {
        // A pick from a page of the pager left without a QSO: the page is shown again and
        // the list goes on.
        if (!pickFromPage) endCallList();
        screen.EditFoundCount = found;
        return;
      }
      // A typed number past the end edits the last QSO.
      shell::qsoEdit.editQsoNumber = std::min(shell::qsoEdit.editQsoNumber, viewerQsoCount());
    } else if (matchList.MatchCount == 0) {
      endCallList();
      shell::qsoEdit.editByNumber = 0;
      // No match ends the edit after a short pause.
      console::current().sleep(250);
      screen.EditFoundCount = found;
      return;
    }

    // The edit on the logging screen.
    const std::int16_t stateBefore = loop.ScreenState;
    // The auto-logging setting is kept in loop only when the edit starts from the logging screen;
    // the edit itself runs with auto-logging off.
    if (loop.ScreenState == shell::SCREEN_LOGGING) loop.savedAutoLogging = settings.autoLogging;
    settings.autoLogging = 0;
    loop.ScreenState = shell::SCREEN_EDIT_QSO;
    // On a failed read every setting changed here is restored, and LogbookChanged tells the viewer
    // to go back to its start.
    if (!readQsoForEdit(shell::qsoEdit.editQsoNumber)) {
      viewer.LogbookChanged = -1;
      shell::qsoEdit.editByNumber = 0;
      shell::qsoEdit.editFromNetList = 0;
      loop.FullRedraw = true;
      settings.autoLogging = savedAutoLogging;
      loop.ScreenState = stateBefore;
      screen.EditFoundCount = found;
      return;
    }
    shell::qsoEdit.editByNumber = -1;
    shell::qsoEdit.editFromNetList = 0;
    screen.keepScreenQso = -1;
    // F5, the look-ups and the save name the edited QSO's station, not the call typed last.
    Run.currentCall = RTRIM(logbook::screenQso().raw(qso::callsign));
    loop.FullRedraw = true;
    // The edit starts at the field the caller was on, or at field 1.
    editor.ActionCode = savedReturn > 0 ? savedReturn : 1;
    // LOGSCREEN runs the edit of the QSO now in the screen slot.
    LOGSCREEN();
    loop.ScreenState = stateBefore;
    if (loop.quitFlag) return;

    // After an edit from a call list of several matches, the scan restarts at the page shown, with
    // the match count wound back to that page's start.
    if (!pickFromPage && matchList.MatchCount > 1 && matchList.CallListActive) {
      // The list comes back at the page that was shown.
      matchList.CallListPosition = matchList.pageFirstQso;
      matchList.MatchCount = matchList.pageStartMatches - 1;
      number = 0;
      call = matchList.CallListCall;
      matchList.pagerFirst = true;
      continue;
    }
    break;
  }
  // A pick from a page of the pager goes back to that page; the list goes on.
  if (!pickFromPage) {
    endCallList();
  }
  // The state changed at the start of the call is restored.
  settings.autoLogging = savedAutoLogging;
  loop.ScreenState = shell::SCREEN_LOGGING;
  restoreQsoInProgress();
  screen.EditFoundCount = found;
}

}  // namespace zol::logscreen
