// QSOs of the open logbook that a pass over it changes (an award update that writes entity
// keys or zones back, the repairs of a load, a range of QSOs marked deleted): written back
// in blocks, and made durable by one flush at the end of the pass rather than one per QSO.
//
// A pass cut short (the program killed) leaves every QSO either as it was or as the pass
// made it. The system hands a write to the file page by page and may stop between two
// pages, so a QSO whose changed bytes cross a page boundary is noted first in a journal
// beside the logbook (LogName + ".L_J"); the next opening of the logbook completes such a
// QSO from it (finishWriteBack).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/qso_record.h"
#include "platform/files/random_file.h"

namespace zol::logbook {

class QsoWriteBack {
 public:
  // QSOs staged before a block is written.
  static constexpr std::size_t BLOCK_RECORDS = 4096;

  QsoWriteBack() = default;
  QsoWriteBack(const QsoWriteBack&) = delete;
  QsoWriteBack& operator=(const QsoWriteBack&) = delete;
  // Writes what is still staged and makes it durable (unless a write failed before); a
  // failure there goes untold, so callers end a pass with finish().
  ~QsoWriteBack();

  // Stages QSO n (1 to the QSO count) as it is to be stored; a QSO staged again replaces
  // what was staged for it. A full block is written at once. False when a write failed
  // (lastError says why); what was written before stays written.
  [[nodiscard]] bool put(std::int32_t n, const QsoRecord& qso);
  // The QSO as staged, when it is staged and not yet written.
  const QsoRecord* staged(std::int32_t n) const;
  // Writes what is staged, flushes the logbook once and removes the journal. After a
  // failed write nothing more is written: false again, with the same lastError (the
  // journal stays for the next opening).
  [[nodiscard]] bool finish();

  const std::string& lastError() const { return error_; }
  // QSOs written back so far that changed.
  std::int64_t written() const { return written_; }

 private:
  [[nodiscard]] bool writeStaged();
  [[nodiscard]] bool fail(std::string text);

  std::vector<std::pair<std::int32_t, QsoRecord>> staged_;  // by QSO number
  std::string error_;
  std::int64_t written_ = 0;
  // Open from the first journal of the pass to its end.
  fs::RandomFile journal_;
  bool journalUsed_ = false;
  bool failed_ = false;
};

// The journal of the open logbook's write-back.
std::string writeBackJournalPath();

// A journal as a write-back leaves it, around `count` entries written out as it writes
// them (a line each: QSO number, offset and length of the bytes that change, the bytes as
// they were and as they become); for tests and fuzzing of the opening's replay.
std::string sealedWriteBackJournal(std::string entries, std::size_t count);

// Completes the QSOs that a write-back cut short left half written, from the journal
// beside the logbook (file 1 open); removes the journal. A journal that was itself not
// written whole stands for a block whose QSOs were not touched, and goes. Run when the
// logbook is opened.
void finishWriteBack();

// Called after the journal of a block is written and before its QSOs are; lets a test
// end the program in between.
inline std::function<void()> writeBackCheckpoint;

}  // namespace zol::logbook
