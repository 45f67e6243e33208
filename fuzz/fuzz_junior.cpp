// A Log-ZOL Junior logbook (the older 166-byte layout) with a notes file of any content
// imported into a new logbook: no fault; the Junior files are only read; a file that is
// refused, or holds no QSO, leaves no logbook; one that is read gives one whole QSO for
// each of its records (but one damaged so that Win-ZOL* would refuse the logbook for it: a
// date, time or callsign not text), and its notes come along, one for one.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "common/qso_record.h"
#include "converter/junior.h"
#include "converter/state.h"
#include "fuzz/fuzz_support.h"
#include "logbook/oldlayout.h"
#include "logbook/state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zol;
  const std::string& home = fuzzing::freshProgram(true);
  converter::resetState();
  const std::string source = home + "JR.LOG", target = home + "Logs/OUT.LOG";
  const fuzzing::LogbookInput in =
      fuzzing::writeLogbookInput(std::string_view(reinterpret_cast<const char*>(data), size), source);
  const std::string& junior = in.log;
  std::remove(target.c_str());
  std::remove((home + "Logs/OUT.NOT").c_str());

  converter::IMPORTJUNIOR(source, target);
  fuzzing::expectLogbookOpensInWinZol(target, "Junior");
  if (!in.unchanged(source)) fuzzing::fail("the Junior logbook or its notes were changed");
  const std::string log = fuzzing::readFile(target);
  const std::size_t qsos = logbook::readsAsOldLayout(junior) ? junior.size() / logbook::OldQsoRecord::SIZE : 0;
  if (qsos == 0) {
    if (!log.empty() || fuzzing::readFile(home + "Logs/OUT.NOT").size() > 0) fuzzing::fail("a logbook of no QSO was written");
    return 0;
  }
  // The QSOs as the import converts them: a damaged one is left out.
  const logbook::OldLabelRouting routing = logbook::oldLabelRouting(logbook::book.TrackLabel, logbook::book.InfoLabel);
  std::size_t damaged = 0;
  for (std::size_t at = 0; at + logbook::OldQsoRecord::SIZE <= junior.size(); at += logbook::OldQsoRecord::SIZE) {
    const QsoRecord q = logbook::convertOldQso(
        logbook::OldQsoRecord::read(std::string_view(junior).substr(at, logbook::OldQsoRecord::SIZE)), routing, "");
    if (!fuzzing::opensInWinZol(q.write())) ++damaged;
  }
  if (log.size() != (qsos - damaged) * QsoRecord::SIZE)
    fuzzing::fail("the logbook does not hold one QSO per record that is no damaged one");
  if (damaged == qsos) {
    // Nothing to import: no logbook is made, so no notes either.
    if (fuzzing::readFile(home + "Logs/OUT.NOT").size() > 0) fuzzing::fail("notes written for a logbook of no QSO");
    return 0;
  }
  for (std::size_t at = 0; at < log.size(); at += QsoRecord::SIZE) {
    if (log.compare(at + QsoRecord::SIZE - 2, 2, "\r\n") != 0) fuzzing::fail("a record without its end");
    // A whole date, or none where the old record's number is no date at all.
    const std::size_t date = QsoRecord::read(std::string_view(log).substr(at, QsoRecord::SIZE)).get(qso::qsoDate).size();
    if (date != 8 && date != 0) fuzzing::fail("a QSO with a broken date");
  }
  const std::size_t noteCount = (in.notes.size() + NoteRecord::SIZE - 1) / NoteRecord::SIZE;
  if (fuzzing::readFile(home + "Logs/OUT.NOT").size() != noteCount * NoteRecord::SIZE)
    fuzzing::fail("the notes did not come along one for one");
  return 0;
}
