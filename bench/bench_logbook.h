// Logbooks for the benchmarks: QSOs written in large blocks, so that making a logbook of
// a million QSOs takes a moment and not the time of a million writes.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>

#include "common/fileio.h"
#include "common/qso_record.h"
#include "logbook/state.h"
#include "platform/files/random_file.h"

namespace zol::bench {

// Writes QSOs 1 to `count` into the open logbook file `log`: `each(i, record)` makes QSO i
// of the record, which keeps what the QSO before left in it. Aborts when a write fails.
inline void writeQsos(fs::RandomFile& log, std::int64_t count, QsoRecord record,
                      const std::function<void(std::int64_t, QsoRecord&)>& each) {
  constexpr std::int64_t BLOCK = 16384;
  std::string block;
  std::int64_t written = 0;
  for (std::int64_t i = 1; i <= count; ++i) {
    each(i, record);
    block += record.write();
    if (i % BLOCK == 0 || i == count) {
      if (!log.writeBytes(written * static_cast<std::int64_t>(QsoRecord::SIZE) + 1, block)) std::abort();
      written = i;
      block.clear();
    }
  }
}

// The QSO most benchmark logbooks repeat: 20 m CW on one day, LoTW not sent.
inline QsoRecord twentyMetreQso() {
  QsoRecord r;
  r.set(qso::qsoDate, "20261214");
  r.set(qso::timeOn, "120000");
  r.set(qso::frequency, "14.025");
  r.setFullMode("CW");
  r.set(qso::lotwSent, "N");
  r.set(qso::lotwRcvd, "N");
  return r;
}

// Opens the logbook BENCH of the program folder `folder` as WIN-ZOL has it open: its
// QSOs and notes, and the call index sized for them. Aborts when a file cannot be opened.
inline void openBenchLogbook(const std::string& folder) {
  logbook::book.LogFolder = folder + "Logs/";
  logbook::book.LogName = "BENCH";
  if (!OPENRANDOM(LOGBOOK_FILE, logbook::book.LogFolder + "BENCH.LOG", QsoRecord::SIZE, false)) std::abort();
  if (!OPENRANDOM(NOTES_FILE, logbook::book.LogFolder + "BENCH.NOT", NoteRecord::SIZE, true)) std::abort();
  logbook::book.QsoCount = static_cast<std::int32_t>(RANDOMFILE(LOGBOOK_FILE)->count());
  logbook::resizeCallIndex(logbook::book.QsoCount);
}

}  // namespace zol::bench
