// LOGIC's log files: a dBASE III table whose records hold a QSO each.
#include "common/basic.h"
#include "common/dates.h"
#include "converter/console_helpers.h"
#include "converter/converter.h"
#include "converter/dbase.h"
#include "converter/pipeline.h"
#include "converter/record_files.h"
#include "converter/state.h"
#include "converter/text_formats.h"
#include "converter/time_text.h"

namespace zol::converter {

namespace {

constexpr RecordKind LOGIC_RECORDS = {"LOGIC records", "a LOGIC log file"};

// The current UTC day serial.
double nowUtc() { return NOW() + VAL(GETTIMEZONE()) / 24.0; }

}  // namespace

LogicTable logicTable(const fs::RandomFile& source, std::string& refused) {
  LogicTable t;
  refused.clear();
  const std::int64_t size = source.size();
  std::string bytes;
  if (readPadded(source, 1, LogicHeader::SIZE, bytes, '\0') < LogicHeader::SIZE) {
    refused = "it is too short to be a dBASE table.";
    return t;
  }
  if (!isDbfVersion(static_cast<unsigned char>(bytes[0]))) {
    refused = "its first byte is not the version of a dBASE table.";
    return t;
  }
  const LogicHeader header = LogicHeader::read(bytes);
  t.declared = header.number(logichead::recordCount);
  t.headerLength = header.number(logichead::headerLength);
  t.recordLength = header.number(logichead::recordLength);
  if (t.recordLength < 1 || t.headerLength < static_cast<std::int64_t>(LogicHeader::SIZE) || t.headerLength > size) {
    refused = "its dBASE header does not fit the file (header of" + STR(t.headerLength) + " bytes, records of" +
              STR(t.recordLength) + " bytes, file of" + STR(size) + " bytes).";
    return t;
  }
  // LOGIC's table begins with its callsign column of 12 characters and its date column
  // of 8: another table whose first columns are not those holds other fields there.
  std::string columns;
  if (readPadded(source, 33, 64, columns, '\0') < 64 || t.headerLength < 97 || columns[16] != 12 || columns[48] != 8) {
    refused = "its first columns are not those of a LOGIC log (a callsign of 12 characters, then a date of 8).";
    return t;
  }
  t.whole = (size - t.headerLength) / t.recordLength;
  t.records = std::min(t.declared, t.whole);
  return t;
}

bool readLogic(const fs::RandomFile& source, ImportTally& tally, const QsoSink& sink, std::string& refused) {
  const LogicTable table = logicTable(source, refused);
  if (!refused.empty()) return true;
  const std::int64_t headerLength = table.headerLength, recordLength = table.recordLength, records = table.records;
  if (table.declared > table.whole)
    tally.notes.push_back("The table's header declares" + STR(table.declared) + " records; the file holds" +
                          STR(table.whole) + " whole records, and only those were read.");
  std::string bytes;
  const auto length = static_cast<std::size_t>(std::min<std::int64_t>(recordLength, LogicRecord::SIZE));
  std::int64_t empty = 0, deleted = 0;
  for (std::int64_t n = 1; n <= records; ++n) {
    showEntry(n, n == records);
    readPadded(source, headerLength + (n - 1) * recordLength + 1, length, bytes, ' ');
    const LogicRecord r = LogicRecord::read(bytes);
    ++tally.read;
    const std::string_view call = r.raw(logic::callsign);
    if (call[0] == '\0' || TRIM(plainText(call)).empty()) {
      ++empty;
      continue;
    }
    if (r.raw(logic::deletionFlag) == "*") {
      ++deleted;
      continue;
    }
    // A dBASE date column holds digits, or blanks where a part is missing.
    const std::string date = plainText(r.raw(logic::date));
    if (!isCallsignText(TRIM(plainText(call))) || date.find_first_not_of("0123456789 ") != std::string::npos) {
      ++tally.junk;
      continue;
    }
    QsoRecord& q = newImportRecord();
    q.set(qso::noteNumber, "0");
    q.set(qso::callsign, plainText(call));

    if (TRIM(date.substr(4, 2)).empty()) {
      q.set(qso::qsoDate, SERIALTODATE(nowUtc()));
    } else {
      // The table keeps the year in four digits, and so does the logbook (a year of two
      // digits would put 2035 in the last century).
      const std::string year = date.substr(0, 4);
      const bool fourDigits = year.find_first_not_of("0123456789") == std::string::npos;
      std::string monthFirst = date.substr(4, 2) + "-" + date.substr(6, 2) + "-" + (fourDigits ? year : date.substr(2, 2)),
                  stored;
      pipeline.dateFormat = fourDigits ? 6 : 1;
      NORMALIZEDATE(monthFirst, stored);
      q.set(qso::qsoDate, stored);
    }
    // A QSO without its hour took the time of the import, as one without a date its day.
    std::string time = plainText(r.raw(logic::time));
    if (TRIM(time.substr(0, 2)).empty()) time = SERIALTOTIME(nowUtc());
    setQsoTime(time);

    putText(qso::reportSent, plainText(r.raw(logic::reportSent)));
    putText(qso::reportRcvd, plainText(r.raw(logic::reportRcvd)));
    putText(qso::name, plainText(r.raw(logic::name)));
    putText(qso::qth, plainText(r.raw(logic::city)));
    putText(qso::mode, plainText(r.raw(logic::mode)));
    const std::string frequency = plainText(r.raw(logic::frequency));
    if (VAL(frequency) > 0) {
      q.set(qso::frequency, LTRIM(frequency));
    } else {
      std::string band = plainText(r.raw(logic::band)), result;
      BANDTOFREQ(band, result);
      q.set(qso::frequency, result);
    }
    q.set(qso::state, plainText(r.raw(logic::state)));
    const std::string country = plainText(r.raw(logic::countryCode));
    if (country[0] == 'K') q.set(qso::country, "USA");
    else if (country.compare(0, 2, "VE") == 0) q.set(qso::country, "Canada");
    q.set(qso::qslSent, plainText(r.raw(logic::qslSent)));
    q.set(qso::qslRcvd, plainText(r.raw(logic::qslRcvd)));
    // The first 36 characters of the comment, and the box names the comments so cut.
    putText(qso::infoField, plainText(r.raw(logic::comment)));
    putText(qso::power, plainText(r.raw(logic::power)));
    putText(qso::trackField, plainText(r.raw(logic::track)));
    if (!wholeQso(q, tally)) continue;
    if (!sink(q)) return false;
    ++tally.written;
  }
  if (empty > 0) tally.notes.push_back("Records without a callsign skipped:" + STR(empty));
  if (deleted > 0) tally.notes.push_back("Records marked deleted in the table skipped:" + STR(deleted));
  noteJunk(tally);
  return true;
}

void IMPORTLOGIC(const std::string& sourcePath, const std::string& targetPath, std::int32_t existingCount) {
  fs::RandomFile source;
  if (!source.open(sourcePath, 1, false)) {
    ERRORBOX("The file could not be opened!");
    return;
  }
  ImportTally tally;
  std::string refused;
  // A header that does not fit the file is refused before the target is touched.
  static_cast<void>(logicTable(source, refused));
  if (!refused.empty()) {
    refuseFile(sourcePath, LOGIC_RECORDS.file, refused);
    return;
  }
  if (!importInto(sourcePath, targetPath, existingCount,
                  [&](const QsoSink& sink) { return readLogic(source, tally, sink, refused); }, tally, LOGIC_RECORDS))
    return;
  CONVERSIONSUMMARY();
}

}  // namespace zol::converter
