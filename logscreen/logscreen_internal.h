// What the logging screen's loop and drawing share during one run of LOGSCREEN.
#pragma once

#include <cstdint>
#include <string>

namespace zol::logscreen {

struct LogScreenRun {
  int lastField = 0;            // highest field of the cycle (0 until the first refresh)
  int skipTarget = 1;           // where a field skipped in this mode passes the cursor
  bool newCallPending = false;  // the new-callsign chain runs at the top of the next pass
  std::string currentCall;      // the trimmed callsign as last entered
  bool lookupFound = false;
  // The contest multiplier key of the QSO in progress, kept while the net list edits another.
  std::string savedMultKey;
  // Kept between passes.
  bool scrollLockShown = false;
  int startField = 0;
  std::int16_t lastContestMode = 0;
  bool editStateAtLastRedraw = false;
  bool nextOuterPass = false;   // an action asks for a new outer pass
  bool leave = false;           // an action asks LOGSCREEN to return
};
inline LogScreenRun Run;

// The state line of row 3 for the current mode; `partial` for a partial redraw.
std::string stateLine(bool partial);
// Writes a field line: the label at (row, column), the separator and the value.
void fieldLine(const std::string& label, int row, int column, const std::string& value, int colour);

// The WWV line is drawn again by the next tick.
void markWwvLine();
// The needed-DXCC grid of the last spot is drawn again by the next tick.
void rearmDxccGrid();

// The actions of the dispatch table.
void editScreenField(int field);
void actionEscape();
void actionSave();
void actionRestamp();
void actionClearOrDelete();
// F7 in contest mode: the logbook's calls that hold the partial call of the screen QSO,
// the one chosen taken as the callsign.
void actionCallMatches();
// A click on the award pane (7001 DXCC, 7002 WAS, 7003 WAZ, 7004 VUCC): the award's menu
// for the screen QSO, when the QSO has the award's field.
void actionAwardPane(int code);

}  // namespace zol::logscreen
