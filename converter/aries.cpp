// ARIES-2 logbooks into a logbook and a logbook into an ARIES-2 logbook.
#include "converter/aries.h"

#include <algorithm>

#include "common/basic.h"
#include "common/qso_record.h"
#include "common/screen.h"
#include "converter/console_helpers.h"
#include "converter/converter.h"
#include "converter/field_notes.h"
#include "converter/junior.h"
#include "converter/pipeline.h"
#include "converter/state.h"
#include "converter/record_import.h"
#include "converter/target.h"
#include "converter/text_formats.h"
#include "converter/time_text.h"
#include "platform/console/console.h"
#include "platform/files/random_file.h"
#include "platform/files/files.h"
#include "platform/files/text_file.h"

namespace zol::converter {

static_assert(aries::LAYOUT[aries::comment].offset + aries::LAYOUT[aries::comment].width == AriesRecord::SIZE);

namespace {

constexpr std::int64_t PROGRESS_EVERY_ARIES = 1024;
constexpr std::size_t INFO_ROOM = 36;

// A number of two characters as two digits ("9" and " 9" give "09").
std::string twoDigits(std::string_view text) {
  const std::int32_t n = VALINT32(text);
  if (n < 0 || n > 99) return "00";
  return (n < 10 ? "0" : "") + std::to_string(n);
}

// The stored YYYYMMDD of an ARIES-2 date: years from 40 on are of the last century.
std::string storedAriesDate(std::string_view date) {
  const std::string year = twoDigits(date.substr(6, 2));
  return (VAL(year) >= 40 ? "19" : "20") + year + twoDigits(date.substr(0, 2)) + twoDigits(date.substr(3, 2));
}

// MM-DD-YY with any separators: month, day and year of two digits each, a leading one of
// which may be a blank, that make a day of the calendar (not month 13, nor February 30).
bool isAriesDate(std::string_view date) {
  const auto digit = [&](std::size_t k) { return date[k] >= '0' && date[k] <= '9'; };
  const auto pair = [&](std::size_t k) { return (digit(k) || date[k] == ' ') && digit(k + 1); };
  return pair(0) && pair(3) && pair(6) && isRealDate(storedAriesDate(date));
}

}  // namespace

AriesRecord AriesRecord::read(std::string_view bytes) {
  AriesRecord r;
  r.load(bytes);
  for (char& c : r.image_)
    if (c == '\0') c = ' ';
  return r;
}

void readAriesRecord(const AriesRecord& r, std::string& comment) {
  QsoRecord& q = newImportRecord();
  putText(qso::callsign, TRIM(r.raw(aries::callsign)));
  putText(qso::name, TRIM(r.raw(aries::name)));
  putText(qso::qth, TRIM(r.raw(aries::qth)));
  // Up to five characters are a state, anything longer a country.
  const std::string place = TRIM(r.raw(aries::stateOrCountry));
  if (place.size() <= 5) putText(qso::state, UCASE(place));
  else putText(qso::country, place);
  putText(qso::reportSent, TRIM(r.raw(aries::reportSent)));
  putText(qso::reportRcvd, TRIM(r.raw(aries::reportRcvd)));
  // MM-DD-YY with any separators, a part of one digit perhaps after a blank (" 1/ 5/05"),
  // each in two digits as the times are; years from 40 on are of the last century.
  q.set(qso::qsoDate, storedAriesDate(r.raw(aries::date)));
  setQsoTimes(r.raw(aries::timeOn), r.raw(aries::timeOff));
  putText(qso::frequency, TRIM(r.raw(aries::frequency)));
  putText(qso::mode, TRIM(r.raw(aries::mode)));
  putText(qso::power, TRIM(r.raw(aries::power)));
  putText(qso::qslRcvd, TRIM(r.raw(aries::qslRcvd)));
  comment = RTRIM(r.raw(aries::comment));
  q.set(qso::infoField, comment.size() <= INFO_ROOM ? comment : std::string());
  q.set(qso::noteNumber, "0");
}

void IMPORTARIES(const std::string& sourcePath, const std::string& targetPath, std::int32_t existingCount) {
  fs::RandomFile source;
  if (!source.open(sourcePath, AriesRecord::SIZE, false)) {
    ERRORBOX("The file could not be opened!");
    return;
  }
  TargetLogbook target;
  if (!openTarget(target, targetPath)) return;
  // Only whole records are read: the bytes of one cut short at the end are left.
  const std::int64_t count = source.count();
  const std::int64_t leftOver = source.size() - count * static_cast<std::int64_t>(AriesRecord::SIZE);
  std::int32_t lastNote = run.appendToTarget ? run.highestNote : 0;
  std::int64_t notes = 0, written = 0, empty = 0, badCall = 0, badDate = 0;
  std::string image, comment, firstBadDate;
  for (std::int64_t i = 1; i <= count; ++i) {
    if ((i - 1) % PROGRESS_EVERY_ARIES == 0) {
      PRINTAT("Entry =" + STR(i), 14, 34, 0);
      console::current().flush();
    }
    if (!source.read(i, image)) image.clear();
    const AriesRecord record = AriesRecord::read(image);
    // A record without a callsign holds no QSO; one whose callsign cannot be one, or
    // whose date is not MM-DD-YY, is not an ARIES-2 record at all.
    const std::string call = TRIM(record.raw(aries::callsign));
    if (call.empty()) {
      ++empty;
      continue;
    }
    if (!isCallsignText(call)) {
      ++badCall;
      continue;
    }
    if (!isAriesDate(record.raw(aries::date))) {
      if (badDate++ == 0)
        firstBadDate = "record " + NUMTEXT(i) + ", " + boxText(call) + ": \"" + boxText(record.raw(aries::date)) + "\"";
      continue;
    }
    readAriesRecord(record, comment);
    if (comment.size() > INFO_ROOM) {
      NoteRecord note;
      note.setText(comment);
      ++notes;
      if (!target.writeNote(++lastNote, note)) {
        reportWriteProblem(targetPath, target.lastError());
        return;
      }
      pipeline.importRecord.set(qso::noteNumber, std::to_string(lastNote));
    }
    if (!writeImported(target, existingCount + ++written, pipeline.importRecord)) {
      reportWriteProblem(targetPath, target.lastError());
      return;
    }
  }
  PRINTAT("Entry =" + STR(count), 14, 34, 0);
  if (refusedForJunk(sourcePath, "an ARIES-2 logbook", badCall + badDate, written, &target)) return;
  // The records a logbook cannot hold are counted apart (commitTarget).
  std::string report = " ARIES-2 QSOs imported: " + NUMTEXT(target.written()) +
                       ", long comments made notes: " + NUMTEXT(notes);
  if (empty > 0) report += "\\n Records without a callsign skipped: " + NUMTEXT(empty);
  if (badCall > 0) report += "\\n " + junkNote(badCall);
  if (badDate > 0)
    report += "\\n Records whose date is not MM-DD-YY skipped: " + NUMTEXT(badDate) + " (the first, " + firstBadDate + ")";
  if (leftOver > 0)
    report += "\\n The last " + NUMTEXT(leftOver) + " bytes of the file are no whole QSO and were not read.";
  run.summaryReport = report;
  if (!commitTarget(target, targetPath)) return;
  CONVERSIONSUMMARY();
}

void EXPORTARIES(const std::string& logbookPath, const std::string& targetPath, std::int32_t existingCount) {
  if (refusedAsOldLayout(logbookPath)) return;
  SourceLogbook log;
  if (!log.open(logbookPath)) {
    ERRORBOX("The file could not be opened!");
    return;
  }
  fs::makeWritable(targetPath);
  fs::TextFile out;
  if (!out.open(targetPath, fs::TextFile::Mode::Output)) {
    reportWriteProblem(targetPath, out.lastError());
    return;
  }
  // The target is always a new file: the records follow one another from its start.
  static_cast<void>(existingCount);
  const std::int64_t count = log.count();
  const auto total = static_cast<std::int32_t>(std::min<std::int64_t>(count, 2147483647));
  std::int32_t firstCall = -1;
  bool ok = true;
  // An ARIES-2 record has no mark for a deleted QSO: read back it would be a live one, so
  // it is left out and counted.
  std::int64_t written = 0, deleted = 0;
  // What the import reads back of each record is held against the QSO: state and country
  // share one text, the times keep their minutes, the texts their widths.
  ExportedFields fields{qso::Number::callsign, qso::Number::name,      qso::Number::qth,
                        qso::Number::state,    qso::Number::country,   qso::Number::reportSent,
                        qso::Number::reportRcvd, qso::Number::dateTime, qso::Number::frequency,
                        qso::Number::mode,     qso::Number::power,     qso::Number::qslRcvd,
                        qso::Number::infoField};
  fields.carry(qso::timeOff);
  std::string comment;
  for (std::int64_t i = 1; i <= count && ok; ++i) {
    if ((i - 1) % PROGRESS_EVERY_ARIES == 0 || i == count) BARGRAPH(total, static_cast<std::int32_t>(i), "Working...", firstCall);
    const QsoRecord q = log.read(i);
    if (q.isDeleted()) {
      ++deleted;
      continue;
    }
    ++written;
    AriesRecord r;
    r.set(aries::callsign, q.get(qso::callsign));
    r.set(aries::name, q.get(qso::name));
    r.set(aries::qth, q.get(qso::qth));
    r.set(aries::stateOrCountry, TRIM(RTRIM(q.raw(qso::state)) + " " + RTRIM(q.raw(qso::country))));
    r.set(aries::reportSent, q.get(qso::reportSent));
    r.set(aries::reportRcvd, q.get(qso::reportRcvd));
    const std::string_view on = q.raw(qso::timeOn), off = q.raw(qso::timeOff), date = q.raw(qso::qsoDate);
    r.set(aries::timeOn, std::string(on.substr(0, 2)) + ":" + std::string(on.substr(2, 2)));
    r.set(aries::timeOff, std::string(off.substr(0, 2)) + ":" + std::string(off.substr(2, 2)));
    r.set(aries::date, std::string(date.substr(4, 2)) + "-" + std::string(date.substr(6, 2)) + "-" + std::string(date.substr(2, 2)));
    r.set(aries::frequency, q.get(qso::frequency));
    r.set(aries::mode, q.get(qso::mode));
    r.set(aries::power, q.get(qso::power));
    r.set(aries::qslRcvd, q.get(qso::qslRcvd));
    r.set(aries::comment, q.get(qso::infoField));
    const std::string record = r.write();
    readAriesRecord(AriesRecord::read(record), comment);
    fields.add(q, &pipeline.importRecord);
    ok = out.put(record);
  }
  if (!ok) out.discard();
  if (!ok || !out.close()) {
    reportWriteProblem(targetPath, out.lastError());
    return;
  }
  run.summaryReport = " QSOs exported: " + NUMTEXT(written) +
                      (deleted > 0 ? ", deleted QSOs left out: " + NUMTEXT(deleted) : std::string()) +
                      fields.report();
  CONVERSIONSUMMARY();
}

}  // namespace zol::converter
