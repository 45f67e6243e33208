// A logbook of any content (with a notes file of any content) exported to the comma,
// tabular, ARIES-2, Junior and dBASE formats: no fault; the logbook and its notes are only
// read, but for a logbook of the older layout, which the dBASE export converts first and
// every other export refuses, writing nothing;
// the comma file holds one line of 14 fields for each QSO that is not deleted and its
// count file the count; a tabular line is one line; the ARIES-2 file holds one record for
// each QSO that is not deleted; the Junior
// logbook one 166-byte record for each QSO it keeps, which its import reads back; the
// dBASE table its header, one record for each QSO and its end mark.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/basic.h"
#include "common/qso_record.h"
#include "converter/aries.h"
#include "converter/commas.h"
#include "converter/converter.h"
#include "converter/dbase.h"
#include "converter/junior.h"
#include "converter/state.h"
#include "converter/tabular.h"
#include "fuzz/fuzz_support.h"
#include "logbook/logfiles.h"
#include "logbook/oldlayout.h"

namespace {

std::uint32_t u32(const std::string& b, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = 4; i-- > 0;) v = v << 8 | static_cast<unsigned char>(b[at + i]);
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zol;
  const std::string& home = fuzzing::freshProgram(true);
  converter::resetState();
  const std::string logs = home + "Logs/", out = home + "Import Export/";
  std::filesystem::create_directories(out);
  const fuzzing::LogbookInput in =
      fuzzing::writeLogbookInput(std::string_view(reinterpret_cast<const char*>(data), size), logs + "SRC.LOG");
  for (const std::string& old : {logs + "SRC.BAK", out + "OUT.CSV", out + "OUT.NUM", out + "OUT.ARI", out + "OUT.JR"})
    std::remove(old.c_str());
  const std::string& log = in.log;
  if (logbook::holdsOldLayout(logs + "SRC.LOG")) {
    // Refused by every export but the dBASE one: nothing written, the file as it was.
    converter::EXPORTCSV(logs + "SRC.LOG", out + "OUT.CSV");
    converter::EXPORTARIES(logs + "SRC.LOG", out + "OUT.ARI", 0);
    converter::EXPORTJUNIOR(logs + "SRC.LOG", out + "OUT.JR");
    for (const char* name : {"OUT.CSV", "OUT.NUM", "OUT.ARI", "OUT.JR"})
      if (std::filesystem::exists(out + name)) fuzzing::fail("a logbook of the older layout exported as QSO records");
    if (!in.unchanged(logs + "SRC.LOG")) fuzzing::fail("a logbook of the older layout changed by an export that refused it");
    // The dBASE export converts it (its copy as it was kept), or leaves it and writes nothing.
    std::remove((out + "OUT.DBF").c_str());
    converter::EXPORTDBASE(logs + "SRC.LOG", out + "OUT.DBF");
    const std::string now = fuzzing::readFile(logs + "SRC.LOG");
    if (now == in.log) {
      if (std::filesystem::exists(out + "OUT.DBF")) fuzzing::fail("a file refused as a logbook was exported");
    } else if (now.size() % QsoRecord::SIZE != 0 || fuzzing::readFile(logs + "SRC.BAK") != in.log) {
      fuzzing::fail("a logbook of the older layout converted into no whole QSOs, or without its copy as it was");
    } else if (fuzzing::readFile(out + "OUT.DBF").size() !=
               converter::dbf::HEADER_LENGTH + now.size() / QsoRecord::SIZE * converter::DbfExportRecord::SIZE + 2) {
      fuzzing::fail("the dBASE table does not hold one record per QSO of the converted logbook");
    }
    return 0;
  }
  const std::size_t qsos = log.size() / QsoRecord::SIZE;
  // The comma and ARIES-2 files have no mark for a deleted QSO: they leave them out.
  std::size_t live = 0;
  for (std::size_t i = 0; i < qsos; ++i)
    if (!QsoRecord::isDeletedImage(std::string_view(log).substr(i * QsoRecord::SIZE, QsoRecord::SIZE))) ++live;

  // Comma file: a line of 14 fields for each QSO, the count beside it.
  converter::EXPORTCSV(logs + "SRC.LOG", out + "OUT.CSV");
  const std::string csv = fuzzing::readFile(out + "OUT.CSV");
  std::size_t lines = 0;
  for (std::size_t at = 0, end; (end = csv.find("\r\n", at)) != std::string::npos; at = end + 2, ++lines) {
    const std::string_view line = std::string_view(csv).substr(at, end - at);
    if (line.find_first_of("\r\n") != std::string_view::npos) fuzzing::fail("a comma line broken in two");
    std::size_t commas = 0;
    for (char c : line) commas += c == ',' ? 1 : 0;
    if (commas != 13) fuzzing::fail("a comma line without its 14 fields");
  }
  if (lines != live || (!csv.empty() && csv.rfind("\r\n") + 2 != csv.size()))
    fuzzing::fail("the comma file does not hold one line per QSO");
  if (fuzzing::readFile(out + "OUT.NUM") != NUMTEXT(static_cast<std::int64_t>(live)) + "\r\n")
    fuzzing::fail("the count file does not hold the count");

  // Tabular lines, with the default set-up and as the DXBASE preset writes them.
  converter::TabularSetup setup;
  converter::defaultColumns(setup);
  for (std::size_t i = 0; i < qsos; ++i) {
    const QsoRecord q = QsoRecord::read(std::string_view(log).substr(i * QsoRecord::SIZE, QsoRecord::SIZE));
    for (const bool dxbase : {false, true})
      if (converter::tabularLine(q, setup, dxbase).find_first_of("\r\n") != std::string::npos)
        fuzzing::fail("a tabular line broken in two");
  }

  // ARIES-2: one record for each QSO.
  converter::EXPORTARIES(logs + "SRC.LOG", out + "OUT.ARI", 0);
  if (fuzzing::readFile(out + "OUT.ARI").size() != live * converter::AriesRecord::SIZE)
    fuzzing::fail("the ARIES-2 file does not hold one record per QSO");

  // Junior: whole records the import reads back.
  converter::EXPORTJUNIOR(logs + "SRC.LOG", out + "OUT.JR");
  const std::string junior = fuzzing::readFile(out + "OUT.JR");
  if (junior.size() % logbook::OldQsoRecord::SIZE != 0 || junior.size() / logbook::OldQsoRecord::SIZE > qsos)
    fuzzing::fail("the Junior logbook does not hold whole records, one per QSO at most");
  if (!junior.empty() && !logbook::readsAsOldLayout(junior)) fuzzing::fail("a Junior logbook its import refuses");

  if (!in.unchanged(logs + "SRC.LOG")) fuzzing::fail("the logbook or its notes were changed");

  // dBASE: the header, a record for each QSO, the end mark.
  std::remove((out + "OUT.DBF").c_str());
  converter::EXPORTDBASE(logs + "SRC.LOG", out + "OUT.DBF");
  const std::string table = fuzzing::readFile(out + "OUT.DBF");
  if (!table.empty()) {
    const std::size_t header = converter::dbf::HEADER_LENGTH;
    if (table.size() < header + 2) fuzzing::fail("a dBASE table without its header");
    const std::uint32_t records = u32(table, 4);
    if (table.size() != header + records * converter::DbfExportRecord::SIZE + 2 ||
        table.compare(table.size() - 2, 2, "\x1a\0", 2) != 0)
      fuzzing::fail("the dBASE table does not hold its records and end mark");
    if (log.size() % QsoRecord::SIZE == 0 && records != qsos)
      fuzzing::fail("the dBASE table does not hold one record per QSO");
  } else if (log.size() % QsoRecord::SIZE == 0) {
    fuzzing::fail("no dBASE table for a logbook of whole QSOs");
  }
  return 0;
}
