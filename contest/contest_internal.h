// Helpers that the contest routines share; not for use outside contest/.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/qso_record.h"
#include "contest/state.h"
#include "platform/files/atomic_writer.h"
#include "platform/memory/large_table.h"

namespace zol::contest::detail {

// The program folder's "Contest/".
std::string contestFolder();
// Contest/CONTEST.nn for a number 1 to 99.
std::string definitionFile(int number);
// The contest name of a definition file (the first field of its line 1); "" when it
// cannot be read.
std::string definitionName(const std::string& path);
// Two digits of a number 1 to 99 ("07").
std::string twoDigits(int number);

// The contest name of the set-up in upper case equals "TEN-TEN CONTEST".
bool tenTenContest();
// The contest tracks multipliers at all (its multiplier field is not empty).
bool tracksMultipliers();

// Reads QSO n of the open logbook as stored into QsoBuffer slot 1. False for a deleted
// QSO or a record that cannot be read (the slot then holds nothing useful): such a QSO
// takes no part in a score, a result file or a dupe sheet.
bool readCountedQso(std::int32_t n);

// The records of the open logbook read in large blocks, for the passes over a whole
// contest log: going on from one record to the next costs no system call. A jump to
// another place reads that one record; going on from there reads a block again.
class LogbookBlocks {
 public:
  // QSO n into QsoBuffer slot 1, as readCountedQso does.
  bool readCounted(std::int32_t n);
  // The image of record n; empty when it cannot be read.
  std::string_view image(std::int32_t n);

 private:
  std::string block_;
  std::int32_t first_ = 0;  // the record the block starts with
  std::int32_t count_ = 0;  // records in the block
  std::int32_t last_ = 0;   // the record asked for before
};

// A file of the contest output written as it goes: into a temporary file beside it, which
// replaces the old file only when the whole file is written (commit). The text is handed
// on in large pieces, so a long file never stands in memory as a whole.
class StreamedFile {
 public:
  // Starts the temporary file of `path` (makes its folder); false, the operator told,
  // when it cannot be made.
  [[nodiscard]] bool open(const std::string& path);
  void write(std::string_view text);
  // Writes what is left and puts the file in place; false, the operator told, when any
  // write failed (the old file then stays as it was).
  [[nodiscard]] bool commit();
  // Drops the temporary file: the old file stays as it was.
  void abort();

 private:
  [[nodiscard]] bool flush();

  fs::detail::AtomicWriter writer_;
  std::string path_;
  std::string pending_;
  bool failed_ = false;
};

// Shows the progress of a pass over the log once per per cent, not once per QSO.
class PercentSteps {
 public:
  explicit PercentSteps(std::int32_t total) : total_(total) {}
  // True when QSO n starts another per cent (and for the first and the last QSO).
  bool step(std::int32_t n);

 private:
  std::int32_t total_;
  std::int64_t shown_ = -1;
};

// The multiplier key of a QSO, as MULTKEY builds it (14 characters), without the band and
// mode slot that only the worked marks need.
std::string multiplierKeyOf(const QsoRecord& qso);

// The contest band, its label and the mode group of a QSO.
struct ContestBand {
  std::string bandText;   // the band's label
  std::string letter;     // "A" ... "R"; empty in no contest band
  std::string modeGroup;  // "Phone", "CW" or "Digital"
  int number = 0;         // 1 to 18; 0 in no contest band
};
ContestBand contestBandOf(const QsoRecord& qso);
// contestBandOf for the passes over a whole log: one QSO after the other mostly has the
// frequency and mode of the one before (a run), whose answer is kept.
class ContestBands {
 public:
  const ContestBand& of(const QsoRecord& qso);

 private:
  std::string frequency_, mode_;
  ContestBand band_;
  bool known_ = false;
};
// True when all three points tables hold 0 at a band.
bool bandWithoutPoints(int band);

// The count of one QSO in the score and the ASCII results.
struct TalliedQso {
  // The QSO takes part in the contest: it lies in a contest band, and its band and mode
  // earn points in the definition or a bonus rule gives it points. A QSO that takes none
  // earns nothing, counts no multiplier and makes no later QSO a dupe.
  bool counts = false;
  bool dupe = false;
  double points = 0;  // what it adds to the QSO points (0 for a dupe)
  // The multipliers it adds: the keys as counted (upper case, 14 characters with the band
  // and mode letters when multipliers count per band), in the order of the key's parts.
  std::vector<std::string> newMultipliers;
  std::uint64_t fingerprint = 0;  // of its dupe key (with the multiplier key where that tells apart)
  // Its multiplier key, upper case and trimmed (at most 12 characters, held in place: a
  // pass keeps a few QSOs in flight and allocates nothing for them), whether it is one
  // multiplier whole (a country) or parts split at "/", and the band and mode class they
  // count in (the two letters after the key, and their place among the marks); counted
  // when it is no dupe.
  std::array<char, 12> key{};
  std::uint8_t keySize = 0;
  bool keyWhole = false;
  std::size_t slot = 0;
  std::array<char, 2> slotLetters{' ', ' '};
};

// The QSO points and the distinct multipliers of a contest log, QSO by QSO, by one set of
// rules for the score and the ASCII results:
// - points from the points table of the QSO's mode group at its contest band, plus the
//   bonus rules, never below 0;
// - a dupe (the same dupe key as an earlier QSO) earns nothing: no points, no multiplier;
//   the dupe key is the callsign, with the band letter and mode group when dupes count per
//   band and mode (the band alone in a contest whose name holds "VHF", as on the logging
//   screen), behind the sent report when dupes are kept per sent report; where the
//   multiplier may move with the station (grid squares, counties) or the contest has none,
//   behind the first three characters of a TRACK field of two characters or more, and
//   with the multiplier key after it (a rover in another grid square is a new QSO);
// - each part of the multiplier key (parts split at "/", a country key whole) counts
//   once, per band and mode class when multipliers count per band (per mode class only in
//   the Colorado and Florida QSO parties), and only when the contest's multiplier tables
//   hold it, where tables are loaded.
class ContestTally {
 public:
  explicit ContestTally(bool perSentReport);
  // Counts the QSO; `key14` is the multiplier key MULTKEY built for it.
  TalliedQso add(const QsoRecord& qso, const ContestBand& band, const std::string& key14) {
    TalliedQso t = start(qso, band, key14);
    finish(t);
    return t;
  }
  // The same in two steps, for a pass that keeps a few QSOs in flight: start works out the
  // QSO's points and multiplier parts and asks the memory for the place of its dupe mark;
  // finish, called for the QSOs in log order, decides whether it is a dupe and counts what
  // a QSO that is none adds.
  TalliedQso start(const QsoRecord& qso, const ContestBand& band, const std::string& key14);
  void finish(TalliedQso& qso);

  double points() const { return points_; }
  std::int32_t multipliers() const { return multipliers_; }

 private:
  bool perSentReport_;
  bool oncePerModeClass_;
  bool anyModeDupes_;
  bool rovingMultipliers_;
  std::unordered_set<std::string> tableEntries_;
  // Every part of a multiplier key met so far: whether the tables hold it, and on which
  // band and mode class (the two letters after the key) it was counted.
  struct Part {
    bool inTable = false;
    std::bitset<128> counted;
  };
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
  };
  std::unordered_map<std::string, Part, TextHash, std::equal_to<>> parts_;
  // Fingerprints (64-bit hashes) of the dupe key and multiplier key of every QSO counted so
  // far, in an open-addressing table: a million-QSO log takes 16 MB, where the keys
  // themselves would take a hundred. Two different keys share a fingerprint with a chance
  // of about one in thirty million for such a log. The table is read at random places, one
  // for each QSO: it is kept in large pages where the system has them.
  memory::LargeTable<std::uint64_t> seen_;
  std::size_t seenCount_ = 0;
  std::string dupeKey_;  // built anew for every QSO
  double points_ = 0;
  std::int32_t multipliers_ = 0;

  bool insertSeen(std::uint64_t fingerprint);
};

// The texts the number-to-text form gives: " 5" (a leading blank for the sign) and
// "5" (without it).
std::string numberText(double value);
std::string plainNumber(double value);
// The last `width` characters of zeros followed by the text without trailing blanks
// ("0000" + "7" -> "0007").
std::string zeroFilled(std::string_view text, std::size_t width);

// The page length of the contest printouts: 50 for Letter paper, 55 otherwise.
int pageLength();

// Remembers MultKey and MultSlot, and puts them back when it goes out of scope, for the
// passes over the logbook that build keys of other QSOs.
class KeepMultiplierKey {
 public:
  KeepMultiplierKey() : key_(multipliers.MultKey), slot_(multipliers.MultSlot) {}
  ~KeepMultiplierKey() {
    multipliers.MultKey = key_;
    multipliers.MultSlot = slot_;
  }
  KeepMultiplierKey(const KeepMultiplierKey&) = delete;
  KeepMultiplierKey& operator=(const KeepMultiplierKey&) = delete;

 private:
  std::string key_;
  std::int32_t slot_;
};

// Tells the operator that a contest file could not be written.
void reportWriteFailure(const std::string& path, const std::string& error);

}  // namespace zol::contest::detail
