// The logbook sort: the open logbook rewritten in the order of one field, forward or
// reverse, with its duplicate QSOs merged or moved to the dupe log and its deleted QSOs
// taken out (the only place where they leave the logbook), and Output/DupeReport.TXT.
//
// Nothing is replaced until the new files stand whole beside the old ones: the sorted
// logbook, its notes file, the dupe log (the records of earlier sorts and every record
// dropped now) and the .BAK file (the old logbook under a second name) are made as work
// files and put in the old ones' places together. A crash at any point leaves the old
// files or the new ones, whole, with every dropped record kept.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/basic.h"
#include "common/console_kit.h"
#include "common/dates.h"
#include "common/fileio.h"
#include "common/files.h"
#include "common/prompt.h"
#include "common/qso_record.h"
#include "common/radio.h"
#include "common/screen.h"
#include "common/version.h"
#include "logbook/datamode.h"
#include "logbook/links.h"
#include "logbook/logfiles.h"
#include "logbook/notepad.h"
#include "logbook/sameqso.h"
#include "logbook/state.h"
#include "logtools/logtools.h"
#include "logtools/sort_internal.h"
#include "platform/files/files.h"
#include "platform/files/mapped_file.h"
#include "shell/boxes.h"
#include "shell/state.h"

namespace zol::logtools {

namespace {

using logbook::book;

std::string rule() { return std::string(50, '-'); }

constexpr std::size_t KEY = 16;  // the length of a sort key
constexpr std::size_t AHEAD = 12;  // how many QSOs ahead of the copying the next one is asked for

// A field's text with its control characters as blanks.
std::string blanked(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  return out;
}

// Blank once its control characters are blanks.
bool emptyField(const QsoRecord& q, qso::Field f) {
  const std::string_view raw = q.raw(f);
  return std::all_of(raw.begin(), raw.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

// Whether a time text tells another more precisely ("120045" of "1200"), or is the same.
bool tellsMoreOf(std::string_view finer, std::string_view coarser) {
  return finer.size() >= coarser.size() && finer.substr(0, coarser.size()) == coarser;
}

// A frequency that names only its band: the band's lower edge, which no QSO is made on,
// is what FILE-ZOL writes for a QSO whose file gave its band alone ("14" for 20m).
bool bandOnly(std::string_view frequency) {
  const std::string edge = ADIFBANDFREQ(ADIFBAND(frequency));
  return !edge.empty() && frequencyValue(edge) == frequencyValue(frequency);
}

// Whether the frequency `ours` says all that `theirs`, of another copy of the QSO, says:
// the same number (written with other zeros, "14.2" and "14.200"), or `theirs` names
// only the band `ours` lies in. "14.2" is no rougher "14.25".
bool holdsFrequency(std::string_view ours, std::string_view theirs) {
  if (TRIM(ours) == TRIM(theirs)) return true;
  if (!isFrequencyText(ours) || !isFrequencyText(theirs)) return false;
  return frequencyValue(ours) == frequencyValue(theirs) || (bandOnly(theirs) && ADIFBAND(ours) == ADIFBAND(theirs));
}

// A frequency taken from another copy of the QSO where this one has none or names only
// the band, or where the other writes the same one with more digits: a different one is
// never taken.
void fillFrequency(QsoRecord& q, const QsoRecord& other) {
  const std::string own = q.get(qso::frequency), theirs = other.get(qso::frequency);
  if (own.empty() || (holdsFrequency(theirs, own) && (!holdsFrequency(own, theirs) || theirs.size() > own.size())))
    q.set(qso::frequency, other.raw(qso::frequency));
}

// Whether a copy of a QSO names its mode as LoTW does, "DATA", where the other copy names
// the data mode (one of DATAMODE.ZOL).
bool dataOf(const QsoRecord& q, const QsoRecord& other) {
  return UCASE(TRIM(q.raw(qso::mode))) == "DATA" && logbook::ISDATAMODE(UCASE(TRIM(other.raw(qso::mode)))) != 0;
}

// The notes of the logbook as they were before the sort, by their numbers: what the
// copies of a QSO say in their notes is weighed as their fields are. Empty where the
// notes are not renumbered with the sort (kept per callsign, or a notes file that is
// not read whole): the QSOs then keep their note numbers, and the notes stay as they are.
class NoteTexts {
 public:
  explicit NoteTexts(std::string_view notes = {}) : notes_(notes) {}
  // The text of the note a record points to, its trailing blanks cut; empty for none, a
  // blank note or a number past the end.
  std::string_view of(const QsoRecord& q) const {
    std::string_view note = stored(q.noteRecordNumber());
    while (!note.empty() && static_cast<unsigned char>(note.back()) <= ' ') note.remove_suffix(1);
    return note;
  }
  // Whether a record points to no note, or to a blank one.
  bool none(const QsoRecord& q) const {
    const std::int32_t n = q.noteRecordNumber();
    return n == 0 || (!stored(n).empty() && of(q).empty());
  }
  // Note `n` as stored; empty for a number past the end.
  std::string_view stored(std::int32_t n) const {
    if (n < 1 || static_cast<std::size_t>(n) > notes_.size() / NoteRecord::SIZE) return {};
    return notes_.substr(static_cast<std::size_t>(n - 1) * NoteRecord::SIZE, NoteRecord::SIZE);
  }

 private:
  std::string_view notes_;
};

// The current record's empty fields filled from the one it duplicates: nothing that
// either copy of a QSO holds is lost. The DXCC prefix and its country are taken as a
// pair, never one beside the other copy's other. A note number that points to a blank
// note counts as none.
void fillFromDuplicate(QsoRecord& current, const QsoRecord& previous, const NoteTexts& notes) {
  for (qso::Field f : {qso::timeOff, qso::name, qso::qth, qso::state, qso::iota, qso::grid, qso::county, qso::tenTen,
                       qso::wpxPrefix, qso::reportSent, qso::reportRcvd, qso::power, qso::qslVia, qso::infoField,
                       qso::trackField, qso::operatorCall, qso::serialSent, qso::transmitterId}) {
    if (emptyField(current, f)) current.set(f, blanked(previous.raw(f)));
  }
  if (TRIM(current.raw(qso::cqZone)).empty()) current.set(qso::cqZone, previous.raw(qso::cqZone));
  auto fits = [&](qso::Field f) { return emptyField(current, f) || current.get(f) == previous.get(f); };
  if (fits(qso::dxccPrefix) && fits(qso::country))
    for (qso::Field f : {qso::dxccPrefix, qso::country})
      if (emptyField(current, f)) current.set(f, blanked(previous.raw(f)));
  if (notes.none(current) && !notes.none(previous)) current.set(qso::noteNumber, previous.raw(qso::noteNumber));
  fillFrequency(current, previous);
  if (dataOf(current, previous)) current.setFullMode(previous.fullMode());
}

// The kept record takes from a dropped one of the same station and day what it lacks.
void fillFromDropped(QsoRecord& kept, const QsoRecord& dropped) {
  if (VAL(kept.get(qso::power)) == 0 && VAL(dropped.get(qso::power)) != 0) kept.set(qso::power, dropped.raw(qso::power));
  if (VAL(kept.get(qso::noteNumber)) == 0 && VAL(dropped.get(qso::noteNumber)) != 0)
    kept.set(qso::noteNumber, dropped.raw(qso::noteNumber));
  fillFrequency(kept, dropped);
  for (qso::Field f : {qso::reportSent, qso::reportRcvd, qso::name, qso::qth, qso::state, qso::cqZone,
                       qso::operatorCall, qso::trackField, qso::infoField}) {
    if (emptyField(kept, f) && !emptyField(dropped, f)) kept.set(f, blanked(dropped.raw(f)));
  }
}

// The better of two QSL letters of one QSO: the later copy's, unless it is blank or the
// earlier one's ranks higher (a card received over one requested, "Y" over "N"), so that
// the merged record never says less than either copy. Of two letters of one rank the
// same one is kept whichever copy came first (the other copy goes to the dupe log).
std::string betterLetter(std::string_view earlier, std::string_view later) {
  if (TRIM(later).empty() || TRIM(earlier).empty()) return std::string(TRIM(later).empty() ? earlier : later);
  const int rankEarlier = QSLRANK(earlier), rankLater = QSLRANK(later);
  if (rankEarlier != rankLater) return std::string(rankEarlier > rankLater ? earlier : later);
  return std::string(std::max(earlier, later));
}

// Whether `merged` holds every value of `copy`, a copy of the same QSO joined into it:
// each field of the copy is empty, the same in both, told more precisely (a frequency of
// the band a copy names alone, a data mode for LoTW's "DATA", or a time of the same minute: the
// seconds of a time read from a file of HHMM times, or left 00 by LoTW, are no value of
// their own), or a QSL or LoTW letter that the merged one's outranks; and its note says
// nothing or what the merged one's says.
bool holdsAllOf(const QsoRecord& merged, const QsoRecord& copy, const NoteTexts& notes) {
  if (const std::string_view note = notes.of(copy); !note.empty() && note != notes.of(merged)) return false;
  for (std::size_t n = 0; n < qso::FIELD_COUNT; ++n) {
    const auto f = static_cast<qso::Field>(n);
    if (f == qso::reserved || f == qso::noteNumber || f == qso::deletedMark || f == qso::recordEnd) continue;
    const std::string theirs = TRIM(blanked(copy.raw(f)));
    if (theirs.empty()) continue;
    const std::string ours = TRIM(blanked(merged.raw(f)));
    if (ours == theirs) continue;
    if (f == qso::frequency && holdsFrequency(ours, theirs)) continue;
    if ((f == qso::mode || f == qso::modeExt) && dataOf(copy, merged)) continue;
    if ((f == qso::timeOn || f == qso::timeOff) && theirs.size() >= 4 && tellsMoreOf(ours, theirs.substr(0, 4))) continue;
    if ((f == qso::qslSent || f == qso::qslRcvd) && QSLRANK(ours) > QSLRANK(theirs)) continue;
    if ((f == qso::lotwSent || f == qso::lotwRcvd) && ours == "Y") continue;
    return false;
  }
  return true;
}

// The number of the note a record image points to (0 for none), read without building
// the record where it has none.
std::int32_t noteOf(std::string_view image) {
  const std::string_view field = QsoRecord::fieldOf(image, qso::noteNumber);
  if (field.find_first_not_of(" 0") == std::string_view::npos) return 0;
  return QsoRecord::read(image).noteRecordNumber();
}

// A sort key as two numbers that compare as its text does, with its QSO's number.
struct Keyed {
  std::uint64_t high, low;
  std::uint32_t index;
};
std::uint64_t wordOf(const char* text) {
  std::uint64_t w = 0;
  for (std::size_t k = 0; k < 8; ++k) w = w << 8 | static_cast<unsigned char>(text[k]);
  return w;
}

// The walk over the QSOs in their sorted order, which decides what becomes of each. A QSO
// joins the last QSO kept before it of the same contact (markShared), wherever the order
// put them; only a QSO that shares its callsign, date and time with another, or a deleted
// one, is read as a record at all, the others are kept as they are.
// Duplicates' flags and empty fields merge into one record, and deleted QSOs and (when
// `removeDuplicates` says so, asked once at the first) pure duplicates are dropped. The
// records are written afterwards, in the sorted order, as fate() and changed() say.
class MergeRun {
 public:
  enum class Fate : std::uint8_t {
    Kept,     // a record of the new logbook, as it was read
    Changed,  // a record of the new logbook, changed by a merge
    Merged,   // joined into a record kept before it
    Dropped,  // to the dupe log
  };
  // What the walk needs to know of a QSO before reading it (flags).
  static constexpr std::uint8_t DELETED = 1, SHARED = 2;

  // Which QSOs are one contact is decided before the walk (markShared), seconds and all.
  MergeRun(NoteTexts notes, std::function<bool()> removeDuplicates)
      : notes_(notes), removeDuplicates_(std::move(removeDuplicates)) {}
  // Walks the QSOs of the sorted order: `image(i)` is the i-th as stored, `looks[i]` its
  // flags, `contact(i)` the contact it is a copy of where it is SHARED (markShared),
  // `stored(i)` its place in the logbook before the sort.
  void walk(std::function<std::string_view(std::size_t)> image, const std::vector<std::uint8_t>& looks,
            const std::function<std::uint32_t(std::size_t)>& contact, std::function<std::uint32_t(std::size_t)> stored);
  Fate fate(std::size_t i) const { return fates_[i]; }
  // The record kept at position i when a merge changed it.
  const QsoRecord& changed(std::size_t i) const { return changed_.at(i); }
  // The positions of the records a merge changed, in no order.
  std::vector<std::size_t> changedAt() const {
    std::vector<std::size_t> at;
    for (const auto& [i, q] : changed_)
      if (fates_[i] == Fate::Changed) at.push_back(i);
    return at;
  }
  // The report's lines, one per merge or drop.
  const std::vector<std::string>& events() const { return events_; }
  // The records for the dupe log, in the order they were met.
  const std::string& dupes() const { return dupes_; }
  // The notes of copies joined into a record that points to another note: its own says
  // the same, or the copy went to the dupe log with its note. No QSO of the new logbook
  // points to them.
  const std::vector<std::int32_t>& replacedNotes() const { return replacedNotes_; }
  std::int64_t keptCount() const { return kept_; }
  // The records written to the dupe log: deleted QSOs, pure duplicates, and copies joined
  // into a record that has another value of theirs.
  std::int64_t droppedCount() const { return dropped_; }
  // The QSOs joined into a record kept before them (a MERGED entry line each).
  std::int64_t mergedCount() const { return merged_; }

 private:
  QsoRecord recordAt(std::size_t i) const;
  void change(std::size_t i, QsoRecord q);
  void keep(std::size_t i, std::vector<std::size_t>* candidates);
  void event(const QsoRecord& q, const std::string& action);
  void toDupeLog(const QsoRecord& q, const std::string& action);
  void drop(std::size_t i, const QsoRecord& q, const std::string& action, std::optional<std::size_t> into);
  // `current` duplicates the record kept at `match`.
  void merge(std::size_t i, const QsoRecord& current, std::size_t match, std::vector<std::size_t>* candidates);
  // The position of the copy as read whose values the record kept at position i holds.
  std::size_t baseOf(std::size_t i) const {
    const auto found = baseAt_.find(i);
    return found != baseAt_.end() ? found->second : i;
  }
  // After the walk: each copy joined into a record that lacks a value of it goes to the
  // dupe log, in the place where it was joined.
  void placeJoinedCopies();

  NoteTexts notes_;
  std::function<bool()> removeDuplicates_;
  std::function<std::string_view(std::size_t)> image_;
  std::function<std::uint32_t(std::size_t)> stored_;
  // The records kept that hold the values of another copy than the one read there: the
  // position of that copy.
  std::unordered_map<std::size_t, std::size_t> baseAt_;
  std::vector<Fate> fates_;
  std::unordered_map<std::size_t, QsoRecord> changed_;
  // The kept QSOs of each contact that more than one QSO has.
  std::unordered_map<std::uint32_t, std::vector<std::size_t>> keptOf_;
  std::optional<std::size_t> lastKept_;
  bool asked_ = false, remove_ = false;
  std::int64_t kept_ = 0, dropped_ = 0, merged_ = 0;
  std::vector<std::string> events_;
  std::vector<std::string> dupeImages_;
  std::string dupes_;
  std::vector<std::int32_t> replacedNotes_;
  // The copies of a QSO as read that were joined into the record kept at a position
  // (that record's own first), with the places their report line and dupe log record
  // take if they go to the dupe log; the positions in the order of their first join.
  struct Joined {
    QsoRecord copy;
    std::size_t event, dupe;
  };
  std::unordered_map<std::size_t, std::vector<Joined>> joined_;
  std::vector<std::size_t> joinedAt_;
};

void MergeRun::event(const QsoRecord& q, const std::string& action) {
  const std::string call = TRIM(blanked(q.raw(qso::callsign)));
  const std::size_t column = (call.size() / 14 + 1) * 14;
  events_.push_back(call + std::string(column - call.size(), ' ') + action);
}

void MergeRun::toDupeLog(const QsoRecord& q, const std::string& action) {
  dupeImages_.push_back(q.write());
  ++dropped_;
  event(q, action);
}

QsoRecord MergeRun::recordAt(std::size_t i) const {
  const auto found = changed_.find(i);
  return found != changed_.end() ? found->second : QsoRecord::read(image_(i));
}

void MergeRun::change(std::size_t i, QsoRecord q) {
  if (fates_[i] == Fate::Kept) fates_[i] = Fate::Changed;
  changed_[i] = std::move(q);
}

void MergeRun::keep(std::size_t i, std::vector<std::size_t>* candidates) {
  ++kept_;
  lastKept_ = i;
  if (candidates) candidates->push_back(i);
}

void MergeRun::walk(std::function<std::string_view(std::size_t)> image, const std::vector<std::uint8_t>& looks,
                    const std::function<std::uint32_t(std::size_t)>& contact,
                    std::function<std::uint32_t(std::size_t)> stored) {
  image_ = std::move(image);
  stored_ = std::move(stored);
  fates_.assign(looks.size(), Fate::Kept);
  for (std::size_t i = 0; i < looks.size(); ++i) {
    const std::uint8_t flags = looks[i];
    if (flags == 0) {
      keep(i, nullptr);
      continue;
    }
    const QsoRecord current = QsoRecord::read(image_(i));
    if (flags & DELETED) {
      drop(i, current, "DELETED, backup stored in dupe log", lastKept_);
      continue;
    }
    std::vector<std::size_t>& candidates = keptOf_[contact(i)];
    if (!candidates.empty())
      merge(i, current, candidates.back(), &candidates);
    else
      keep(i, &candidates);
  }
  placeJoinedCopies();
}

void MergeRun::placeJoinedCopies() {
  for (const std::size_t at : joinedAt_) {
    const QsoRecord& kept = changed_.at(at);
    for (const Joined& joined : joined_.at(at)) {
      if (!holdsAllOf(kept, joined.copy, notes_)) {
        const std::size_t line = events_.size();
        event(joined.copy, "MERGED, replaced copy moved to dupe log");
        events_[joined.event] = std::move(events_[line]);
        events_.pop_back();
        dupeImages_[joined.dupe] = joined.copy.write();
        ++dropped_;
      }
      if (const std::int32_t note = joined.copy.noteRecordNumber(); note > 0 && note != kept.noteRecordNumber())
        replacedNotes_.push_back(note);
    }
  }
  joined_.clear();
  auto blank = [](const std::string& text) { return text.empty(); };
  events_.erase(std::remove_if(events_.begin(), events_.end(), blank), events_.end());
  for (const std::string& image : dupeImages_) dupes_ += image;
  dupeImages_.clear();
}

void MergeRun::drop(std::size_t i, const QsoRecord& q, const std::string& action, std::optional<std::size_t> into) {
  fates_[i] = Fate::Dropped;
  toDupeLog(q, action);
  if (!into) return;
  QsoRecord kept = recordAt(*into);
  if (kept.raw(qso::callsign) != q.raw(qso::callsign) || kept.raw(qso::qsoDate) != q.raw(qso::qsoDate)) return;
  const QsoRecord before = kept;
  fillFromDropped(kept, q);
  // The copy of the same QSO leaves nothing behind that the kept one lacks.
  if (!q.isDeleted()) fillFromDuplicate(kept, q, notes_);
  if (!(kept == before)) change(*into, std::move(kept));
}

void MergeRun::merge(std::size_t i, const QsoRecord& asRead, std::size_t match, std::vector<std::size_t>* candidates) {
  const QsoRecord previous = recordAt(match);
  // Of the two the copy that stood first in the logbook keeps its values, and the other
  // only fills what it leaves empty (or tells its frequency or data mode more precisely),
  // whichever the sort met first: the QSO kept stays the same however often the same
  // files are appended and the logbook sorted.
  const bool currentFirst = stored_(i) < stored_(baseOf(match));
  QsoRecord joined = currentFirst ? asRead : previous;
  fillFromDuplicate(joined, currentFirst ? previous : asRead, notes_);
  const bool qslEqual = asRead.raw(qso::qslSent) == previous.raw(qso::qslSent) &&
                        asRead.raw(qso::qslRcvd) == previous.raw(qso::qslRcvd);
  const bool lotwEqual = asRead.raw(qso::lotwSent) == previous.raw(qso::lotwSent) &&
                         asRead.raw(qso::lotwRcvd) == previous.raw(qso::lotwRcvd);
  bool merged = false, replaces = false;
  if (!qslEqual) {
    const std::string_view prevSent = previous.raw(qso::qslSent), prevRcvd = previous.raw(qso::qslRcvd);
    const std::string sent = betterLetter(prevSent, asRead.raw(qso::qslSent));
    const std::string rcvd = betterLetter(prevRcvd, asRead.raw(qso::qslRcvd));
    merged = sent != prevSent || rcvd != prevRcvd || prevSent == "Y" || prevRcvd == "A" || prevRcvd == "Y" ||
             prevRcvd == "N" || TRIM(prevRcvd).empty();
    if (merged) {
      joined.set(qso::qslSent, sent);
      joined.set(qso::qslRcvd, rcvd);
      event(joined, "MERGED entry (QSL = " + sent + "/" + rcvd + ")");
      replaces = true;
    }
  }
  if (!lotwEqual) {
    const bool sentY = asRead.raw(qso::lotwSent) == "Y" || previous.raw(qso::lotwSent) == "Y";
    const bool rcvdY = asRead.raw(qso::lotwRcvd) == "Y" || previous.raw(qso::lotwRcvd) == "Y";
    if (sentY) joined.set(qso::lotwSent, "Y");
    if (rcvdY) joined.set(qso::lotwRcvd, "Y");
    if (!merged)
      event(joined, "MERGED entry (LoTW = " + std::string(joined.raw(qso::lotwSent)) + "/" +
                        std::string(joined.raw(qso::lotwRcvd)) + ")");
    replaces = true;
  }
  if (replaces) {
    // The joined record takes the kept one's place in the new logbook; each copy joined
    // into it goes to the dupe log when it held a value that the joined one has otherwise.
    fates_[i] = Fate::Merged;
    ++merged_;
    std::vector<Joined>& copies = joined_[match];
    if (copies.empty()) joinedAt_.push_back(match);
    for (const QsoRecord& copy : copies.empty() ? std::vector<QsoRecord>{QsoRecord::read(image_(baseOf(match))), asRead}
                                                : std::vector<QsoRecord>{asRead}) {
      copies.push_back({copy, events_.size(), dupeImages_.size()});
      events_.emplace_back();
      dupeImages_.emplace_back();
    }
    if (currentFirst) baseAt_[match] = i;
    change(match, std::move(joined));
    lastKept_ = match;
    return;
  }
  // A pure duplicate, with its empty fields filled: the operator decides once for the
  // whole run whether it goes.
  if (!asked_) {
    asked_ = true;
    remove_ = removeDuplicates_ && removeDuplicates_();
  }
  if (remove_ && currentFirst) {
    // The copy met first goes, the current takes its place with the same letters (they are
    // the better ones, or the same).
    fates_[i] = Fate::Dropped;
    QsoRecord later = previous;
    fillFromDuplicate(later, asRead, notes_);
    toDupeLog(later, "DUPE, moved to dupe log");
    QsoRecord kept = asRead;
    fillFromDropped(kept, previous);
    fillFromDuplicate(kept, previous, notes_);
    for (qso::Field f : {qso::qslSent, qso::qslRcvd}) kept.set(f, previous.raw(f));
    baseAt_[match] = i;
    change(match, std::move(kept));
    return;
  }
  QsoRecord current = asRead;
  fillFromDuplicate(current, previous, notes_);
  if (remove_) {
    drop(i, current, "DUPE, moved to dupe log", match);
    return;
  }
  if (!(current == asRead)) change(i, std::move(current));
  keep(i, candidates);
}

// Marks the QSOs that share their callsign, date and time with another, the only ones
// that can be duplicates: `groups` holds each QSO's group number (sameQsoGroup) in its
// upper half and the QSO's number in its lower half. Sorted by the group, 16 bits at a
// time. Each such QSO that is not deleted gets in `contact` the number of one copy of
// its contact: the QSOs that logbook::sameQso joins, directly or through a third (a LoTW
// row joins the QSO logged with a grid and the same QSO logged without one), are copies
// of one contact whatever their order, so that a sort of the sorted logbook finds nothing
// more to join. `image(n)` is QSO n as stored.
void markShared(std::vector<std::uint64_t>& groups, std::vector<std::uint8_t>& looks, std::vector<std::uint32_t>& contact,
                const std::function<std::string_view(std::size_t)>& image, bool forceSeconds) {
  std::vector<std::uint64_t> into(groups.size());
  std::vector<std::size_t> start(0x10001);
  for (const int shift : {32, 48}) {
    std::fill(start.begin(), start.end(), 0);
    for (const std::uint64_t g : groups) ++start[((g >> shift) & 0xFFFF) + 1];
    for (std::size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
    for (const std::uint64_t g : groups) into[start[(g >> shift) & 0xFFFF]++] = g;
    groups.swap(into);
  }
  contact.assign(looks.size(), 0);
  std::vector<std::uint32_t> copies;
  std::vector<QsoRecord> records;
  std::vector<std::size_t> root;
  for (std::size_t k = 0; k < groups.size();) {
    std::size_t end = k + 1;
    while (end < groups.size() && groups[end] >> 32 == groups[k] >> 32) ++end;
    if (end - k > 1) {
      copies.clear();
      records.clear();
      for (std::size_t m = k; m < end; ++m) {
        const auto n = static_cast<std::uint32_t>(groups[m]);
        looks[n] |= MergeRun::SHARED;
        if (looks[n] & MergeRun::DELETED) continue;
        copies.push_back(n);
        records.push_back(QsoRecord::read(image(n)));
      }
      root.resize(copies.size());
      std::iota(root.begin(), root.end(), std::size_t{0});
      auto find = [&root](std::size_t r) {
        while (root[r] != r) r = root[r] = root[root[r]];
        return r;
      };
      for (std::size_t b = 1; b < records.size(); ++b)
        for (std::size_t a = 0; a < b; ++a)
          if (find(a) != find(b) && logbook::sameQso(records[a], records[b], forceSeconds)) root[find(b)] = find(a);
      for (std::size_t r = 0; r < copies.size(); ++r) contact[copies[r]] = copies[find(r)];
    }
    k = end;
  }
}

// A copy of the logbook as it was, for the trash, from where it is restored under the
// logbook's name, also after a later sort has made a new .BAK file. It is made beside the
// sort's own work, on a thread of its own where one can be started, and goes to the trash
// when the sorted logbook is built; a sort that does not get that far leaves none. A copy
// that cannot be made (a disk too full for it) leaves the sort to the .BAK file alone.
class TrashCopy {
 public:
  explicit TrashCopy(std::string path) : path_(std::move(path)), aside_(fs::workFilePath(path_, "SORTBK")) {
    try {
      thread_ = std::thread([this] { made_ = fs::copyFile(path_, aside_, true); });
    } catch (const std::system_error&) {
      made_ = fs::copyFile(path_, aside_, true);
    }
  }
  TrashCopy(const TrashCopy&) = delete;
  TrashCopy& operator=(const TrashCopy&) = delete;
  ~TrashCopy() {
    finish();
    if (made_) static_cast<void>(fs::removeFile(aside_));
  }
  void toTrash() {
    finish();
    if (made_ && !fs::moveToTrash(aside_, nullptr, nullptr, path_)) static_cast<void>(fs::removeFile(aside_));
    made_ = false;
  }

 private:
  void finish() {
    if (thread_.joinable()) thread_.join();
  }
  std::string path_, aside_;
  bool made_ = false;
  std::thread thread_;
};

// The dupe log keeps the records of every sort: this sort's follow those of the earlier
// ones. A last record cut short is kept aside and cut off first, as for a logbook.
bool dupeLogWith(const std::string& path, const std::string& records, std::string& content, std::string* error) {
  content.clear();
  if (fs::isFile(path)) {
    if (const logbook::PartialRecord partial = logbook::cutPartialRecord(path); partial.found && !partial.cut) {
      if (error) *error = partial.error;
      return false;
    }
    if (!fs::readAll(path, content, error)) return false;
  }
  // A file that was no log of QSOs keeps its bytes; the new records still start on a record.
  if (const std::size_t part = content.size() % QsoRecord::SIZE; part != 0) content.append(QsoRecord::SIZE - part, ' ');
  content += records;
  return true;
}

// The notes of the QSOs the sort puts in the dupe log go with them, into the dupe log's
// own notes file beside it (the notes a look at the dupe log as a logbook shows): each of
// `records`, this sort's, gets the number of its note there, after the notes of earlier
// sorts in `notes`, the notes file as it is. A record whose note holds no text points to
// none. When the notes file is first made, the records of earlier sorts (`earlier`) point
// to notes of no file (sorts that kept none): their numbers are cleared, so that they do
// not name the new notes. Whether a note was added.
bool addDupeNotes(const NoteTexts& oldNotes, bool notesFileExists, std::string& earlier, std::string& records,
                  std::string& notes) {
  constexpr FieldLayout at = qso::LAYOUT[qso::noteNumber];
  auto setNumber = [&](std::string& images, std::size_t record, std::int32_t n) {
    const std::string text = PADRIGHT(n > 0 ? NUMTEXT(static_cast<std::int64_t>(n)) : std::string("0"), at.width);
    images.replace(record + at.offset, at.width, text);
  };
  if (const std::size_t part = notes.size() % NoteRecord::SIZE; part != 0) notes.append(NoteRecord::SIZE - part, ' ');
  bool added = false;
  for (std::size_t r = 0; r + QsoRecord::SIZE <= records.size(); r += QsoRecord::SIZE) {
    const std::string_view image = std::string_view(records).substr(r, QsoRecord::SIZE);
    const std::int32_t number = noteOf(image);
    if (number == 0) continue;
    const std::string_view note = oldNotes.stored(number);
    if (!logbook::noteHasText(note)) {
      setNumber(records, r, 0);
      continue;
    }
    notes += note;
    setNumber(records, r, static_cast<std::int32_t>(notes.size() / NoteRecord::SIZE));
    added = true;
  }
  if (added && !notesFileExists)
    for (std::size_t r = 0; r + QsoRecord::SIZE <= earlier.size(); r += QsoRecord::SIZE)
      if (noteOf(std::string_view(earlier).substr(r, QsoRecord::SIZE)) != 0) setNumber(earlier, r, 0);
  return added;
}

// A file of the sort's result, built whole as a work file beside the file it is to
// replace (held from the start, so that no program's start-up clean-up takes it away)
// and put in that file's place together with the others.
class WorkFile {
 public:
  WorkFile() = default;
  WorkFile(const WorkFile&) = delete;
  WorkFile& operator=(const WorkFile&) = delete;
  ~WorkFile() { drop(); }

  [[nodiscard]] bool begin(const std::string& target, std::size_t recordLength) {
    target_ = target;
    path_ = fs::workFilePath(target, "SORTED");
    if (fs::isFile(path_) && !fs::removeFile(path_, &error_)) return false;
    if (!file_.open(path_, recordLength, true) || file_.isReadOnly() || !file_.lockForUse()) {
      error_ = file_.lastError().empty() ? "Cannot write " + path_ : file_.lastError();
      drop();
      return false;
    }
    // The new file takes the old one's place with the permissions the owner gave the old one.
    if (fs::isFile(target)) static_cast<void>(fs::copyPermissions(target, path_));
    return true;
  }
  // A file that holds what `from` holds now, to take the place of `target`: `from` itself
  // under a second name where the disk allows (it must not change in place meanwhile).
  [[nodiscard]] bool beginAsCopy(const std::string& from, const std::string& target) {
    target_ = target;
    path_ = fs::workFilePath(target, "SORTED");
    if ((fs::isFile(path_) && !fs::removeFile(path_, &error_)) || !fs::linkOrCopy(from, path_, &error_)) {
      path_.clear();
      return false;
    }
    return true;
  }
  [[nodiscard]] bool put(std::string_view bytes) {
    block_ += bytes;
    return block_.size() < BLOCK || writeBlock();
  }
  // A QSO record as read from a logbook.
  [[nodiscard]] bool putImage(std::string_view image) {
    QsoRecord::appendImage(image, block_);
    return block_.size() < BLOCK || writeBlock();
  }
  // Everything on the disk.
  [[nodiscard]] bool finish() {
    if (!writeBlock()) return false;
    if (file_.flush()) return true;
    error_ = file_.lastError();
    return false;
  }
  bool active() const { return !path_.empty(); }
  fs::Move move() const { return {path_, target_}; }
  // In its place now (or the journal's to put there): nothing is left to remove.
  void placed() { path_.clear(); }
  // The new file, open and locked; once placed, under its own name.
  fs::RandomFile& file() { return file_; }
  const std::string& error() const { return error_; }
  void drop() {
    file_.close();
    if (!path_.empty()) static_cast<void>(fs::removeFile(path_));
    path_.clear();
    block_.clear();
  }

 private:
  static constexpr std::size_t BLOCK = 4 << 20;
  bool writeBlock() {
    if (block_.empty()) return true;
    const bool ok = file_.writeBytes(written_ + 1, block_);
    written_ += static_cast<std::int64_t>(block_.size());
    block_.clear();
    if (!ok) error_ = file_.lastError();
    return ok;
  }
  std::string target_, path_, block_, error_;
  fs::RandomFile file_;
  std::int64_t written_ = 0;
};

// The whole notes file of the open logbook when its notes are renumbered with the sort:
// per-QSO notes, readable, of whole notes. Otherwise the QSOs keep their note numbers
// (and the load tells what is wrong with the notes file).
bool notesToRenumber(std::string& notes) {
  notes.clear();
  if (logbook::notesPerCallsign() || !book.NotesAvailable) return false;
  const fs::RandomFile* file = RANDOMFILE(NOTES_FILE);
  if (!file || file->size() % static_cast<std::int64_t>(NoteRecord::SIZE) != 0) return false;
  const auto bytes = static_cast<std::size_t>(file->size());
  return bytes == 0 || (file->readBytes(1, bytes, notes) && notes.size() == bytes);
}

}  // namespace

namespace sorting {

void sortKeyInto(std::string_view image, int field, std::string_view noteText, char* key) {
  auto raw = [image](qso::Field f) { return QsoRecord::fieldOf(image, f); };
  std::string text;
  switch (field) {
    case 3: break;
    case 5: text = std::string(raw(qso::mode)) + std::string(raw(qso::modeExt)); break;
    case 17: text = LEFT(noteText, 15); break;
    default: {
      const qso::NumberedField* f = qso::numberedField(field);
      if (f) text = std::string(raw(f->field));
    }
  }
  std::replace(text.begin(), text.end(), '\0', ' ');
  if (TRIM(text).empty()) {
    text = "\xFE";  // empty fields sort after all others
  } else {
    text = UCASE(text);
    if (field == 4 || field == 6) {
      text = RTRIM(LTRIM(text)) + ".000";
      const std::size_t point = text.find('.');
      if (point < 3) text = std::string(3 - point, '0') + text;
    } else if (field != 1 && field != 25) {
      const double value = VAL(TRIM(text));
      const long long whole = std::llround(value);
      if (whole > 0) {
        std::string digits = std::to_string(whole);
        text = digits.size() < 11 ? std::string(11 - digits.size(), '0') + digits : digits;
      }
    }
  }
  // The text, the date, the time and the callsign, cut to 16 characters.
  std::size_t n = 0;
  auto put = [&](std::string_view part) {
    const std::size_t k = std::min(part.size(), KEY - n);
    std::memcpy(key + n, part.data(), k);
    n += k;
  };
  put(TRIM(text));
  for (qso::Field f : {qso::qsoDate, qso::timeOn, qso::callsign}) put(raw(f));
  std::memset(key + n, ' ', KEY - n);
}

std::string sortKey(const QsoRecord& q, int field, const std::string& noteText) {
  std::string key(KEY, ' ');
  sortKeyInto(std::string_view(q.image().data(), QsoRecord::SIZE), field, noteText, key.data());
  return key;
}

std::string dupeReport(const std::string& logName, const std::string& dupeLogName, const std::string& stamp,
                       const std::vector<std::string>& events, std::int64_t initial, std::int64_t moved,
                       std::int64_t merged, std::int64_t resulting) {
  std::vector<std::string> lines = {"",
                                    std::string("Win-ZOL* v. ") + PROGRAM_VERSION + " DUPE / MERGE / DELETE REPORT",
                                    rule(),
                                    "NOTE: This report will be overwritten the next",
                                    "      time you perform a logbook sort.",
                                    rule(),
                                    "Source    : " + logName + ".LOG",
                                    "Dupe dump : " + dupeLogName,
                                    "Generated : " + stamp,
                                    rule(),
                                    "",
                                    "",
                                    "CALLSIGN      INFO / ACTION TAKEN",
                                    rule(),
                                    ""};
  lines.insert(lines.end(), events.begin(), events.end());
  // A copy joined into a record that has another value of it goes to the dupe log whole
  // while the QSO stays in the logbook: the QSOs merged are counted as such, not as the
  // difference of the others.
  const std::int64_t removed = initial - resulting;
  auto count = [](std::int64_t n) {
    std::string digits = std::to_string(n);
    return "* " + (digits.size() < 6 ? std::string(6 - digits.size(), ' ') : std::string()) + digits;
  };
  lines.insert(lines.end(), {"", rule(), " Initial record count.... : " + count(initial),
                             " Moved to dupe log....... : " + count(moved),
                             " Merged entries.......... : " + count(merged),
                             " TOTAL records removed... : " + count(removed),
                             " Resulting record count.. : " + count(resulting), "", rule(),
                             "Deleted and duplicate QSOs stay in the dupe log; the logbook as it",
                             "was before the sort stays in its .BAK file, and a copy in the trash.", rule(), ""});
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

}  // namespace sorting

void SORTLOG() {
  using namespace sorting;
  auto& loop = shell::loop;
  struct HoldOff {
    ~HoldOff() { shell::loop.tickHoldOff = 50; }
  } holdOff;
  loop.tickHoldOff = 999999;
  const bool silent = book.LogSortField < 0;
  const int field = std::clamp(std::abs(book.LogSortField), 1, 27);
  // The silent sorts before this one: a sort with a closing report takes what they hand
  // on, and the next one starts afresh.
  const ToolsState::SilentSortCarry carried =
      silent ? tools.silentSortCarry : std::exchange(tools.silentSortCarry, ToolsState::SilentSortCarry{});
  if (book.QsoCount < 2) return;

  const Answer force = carried.held ? (carried.forceSeconds ? Answer::Yes : Answer::No) : prompt::ask(
      "Force HH:MM:SS time granularity for dupe checking?\\n\\nContesters may want to answer YES to this question,\\n"
      "most other users will be quite happy answering NO.\\n\\nIf you are not sure, please first make a backup of\\n"
      "your logbook. So: force HH:MM:SS time granularity?",
      mb::YESNOCANCEL, mb::ICONQUESTION);
  if (force == Answer::Cancel) {
    loop.cancelFlag = 0;
    return;
  }
  logbook::LOADDATAMODES();
  bool reverse = false;
  if (loop.ScreenState == shell::SCREEN_SORT_REBUILD) {
    const Answer order = prompt::ask(
        "Please specify logbook sort order: \\n\\nYES = FORWARD ORDER (lowest values first)\\n"
        "NO = REVERSE ORDER (highest values first) ",
        mb::YESNOCANCEL, mb::ICONQUESTION, true);
    if (order == Answer::Cancel) {
      book.LogSortField = 0;
      logbook::callLink(logbook::links.updateMenuStates);
      loop.cancelFlag = 0;
      return;
    }
    reverse = order == Answer::No;
  }

  const std::string path = book.LogFolder + book.LogName + ".LOG";
  SPLASHBOX("Sorting logbook ", UCASE(book.LogName), "by: " + tools.SortDescription);
  MOUSEHOURGLASS();
  struct Splash {
    ~Splash() {
      SplashBoxHide();
      MOUSEARROW();
    }
  } splash;
  auto unchanged = [&](const std::string& why) {
    prompt::error(why + "\\nThe logbook stays as it was.");
    book.LogSortField = 0;
    logbook::SETLOGBOOK(-1);
  };

  // The logbook is read through a mapping: in file order for the keys, then QSO by QSO
  // in the sorted order.
  std::string why;
  fs::MappedFile source;
  if (!FLUSHFILE(LOGBOOK_FILE) || !source.open(path))
    return unchanged("Could NOT perform SORT (the logbook could not be read).\\n" + source.lastError());
  const std::string_view image = source.bytes();
  const std::size_t count = image.size() / QsoRecord::SIZE;
  const std::string tail(image.substr(count * QsoRecord::SIZE));  // a partial record stays at the end
  TrashCopy trashCopy(path);
  auto stored = [image](std::size_t n) { return image.substr(n * QsoRecord::SIZE, QsoRecord::SIZE); };

  // The dupe log opened as a logbook is put in order and nothing leaves it: the QSOs it
  // would move to the dupe log are kept there already.
  const std::string dupePath = book.LogFolder + DUPEFILENAME();
  const bool dupeLogItself = fs::canonicalPath(path) == fs::canonicalPath(dupePath);
  // The keys, as two numbers that compare as their texts do, with the QSO numbers
  // travelling along; beside them what the duplicate check must look at.
  std::vector<Keyed> keys(count);
  std::vector<std::uint64_t> groups(count);
  std::vector<std::uint8_t> looks(count, 0);
  const bool forceSeconds = force == Answer::Yes;
  const fs::RandomFile* notes = field == 17 ? RANDOMFILE(NOTES_FILE) : nullptr;
  auto keyOf = [&](std::string_view qso, std::uint32_t index) {
    std::string note;
    if (notes) {
      const std::int32_t number = noteOf(qso);
      std::string bytes;
      if (number > 0 && notes->read(number, bytes)) note = bytes;
    }
    char key[KEY];
    sortKeyInto(qso, field, note, key);
    return Keyed{wordOf(key), wordOf(key + 8), index};
  };
  for (std::size_t i = 0; i < count; ++i) {
    const std::string_view qso = stored(i);
    keys[i] = keyOf(qso, static_cast<std::uint32_t>(i));
    if (QsoRecord::isDeletedImage(qso) && !dupeLogItself) looks[i] = MergeRun::DELETED;
    groups[i] = (logbook::sameQsoGroup(qso, forceSeconds) & ~std::uint64_t{0xFFFFFFFF}) | i;
  }
  std::vector<std::uint32_t> contact;
  if (!dupeLogItself) markShared(groups, looks, contact, stored, forceSeconds);
  groups = {};
  // Equal keys keep the order of the logbook.
  if (reverse)
    std::sort(keys.begin(), keys.end(), [](const Keyed& a, const Keyed& b) {
      return a.high != b.high ? a.high > b.high : a.low != b.low ? a.low > b.low : a.index < b.index;
    });
  else
    std::sort(keys.begin(), keys.end(), [](const Keyed& a, const Keyed& b) {
      return a.high != b.high ? a.high < b.high : a.low != b.low ? a.low < b.low : a.index < b.index;
    });
  auto sorted = [&](std::size_t i) { return stored(keys[i].index); };

  // The old logbook as it was becomes the .BAK file when the sorted one takes its place:
  // the same file under a second name until then where the disk allows, else a copy.
  const std::string backup = book.LogFolder + book.LogName + ".BAK";
  WorkFile backupWork;
  if (!backupWork.beginAsCopy(path, backup)) {
    prompt::error("Could NOT perform SORT (file copy failed).\\n" + backupWork.error());
    book.LogSortField = 0;
    logbook::SETLOGBOOK(-1);
    return;
  }
  // The sorted logbook is built beside the old one, its notes file too, with the notes
  // numbered in the new order as the next load would number them, and the dupe log with
  // this sort's records added. They take the old files' places together, or none does:
  // a sort that cannot write them all leaves the logbook as it was.
  fs::RandomFile* current = RANDOMFILE(LOGBOOK_FILE);
  if (current && !current->isFileAt(path)) current = nullptr;
  if (current && current->isReadOnly())
    return unchanged("Could NOT perform SORT (the logbook " + path + " may not be written).");
  std::string oldNotes;
  std::optional<logbook::NoteRenumbering> renumbering;
  if (notesToRenumber(oldNotes)) renumbering.emplace(oldNotes);
  const std::string dupeNotesPath = dupePath.substr(0, dupePath.rfind('.')) + ".NOT";
  WorkFile logWork, notesWork, dupeWork, dupeNotesWork;
  std::string failure;
  auto failed = [&](const std::string& what, const WorkFile& work) {
    failure = what + " could not be written: " + work.error();
    return false;
  };
  auto keep = [&](const QsoRecord& q) {
    const std::int32_t note = renumbering ? q.noteRecordNumber() : 0;
    std::optional<std::string> field;
    if (note > 0) field = renumbering->next(note);
    if (!field) return logWork.put(q.write()) || failed("the sorted logbook " + path, logWork);
    QsoRecord renumbered = q;
    renumbered.set(qso::noteNumber, *field);
    return logWork.put(renumbered.write()) || failed("the sorted logbook " + path, logWork);
  };
  // A QSO kept as it was read goes on as it stands, unless its note is renumbered.
  auto keepAsRead = [&](std::string_view qso) {
    if (renumbering && noteOf(qso) > 0) return keep(QsoRecord::read(qso));
    return logWork.putImage(qso) || failed("the sorted logbook " + path, logWork);
  };
  std::int16_t removeDuplicates = carried.removeDuplicates;
  const NoteTexts noteTexts(renumbering ? std::string_view(oldNotes) : std::string_view());
  MergeRun run(noteTexts, [&removeDuplicates] {
    if (removeDuplicates != 0) return removeDuplicates > 0;
    SplashBoxHide();
    const bool yes = prompt::ask("Duplicate QSO record(s) found in logbook.\\nDo you want to REMOVE DUPE QSO record(s)",
                                 mb::YESNO, mb::ICONQUESTION) == Answer::Yes;
    SPLASHBOX("Sorting logbook ", UCASE(book.LogName), "by: " + tools.SortDescription);
    removeDuplicates = yes ? 1 : -1;
    return yes;
  });
  {
    std::vector<std::uint8_t> inOrder(count);
    for (std::size_t i = 0; i < count; ++i) inOrder[i] = looks[keys[i].index];
    looks = {};
    run.walk(sorted, inOrder, [&](std::size_t i) { return contact[keys[i].index]; },
             [&](std::size_t i) { return keys[i].index; });
    contact = {};
  }
  // A record joined with a copy that came later in the order may hold that copy's values,
  // its time too: where its key now differs, it goes where that key puts it among the
  // others, so that the sorted logbook is in order.
  auto before = [reverse](const Keyed& a, const Keyed& b) {
    if (a.high != b.high) return reverse ? a.high > b.high : a.high < b.high;
    if (a.low != b.low) return reverse ? a.low > b.low : a.low < b.low;
    return a.index < b.index;
  };
  std::vector<std::pair<Keyed, std::size_t>> later;
  // The fields a key is made of, but the field sorted by: the merged record has the
  // callsign and date of the record it replaces.
  std::vector<qso::Field> keyFields = {qso::timeOn};
  if (field == 5) keyFields.insert(keyFields.end(), {qso::mode, qso::modeExt});
  else if (field == 17) keyFields.push_back(qso::noteNumber);
  else if (const qso::NumberedField* f = qso::numberedField(field)) keyFields.push_back(f->field);
  for (const std::size_t i : run.changedAt()) {
    const std::string_view image(run.changed(i).image().data(), QsoRecord::SIZE);
    if (std::all_of(keyFields.begin(), keyFields.end(), [&](qso::Field f) {
          return QsoRecord::fieldOf(image, f) == QsoRecord::fieldOf(sorted(i), f);
        }))
      continue;
    const Keyed now = keyOf(image, keys[i].index);
    if (now.high != keys[i].high || now.low != keys[i].low) later.emplace_back(now, i);
  }
  std::sort(later.begin(), later.end(), [&](const auto& a, const auto& b) { return before(a.first, b.first); });
  std::vector<bool> placedLater(later.empty() ? 0 : count, false);
  for (const auto& [key, at] : later) placedLater[at] = true;
  const bool built = [&] {
    if (!logWork.begin(path, QsoRecord::SIZE)) return failed("the sorted logbook " + path, logWork);
    std::size_t next = 0;  // the next of the records placed later
    for (std::size_t i = 0; i < count; ++i) {
      // The QSOs are read in an order of their own: each is asked for a few QSOs before
      // it is copied, so that its bytes are at hand when it is.
      if (i + AHEAD < count) {
        const char* next = sorted(i + AHEAD).data();
        for (std::size_t at = 0; at < QsoRecord::SIZE; at += 64) __builtin_prefetch(next + at);
      }
      const MergeRun::Fate fate = run.fate(i);
      if (!later.empty() && (fate == MergeRun::Fate::Kept || fate == MergeRun::Fate::Changed)) {
        if (fate == MergeRun::Fate::Changed && placedLater[i]) continue;
        for (; next < later.size() && before(later[next].first, keys[i]); ++next)
          if (!keep(run.changed(later[next].second))) return false;
      }
      switch (fate) {
        case MergeRun::Fate::Kept:
          if (!keepAsRead(sorted(i))) return false;
          break;
        case MergeRun::Fate::Changed:
          if (!keep(run.changed(i))) return false;
          break;
        // A dropped QSO's note goes with it to the dupe log; a copy joined into the record
        // kept before it gave that record its note.
        case MergeRun::Fate::Dropped:
        case MergeRun::Fate::Merged: break;
      }
    }
    for (; next < later.size(); ++next)
      if (!keep(run.changed(later[next].second))) return false;
    if (!(logWork.put(tail) && logWork.finish())) return failed("the sorted logbook " + path, logWork);
    std::string dupeRecords = run.dupes(), dupeNotes;
    bool withNotes = false;
    if (renumbering) {
      // The notes that leave the logbook: those of the records for the dupe log, and
      // those of replaced copies whose text the joined record's note says again.
      for (std::size_t r = 0; r < dupeRecords.size(); r += QsoRecord::SIZE)
        renumbering->passOver(noteOf(std::string_view(dupeRecords).substr(r, QsoRecord::SIZE)));
      for (const std::int32_t note : run.replacedNotes()) renumbering->passOver(note);
      // Notes no QSO points to (a logbook put together from two, a merge cut short) stay,
      // after the others, as the load keeps them.
      renumbering->keepNotesNoQsoPointsAt();
      const std::string notesPath = logbook::notesFilePath();
      if (!(notesWork.begin(notesPath, NoteRecord::SIZE) && notesWork.put(renumbering->takeNotes()) && notesWork.finish()))
        return failed("the notepad file " + notesPath, notesWork);
    }
    if (!dupeRecords.empty()) {
      std::string content;
      if (renumbering && fs::isFile(dupeNotesPath) && !fs::readAll(dupeNotesPath, dupeNotes, &why)) {
        failure = "the notepad file " + dupeNotesPath + " could not be read: " + why;
        return false;
      }
      if (!dupeLogWith(dupePath, "", content, &why)) {
        failure = "the dupe log " + dupePath + " could not be read: " + why;
        return false;
      }
      if (renumbering)
        withNotes = addDupeNotes(noteTexts, fs::isFile(dupeNotesPath), content, dupeRecords, dupeNotes);
      content += dupeRecords;
      if (withNotes && !(dupeNotesWork.begin(dupeNotesPath, NoteRecord::SIZE) && dupeNotesWork.put(dupeNotes) &&
                         dupeNotesWork.finish()))
        return failed("the notepad file " + dupeNotesPath, dupeNotesWork);
      if (!(dupeWork.begin(dupePath, QsoRecord::SIZE) && dupeWork.put(content) && dupeWork.finish()))
        return failed("the dupe log " + dupePath, dupeWork);
    }
    return true;
  }();
  if (!built) return unchanged("Could NOT perform SORT (" + failure + ").");
  trashCopy.toTrash();
  std::vector<fs::Move> moves;
  for (WorkFile* work : {&dupeNotesWork, &dupeWork, &notesWork, &backupWork, &logWork})
    if (work->active()) moves.push_back(work->move());
  // A program killed between the renames leaves a journal by which the next opening of
  // the logbook puts the rest in place: never the sorted logbook beside the old notes.
  const fs::Moved placed = fs::moveTogether(moves, fs::moveJournalPath(path), fs::AfterKill::Complete, &why);
  if (placed == fs::Moved::None) return unchanged("Could NOT perform SORT (" + why + ").");
  for (WorkFile* work : {&dupeNotesWork, &dupeWork, &notesWork, &backupWork, &logWork}) work->placed();
  if (placed == fs::Moved::Pending) {
    prompt::error("The sort of " + path + " could not be completed: " + why +
                  "\\nIt is completed when the logbook is next opened.");
    book.LogSortField = 0;
    logbook::SETLOGBOOK(-1);
    return;
  }
  // The sorted logbook goes on as file 1 with the lock it was built with: no other
  // program can take it between the rename and the reload.
  logWork.file().renamedTo(path);
  if (current) *current = std::move(logWork.file());
  notesWork.file().close();
  dupeWork.file().close();
  dupeNotesWork.file().close();
  logWork.file().close();
  source.close();
  keys.clear();
  keys.shrink_to_fit();
  const std::int64_t resulting = run.keptCount();
  std::int64_t moved = run.droppedCount(), merged = run.mergedCount(), initial = book.QsoCount;
  std::vector<std::string> events = run.events();
  if (silent) {
    ToolsState::SilentSortCarry& carry = tools.silentSortCarry;
    if (!carry.held) carry.initial = initial;
    carry.held = true;
    carry.forceSeconds = force == Answer::Yes;
    carry.removeDuplicates = removeDuplicates;
    carry.moved += moved;
    carry.merged += merged;
    carry.events.insert(carry.events.end(), events.begin(), events.end());
  } else if (carried.held) {
    // The report of the whole run, the silent sorts before this one with it.
    initial = carried.initial;
    moved += carried.moved;
    merged += carried.merged;
    events.insert(events.begin(), carried.events.begin(), carried.events.end());
  }
  const std::int64_t removed = initial - resulting;
  const std::string reportPath = outputFolder() + "DupeReport.TXT";
  const double now = NOW();
  const std::string date = SERIALTODATE(now), time = SERIALTOTIME(now);
  const std::string stamp = date.substr(0, 4) + "." + date.substr(4, 2) + "." + date.substr(6, 2) + "  @  " +
                            time.substr(0, 2) + ":" + time.substr(2, 2) + ":" + time.substr(4, 2);
  const bool changed = moved > 0 || removed > 0;
  if (changed && (!fs::makeDirectories(outputFolder(), &why) ||
                  !fs::writeAtomic(reportPath, dupeReport(book.LogName, DUPEFILENAME(), stamp, events, initial, moved, merged, resulting), &why)))
    prompt::error("The report " + reportPath + " could not be written.\\n" + why);
  SplashBoxHide();

  if (silent) {
    // A silent sort hands its counts on and says nothing; the sort after it reports both.
  } else if (changed) {
    const Answer show = prompt::ask("Logbook sort is finished.\\n\\nNOTE:\\nQSO record(s) have been MERGED or REMOVED.\\n\\n"
                                    "Display the complete report",
                                    mb::YESNO, mb::ICONQUESTION, true);
    if (show == Answer::Yes) openTextFile(reportPath);
  } else {
    prompt::message("Logbook sort is finished.", mb::OK, "");
  }
  if (!changed) (void)fs::removeFile(reportPath);
  // The QSO numbers changed with the order: the logbook is loaded again.
  logbook::SETLOGBOOK(-1);
  book.LogSortField = field;
}

}  // namespace zol::logtools
