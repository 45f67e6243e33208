// A logbook of any content (with a notes file of any content) cleaned into a new logbook:
// no fault; the logbook and its notes are only read; a file with more records that hold
// neither a date nor a record end than records that do is no logbook and nothing is
// written; otherwise every whole QSO record is either
// copied or put into ERROR.LOG, in order, unchanged but for its record end (so that the
// logbook opens); a copied QSO has a callsign of more
// than two characters that can be one, in upper case, its record end, and a note number
// that is 0 or leads to one of the notes written.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "common/qso_record.h"
#include "converter/converter.h"
#include "converter/qso_checks.h"
#include "converter/state.h"
#include "fuzz/fuzz_support.h"
#include "logbook/logfiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zol;
  const std::string& home = fuzzing::freshProgram(false);
  converter::resetState();
  const std::string logs = home + "Logs/";
  const fuzzing::LogbookInput in =
      fuzzing::writeLogbookInput(std::string_view(reinterpret_cast<const char*>(data), size), logs + "SRC.LOG");
  const std::string& log = in.log;
  for (const char* old : {"Logs/OUT.LOG", "Logs/OUT.NOT", "ERROR.LOG", "ERROR.NOT"}) std::remove((home + old).c_str());

  std::int32_t highestNote = 0;
  converter::CLEANLOG(logs + "SRC.LOG", logs + "OUT.LOG", 0, highestNote);
  if (!in.unchanged(logs + "SRC.LOG")) fuzzing::fail("the logbook or its notes were changed");
  fuzzing::expectLogbookOpensInWinZol(logs + "OUT.LOG", "clean-up");

  const std::string copied = fuzzing::readFile(logs + "OUT.LOG");
  const std::string removed = fuzzing::readFile(home + "ERROR.LOG");
  const std::string notesWritten = fuzzing::readFile(logs + "OUT.NOT");
  if (copied.size() % QsoRecord::SIZE != 0 || removed.size() % QsoRecord::SIZE != 0)
    fuzzing::fail("a record written in part");
  std::size_t records = log.size() / QsoRecord::SIZE, notRecords = 0;
  for (std::size_t at = 0; at < records * QsoRecord::SIZE; at += QsoRecord::SIZE)
    if (!logbook::readsAsQso(std::string_view(log).substr(at, QsoRecord::SIZE))) ++notRecords;
  if (notRecords > 0 && notRecords > records - notRecords) {
    if (!copied.empty() || !removed.empty() || !notesWritten.empty()) fuzzing::fail("a file that is no logbook was cleaned");
    return 0;
  }
  if (copied.size() + removed.size() != records * QsoRecord::SIZE) fuzzing::fail("a QSO neither copied nor removed");
  // The removed QSOs as they stood, in order, among the source's records.
  const std::size_t body = QsoRecord::SIZE - 2;
  std::size_t next = 0;
  for (std::size_t at = 0; at < removed.size(); at += QsoRecord::SIZE) {
    if (removed.compare(at + body, 2, "\r\n") != 0) fuzzing::fail("a removed QSO without its record end");
    while (next + QsoRecord::SIZE <= log.size() && log.compare(next, body, removed, at, body) != 0)
      next += QsoRecord::SIZE;
    if (next + QsoRecord::SIZE > log.size()) fuzzing::fail("a removed QSO changed or out of order");
    next += QsoRecord::SIZE;
  }
  if (notesWritten.size() != static_cast<std::size_t>(highestNote) * NoteRecord::SIZE)
    fuzzing::fail("the notes written are not those counted");
  for (std::size_t at = 0; at < copied.size(); at += QsoRecord::SIZE) {
    const QsoRecord q = QsoRecord::read(std::string_view(copied).substr(at, QsoRecord::SIZE));
    const std::string call = q.get(qso::callsign);
    if (call.size() <= 2 || !converter::validCallsign(call) || call != UCASE(call))
      fuzzing::fail("a QSO copied whose callsign cannot be one");
    if (copied.compare(at + QsoRecord::SIZE - 2, 2, "\r\n") != 0) fuzzing::fail("a QSO copied without its record end");
    const std::int32_t n = q.noteRecordNumber();
    if (n > highestNote) fuzzing::fail("a note number that leads to no note");
  }
  return 0;
}
