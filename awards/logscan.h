// The open logbook as the award updates read and write it: records as stored (a deleted
// QSO keeps its callsign and carries its mark), read in large pieces for the passes over
// the whole logbook, and written back in place. And the loop of every automatic update:
// the QSOs one by one with their number and callsign on the screen, stopped by Esc.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "common/qso_record.h"
#include "logbook/writeback.h"

namespace zol::awards {

// QSOs in the open logbook.
std::int32_t logbookCount();
// QSO n as stored; false when there is no such record.
bool readStoredQso(std::int32_t n, QsoRecord& qso);
// QSO n written back in place and made durable; a failure is told to the operator.
[[nodiscard]] bool writeStoredQso(std::int32_t n, const QsoRecord& qso);

// The QSOs a pass over the logbook changes: written back in blocks and made durable once
// when the pass ends (logbook/writeback.h), so that a pass that changes every QSO of a
// large logbook does not wait for the disk once per QSO. A failure is told to the
// operator.
class LogbookWriteBack {
 public:
  // Stages QSO n as it is to be stored; false when a write failed.
  [[nodiscard]] bool put(std::int32_t n, const QsoRecord& qso);
  // Writes the rest and makes the pass durable; false when that failed.
  [[nodiscard]] bool finish();

 private:
  logbook::QsoWriteBack writer_;
  bool told_ = false;  // a failure was told
};

// The progress box of an automatic update: a title over a box, and from (row, col) the
// lines "Reading QSO Number", "Callsign = " and, when counted, "Number of Updates =".
struct ScanScreen {
  std::string title;
  int left = 20, right = 60, top = 2, bottom = 6;
  int row = 3, col = 23;
  bool countUpdates = true;
  // The whole upper screen is blanked first.
  bool clearFirst = true;
};

// Reads QSOs 1 to the QSO count as stored, each into the QSO buffer's file slot, and
// hands each to `step`; the progress is shown and the keyboard read as it goes. Ends at
// the last QSO, when `step` returns false, on Esc or when the program is closing.
// Returns the number of the last QSO read. `updates` is shown when the screen counts it.
std::int32_t scanLogbook(const ScanScreen& screen, const std::function<bool(std::int32_t n, const QsoRecord& qso)>& step,
                         const std::int32_t* updates = nullptr);

// Draws the scan's progress lines for QSO n (for a final state).
void showScanProgress(const ScanScreen& screen, std::int32_t n, const QsoRecord& qso, const std::int32_t* updates);

}  // namespace zol::awards
