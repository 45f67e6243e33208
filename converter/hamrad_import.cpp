// HAMRAD's log files: 128-byte records, one QSO each.
#include <algorithm>
#include <cstdio>

#include "common/basic.h"
#include "common/dates.h"
#include "common/msgbox.h"
#include "converter/console_helpers.h"
#include "converter/converter.h"
#include "converter/pipeline.h"
#include "converter/record_files.h"
#include "converter/state.h"
#include "converter/text_formats.h"
#include "converter/time_text.h"

namespace zol::converter {

// Reads every whole record in file order and skips empty, deleted and junk ones, turning the rest
// into QSOs handed to `sink`. It adds the skip counts to `tally.notes` only after the loop. It
// returns false as soon as the sink refuses a QSO.
bool readHamrad(const fs::RandomFile& source, ImportTally& tally, const QsoSink& sink) {
  const std::int64_t size = source.size();
  // Integer division drops a partial record at the end: with 128-byte records, a 300-byte file
  // gives 2 records, and the 44 bytes left are noted after the loop.
  const std::int64_t records = size / static_cast<std::int64_t>(HamradRecord::SIZE);
  std::int64_t empty = 0, deleted = 0, undated = 0;
  std::string bytes;
  for (std::int64_t n = 1; n <= records; ++n) {
    showEntry(n, n == records, true);
    // Positions count from 1 (the file is opened with records of one byte), so record n begins at
    // (n-1)*SIZE+1; record 2 begins at byte 129.
    readPadded(source, (n - 1) * static_cast<std::int64_t>(HamradRecord::SIZE) + 1, HamradRecord::SIZE, bytes, '\0');
    const HamradRecord r = HamradRecord::read(bytes);
    ++tally.read;
    const std::string call = TRIM(plainText(r.raw(hamrad::callsign)));
    // A NUL anywhere in the callsign field marks the record as empty, even when characters stand
    // before it.
    if (r.raw(hamrad::callsign).find('\0') != std::string_view::npos || call.empty()) {
      ++empty;
      continue;
    }
    // A name field holding "**DEL" marks a record as deleted; it is counted apart from empty ones.
    if (r.raw(hamrad::name).find("**DEL") != std::string_view::npos) {
      ++deleted;
      continue;
    }
    // A date holds digits and the separators HAMRAD writes, or nothing.
    if (!isCallsignText(call) ||
        r.raw(hamrad::date).find_first_not_of(std::string_view("0123456789'/ \0", 14)) != std::string_view::npos) {
      ++tally.junk;
      continue;
    }
    QsoRecord& q = newImportRecord();
    q.set(qso::noteNumber, "0");
    q.set(qso::callsign, call);
    q.set(qso::name, plainText(r.raw(hamrad::name)));
    q.set(qso::frequency, plainText(r.raw(hamrad::frequency)));
    q.set(qso::mode, plainText(r.raw(hamrad::mode)));

    std::string date = plainText(r.raw(hamrad::date));
    std::replace(date.begin(), date.end(), '\'', '/');
    // After the apostrophes become '/', the year is read from the first four characters, the month
    // from the next two and the day from the two after.
    const auto year = static_cast<int>(VALINT32(date.substr(0, 4)));
    const auto month = static_cast<int>(VALINT32(date.substr(4, 2)));
    const auto day = static_cast<int>(VALINT32(date.substr(6, 2)));
    // INVALIDDATE gives 0 for a date it accepts. Any other date is stored as today's and counted,
    // so the summary can say how many were replaced.
    if (INVALIDDATE(year, month, day) == 0) {
      char stored[16];
      std::snprintf(stored, sizeof stored, "%04d%02d%02d", year, month, day);
      q.set(qso::qsoDate, stored);
    } else {
      ++undated;
      q.set(qso::qsoDate, todayDate());
    }

    // HAMRAD writes a zero of its times as "/".
    std::string time = plainText(r.raw(hamrad::time));
    // The zeros are restored before setQsoTime reads the digits.
    std::replace(time.begin(), time.end(), '/', '0');
    setQsoTime(time);

    q.set(qso::reportSent, plainText(r.raw(hamrad::reportSent)));
    q.set(qso::reportRcvd, plainText(r.raw(hamrad::reportRcvd)));
    q.set(qso::trackField, plainText(r.raw(hamrad::track)));
    const std::string place = plainText(r.raw(hamrad::cityState));
    // The search starts at index 2, so a comma among the first two characters never splits the
    // place.
    const std::size_t comma = place.find(',', 2);
    if (comma == std::string::npos) {
      q.set(qso::qth, place);
    } else {
      q.set(qso::qth, place.substr(0, comma));
      const std::string state = RTRIM(place.substr(comma + 1));
      // A state of more than two letters ("Mass") is not taken, and the box says so.
      if (state.size() <= 2) q.set(qso::state, state);
      else noteLeftOut(qso::state);
    }
    // Every QSO imported this way gets a power of 100.
    q.set(qso::power, "100");
    if (!wholeQso(q, tally)) continue;
    // A refused QSO ends the read at once; the notes gathered so far are not added to the tally.
    if (!sink(q)) return false;
    ++tally.written;
  }
  if (empty > 0) tally.notes.push_back("Empty records skipped:" + STR(empty));
  if (deleted > 0) tally.notes.push_back("Deleted records skipped:" + STR(deleted));
  noteJunk(tally);
  if (undated > 0) tally.notes.push_back("QSOs without a date, given today's:" + STR(undated));
  if (const std::int64_t rest = size - records * static_cast<std::int64_t>(HamradRecord::SIZE); rest > 0)
    tally.notes.push_back("The file ends inside a record: its last" + STR(rest) + " bytes were not read.");
  return true;
}

void IMPORTHAMRAD(const std::string& sourcePath, const std::string& targetPath, std::int32_t existingCount) {
  fs::RandomFile source;
  if (!source.open(sourcePath, 1, false)) {
    ERRORBOX("The file could not be opened!");
    return;
  }
  ImportTally tally;
  if (!importInto(sourcePath, targetPath, existingCount,
                  [&](const QsoSink& sink) { return readHamrad(source, tally, sink); }, tally,
                  {"HAMRAD records", "a HAMRAD log file"}))
    return;
  // The import ends without a summary unless it has something to tell.
  if (!tally.notes.empty() || tally.damaged > 0 || !pipeline.notes.report().empty()) {
    CONVERSIONSUMMARY();
  } else {
    // With nothing to show, the summary text and the pipeline's notes are reset, so that neither
    // carries into a later conversion.
    run.summaryReport.clear();
    pipeline.notes = ImportNotes{};
  }
}

}  // namespace zol::converter
