// The walk of the manual updates: every award's manual update asks for one unit (an
// entity, a state, a zone, a grid ...), then walks the logbook and offers each QSO of that
// unit in a box ("Logbook Entry Found:") with a yes/no question; what the operator accepts
// is written whatever the award held. This is the walk, with each award's tests, lines
// and writes as its data.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/qso_record.h"

namespace zol::awards {

// One line of the box: a label, the field marker and the value.
struct FoundLine {
  int row;
  std::string label;
  std::string value;
};

struct ManualScan {
  // The box of a QSO found, its title and the column of its lines.
  int left = 19, right = 63, top = 9, bottom = 23;
  std::string title = " Logbook Entry Found: ";
  int titleRow = 9, titleCol = 24;
  int lineCol = 25;
  // Shown at row 25 with the QSO number while the logbook is walked.
  std::string checking = " Checking log entry:";
  // The unit is confirmed already: the walk stops at once (asked before each QSO).
  std::function<bool()> alreadyChecked;
  // Whether QSO n is offered (it may be completed on the way, e.g. with its entity).
  std::function<bool(std::int32_t n, QsoRecord& qso)> candidate;
  std::function<std::vector<FoundLine>(const QsoRecord& qso)> lines;
  std::function<std::string(const QsoRecord& qso)> question;
  // The accepted QSO written; false stops the walk (a failed write, told already).
  std::function<bool(std::int32_t n, const QsoRecord& qso)> accept;
  // The manual update ends with the first QSO accepted.
  bool endAfterAccept = false;
};

enum class ManualResult {
  Offered,         // at least one QSO was offered and the logbook walked (or the first accepted)
  NoneOffered,     // no QSO of the unit in the logbook
  AlreadyChecked,  // the unit was confirmed: nothing to do
  Left,            // Esc while walking or in a question box
};

ManualResult walkForCandidates(const ManualScan& scan);

// A notice at (row, col) for two seconds with the cursor hidden (the "No entries ..."
// texts of the manual updates).
void briefNotice(const std::string& text, int row, int col);

}  // namespace zol::awards
