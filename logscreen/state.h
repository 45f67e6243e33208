// Shared state of the logging screen: the stamps of the QSO on the screen, what the next
// pass shows of the last QSO, the operator's typing that the defaults leave alone, and the
// display forms of date and time. (The edit mode of a logged QSO and the redraw requests
// are in shell/state.h, as the field editor, the menus and the logbook read them too.)
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zol::logscreen {

struct LogScreenState {
  // While set, a new pass keeps the QSO on the screen instead of starting a blank one.
  std::int16_t keepScreenQso = 0;
  // UTC day serials of the start and end of the QSO; 0 = not taken.
  double qsoStartStamp = 0.0;
  double qsoEndStamp = 0.0;
  std::int32_t stampTaken = 0;  // date and time on are fixed

  // The stamps of the QSO in progress while a logged QSO is edited, kept aside with the
  // QSO itself (keepQsoInProgress): what the edit does to the stamps stays with the edit.
  // So does the grid the status panel shows for it.
  struct KeptStamp {
    bool held = false;
    std::int32_t taken = 0;
    double start = 0.0;
    double end = 0.0;
    std::string displayTimeOn;
    std::string shownGrid;
    bool newCallPending = false;  // the checks of its new callsign had not run yet
  };
  KeptStamp keptStamp;
  // The QSO in progress came back from aside: the identification left by the QSOs shown
  // meanwhile is another station's, and the next refresh identifies its station again.
  bool IdentifyAgain = false;

  // In contest mode the band of the QSO on the screen changed (the tick saw it): where the
  // dupes count per band and mode, the checks of a new callsign run again for the new band.
  bool BandChanged = false;

  // The logging screen was left for the pull-down menu; the next pass takes the action
  // code back from where it was.
  bool MenuMarker = false;

  // The contest rate line ("LAST 10 QSO RATE:" value) and the current serial text.
  std::string RateText;
  std::string SerialText;

  // What the next pass shows of the last QSO (the save sets all three; clearing the
  // screen without saving sets the callsign and frequency only).
  std::string LastSavedCall;
  std::string LastSavedFrequency;
  bool LastSavedLogged = false;
  // When that QSO started: the QSO brought back after a spot has a start of its own.
  double LastSavedStart = 0.0;
  // The logbook (folder and name) the last QSO was saved in, its number there, and its
  // date and time on: another logbook open, or a logbook that no longer holds it (a
  // restore, a deletion), shows no "Logged @" of it; a sort that moved it to another
  // number does.
  std::string LastSavedLogbook;
  std::int32_t LastSavedNumber = 0;
  std::string LastSavedDate;
  std::string LastSavedTimeOn;

  // The QSL letter of the edited QSO last stepped with F8 (SENT) or F9 (RCVD): the QSO's
  // redraws keep it highlighted until another QSO is paged to, the QSO is saved with F1
  // or the edit is left. 0: no letter stepped.
  std::int32_t QslSteppedQso = 0;
  bool QslSteppedSent = true;

  // The operator typed a report or the mode; DEFAULTREPORTS then leaves it alone.
  bool SentReportTyped = false;
  bool RcvdReportTyped = false;
  bool ModeTyped = false;
  // The report the cursor is in: the depth of its field editor (shell::EditorState's
  // fieldDepth; 0 while no report is edited) and whether it is the report sent.
  int ReportEditDepth = 0;
  bool ReportEditIsSent = false;
  // The field of the screen QSO the cursor is in: the depth of its field editor (0 while
  // none is edited), its number (1 to 28), the text the field shows of the QSO as it is
  // now, and the text the editor was last given. What the program writes there meanwhile
  // (the rig's frequency and mode, the default reports of a new mode) is given to the
  // editor while the operator has typed nothing there (followFieldInEdit).
  struct FieldInEdit {
    int depth = 0;
    int field = 0;
    std::function<std::string()> shown;
    std::string given;
  };
  FieldInEdit fieldInEdit;
  // The last mode DEFAULTREPORTS saw and the one before it.
  std::string DefaultReportsMode;
  std::string DefaultReportsPreviousMode;

  // A picked spot changed the QSO on the screen: ask whether to tune the rig back.
  bool QsyPending = false;
  std::string QsyPendingFrequency;
  std::string QsyPendingMode;
  // What the screen keeps of the QSO set aside for a picked spot (the QSO itself waits in
  // the pounce slot): which of its reports and whether its mode were typed, its start, and
  // a date or time typed that did not read as one. They come back with it when the rig
  // goes back.
  struct SpotAside {
    bool sentTyped = false;
    bool rcvdTyped = false;
    bool modeTyped = false;
    std::int32_t taken = 0;
    double start = 0.0;
    std::string displayTimeOn;
    std::string badDate, badTimeOn, badTimeOff;
  };
  SpotAside spotAside;
  // An edit opened from the QSO-number or callsign editor was left with Esc.
  bool EditReturnMark = false;

  // The display forms of date, time on and time off (rows 12 to 14, manual logging).
  std::string DisplayDate;
  std::string DisplayTimeOn;
  std::string DisplayTimeOff;
  // A typed date, time on or time off that does not read as one: it stays on the screen
  // as typed, and the QSO is not saved until it is corrected.
  std::string BadDate;
  std::string BadTimeOn;
  std::string BadTimeOff;
  void forgetBadDateAndTimes() { BadDate.clear(), BadTimeOn.clear(), BadTimeOff.clear(); }

  // An award status view opened from the award pane is on the screen.
  bool AwardPaneViewShown = false;

  // The QSOs saved on the logging screen in this run (edits not counted) that the logbook
  // RateLogbook (folder and name) still holds, oldest first: the local time of each save,
  // and the number, callsign, date and time on it was saved under. They start again in
  // another logbook; a save the logbook no longer holds (a restore took it away) leaves
  // them when the logbook is read again (RateIndexReads, the read they were checked at).
  struct RateSave {
    double at = 0.0;
    std::int32_t number = 0;
    std::string call, date, timeOn;
  };
  std::vector<RateSave> RateSaves;
  std::string RateLogbook;
  std::uint32_t RateIndexReads = 0;
  // Mode and fifth mode character of the QSO saved last in contest mode.
  std::string LastContestSaveMode;

  // QSOs found by the last EDITQSONUMBER; -1 when no search was made.
  std::int32_t EditFoundCount = 0;

  // The band cell of the status panel that is highlighted; row 0 = none.
  int bandCellRow = 0;
  int bandCellColumn = 0;
};
inline LogScreenState screen;

// What the logging screen's loop and drawing share during one run of LOGSCREEN.
struct LogScreenRun {
  int lastField = 0;            // highest field of the cycle (0 until the first refresh)
  int skipTarget = 1;           // where a field skipped in this mode passes the cursor
  bool newCallPending = false;  // the new-callsign chain runs at the top of the next pass
  bool newCallShown = false;    // it ran at the top of this pass, before the dispatch
  std::string currentCall;      // the trimmed callsign as last entered
  bool lookupFound = false;
  // The result of the last callsign look-up was shown (its station was found).
  bool lookupShown = false;
  // The contest multiplier key of the QSO in progress, kept while the net list edits another.
  std::string savedMultKey;
  // Kept between passes.
  bool scrollLockShown = false;
  int startField = 0;
  std::int16_t lastContestMode = 0;
  bool editStateAtLastRedraw = false;
  // Why the bottom line says that the cluster link is down (DRAWLINKSTATUS); empty when
  // it does not.
  std::string linkDownShown;
  bool nextOuterPass = false;   // an action asks for a new outer pass
  bool leave = false;           // an action asks LOGSCREEN to return
};
inline LogScreenRun Run;

// The viewer's page, kept for the run of the program. Its view, DETAIL or QUICK, is
// logtools::tools.DetailView, which the match lists and the log printing share.
struct ViewerState {
  std::int32_t ViewerFirst = 1;     // the first QSO on the page
  std::int32_t ViewerLast = 0;      // and the last one it shows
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

// The net and roundtable list's window, kept for the next visit while the logbook and
// its QSO count stay the same.
struct NetListState {
  std::int32_t NetFirst = 0;     // the QSOs shown on rows 3 to 20
  std::int32_t NetLast = 0;
  std::int32_t NetSelected = 0;  // the selected QSO and its row (3 to 20)
  std::int16_t NetRow = 3;
  std::string NetLogName;        // LogName and QsoCount when the window was last set
  std::int32_t NetCount = 0;
  std::string NetSelectedCall;
};
inline NetListState netList;

// Back to the state of a logging screen never shown.
void resetState();

}  // namespace zol::logscreen
