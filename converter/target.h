// The logbooks a conversion reads and writes.
//
// A target logbook (QsoRecords) and its notes file (NoteRecords) are built beside the old
// files, as a copy of them when the conversion appends, and put in their places only when
// the conversion is complete: a conversion that fails, or a program killed at any moment,
// leaves the old logbook as it was. Records are written in blocks; a write that fails is
// reported by the call that made it or by commit().
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/qso_record.h"
#include "platform/files/random_file.h"

namespace zol::converter {

// The notes file of a logbook: its path without the extension (up to the last point of
// the file name), then ".NOT", as Win-ZOL* names it.
std::string notesPathOf(const std::string& logbookPath);
// The same with another extension (".TRK" for the field labels).
std::string companionPathOf(const std::string& logbookPath, const std::string& extension);

// Whether the record, in the form a logbook holds it, reads as a QSO to Win-ZOL*
// (logbook::readsAsQso): a damaged date, time or callsign (bytes that are no text) makes
// Win-ZOL* refuse the whole logbook. TargetLogbook::write leaves out any other record;
// the readers use it to count such records as damaged where they count the others.
bool holdsAsQso(const QsoRecord& qso);

class TargetLogbook {
 public:
  TargetLogbook() = default;
  ~TargetLogbook();
  TargetLogbook(const TargetLogbook&) = delete;
  TargetLogbook& operator=(const TargetLogbook&) = delete;

  // Opens the logbook at `path` and its notes file: new ones are built beside them, with
  // their records to begin with when `append`. False, with the reason, when they cannot
  // be opened or the logbook is in use by a Win-ZOL* (its lock is held from here until
  // the new logbook has taken its place, and the new one is locked before it does).
  [[nodiscard]] bool open(const std::string& path, bool append, std::string* error = nullptr);
  const std::string& path() const { return path_; }

  // QSO n (1-based) of the target, in the form a logbook holds it (logbook::repairRecord);
  // false when it could not be written, or once the program is told to end. A record that Win-ZOL* would not read as a QSO
  // (logbook::readsAsQso: a date, time or callsign that is not text) is not written but
  // counted (refused()), whatever converter made it: the QSOs after it move up one place,
  // so that the logbook has no gap and opens.
  [[nodiscard]] bool write(std::int64_t n, const QsoRecord& qso);
  // Record n as it was found, only ended with CR LF, for a record kept aside (ERROR.LOG).
  [[nodiscard]] bool writeAsFound(std::int64_t n, const QsoRecord& record);
  [[nodiscard]] bool writeNote(std::int64_t n, const NoteRecord& note);
  // The QSOs written so far.
  std::int64_t written() const { return written_; }
  // The records write() left out as no QSO.
  std::int64_t refused() const { return static_cast<std::int64_t>(refused_.size()); }

  // Makes everything written durable and, for a built logbook, puts the new files in the
  // places of the old ones. False, with the reason, when that failed (the old files then
  // stay as they were).
  [[nodiscard]] bool commit(std::string* error = nullptr);
  // Drops the new logbook; the old one stays as it was.
  void abandon();
  const std::string& lastError() const { return error_; }

 private:
  struct Part {
    fs::RandomFile file;
    std::string finalPath;
    std::string workPath;  // where the new file is built
    std::size_t recordSize = 0;
    std::int64_t blockStart = 0;  // the record number of the pending block's first record
    std::string block;
    std::int64_t records = 0;      // records written
    [[nodiscard]] bool flushBlock(std::string& error);
    [[nodiscard]] bool put(std::int64_t n, std::string_view image, std::string& error);
  };
  [[nodiscard]] bool put(std::int64_t n, std::string_view image);
  // The program is being ended: nothing more is written (the reason in lastError()).
  bool stopped();
  [[nodiscard]] bool openPart(Part& part, const std::string& path, std::size_t recordSize, bool append);

  std::string path_;
  fs::RandomFile inUse_;  // the old logbook, held locked against a Win-ZOL* while this runs
  bool open_ = false;
  std::int64_t written_ = 0;
  std::vector<std::int64_t> refused_;  // the numbers write() was given for them, ascending
  Part log_;
  Part notes_;
  std::string error_;
};

// Writes an imported QSO as QSO n of the target (TargetLogbook::write); when it goes into
// the logbook, the notes the importer kept of it count among the conversion's
// (keepRecordNotes). False when it could not be written.
[[nodiscard]] bool writeImported(TargetLogbook& target, std::int64_t n, const QsoRecord& qso);

// A logbook read in blocks of records.
class SourceLogbook {
 public:
  [[nodiscard]] bool open(const std::string& path, bool forWriting = false);
  void close() { file_.close(); }
  const std::string& lastError() const { return error_.empty() ? file_.lastError() : error_; }
  // The QSOs in the file (whole records).
  std::int64_t count() const { return count_; }
  // QSO n, 1 to count(); a blank record outside. Read in blocks: for QSOs read in order.
  QsoRecord read(std::int64_t n);
  // The same, read on its own (the block held stays): for a few QSOs here and there.
  QsoRecord readOne(std::int64_t n) const;
  // The highest note number the QSOs use.
  std::int32_t highestNoteNumber();
  // Marks QSOs as sent to LoTW in place (their lotwSent "Y"), written in runs of records:
  // only for a logbook opened for writing, which holds its lock against a Win-ZOL*.
  [[nodiscard]] bool markLotwSent(const std::vector<std::int64_t>& numbers);

 private:
  fs::RandomFile file_;
  std::string error_;
  std::int64_t count_ = 0;
  std::int64_t blockFirst_ = 0;
  std::string block_;
};

// Why a logbook that a Win-ZOL* has open is not converted into or written.
std::string logbookInUse(const std::string& path);
// Whether a Win-ZOL* (or another conversion) holds the logbook at `path` now.
bool logbookHeld(const std::string& path);

// Note k of a notes file as its 480 bytes; empty when the file has no such note.
std::string readNoteText(fs::RandomFile& notes, std::int64_t k);

}  // namespace zol::converter
