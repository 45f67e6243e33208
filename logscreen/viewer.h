// The logbook viewer and the edit of logged QSOs by number or callsign, with the pager
// of the match lists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zol::logscreen {

// The viewer's page, kept for the run of the program. Its view, DETAIL or QUICK, is
// logtools::tools.DetailView, which the match lists and the log printing share.
struct ViewerState {
  std::int32_t ViewerFirst = 1;     // the first QSO on the page
  std::int32_t NotesShown = 0;      // QSOs on the current DETAIL page that showed a note
  std::int16_t LogbookChanged = 0;  // the QSO to edit lay beyond the end of the file
  std::string lastJumpText;         // the last texts typed into the F1 and F2 boxes
  std::string lastCallText;
  // The QSO shown on each screen row of the page (0 none); a click or Enter edits it.
  std::vector<std::int32_t> rowQso = std::vector<std::int32_t>(37);
};
inline ViewerState viewer;

// The match lists of the edit by callsign (and of the search). Whether the whole
// callsign must match is logtools::tools.ExactCallMatch, set by the Edit menu.
struct MatchListState {
  bool CallListActive = false;        // a callsign match list is being paged
  std::string CallListCall;           // its callsign text
  std::string CallListTitle;          // "     Results of search for callsign: " + the call
  std::int32_t CallListPosition = 1;  // the next call index entry to look at
  std::int32_t MatchCount = 0;        // matches listed so far
  int ListRow = 5;                    // the next list row, 5 at the top of a page
  int ListLastRow = 5;                // the last row used on the page
  std::vector<std::int32_t> ListItems = std::vector<std::int32_t>(37);  // QSO on each row
  std::int32_t ListPageQsos = 0;      // QSOs shown on the current page
  std::vector<std::int32_t> ListPageStarts = std::vector<std::int32_t>(1);
  std::int32_t ListPageIndex = 0;
  std::int32_t pageFirstQso = 0;      // the first QSO of the page shown
  std::int32_t pageStartMatches = 0;  // MatchCount when that page began
  bool pagerFirst = true;             // the next PAGEQSOLIST call starts a list
  int lastPickRow = 0;                // the row the highlight bar was left on
  std::int32_t editCursor = 0;        // the QSO position for stepping in edit mode
};
inline MatchListState matchList;

// The logbook viewer (QUICK or DETAIL view) of the open logbook; runs until Esc.
void VIEWLOGBOOK();
// Paints the viewer's page that starts at QSO `first` (below 1 counts as 1).
void DRAWVIEWPAGE(std::int32_t& first);

// Edits a logged QSO on the logging screen. number above 0: that QSO; 0: the operator
// picks from the QSOs whose callsign matches `call`; below 0: the operator picks from the
// list on the screen (or types a number in DETAIL view), |number| offered first. The QSO
// in progress is kept in QsoBuffer slot 0 meanwhile and put back afterwards.
void EDITQSONUMBER(const std::string& call, std::int32_t& number);

// Shows the QSO in QsoBuffer.fileSlot (number `number`) at the next row of a match list;
// at the end of a page waits for the paging keys. `first` starts a new list. On return
// `number` holds the QSO after which the caller goes on.
void PAGEQSOLIST(std::int32_t& number, std::int16_t first);

// Reads logged QSO n into the screen slot as stored (a deleted QSO with its data).
// False when n lies beyond the end of the logbook file.
bool readQsoForEdit(std::int32_t n);

// Back to the state of a program that has shown no viewer, list or net list.
void resetViewerState();

}  // namespace zol::logscreen
