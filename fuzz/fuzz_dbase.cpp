// A dBASE table imported into a new logbook as FILE-ZOL's import reads it: no fault, and
// never read past the file: a table the import refuses leaves no logbook, one it reads
// gives one whole QSO for each record the file holds (a last one cut short counting),
// however many records or columns the header declares, but for a record damaged so that
// Win-ZOL* would refuse the logbook for it (a date, time or callsign not text), which is
// left out: the logbook opens in Win-ZOL*.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "common/qso_record.h"
#include "converter/dbase.h"
#include "converter/state.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zol;
  const std::string& home = fuzzing::freshProgram(false);
  converter::resetState();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string source = home + "IN.DBF";
  const std::string target = home + "Logs/OUT.LOG";
  fuzzing::writeFile(source, input);
  std::remove(target.c_str());

  converter::DbfTable table;
  std::string why;
  const bool readable = converter::readDbfHeader(input.substr(0, 65536), static_cast<std::int64_t>(size), table, why);
  converter::IMPORTDBASE(source, target, 0);
  fuzzing::expectLogbookOpensInWinZol(target, "dBASE");
  const std::string log = fuzzing::readFile(target);
  if (!readable) {
    if (why.empty()) fuzzing::fail("a table refused without a reason");
    if (!log.empty()) fuzzing::fail("a refused table left a logbook");
    return 0;
  }
  const std::int64_t held = static_cast<std::int64_t>(size) - static_cast<std::int64_t>(table.headerLength);
  if (table.records > held / static_cast<std::int64_t>(table.recordSize) + 1) fuzzing::fail("more records than the file holds");
  // The records as the import reads them: those that would not open are left out.
  std::int64_t damaged = 0;
  converter::DbfDates dates;
  for (std::int64_t r = 1; r <= table.records; ++r) {
    const std::size_t at = std::min(input.size(), static_cast<std::size_t>(table.headerLength) +
                                                      static_cast<std::size_t>(r - 1) * table.recordSize);
    converter::readDbfRecord(table, input.substr(at, table.recordSize), dates);
    if (!fuzzing::opensInWinZol(converter::pipeline.importRecord.write())) ++damaged;
  }
  if (log.size() != static_cast<std::size_t>(table.records - damaged) * QsoRecord::SIZE)
    fuzzing::fail("the logbook does not hold one QSO per record that is no damaged one");
  for (std::size_t at = 0; at < log.size(); at += QsoRecord::SIZE) {
    const QsoRecord q = QsoRecord::read(std::string_view(log).substr(at, QsoRecord::SIZE));
    if (log.compare(at + QsoRecord::SIZE - 2, 2, "\r\n") != 0) fuzzing::fail("a record without its end");
    if (q.get(qso::qsoDate).empty() || q.get(qso::timeOn).empty()) fuzzing::fail("a QSO without its date or time");
  }
  return 0;
}
