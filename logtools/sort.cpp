// The logbook sort: the open logbook rewritten in the order of one field, forward or
// reverse, with its duplicate QSOs merged or moved to the dupe log and its deleted QSOs
// taken out (the only place where they leave the logbook), and Output/DupeReport.TXT.
//
// Nothing is replaced until the new files stand whole beside the old ones: the old logbook
// is copied to its .BAK file, then the sorted logbook, its notes file and the dupe log
// (the records of earlier sorts and every record dropped now) are written as work files
// and put in the old ones' places together. A crash at any point leaves the old files or
// the new ones, whole, with every dropped record kept.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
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

// A field's text with its control characters as blanks.
std::string blanked(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  return out;
}

bool emptyField(const QsoRecord& q, qso::Field f) { return TRIM(blanked(q.raw(f))).empty(); }

// The current record's empty fields filled from the one it duplicates: nothing that
// either copy of a QSO holds is lost.
void fillFromDuplicate(QsoRecord& current, const QsoRecord& previous) {
  for (qso::Field f : {qso::grid, qso::qth, qso::state, qso::county, qso::reportSent, qso::reportRcvd, qso::qslVia,
                       qso::infoField, qso::trackField, qso::power, qso::name, qso::iota, qso::tenTen}) {
    if (emptyField(current, f)) current.set(f, blanked(previous.raw(f)));
  }
  if (TRIM(current.raw(qso::cqZone)).empty()) current.set(qso::cqZone, previous.raw(qso::cqZone));
  if (emptyField(current, qso::operatorCall)) current.set(qso::operatorCall, blanked(previous.raw(qso::operatorCall)));
  if (VAL(current.get(qso::noteNumber)) == 0) current.set(qso::noteNumber, previous.raw(qso::noteNumber));
  if (previous.get(qso::frequency).size() > current.get(qso::frequency).size())
    current.set(qso::frequency, previous.raw(qso::frequency));
}

// The kept record takes from a dropped one of the same station and day what it lacks.
void fillFromDropped(QsoRecord& kept, const QsoRecord& dropped) {
  if (VAL(kept.get(qso::power)) == 0 && VAL(dropped.get(qso::power)) != 0) kept.set(qso::power, dropped.raw(qso::power));
  if (VAL(kept.get(qso::noteNumber)) == 0 && VAL(dropped.get(qso::noteNumber)) != 0)
    kept.set(qso::noteNumber, dropped.raw(qso::noteNumber));
  if (dropped.get(qso::frequency).size() > kept.get(qso::frequency).size())
    kept.set(qso::frequency, dropped.raw(qso::frequency));
  for (qso::Field f : {qso::reportSent, qso::reportRcvd, qso::name, qso::qth, qso::state, qso::cqZone,
                       qso::operatorCall, qso::trackField, qso::infoField}) {
    if (emptyField(kept, f) && !emptyField(dropped, f)) kept.set(f, blanked(dropped.raw(f)));
  }
}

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
  [[nodiscard]] bool put(std::string_view bytes) {
    block_ += bytes;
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

std::string sortKey(const QsoRecord& q, int field, const std::string& noteText) {
  std::string text;
  switch (field) {
    case 3: break;
    case 5: text = std::string(q.raw(qso::mode)) + std::string(q.raw(qso::modeExt)); break;
    case 17: text = LEFT(noteText, 15); break;
    default: {
      const qso::NumberedField* f = qso::numberedField(field);
      if (f) text = std::string(q.raw(f->field));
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
  std::string key = TRIM(text) + std::string(q.raw(qso::qsoDate)) + std::string(q.raw(qso::timeOn)) +
                    std::string(q.raw(qso::callsign));
  key.resize(16, ' ');
  return key;
}

void MergeRun::event(const QsoRecord& q, const std::string& action) {
  const std::string call = TRIM(blanked(q.raw(qso::callsign)));
  const std::size_t column = (call.size() / 14 + 1) * 14;
  events_.push_back(call + std::string(column - call.size(), ' ') + action);
}

QsoRecord MergeRun::recordAt(std::size_t i) const {
  const QsoRecord* c = changed(i);
  return c ? *c : qso_(i);
}

const QsoRecord* MergeRun::changed(std::size_t i) const {
  const auto found = changed_.find(i);
  return found == changed_.end() ? nullptr : &found->second;
}

void MergeRun::walk(std::size_t count, const std::function<QsoRecord(std::size_t)>& qso) {
  qso_ = qso;
  fates_.assign(count, Fate::Kept);
  // Only a QSO that shares its callsign, date and time with another can meet a duplicate:
  // the kept QSOs of those groups are held for the ones that follow.
  std::vector<std::uint64_t> groups(count);
  for (std::size_t i = 0; i < count; ++i) groups[i] = logbook::sameQsoGroup(qso(i), forceSeconds_);
  std::unordered_map<std::uint64_t, std::vector<std::size_t>> keptOf;
  {
    std::vector<std::uint64_t> ordered = groups;
    std::sort(ordered.begin(), ordered.end());
    for (std::size_t i = 1; i < ordered.size(); ++i)
      if (ordered[i] == ordered[i - 1]) keptOf.try_emplace(ordered[i]);
  }
  for (std::size_t i = 0; i < count; ++i) {
    QsoRecord current = qso(i);
    if (current.isDeleted()) {
      drop(i, current, "DELETED, backup stored in dupe log", lastKept_);
      continue;
    }
    const auto group = keptOf.find(groups[i]);
    std::vector<std::size_t>* candidates = group == keptOf.end() ? nullptr : &group->second;
    std::optional<std::size_t> match;
    if (candidates)
      for (auto k = candidates->rbegin(); k != candidates->rend() && !match; ++k)
        if (logbook::sameQso(current, recordAt(*k), forceSeconds_)) match = *k;
    if (match) {
      merge(i, std::move(current), *match, candidates);
      continue;
    }
    ++kept_;
    lastKept_ = i;
    if (candidates) candidates->push_back(i);
  }
}

void MergeRun::drop(std::size_t i, const QsoRecord& q, const std::string& action, std::optional<std::size_t> into) {
  fates_[i] = Fate::Dropped;
  ++dropped_;
  event(q, action);
  if (!into) return;
  QsoRecord kept = recordAt(*into);
  if (kept.raw(qso::callsign) != q.raw(qso::callsign) || kept.raw(qso::qsoDate) != q.raw(qso::qsoDate)) return;
  fillFromDropped(kept, q);
  // The copy of the same QSO leaves nothing behind that the kept one lacks.
  if (!q.isDeleted()) fillFromDuplicate(kept, q);
  changed_[*into] = std::move(kept);
}

void MergeRun::merge(std::size_t i, QsoRecord current, std::size_t match, std::vector<std::size_t>* candidates) {
  const QsoRecord previous = recordAt(match);
  const QsoRecord asRead = current;  // what the dupe log keeps of a dropped duplicate
  fillFromDuplicate(current, previous);
  const bool qslEqual = current.raw(qso::qslSent) == previous.raw(qso::qslSent) &&
                        current.raw(qso::qslRcvd) == previous.raw(qso::qslRcvd);
  const bool lotwEqual = current.raw(qso::lotwSent) == previous.raw(qso::lotwSent) &&
                         current.raw(qso::lotwRcvd) == previous.raw(qso::lotwRcvd);
  bool merged = false, replaces = false;
  if (!qslEqual) {
    const std::string curSent(current.raw(qso::qslSent)), prevSent(previous.raw(qso::qslSent));
    const std::string curRcvd(current.raw(qso::qslRcvd)), prevRcvd(previous.raw(qso::qslRcvd));
    std::string sent = prevSent, rcvd = prevRcvd;
    if (!TRIM(curSent).empty() && TRIM(prevSent).empty()) {
      sent = curSent;
      merged = true;
    }
    if (prevSent == "Y") merged = true;
    if (curRcvd == "A" || curRcvd == "Y") {
      rcvd = curRcvd;
      merged = true;
    }
    if (prevRcvd == "A" || prevRcvd == "Y" || TRIM(prevRcvd).empty() || prevRcvd == "N") merged = true;
    if (merged) {
      current.set(qso::qslSent, sent);
      current.set(qso::qslRcvd, rcvd);
      event(current, "MERGED entry (QSL = " + sent + "/" + rcvd + ")");
      replaces = true;
    }
  }
  if (!lotwEqual) {
    const bool sentY = current.raw(qso::lotwSent) == "Y" || previous.raw(qso::lotwSent) == "Y";
    const bool rcvdY = current.raw(qso::lotwRcvd) == "Y" || previous.raw(qso::lotwRcvd) == "Y";
    if (sentY) current.set(qso::lotwSent, "Y");
    if (rcvdY) current.set(qso::lotwRcvd, "Y");
    if (!merged)
      event(current, "MERGED entry (LoTW = " + std::string(current.raw(qso::lotwSent)) + "/" +
                         std::string(current.raw(qso::lotwRcvd)) + ")");
    replaces = true;
  }
  if (replaces) {
    // The joined record takes the kept one's place in the new logbook.
    fates_[i] = Fate::Merged;
    changed_[match] = std::move(current);
    lastKept_ = match;
    return;
  }
  // A pure duplicate: the operator decides once for the whole run.
  if (!asked_) {
    asked_ = true;
    remove_ = removeDuplicates_ && removeDuplicates_();
  }
  if (remove_) {
    drop(i, asRead, "DUPE, moved to dupe log", match);
    return;
  }
  ++kept_;
  lastKept_ = i;
  if (candidates) candidates->push_back(i);
}

std::string dupeReport(const std::string& logName, const std::string& dupeLogName, const std::string& stamp,
                       const std::vector<std::string>& events, std::int64_t initial, std::int64_t moved,
                       std::int64_t resulting) {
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
  const std::int64_t removed = initial - resulting;
  auto count = [](std::int64_t n) {
    std::string digits = std::to_string(n);
    return "* " + (digits.size() < 6 ? std::string(6 - digits.size(), ' ') : std::string()) + digits;
  };
  lines.insert(lines.end(), {"", rule(), " Initial record count.... : " + count(initial),
                             " Moved to dupe log....... : " + count(moved),
                             " Merged entries.......... : " + count(removed - moved),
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
  auto recordAt = [&](std::size_t i) { return QsoRecord::read(image.substr(i * QsoRecord::SIZE, QsoRecord::SIZE)); };

  // The keys, with the QSO numbers travelling along.
  struct Keyed {
    std::array<char, 16> key;
    std::uint32_t index;
  };
  std::vector<Keyed> keys(count);
  const fs::RandomFile* notes = field == 17 ? RANDOMFILE(NOTES_FILE) : nullptr;
  for (std::size_t i = 0; i < count; ++i) {
    const QsoRecord q = recordAt(i);
    std::string note;
    if (notes) {
      const std::int32_t number = q.noteRecordNumber();
      std::string bytes;
      if (number > 0 && notes->read(number, bytes)) note = bytes;
    }
    const std::string key = sortKey(q, field, note);
    std::memcpy(keys[i].key.data(), key.data(), 16);
    keys[i].index = static_cast<std::uint32_t>(i);
  }
  auto before = [](const Keyed& a, const Keyed& b) { return std::memcmp(a.key.data(), b.key.data(), 16) < 0; };
  if (reverse)
    std::stable_sort(keys.begin(), keys.end(), [&](const Keyed& a, const Keyed& b) { return before(b, a); });
  else
    std::stable_sort(keys.begin(), keys.end(), before);

  // The old logbook as it was, before anything is replaced.
  const std::string backup = book.LogFolder + book.LogName + ".BAK";
  (void)fs::makeWritable(backup);
  if (!fs::copyFile(path, backup, true, &why)) {
    prompt::error("Could NOT perform SORT (file copy failed).\\n" + why);
    book.LogSortField = 0;
    logbook::SETLOGBOOK(-1);
    return;
  }
  // And another copy in the trash, from where it is restored as the logbook it was, also
  // after a later sort has made a new .BAK. A copy that cannot be made there (a disk too
  // full for it) leaves the sort to the .BAK alone.
  if (const std::string aside = fs::workFilePath(path, "SORTBK"); fs::copyFile(path, aside, true)) {
    if (!fs::moveToTrash(aside, nullptr, nullptr, path)) static_cast<void>(fs::removeFile(aside));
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
  const std::string dupePath = book.LogFolder + DUPEFILENAME();
  WorkFile logWork, notesWork, dupeWork;
  std::string failure;
  auto failed = [&](const std::string& what, const WorkFile& work) {
    failure = what + " could not be written: " + work.error();
    return false;
  };
  std::string dupes;
  auto keep = [&](const QsoRecord& q) {
    const std::int32_t note = renumbering ? q.noteRecordNumber() : 0;
    std::optional<std::string> field;
    if (note > 0) field = renumbering->next(note);
    if (!field) return logWork.put(q.write()) || failed("the sorted logbook " + path, logWork);
    QsoRecord renumbered = q;
    renumbered.set(qso::noteNumber, *field);
    return logWork.put(renumbered.write()) || failed("the sorted logbook " + path, logWork);
  };
  std::int16_t removeDuplicates = carried.removeDuplicates;
  MergeRun run(force == Answer::Yes, [&removeDuplicates] {
    if (removeDuplicates != 0) return removeDuplicates > 0;
    SplashBoxHide();
    const bool yes = prompt::ask("Duplicate QSO record(s) found in logbook.\\nDo you want to REMOVE DUPE QSO record(s)",
                                 mb::YESNO, mb::ICONQUESTION) == Answer::Yes;
    SPLASHBOX("Sorting logbook ", UCASE(book.LogName), "by: " + tools.SortDescription);
    removeDuplicates = yes ? 1 : -1;
    return yes;
  });
  run.walk(keys.size(), [&](std::size_t i) { return recordAt(keys[i].index); });
  const bool built = [&] {
    if (!logWork.begin(path, QsoRecord::SIZE)) return failed("the sorted logbook " + path, logWork);
    for (std::size_t i = 0; i < keys.size(); ++i) {
      switch (run.fate(i)) {
        case MergeRun::Fate::Kept: {
          const QsoRecord* joined = run.changed(i);
          if (!keep(joined ? *joined : recordAt(keys[i].index))) return false;
          break;
        }
        case MergeRun::Fate::Dropped: {
          const QsoRecord dropped = recordAt(keys[i].index);
          if (renumbering) renumbering->passOver(dropped.noteRecordNumber());
          dupes += dropped.write();
          break;
        }
        // A copy joined into another leaves its note behind (the kept copy keeps its own):
        // no QSO points to it then, and it is kept as such notes are.
        case MergeRun::Fate::Merged: break;
      }
    }
    if (!(logWork.put(tail) && logWork.finish())) return failed("the sorted logbook " + path, logWork);
    if (renumbering) {
      // Notes no QSO points to (a logbook put together from two, a merge cut short) stay,
      // after the others, as the load keeps them.
      renumbering->keepNotesNoQsoPointsAt();
      const std::string notesPath = logbook::notesFilePath();
      if (!(notesWork.begin(notesPath, NoteRecord::SIZE) && notesWork.put(renumbering->takeNotes()) && notesWork.finish()))
        return failed("the notepad file " + notesPath, notesWork);
    }
    if (!dupes.empty()) {
      std::string content;
      if (!dupeLogWith(dupePath, dupes, content, &why)) {
        failure = "the dupe log " + dupePath + " could not be read: " + why;
        return false;
      }
      if (!(dupeWork.begin(dupePath, QsoRecord::SIZE) && dupeWork.put(content) && dupeWork.finish()))
        return failed("the dupe log " + dupePath, dupeWork);
    }
    return true;
  }();
  if (!built) return unchanged("Could NOT perform SORT (" + failure + ").");
  std::vector<fs::Move> moves;
  for (WorkFile* work : {&dupeWork, &notesWork, &logWork})
    if (work->active()) moves.push_back(work->move());
  // A program killed between the renames leaves a journal by which the next opening of
  // the logbook puts the rest in place: never the sorted logbook beside the old notes.
  const fs::Moved placed = fs::moveTogether(moves, fs::moveJournalPath(path), fs::AfterKill::Complete, &why);
  if (placed == fs::Moved::None) return unchanged("Could NOT perform SORT (" + why + ").");
  for (WorkFile* work : {&dupeWork, &notesWork, &logWork}) work->placed();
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
  logWork.file().close();
  source.close();
  keys.clear();
  keys.shrink_to_fit();
  const std::int64_t resulting = run.keptCount();
  std::int64_t moved = run.droppedCount(), initial = book.QsoCount;
  std::vector<std::string> events = run.events();
  if (silent) {
    ToolsState::SilentSortCarry& carry = tools.silentSortCarry;
    if (!carry.held) carry.initial = initial;
    carry.held = true;
    carry.forceSeconds = force == Answer::Yes;
    carry.removeDuplicates = removeDuplicates;
    carry.moved += moved;
    carry.events.insert(carry.events.end(), events.begin(), events.end());
  } else if (carried.held) {
    // The report of the whole run, the silent sorts before this one with it.
    initial = carried.initial;
    moved += carried.moved;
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
                  !fs::writeAtomic(reportPath, dupeReport(book.LogName, DUPEFILENAME(), stamp, events, initial, moved, resulting), &why)))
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
