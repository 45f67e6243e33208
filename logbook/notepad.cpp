// The callsign notepad.
#include "logbook/notepad.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/basic.h"
#include "common/fileio.h"
#include "common/qso_record.h"
#include "common/screen.h"
#include "logbook/logfiles.h"
#include "logbook/logfiles_ui.h"
#include "logbook/state.h"
#include "platform/files/files.h"
#include "shell/fieldeditor.h"
#include "shell/state.h"

namespace zol::logbook {

namespace {

// One entry of CALLNOTE.DAT: the callsign (as QsoRecord.callsign stores it) that owns
// the note of the same record number in CALLNOTE.NOT; 12 zero bytes = a deleted note.
struct CallNoteEntry {
  // SIZE is the record length CALLNOTE.DAT is opened with. read and write pad each callsign to
  // SIZE, so an entry read back holds SIZE bytes and compares with the stored callsign field byte
  // for byte.
  static constexpr std::size_t SIZE = 12;
  std::string callsign;  // SIZE bytes

  static CallNoteEntry read(std::string_view bytes) { return {PADRIGHT(bytes, SIZE)}; }
  static CallNoteEntry deleted() { return {std::string(SIZE, '\0')}; }
  std::string write() const { return PADRIGHT(callsign, SIZE); }
};

// One index for the whole LogFolder, not tied to LogName, so every logbook of the folder shares
// it.
std::string callNoteIndexPath() { return LogFolder + "CALLNOTE.DAT"; }

// Works only while FINDNOTEPAD has left CALLNOTE.DAT open as CallNoteFile; with it 0 the error is
// shown and false returned. The flush puts entry k on disk before the caller goes on.
bool writeCallNoteEntry(std::int32_t k, const CallNoteEntry& entry) {
  fs::RandomFile* dat = CallNoteFile ? RANDOMFILE(CallNoteFile) : nullptr;
  if (!dat || !dat->write(k, entry.write()) || !dat->flush()) {
    ui::showError("Could not write " + callNoteIndexPath() + (dat ? "\\n" + dat->lastError() : std::string()));
    return false;
  }
  return true;
}

// The bytes are written to record k as given and flushed; on any failure the path and the file's
// last error are shown and false is returned.
bool writeNote(std::int32_t k, const std::string& bytes) {
  fs::RandomFile* notes = RANDOMFILE(NOTES_FILE);
  if (!notes || !notes->write(k, bytes) || !notes->flush()) {
    ui::showError("Could not write " + notesFilePath() + (notes ? "\\n" + notes->lastError() : std::string()));
    return false;
  }
  return true;
}

// A note is kept when something but blanks and control characters is left in it.
bool noteHasText(std::string_view note) {
  // Compares as unsigned char, so bytes 128 to 255 count as text, while spaces (32) and control
  // bytes do not; a note of spaces only gives false.
  return std::any_of(note.begin(), note.end(), [](char c) { return static_cast<unsigned char>(c) > 32; });
}

// ---- The compaction journal ---------------------------------------------------------
// A compaction changes two files, the logbook's note numbers and the notes file. It
// first writes everything it will do into a journal beside the logbook (one crash-safe
// write), then changes the QSOs, then replaces the notes file, then removes the journal.
// A journal found when the logbook is opened is carried out again; each step can run
// twice without harm.

constexpr std::string_view JOURNAL_MAGIC = "WIN-ZOL NOTE COMPACTION";
// Together with oldField, the id lets carryOut check that a record still holds the same QSO before
// it renumbers it.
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

// Named after the logbook, so each logbook of a folder has its own journal.
std::string journalPath() { return LogFolder + LogName + ".N_J"; }

// Layout: magic, CR LF, "entries noteBytes", CR LF, then fixed 56-byte entries (10-digit record,
// 32-byte id, two 6-byte fields, CR LF), then the raw new notes. For example, two entries take 112
// bytes after the second line.
std::string encode(const Journal& j) {
  std::string out(JOURNAL_MAGIC);
  out += "\r\n" + std::to_string(j.renumberings.size()) + " " + std::to_string(j.notes.size()) + "\r\n";
  for (const auto& r : j.renumberings)
    out += PADLEFT(std::to_string(r.record), 10) + r.id + r.oldField + r.newField + "\r\n";
  out += j.notes;
  return out;
}

// Accepts only an exact length match, so a journal cut short fails. j is left untouched on every
// false return because the entries are cleared only after all checks.
bool decode(const std::string& text, Journal& j) {
  std::size_t at = text.find("\r\n");
  if (at == std::string::npos || text.compare(0, at, JOURNAL_MAGIC) != 0) return false;
  std::size_t end = text.find("\r\n", at + 2);
  if (end == std::string::npos) return false;
  const std::string counts = text.substr(at + 2, end - at - 2);
  const std::size_t space = counts.find(' ');
  if (space == std::string::npos) return false;
  const auto entries = static_cast<std::size_t>(VAL(counts.substr(0, space)));
  const auto noteBytes = static_cast<std::size_t>(VAL(counts.substr(space + 1)));
  // 10 + 32 + 6 + 6 + 2 = 56 bytes per entry.
  constexpr std::size_t ENTRY = 10 + RECORD_ID_WIDTH + 6 + 6 + 2;
  at = end + 2;
  if (text.size() != at + entries * ENTRY + noteBytes || noteBytes % NoteRecord::SIZE != 0) return false;
  j.renumberings.clear();
  for (std::size_t e = 0; e < entries; ++e, at += ENTRY) {
    Renumbering r;
    r.record = static_cast<std::int64_t>(VAL(text.substr(at, 10)));
    r.id = text.substr(at + 10, RECORD_ID_WIDTH);
    r.oldField = text.substr(at + 10 + RECORD_ID_WIDTH, 6);
    // 16 + RECORD_ID_WIDTH is the offset just past oldField (10 + 32 + 6).
    r.newField = text.substr(at + 16 + RECORD_ID_WIDTH, 6);
    j.renumberings.push_back(std::move(r));
  }
  j.notes = text.substr(at);
  return true;
}

void checkpoint(int step) {
  if (noteCompactionCheckpoint) noteCompactionCheckpoint(step);
}

// Carries a journal out. False, with the journal kept, when a file could not be written.
bool carryOut(const Journal& j) {
  // Skips a record that cannot be read, that now holds another QSO, or whose field is no longer
  // oldField. The last check makes a repeated run pass over records it already renumbered.
  fs::RandomFile* log = RANDOMFILE(LOGBOOK_FILE);
  if (!log) return false;
  std::string image;
  for (const auto& r : j.renumberings) {
    if (!log->read(r.record, image)) continue;
    QsoRecord rec = QsoRecord::read(image);
    if (image.compare(0, RECORD_ID_WIDTH, r.id) != 0 || rec.raw(qso::noteNumber) != r.oldField) continue;
    rec.set(qso::noteNumber, r.newField);
    if (!log->write(r.record, rec.write())) return false;
  }
  if (!log->flush()) return false;
  checkpoint(2);
  const std::string notes = notesFilePath();
  // The notes file is closed so writeAtomic can replace it, and it is reopened whether or not that
  // worked, so NOTES_FILE stays usable.
  CLOSEFILE(NOTES_FILE);
  const bool replaced = fs::writeAtomic(notes, j.notes);
  OPENRANDOM(NOTES_FILE, notes, NoteRecord::SIZE, true);
  if (!replaced) return false;
  checkpoint(3);
  // The journal goes last; should its removal fail, the next opening repeats the steps, which find
  // the QSOs already renumbered and write the same notes again.
  return fs::removeFile(journalPath());
}

void drawNote(int row, const std::string& text, bool editing) {
  if (notepadHooks.drawNote) {
    notepadHooks.drawNote(row, text, editing);
    return;
  }
  const int colour = editing ? shell::boxColor : shell::mainColor;
  // The box covers screen rows row to row + 5, one per note line, across columns 1 to 80.
  FILLIT(1, 80, row, row + 5, colour);
  MHPRNTNT(text, row, 1, colour);
}

void drawEditorTitle(int row) {
  if (notepadHooks.drawEditorTitle) {
    notepadHooks.drawEditorTitle(row);
    return;
  }
  // The title takes the two rows above the box: row - 2 is blanked, row - 1 gets the rule and the
  // key labels at columns 8 and 46.
  MHPRNTNT(std::string(80, ' '), row - 2, 1, shell::mainColor);
  MHPRNTNT(std::string(80, '\xC4'), row - 1, 1, shell::mainColor);
  MHPRNTNT("\xB4 NOTEPAD ENTRY... Hit <F1> to UPDATE \xC3", row - 1, 8, shell::mainColor);
  MHPRNTNT("or <F4> to DELETE NOTEPAD \xC3", row - 1, 46, shell::mainColor);
}

// One line of the note in the field editor (whole-line mode); the action code it leaves.
int editLine(int row, int lineNumber, std::string& text) {
  if (notepadHooks.editLine) return notepadHooks.editLine(row, lineNumber, text);
  // ActionCode is primed with the line number before EDITFIELD; the caller reads whatever code the
  // editor leaves there.
  shell::ActionCode = lineNumber;
  shell::editWholeLine = true;
  shell::EDITFIELD(row, 1, text);
  // Padding gives setLine a full-width line even after the editor shortened it.
  text = PADRIGHT(text, NoteRecord::LINE_WIDTH);
  return shell::ActionCode;
}

int setScreenState(int state) {
  if (notepadHooks.setScreenState) return notepadHooks.setScreenState(state);
  // The old state is returned so EDITNOTEPAD can put it back.
  const int before = shell::ScreenState;
  shell::ScreenState = static_cast<std::int16_t>(state);
  return before;
}

}  // namespace

bool notesPerCallsign() { return shell::NotepadPerCallsign != 0; }

std::string notesFilePath() {
  return notesPerCallsign() ? LogFolder + "CALLNOTE.NOT" : LogFolder + LogName + ".NOT";
}

// CallNoteFile goes to 0 so that a later writeCallNoteEntry reports an error instead of writing to
// a reused file number.
void closeCallNotes() {
  if (CallNoteFile) CLOSEFILE(CallNoteFile);
  CallNoteFile = 0;
}

void FINDNOTEPAD(int slot, std::int32_t& number) {
  const QsoRecord& rec = QsoBuffer[static_cast<std::size_t>(slot)];
  number = 0;
  if (!notesPerCallsign()) {
    number = rec.noteRecordNumber();
    return;
  }
  // CALLNOTE.DAT is reopened on each call and stays open after it, even when no entry matches;
  // NoteCount becomes its entry count.
  closeCallNotes();
  const int fileNumber = FREEFILE();
  if (fileNumber == 0 || !OPENRANDOM(fileNumber, callNoteIndexPath(), CallNoteEntry::SIZE, true)) return;
  CallNoteFile = fileNumber;
  const fs::RandomFile& dat = *RANDOMFILE(fileNumber);
  NoteCount = static_cast<std::int32_t>(dat.count());
  std::string all;
  if (NoteCount <= 0 || !dat.readBytes(1, static_cast<std::size_t>(NoteCount) * CallNoteEntry::SIZE, all)) return;
  const std::string_view call = rec.raw(qso::callsign);
  // Linear scan, first match wins: with duplicate entries the lowest number is found. Zeroed
  // (deleted) entries match no padded callsign.
  for (std::int32_t k = 1; k <= NoteCount; ++k) {
    const std::size_t at = static_cast<std::size_t>(k - 1) * CallNoteEntry::SIZE;
    if (at + CallNoteEntry::SIZE > all.size()) break;
    if (CallNoteEntry::read(std::string_view(all).substr(at, CallNoteEntry::SIZE)).callsign == call) {
      number = k;
      return;
    }
  }
}

void EDITNOTEPAD(int row, int showOnly) {
  QsoRecord& screen = QsoBuffer[screenSlot];
  if (screen.raw(qso::callsign) == std::string(CallIndexEntry::CALL_WIDTH, ' ')) return;
  const bool perCallsign = notesPerCallsign();
  std::int32_t k = 0;
  FINDNOTEPAD(screenSlot, k);
  // The default notepad text stays in the buffer when no note can be read, so a new or unreadable
  // note shows it.
  NoteBuffer = NoteRecord();
  NoteBuffer.setText(shell::DefaultReports.notepad);
  // Both are kept so Esc can undo the numbering of a new note.
  const std::int32_t rememberedCount = NoteCount;
  const std::string rememberedNumber(screen.raw(qso::noteNumber));

  if (k < 1 && showOnly == 0) {
    // A new note. Per QSO it goes after the last record of the notes file, so that it
    // never takes the place of a note some QSO still points to.
    const fs::RandomFile* notes = RANDOMFILE(NOTES_FILE);
    // For example, NoteCount 5 with 8 records in the file makes the new note number 9. Per
    // callsign, NoteCount is the CALLNOTE.DAT count FINDNOTEPAD set.
    if (!perCallsign && notes) NoteCount = std::max<std::int32_t>(NoteCount, static_cast<std::int32_t>(notes->count()));
    k = ++NoteCount;
    if (!perCallsign) screen.set(qso::noteNumber, NUMTEXT(static_cast<std::int64_t>(k)));
    // Written at once so the read below finds the record; per callsign the index entry is written
    // only on save.
    writeNote(k, NoteBuffer.write());
  }

  // A number up to 1499 past the QSO count is accepted: with 1000 QSOs, 2499 is valid. Otherwise
  // the default text is shown, and saving writes nothing.
  const bool valid = k >= 1 && k < QsoCount + 1500;
  std::string stored;
  const fs::RandomFile* notes = RANDOMFILE(NOTES_FILE);
  if (valid && notes && notes->read(k, stored)) NoteBuffer = NoteRecord::read(stored);
  drawNote(row, std::string(NoteBuffer.text()), showOnly == 0);
  if (showOnly != 0) return;

  const int savedState = setScreenState(shell::SCREEN_NOTEPAD_EDIT);
  drawEditorTitle(row);
  int line = 1;
  for (;;) {
    std::string text(NoteBuffer.line(static_cast<std::size_t>(line)));
    const int code = editLine(row + line - 1, line, text);
    NoteBuffer.setLine(static_cast<std::size_t>(line), text);
    // Codes above 9000 cancel: the remembered count and note number come back.
    if (code > 9000) {
      NoteCount = rememberedCount;
      if (!perCallsign) screen.set(qso::noteNumber, rememberedNumber);
      shell::cancelFlag = -1;
      break;
    }
    // Per callsign the index entry is written before the note; the logbook is reopened only when
    // every write succeeded.
    if (code >= 1901) {
      if (valid && (!perCallsign || writeCallNoteEntry(k, {std::string(screen.raw(qso::callsign))})) &&
          writeNote(k, NoteBuffer.write()))
        OPENLOGBOOK();
      break;
    }
    if (code >= 1601) {
      if (ui::getAnswer("DELETE NOTEPAD", 0, 0) == 1) {
        DELETENOTEPAD();
        break;
      }
      line = 1;
      continue;
    }
    line = code > 6 ? 1 : code < 1 ? 6 : code;
  }
  ui::setActionCode(1);
  // Closed on every exit path of the loop.
  closeCallNotes();
  setScreenState(savedState);
}

void DELETENOTEPAD(NoteDeletion why) {
  QsoRecord& screen = QsoBuffer[screenSlot];
  if (notesPerCallsign()) {
    // The note belongs to the callsign, in every logbook of the folder: taking one QSO
    // out of a logbook leaves it where it is.
    if (why == NoteDeletion::Qso) return;
    std::int32_t k = 0;
    FINDNOTEPAD(screenSlot, k);
    // Zeroing the entry unlinks the callsign; the note text in CALLNOTE.NOT stays.
    if (k > 0) writeCallNoteEntry(k, CallNoteEntry::deleted());
    closeCallNotes();
    return;
  }
  const std::int32_t k = screen.noteRecordNumber();
  if (k <= 0) return;
  // The field becomes "0" only once the blank note is on disk; a later compaction drops that note.
  if (writeNote(k, std::string(NoteRecord::SIZE, ' '))) screen.set(qso::noteNumber, "0");
}

// New numbers go 1 to m in QSO order, one copy per QSO. For example, QSOs pointing to 4, 2 (blank)
// and 7 get 1, 0 and 2.
void COMPACTNOTEPAD() {
  if (notesPerCallsign()) return;
  fs::RandomFile* log = RANDOMFILE(LOGBOOK_FILE);
  const fs::RandomFile* notes = RANDOMFILE(NOTES_FILE);
  if (!log) return;
  std::string oldNotes;
  const std::int64_t oldCount = notes ? notes->count() : 0;
  if (oldCount > 0) notes->readBytes(1, static_cast<std::size_t>(oldCount) * NoteRecord::SIZE, oldNotes);

  Journal journal;
  std::int32_t m = 0;
  std::string block;
  for (std::int64_t i = 1; i <= QsoCount;) {
    // The logbook is read in blocks of at most 16384 records; a failed or short read ends the pass
    // early.
    const std::int64_t want = std::min<std::int64_t>(16384, QsoCount - i + 1);
    if (!log->readBytes((i - 1) * static_cast<std::int64_t>(QsoRecord::SIZE) + 1,
                        static_cast<std::size_t>(want) * QsoRecord::SIZE, block) ||
        block.size() < QsoRecord::SIZE)
      break;
    for (std::size_t at = 0; at + QsoRecord::SIZE <= block.size(); at += QsoRecord::SIZE, ++i) {
      const std::string_view image(block.data() + at, QsoRecord::SIZE);
      const std::string_view field = QsoRecord::fieldOf(image, qso::noteNumber);
      if (field.find_first_not_of(' ') == std::string_view::npos) continue;
      const std::int32_t k = QsoRecord::read(image).noteRecordNumber();
      if (k <= 0) continue;
      const std::size_t offset = static_cast<std::size_t>(k - 1) * NoteRecord::SIZE;
      // A number past the end of the notes file gives an empty view, which has no text, so that
      // QSO gets "0".
      const std::string_view note =
          offset + NoteRecord::SIZE <= oldNotes.size() ? std::string_view(oldNotes).substr(offset, NoteRecord::SIZE)
                                                       : std::string_view();
      std::string newField = "0";
      if (noteHasText(note)) {
        newField = NUMTEXT(static_cast<std::int64_t>(++m));
        journal.notes += note;
      }
      newField = PADRIGHT(newField, 6);
      if (field != newField)
        journal.renumberings.push_back(
            {i, std::string(image.substr(0, RECORD_ID_WIDTH)), std::string(field), newField});
    }
  }
  // Nothing is written when no field changes and the notes keep their size.
  if (journal.renumberings.empty() && journal.notes.size() == oldNotes.size()) {  // already compact
    NoteCount = m;
    return;
  }
  std::string error;
  // The journal is on disk before any QSO changes, so a crash after this point is finished at the
  // next opening.
  const bool journalWritten = fs::writeAtomic(journalPath(), encode(journal), &error);
  if (journalWritten) checkpoint(1);
  if (!journalWritten || !carryOut(journal)) {
    // The notes stay as they were; new notes go after the last one.
    NoteCount = std::max<std::int32_t>(NoteCount, static_cast<std::int32_t>(oldCount));
    ui::showError("Could not rewrite the notepad file " + notesFilePath() + (error.empty() ? "" : "\\n" + error));
    return;
  }
  // The next new note takes number m + 1.
  NoteCount = m;
}

// Only for per-QSO notes. An unreadable or malformed journal is left where it is, and nothing
// changes.
void finishNoteCompaction() {
  if (notesPerCallsign() || !fs::isFile(journalPath())) return;
  std::string text;
  Journal journal;
  if (!fs::readAll(journalPath(), text) || !decode(text, journal)) return;
  if (!carryOut(journal)) ui::showError("Could not rewrite the notepad file " + notesFilePath());
}

}  // namespace zol::logbook
