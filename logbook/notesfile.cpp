// The notes file of a logbook: finding, writing and deleting a QSO's or a callsign's
// note, and the crash-safe compaction of the notes file through its journal.
#include "logbook/notepad.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/basic.h"
#include "common/fileio.h"
#include "common/qso_record.h"
#include "common/prompt.h"
#include "logbook/logfiles.h"
#include "logbook/notes_internal.h"
#include "logbook/state.h"
#include "platform/files/files.h"
#include "shell/state.h"

namespace zol::logbook {

namespace {

std::string callNoteIndexPath() { return book.LogFolder + "CALLNOTE.DAT"; }

}  // namespace

bool writeCallNoteEntry(std::int32_t k, const CallNoteEntry& entry) {
  fs::RandomFile* dat = book.CallNoteFile ? RANDOMFILE(book.CallNoteFile) : nullptr;
  if (!dat || !dat->write(k, entry.write()) || !dat->flush()) {
    prompt::error("Could not write " + callNoteIndexPath() + (dat ? "\\n" + dat->lastError() : std::string()));
    return false;
  }
  return true;
}

bool writeNote(std::int32_t k, const std::string& bytes) {
  if (!book.NotesAvailable) {
    prompt::error("The notes of this logbook are not available (the notepad file " + notesFilePath() +
                  " could not be read).\\nThe note was not saved.");
    return false;
  }
  fs::RandomFile* notes = RANDOMFILE(NOTES_FILE);
  if (!notes || !notes->write(k, bytes) || !notes->flush()) {
    prompt::error("Could not write " + notesFilePath() + (notes ? "\\n" + notes->lastError() : std::string()));
    return false;
  }
  return true;
}

// A note is never dropped for the letters it holds: the degree sign, the dotless i, the
// I with acute and the soft hyphen of code page 850 are text an operator may type.
bool noteHasText(std::string_view note) {
  return std::any_of(note.begin(), note.end(), [](char c) { return static_cast<unsigned char>(c) > 32; });
}

namespace {

// ---- The compaction journal ---------------------------------------------------------
// A compaction changes two files, the logbook's note numbers and the notes file. It
// first writes everything it will do into a journal beside the logbook (one crash-safe
// write), then changes the QSOs, then replaces the notes file, then removes the journal.
// A journal found when the logbook is opened is carried out again; each step can run
// twice without harm.

constexpr std::string_view JOURNAL_MAGIC = "WIN-ZOL NOTE COMPACTION";
constexpr std::size_t RECORD_ID_WIDTH = 32;  // date, times and callsign of the QSO

struct Renumbering {
  std::int64_t record = 0;
  std::string id;        // the record's first RECORD_ID_WIDTH bytes
  std::string oldField;  // noteNumber as it was (6 bytes)
  std::string newField;  // noteNumber as it becomes (6 bytes)
};

struct Journal {
  std::vector<Renumbering> renumberings;
  std::string notes;  // the new notes file
};

std::string journalPath() { return book.LogFolder + book.LogName + ".N_J"; }

std::string encode(const Journal& j) {
  std::string out(JOURNAL_MAGIC);
  out += "\r\n" + std::to_string(j.renumberings.size()) + " " + std::to_string(j.notes.size()) + "\r\n";
  for (const auto& r : j.renumberings)
    out += PADLEFT(std::to_string(r.record), 10) + r.id + r.oldField + r.newField + "\r\n";
  out += j.notes;
  return out;
}

// A count of the journal: digits only, small enough to mean a real file.
bool readCount(std::string_view text, std::size_t limit, std::size_t& value) {
  if (text.empty() || text.size() > 12) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::size_t>(c - '0');
  }
  return value <= limit;
}

// Reads a journal; false for a text that is not a whole journal of this form.
bool decode(const std::string& text, Journal& j) {
  std::size_t at = text.find("\r\n");
  if (at == std::string::npos || text.compare(0, at, JOURNAL_MAGIC) != 0) return false;
  std::size_t end = text.find("\r\n", at + 2);
  if (end == std::string::npos) return false;
  const std::string_view counts = std::string_view(text).substr(at + 2, end - at - 2);
  const std::size_t space = counts.find(' ');
  if (space == std::string::npos) return false;
  constexpr std::size_t ENTRY = 10 + RECORD_ID_WIDTH + 6 + 6 + 2;
  at = end + 2;
  const std::size_t rest = text.size() - at;
  std::size_t entries = 0, noteBytes = 0;
  if (!readCount(counts.substr(0, space), rest / ENTRY, entries) ||
      !readCount(counts.substr(space + 1), rest, noteBytes))
    return false;
  if (rest != entries * ENTRY + noteBytes || noteBytes % NoteRecord::SIZE != 0) return false;
  j.renumberings.clear();
  for (std::size_t e = 0; e < entries; ++e, at += ENTRY) {
    Renumbering r;
    std::size_t record = 0;
    if (!readCount(TRIM(std::string_view(text).substr(at, 10)), 9999999999ULL, record) ||
        text.compare(at + ENTRY - 2, 2, "\r\n") != 0)
      return false;
    r.record = static_cast<std::int64_t>(record);
    r.id = text.substr(at + 10, RECORD_ID_WIDTH);
    r.oldField = text.substr(at + 10 + RECORD_ID_WIDTH, 6);
    r.newField = text.substr(at + 16 + RECORD_ID_WIDTH, 6);
    j.renumberings.push_back(std::move(r));
  }
  j.notes = text.substr(at);
  return true;
}

void checkpoint(int step) {
  if (noteCompactionCheckpoint) noteCompactionCheckpoint(step);
}

// Gives the QSOs of a journal their old note numbers back, as they point into the notes
// file that could not take its new contents, and drops the journal, which is then of no
// more use. What became of the notes is added to `error`: left as they were, or, when
// even that could not be written, put right by the journal at the next opening.
void restoreOldNumbers(fs::RandomFile& log, const Journal& j, std::string* error) {
  std::string image;
  bool restored = true;
  for (const auto& r : j.renumberings) {
    if (!log.read(r.record, image)) continue;
    QsoRecord rec = QsoRecord::read(image);
    if (image.compare(0, RECORD_ID_WIDTH, r.id) != 0 || rec.raw(qso::noteNumber) != r.newField) continue;
    rec.set(qso::noteNumber, r.oldField);
    restored = log.write(r.record, rec.write()) && restored;
  }
  restored = log.flush() && restored && fs::removeFile(journalPath());
  if (error)
    *error += restored ? "\\nThe notes are left as they were."
                       : "\\nThe notes are put in order when the logbook is next opened.";
}

// Carries a journal out. False when a file could not be written: the QSOs then point
// into the notes file as it still is (or, when even that fails, the journal stays).
bool carryOut(const Journal& j, std::string* error = nullptr) {
  fs::RandomFile* log = RANDOMFILE(LOGBOOK_FILE);
  if (!log) return false;
  std::string image;
  bool renumbered = true;
  for (const auto& r : j.renumberings) {
    if (!log->read(r.record, image)) continue;
    QsoRecord rec = QsoRecord::read(image);
    if (image.compare(0, RECORD_ID_WIDTH, r.id) != 0 || rec.raw(qso::noteNumber) != r.oldField) continue;
    rec.set(qso::noteNumber, r.newField);
    if (!(renumbered = log->write(r.record, rec.write()))) break;
  }
  if (!renumbered || !log->flush()) {
    if (error) *error = log->lastError();
    restoreOldNumbers(*log, j, error);
    return false;
  }
  checkpoint(2);
  const std::string notes = notesFilePath();
  CLOSEFILE(NOTES_FILE);
  std::string now;
  // A program that ended after the notes file took its new contents finds it so.
  const bool replaced = fs::writeAtomic(notes, j.notes, error) || (fs::readAll(notes, now) && now == j.notes);
  OPENRANDOM(NOTES_FILE, notes, NoteRecord::SIZE, true);
  if (!replaced) {
    restoreOldNumbers(*log, j, error);
    return false;
  }
  checkpoint(3);
  return fs::removeFile(journalPath());
}

}  // namespace

bool notesPerCallsign() { return shell::settings.NotepadPerCallsign != 0; }

std::string notesFilePath() {
  return notesPerCallsign() ? book.LogFolder + "CALLNOTE.NOT" : book.LogFolder + book.LogName + ".NOT";
}

void closeCallNotes() {
  if (book.CallNoteFile) CLOSEFILE(book.CallNoteFile);
  book.CallNoteFile = 0;
}

void FINDNOTEPAD(int slot, std::int32_t& number) {
  const QsoRecord& rec = book.QsoBuffer[static_cast<std::size_t>(slot)];
  number = 0;
  if (!notesPerCallsign()) {
    number = rec.noteRecordNumber();
    return;
  }
  closeCallNotes();
  const int fileNumber = FREEFILE();
  if (fileNumber == 0 || !OPENRANDOM(fileNumber, callNoteIndexPath(), CallNoteEntry::SIZE, true)) return;
  book.CallNoteFile = fileNumber;
  const fs::RandomFile& dat = *RANDOMFILE(fileNumber);
  book.NoteCount = static_cast<std::int32_t>(dat.count());
  std::string all;
  if (book.NoteCount <= 0 || !dat.readBytes(1, static_cast<std::size_t>(book.NoteCount) * CallNoteEntry::SIZE, all)) return;
  const std::string_view call = rec.raw(qso::callsign);
  for (std::int32_t k = 1; k <= book.NoteCount; ++k) {
    const std::size_t at = static_cast<std::size_t>(k - 1) * CallNoteEntry::SIZE;
    if (at + CallNoteEntry::SIZE > all.size()) break;
    if (CallNoteEntry::read(std::string_view(all).substr(at, CallNoteEntry::SIZE)).callsign == call) {
      number = k;
      return;
    }
  }
}

void DELETENOTEPAD(NoteDeletion why) {
  QsoRecord& screen = screenQso();
  if (notesPerCallsign()) {
    // The note belongs to the callsign, in every logbook of the folder: taking one QSO
    // out of a logbook leaves it where it is.
    if (why == NoteDeletion::Qso) return;
    std::int32_t k = 0;
    FINDNOTEPAD(screenSlot, k);
    if (k > 0 && !writeCallNoteEntry(k, CallNoteEntry::deleted())) {
      // Told by writeCallNoteEntry: the note stays the callsign's.
    }
    closeCallNotes();
    return;
  }
  const std::int32_t k = screen.noteRecordNumber();
  if (k <= 0) return;
  if (writeNote(k, std::string(NoteRecord::SIZE, ' '))) screen.set(qso::noteNumber, "0");
}

std::int32_t noteNumberOfImage(std::string_view image) {
  const std::string_view field = QsoRecord::fieldOf(image, qso::noteNumber);
  std::size_t at = 0;
  while (at < field.size() && field[at] == ' ') ++at;
  std::int32_t n = 0;
  for (; at < field.size() && field[at] >= '0' && field[at] <= '9'; ++at) n = n * 10 + (field[at] - '0');
  while (at < field.size() && field[at] == ' ') ++at;
  if (at == field.size()) return n;
  return QsoRecord::read(image).noteRecordNumber();
}

namespace {

// The note numbers of the open logbook as they are stored, read in large pieces; the
// number of the last QSO read.
std::int32_t readNoteNumbers(const fs::RandomFile& log, std::vector<NoteNumberField>& found) {
  std::int32_t readUpTo = 0;
  std::string block;
  for (std::int64_t i = 1; i <= book.QsoCount;) {
    const std::int64_t want = std::min<std::int64_t>(16384, book.QsoCount - i + 1);
    if (!log.readBytes((i - 1) * static_cast<std::int64_t>(QsoRecord::SIZE) + 1,
                       static_cast<std::size_t>(want) * QsoRecord::SIZE, block) ||
        block.size() < QsoRecord::SIZE)
      break;
    for (std::size_t at = 0; at + QsoRecord::SIZE <= block.size(); at += QsoRecord::SIZE, ++i) {
      readUpTo = static_cast<std::int32_t>(i);
      const std::string_view image(block.data() + at, QsoRecord::SIZE);
      NoteNumberField f;
      f.number = noteNumberOfImage(image);
      if (f.number <= 0) continue;
      f.record = readUpTo;
      const std::string_view field = QsoRecord::fieldOf(image, qso::noteNumber);
      std::copy(field.begin(), field.end(), f.field.begin());
      found.push_back(f);
    }
  }
  return readUpTo;
}

}  // namespace

void COMPACTNOTEPAD() {
  if (notesPerCallsign() || !book.NotesAvailable) return;
  const fs::RandomFile* log = RANDOMFILE(LOGBOOK_FILE);
  if (!log || !RANDOMFILE(NOTES_FILE)) return;
  std::vector<NoteNumberField> found;
  const std::int32_t readUpTo = readNoteNumbers(*log, found);
  compactNotepad(found, readUpTo);
}

void compactNotepad(const std::vector<NoteNumberField>& found, std::int32_t readUpTo) {
  if (notesPerCallsign() || !book.NotesAvailable) return;
  const fs::RandomFile* log = RANDOMFILE(LOGBOOK_FILE);
  const fs::RandomFile* notes = RANDOMFILE(NOTES_FILE);
  if (!log || !notes) return;
  // Only a notes file read whole is ever rewritten.
  const std::int64_t bytes = notes->size();
  const std::int64_t oldCount = notes->count();
  if (bytes % static_cast<std::int64_t>(NoteRecord::SIZE) != 0) {
    book.NoteCount = std::max<std::int32_t>(book.NoteCount, clampToInt32(static_cast<double>(oldCount) + 1));
    prompt::error("The notepad file " + notesFilePath() + " ends in a partial note.\\nIt is kept as it is and not compacted.");
    return;
  }
  std::string oldNotes;
  if (oldCount > 0 && (!notes->readBytes(1, static_cast<std::size_t>(oldCount) * NoteRecord::SIZE, oldNotes) ||
                       oldNotes.size() != static_cast<std::size_t>(oldCount) * NoteRecord::SIZE)) {
    book.NotesAvailable = false;
    prompt::error("Could not read the notepad file " + notesFilePath() + "\\n" + notes->lastError() +
                  "\\nThe notes of this logbook are not available; they are left as they are.");
    return;
  }

  Journal journal;
  NoteRenumbering renumbering(oldNotes);
  std::string image;
  for (const NoteNumberField& f : found) {
    const std::string_view field(f.field.data(), f.field.size());
    if (f.number <= 0) continue;
    const std::optional<std::string> renumbered = renumbering.next(f.number);
    if (!renumbered) continue;
    const std::string& newField = *renumbered;
    if (field == newField) continue;
    // The QSO is named in the journal by its first bytes, as they stand now.
    if (!log->read(f.record, image)) {
      readUpTo = std::min(readUpTo, f.record - 1);
      break;
    }
    journal.renumberings.push_back({f.record, image.substr(0, RECORD_ID_WIDTH), std::string(field), newField});
  }
  // A note no QSO points at is kept, after the others: its QSO may be in a logbook that
  // was put back beside these notes, or in a copy; opening a logbook deletes no note.
  renumbering.keepNotesNoQsoPointsAt();
  journal.notes = renumbering.takeNotes();
  const std::int64_t pastTheEnd = renumbering.pastTheEnd();
  const std::int32_t highestKept = renumbering.highestKept();
  if (pastTheEnd > 0)
    prompt::error(NUMTEXT(pastTheEnd) + " QSO(s) of " + book.LogName + " point to notes beyond the end of the notepad file " +
                  notesFilePath() + ".\\nTheir note numbers are kept.");
  // A logbook not read to its end: the note numbers stay as they are, so that nothing
  // is lost or mixed up.
  if (readUpTo < book.QsoCount) {
    book.NoteCount = std::max({book.NoteCount, clampToInt32(static_cast<double>(oldCount)), highestKept});
    return;
  }
  // The numbers kept beyond the end stay free: a compaction that would give one of them
  // to another note is not made.
  if (renumbering.takesAKeptNumber()) {
    book.NoteCount = std::max({book.NoteCount, clampToInt32(static_cast<double>(oldCount)), highestKept});
    return;
  }
  // New notes go after every number a QSO still holds.
  const std::int32_t noteCount = renumbering.noteCount();
  if (journal.renumberings.empty() && journal.notes.size() == oldNotes.size()) {  // already compact
    book.NoteCount = noteCount;
    return;
  }
  std::string error;
  const bool journalWritten = fs::writeAtomic(journalPath(), encode(journal), &error);
  if (journalWritten) checkpoint(1);
  if (!journalWritten || !carryOut(journal, &error)) {
    // The notes stay as they were; new notes go after the last one.
    book.NoteCount = std::max({book.NoteCount, static_cast<std::int32_t>(oldCount), highestKept});
    if (!journalWritten) error += "\\nThe notes are left as they were.";
    prompt::error("Could not rewrite the notepad file " + notesFilePath() + "\\n" + error);
    return;
  }
  book.NoteCount = noteCount;
}

std::optional<std::string> NoteRenumbering::next(std::int32_t number) {
  const auto oldCount = static_cast<std::int64_t>(old_.size() / NoteRecord::SIZE);
  if (number > oldCount) {  // kept as it is: the note may yet turn up
    ++pastTheEnd_;
    highestKept_ = std::max(highestKept_, number);
    lowestKept_ = std::min(lowestKept_, number);
    return std::nullopt;
  }
  if (pointedAt_.empty()) pointedAt_.assign(static_cast<std::size_t>(oldCount) + 1, false);
  pointedAt_[static_cast<std::size_t>(number)] = true;
  const std::string_view note = old_.substr(static_cast<std::size_t>(number - 1) * NoteRecord::SIZE, NoteRecord::SIZE);
  if (!noteHasText(note)) return PADRIGHT("0", 6);
  notes_ += note;
  return PADRIGHT(NUMTEXT(static_cast<std::int64_t>(++m_)), 6);
}

void NoteRenumbering::passOver(std::int32_t number) {
  const auto oldCount = static_cast<std::int64_t>(old_.size() / NoteRecord::SIZE);
  if (number < 1 || number > oldCount) return;
  if (pointedAt_.empty()) pointedAt_.assign(static_cast<std::size_t>(oldCount) + 1, false);
  pointedAt_[static_cast<std::size_t>(number)] = true;
}

void NoteRenumbering::keepNotesNoQsoPointsAt() {
  const std::size_t oldCount = old_.size() / NoteRecord::SIZE;
  for (std::size_t k = 1; k <= oldCount; ++k) {
    const std::string_view note = old_.substr((k - 1) * NoteRecord::SIZE, NoteRecord::SIZE);
    if ((k < pointedAt_.size() && pointedAt_[k]) || !noteHasText(note)) continue;
    notes_ += note;
    ++m_;
  }
}

void finishNoteCompaction() {
  if (notesPerCallsign() || !fs::isFile(journalPath())) return;
  std::string text;
  Journal journal;
  std::string why;
  if (!fs::readAll(journalPath(), text, &why) || !decode(text, journal)) {
    // Not a journal this program wrote whole: it is set aside and nothing is changed.
    std::string aside = journalPath() + ".BAD";
    for (int n = 2; fs::exists(aside); ++n) aside = journalPath() + ".BAD" + std::to_string(n);
    const bool moved = fs::renameNoReplace(journalPath(), aside, &why);
    prompt::error("The note compaction journal " + journalPath() + " cannot be read" +
                  (moved ? "; it was set aside as " + aside : ": " + why) + ".\\nThe notes are left as they are.");
    return;
  }
  std::string error;
  if (!carryOut(journal, &error)) prompt::error("Could not rewrite the notepad file " + notesFilePath() + "\\n" + error);
}

}  // namespace zol::logbook
