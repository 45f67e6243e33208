/*
 * Holds the helpers that the fixed-record importers share. readPadded and littleEndian turn source
 * bytes into padded records and numbers, and ImportTally with NumberRuns gathers what the summary
 * box tells. takeCallsign, wholeQso and refusedForJunk sort records into QSOs, junk and damaged
 * ones. importInto opens the target, writes the reading's QSOs one by one, refuses a mostly-junk
 * file and commits the rest.
 */
#include "converter/record_import.h"

#include "common/basic.h"
#include "converter/console_helpers.h"
#include "converter/converter.h"
#include "converter/pipeline.h"
#include "converter/state.h"
#include "converter/target.h"
#include "converter/text_formats.h"
#include "platform/console/console.h"

namespace zol::converter {

std::size_t readPadded(const fs::RandomFile& source, std::int64_t position, std::size_t length, std::string& bytes,
                       char fill) {
  // The buffer is filled first, so every early return still leaves exactly `length` fill bytes.
  bytes.assign(length, fill);
  if (position < 1 || length == 0) return 0;
  const std::int64_t n = source.readInto(position, bytes.data(), length);
  // Whatever a failed or empty read left in the buffer is replaced by fill again.
  if (n <= 0) {
    bytes.assign(length, fill);
    return 0;
  }
  return static_cast<std::size_t>(n);
}

std::uint32_t littleEndian(std::string_view bytes) {
  std::uint32_t value = 0;
  // Bytes run from the last of the first four back to the first, so 0x34 0x12 gives 0x1234; bytes
  // past the fourth are ignored.
  for (std::size_t i = std::min<std::size_t>(bytes.size(), 4); i-- > 0;)
    value = (value << 8) | static_cast<unsigned char>(bytes[i]);
  return value;
}

std::string plainText(std::string_view bytes) {
  std::string text(bytes);
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  return text;
}

std::string ImportTally::report(const std::string& what) const {
  std::string text = " " + what + " read:" + STR(read) + ", imported:" + STR(written);
  for (const std::string& note : notes) text += "\\n " + note;
  if (damaged > 0) text += "\\n Damaged records (a date, time or callsign that is not text) skipped:" + STR(damaged);
  return text;
}

void NumberRuns::add(std::int64_t n) {
  // count_ counts every number added, also those that fall past the runs kept.
  ++count_;
  // A number one past the last run's end extends that run: adding 10, 11, 12 leaves the single run
  // (10, 12).
  if (!runs_.empty() && runs_.back().second + 1 == n) {
    runs_.back().second = n;
    return;
  }
  // Only the runs the text names are kept.
  if (runs_.size() <= 4) runs_.emplace_back(n, n);
}

std::string NumberRuns::text() const {
  std::string out;
  // At most four runs are written; a fifth run kept by add() only marks that more followed, shown
  // as ", ...".
  for (std::size_t k = 0; k < runs_.size() && k < 4; ++k) {
    const auto& [first, last] = runs_[k];
    out += (k > 0 ? ", " : "") + NUMTEXT(first) + (last > first ? " to " + NUMTEXT(last) : std::string());
  }
  if (runs_.size() > 4) out += ", ...";
  return out;
}

bool wholeQso(const QsoRecord& qso, ImportTally& tally) {
  if (holdsAsQso(qso)) return true;
  ++tally.damaged;
  return false;
}

bool takeCallsign(const std::string& call, std::int64_t& withoutCall, ImportTally& tally) {
  if (isCallsignText(call)) return true;
  // A blank callsign counts as a record without one; any other text that is no callsign counts as
  // junk.
  ++(TRIM(call).empty() ? withoutCall : tally.junk);
  return false;
}

std::string junkNote(std::int64_t junk) {
  return "Records that hold no QSO (no callsign that can be one) skipped:" + STR(junk);
}

void noteJunk(ImportTally& tally) {
  if (tally.junk > 0) tally.notes.push_back(junkNote(tally.junk));
}

bool refusedForJunk(const std::string& sourcePath, const char* fileKind, std::int64_t junk, std::int64_t written,
                    TargetLogbook* target) {
  // No junk, or no more junk than QSOs (3 junk against 3 written), keeps the file.
  if (junk == 0 || junk <= written) return false;
  if (target != nullptr) target->abandon();
  refuseFile(sourcePath, fileKind, NUMTEXT(junk) + " of its records hold no QSO, against " + NUMTEXT(written) + " that do.");
  return true;
}

bool refusedForTimes(const std::string& sourcePath, const char* fileKind, std::int64_t written, TargetLogbook& target) {
  const std::int64_t notRead = pipeline.notes.timesOnNotRead();
  // Refused only when QSOs without a time of day exceed half of those written: 6 of 10 refuses, 5
  // of 10 does not.
  if (notRead == 0 || 2 * notRead <= written) return false;
  target.abandon();
  pipeline.notes = ImportNotes{};
  refuseFile(sourcePath, fileKind,
             NUMTEXT(notRead) + " of the " + NUMTEXT(written) +
                 " QSOs it seems to hold have no time of the day where their time on stands.");
  return true;
}

void showEntry(std::int64_t n, bool last, bool at41) {
  // Only record 1, every 1024th and the last are drawn, so the screen is not redrawn for each
  // record.
  if (n != 1 && n % 1024 != 0 && !last) return;
  if (at41) {
    PRINTAT("Entry =", 14, 34, 0);
    PRINTAT(NUMTEXT(n) + " ", 14, 41, 0);
  } else {
    PRINTAT("Entry =" + STR(n) + " ", 14, 34, 0);
  }
  console::current().flush();
}

bool importInto(const std::string& sourcePath, const std::string& targetPath, std::int32_t existingCount,
                const std::function<bool(const QsoSink&)>& reading, const ImportTally& tally, const RecordKind& kind) {
  TargetLogbook target;
  if (!openTarget(target, targetPath)) return false;
  std::int64_t k = 0;
  // k counts the QSOs handed on, so the first becomes record existingCount + 1; complete is false
  // once a write fails.
  const bool complete = reading([&](const QsoRecord& qso) { return writeImported(target, existingCount + ++k, qso); });
  if (!complete) {
    reportWriteProblem(targetPath, target.lastError());
    return false;
  }
  // The junk check follows the reading, as the tally's junk and written counts are only final
  // then.
  if (refusedForJunk(sourcePath, kind.file, tally.junk, tally.written, &target)) return false;
  run.summaryReport = tally.report(kind.records);
  return commitTarget(target, targetPath);
}

}  // namespace zol::converter
