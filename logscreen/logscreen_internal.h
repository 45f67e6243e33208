// What the logging screen's loop and drawing share: the routines of its parts. Their
// shared values stand in logscreen/state.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "logscreen/state.h"
#include "shell/state.h"

namespace zol::logscreen {

// The state line of row 3 for the current mode; `partial` for a partial redraw.
std::string stateLine(bool partial);
// Row 4 of the right column: the operator line, and over it the line of the last QSO
// (the info line of a refresh) or the number the QSO in progress is to be logged under.
void writeInfoLine();
void drawOperatorRow();

// Writes a field line: the label at (row, column), the separator and the value.
void fieldLine(const std::string& label, int row, int column, const std::string& value, int colour);
// In contest mode the multiplier line: the definition's multiplier label and the
// multiplier key, on row 4 or, when the received exchange comes first, on row 5; nothing
// when the contest has no multiplier line.
int multiplierLineRow();
void drawMultiplierLine();

// The rig's commands show on the top line while the screen callsign is "DEBUG"; when it
// is no longer, the menu bar comes back there.
void followDebugCallsign();
// The WWV line is drawn again by the next tick.
void markWwvLine();
// The needed-DXCC grid of the last spot is drawn again by the next tick.
void rearmDxccGrid();
// A key that ends the edit of a logged QSO instead of acting: the WWV line is drawn
// again, the screen is redrawn whole, and the dispatch runs again with REDRAW, which
// leaves the edit as Esc does.
void cancelQsoEdit();

// A screen opened by a key of the logging screen has fields of its own, and the field
// editor takes each of them as the field to come back to: while one is kept, the field the
// key was pressed in is given back when the screen closes.
class KeyFieldKept {
 public:
  KeyFieldKept() : field_(shell::editor.returnField) {}
  ~KeyFieldKept() { shell::editor.returnField = field_; }
  KeyFieldKept(const KeyFieldKept&) = delete;
  KeyFieldKept& operator=(const KeyFieldKept&) = delete;

 private:
  std::int16_t field_;
};

// The callbook look-up of the current callsign (CALLLOOKUP); lookupFound takes its
// found flag.
void lookUpCurrentCall();

// Looks for QSOs saved in this run in the logbook on the screen as it is now.
class LoggedQsoFinder {
 public:
  // Where the logbook holds the QSO saved under `number` with `call`, `date` and `timeOn`:
  // that number while the callsign there is the same (whatever an edit changed since),
  // else the QSO of the same callsign, date and time on (where a sort moved it); 0 where
  // it holds it nowhere (a restore or an import took it away).
  std::int32_t find(std::int32_t number, const std::string& call, const std::string& date, const std::string& timeOn);

 private:
  int misses_ = 0;
  bool indexed_ = false;
  std::unordered_map<std::string, std::vector<std::int32_t>> byCall_;
};

// The station of the QSO on the screen identified again for what the panel shows of it
// (country, position, distance and heading), its QSO's fields kept as they stand.
void identifyScreenStation();

// The field the last field's ending moves to (Enter, Up, a field chosen outright: the
// field left plus the move); nullopt when a key such as F1 or Esc ended it.
std::optional<int> movedToField();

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
