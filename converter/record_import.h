// What the importers of other programs' binary and fixed-record files share: reading a
// record that the file may cut short, little-endian numbers and zero-padded texts, the
// running entry number, and writing the QSOs of a reading into the target logbook.
//
// Every reader takes its bytes through readPadded(), so nothing is read past the end of
// the source: a record the file cuts short comes back padded, and the reader is told how
// much of it the file held.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/qso_record.h"
#include "platform/files/random_file.h"

namespace zol::converter {

// `length` bytes of the source from the 1-based byte `position`, in `bytes`; the bytes
// the file does not hold are `fill`. Gives how many bytes the file held (0 when the
// position lies past its end).
std::size_t readPadded(const fs::RandomFile& source, std::int64_t position, std::size_t length, std::string& bytes,
                       char fill);
// An unsigned little-endian number of up to four bytes.
std::uint32_t littleEndian(std::string_view bytes);
// A text of a foreign record: zero bytes and other control characters read as blanks.
std::string plainText(std::string_view bytes);

// What a reading counts for the summary, and what it has to tell beside the counts.
struct ImportTally {
  std::int64_t read = 0;     // source records read
  std::int64_t written = 0;  // QSOs written
  std::int64_t skipped = 0;  // records read that hold no QSO (told in the notes)
  // Records that hold something, but no QSO: neither empty nor marked as the format marks
  // a record it does not use. A file with more of them than QSOs is of another kind.
  std::int64_t junk = 0;
  // QSOs whose date, time or callsign the file damaged (bytes that are no text): not
  // written, as Win-ZOL* would refuse the logbook for them (holdsAsQso).
  std::int64_t damaged = 0;
  std::vector<std::string> notes;
  // The lines for the summary box: records read and imported, then the notes.
  std::string report(const std::string& what) const;
};

// Numbers (of records, of serial numbers) that a closing box names: runs of consecutive
// ones as "10 to 99", the first few runs.
class NumberRuns {
 public:
  void add(std::int64_t n);
  std::int64_t count() const { return count_; }
  // "10 to 99, 105, 107 to 110", and ", ..." after the first four runs.
  std::string text() const;

 private:
  std::vector<std::pair<std::int64_t, std::int64_t>> runs_;
  std::int64_t count_ = 0;
};

class TargetLogbook;

// Whether a record's callsign makes it a QSO: a record without one counts in
// `withoutCall`, one whose callsign cannot be one among the tally's junk.
bool takeCallsign(const std::string& call, std::int64_t& withoutCall, ImportTally& tally);
// Whether a QSO a reading found may be written: false, counted among the tally's damaged
// records, for one that Win-ZOL* would not read as a QSO (holdsAsQso).
bool wholeQso(const QsoRecord& qso, ImportTally& tally);
// The summary's line of the junk records a reading skipped.
std::string junkNote(std::int64_t junk);
// The junk records of a reading, told among the notes.
void noteJunk(ImportTally& tally);
// A few damaged records among QSOs are skipped; a file mostly of records that are no QSO
// is of another kind, and the QSOs it seemed to hold are chance. True, with the box that
// refuses the file as not `fileKind`, when there are more junk records than QSOs; the
// logbook being built, when there is one, is dropped before the box shows.
[[nodiscard]] bool refusedForJunk(const std::string& sourcePath, const char* fileKind, std::int64_t junk,
                                  std::int64_t written, TargetLogbook* target = nullptr);

// A few QSOs whose time on is no time of the day are QSOs logged at 00:00; a file in which
// they are most of the QSOs is of another kind, whose fields only stand where these would
// (a comma file of another layout). True, with the box that refuses the file as not
// `fileKind`, when they outnumber the QSOs with a time (pipeline.notes); the logbook being
// built is dropped before the box shows.
[[nodiscard]] bool refusedForTimes(const std::string& sourcePath, const char* fileKind, std::int64_t written,
                                   TargetLogbook& target);

// Where the QSOs of a reading go, one by one; false when one could not be written (the
// reading then stops).
using QsoSink = std::function<bool(const QsoRecord&)>;

// "Entry =" and the record number at row 14, column 34 (the number standing at column
// 41, as the record-file importers show it, when `at41`): for the first record, every
// 1024th and when `last`.
void showEntry(std::int64_t n, bool last = false, bool at41 = false);

// What a reading reads: its records as the summary counts them ("HAMRAD records"), and
// the kind of file it takes the source for ("a HAMRAD log file"), named when a file is
// refused.
struct RecordKind {
  const char* records;
  const char* file;
};

// Runs a reading of `sourcePath` into the target logbook, built beside the old one and
// put in its place when complete. QSO k of the reading becomes record existingCount + k.
// The tally's report goes to the summary. A failed write or commit is reported ("Problem
// writing to file ...") and gives false, as does a reading that gave no QSO, or more
// junk records than QSOs (the file is then refused as not of its kind); the new logbook
// is then dropped and the old one stays.
[[nodiscard]] bool importInto(const std::string& sourcePath, const std::string& targetPath,
                              std::int32_t existingCount, const std::function<bool(const QsoSink&)>& reading,
                              const ImportTally& tally, const RecordKind& kind);

}  // namespace zol::converter
