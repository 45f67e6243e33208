// The QSOs that an update after a label job or an ADIF export changes (QSL SENT, LoTW
// SENT): written back in blocks and made durable once at the end, rather than waiting for
// the disk once a QSO; the program's tick (the rig poll, the clock) goes on meanwhile.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/console_kit.h"
#include "common/prompt.h"
#include "common/qso_record.h"
#include "logbook/state.h"
#include "logbook/writeback.h"

namespace zol::logtools {

class UpdatePass {
 public:
  // `mark` is what the call index says of a QSO the pass changed (blank: nothing).
  explicit UpdatePass(char mark) : mark_(mark) {}
  ~UpdatePass() {
    if (!told_ && !write_.finish()) (void)failed();
  }
  UpdatePass(const UpdatePass&) = delete;
  UpdatePass& operator=(const UpdatePass&) = delete;

  // Stages QSO n as changed and marks it; false when a write failed (told).
  [[nodiscard]] bool put(std::int32_t n, const QsoRecord& q) {
    if (!write_.put(n, q)) return failed();
    if (mark_ != ' ' && n >= 1 && n <= logbook::book.QsoCount) {
      logbook::book.CallIndex[static_cast<std::size_t>(n)].setMark(mark_);
      marked_.push_back(n);
    }
    return true;
  }
  // Called for each QSO looked at: every so many, the tick has its turn.
  void looked() {
    if (++looked_ % TICK_EVERY == 0) ConsoleSleep(0);
  }

 private:
  static constexpr std::int64_t TICK_EVERY = 64;
  // Told once; the QSOs of the pass lose their marks, as some of them kept what they held.
  bool failed() {
    auto& book = logbook::book;
    if (!told_)
      prompt::error("Could not save QSO in file " + book.LogFolder + book.LogName + "\\n" + write_.lastError());
    told_ = true;
    for (std::int32_t n : marked_)
      if (n <= book.QsoCount) book.CallIndex[static_cast<std::size_t>(n)].setMark(' ');
    marked_.clear();
    return false;
  }
  char mark_;
  logbook::QsoWriteBack write_;
  std::vector<std::int32_t> marked_;
  std::int64_t looked_ = 0;
  bool told_ = false;
};

}  // namespace zol::logtools
