// The callsign notepad: six lines of 80 characters per QSO (the logbook's .NOT file,
// addressed by the QSO's noteNumber) or, with [Notepads] "For Callsign" "YES", per
// callsign for every logbook of the folder (CALLNOTE.DAT says which callsign owns which
// record of CALLNOTE.NOT).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zol::logbook {

// The note number of the QSO in QsoBuffer `slot` (0 = none). Per callsign, CALLNOTE.DAT
// is (re)opened, NoteCount becomes its entry count, and it stays open for the caller
// (closeCallNotes()).
void FINDNOTEPAD(int slot, std::int32_t& number);

// Shows (showOnly non-zero) or edits the note of the QSO on the screen in a box from
// screen row `row`.
void EDITNOTEPAD(int row, int showOnly);
// Shows the note of the QSO in the file slot (a QSO read from the logbook, not the one on
// the screen) in the box from screen row `row`; nothing when it has none. The QSO on the
// screen keeps its own note. A QSO of another logbook names that logbook's notes file in
// `notesOfItsLogbook` (its per-QSO note numbers point there; nothing is shown when the
// file or the note is missing).
void showNoteOfFileQso(int row, const std::string& notesOfItsLogbook = "");

// Why a note is deleted: the operator deletes the note itself, or the QSO that carries
// it is being deleted. A callsign's shared note outlives the deletion of one of its QSOs.
enum class NoteDeletion { Note, Qso };
// Deletes the note of the QSO on the screen.
void DELETENOTEPAD(NoteDeletion why = NoteDeletion::Note);

// Renumbers the notes of the logbook 1 to m in QSO order and drops blank or unused ones
// (per-QSO notes only). The notes file is replaced crash-safely.
void COMPACTNOTEPAD();

// Whether a note holds something but blanks and control characters: a note without is
// no note, and a compaction drops it.
bool noteHasText(std::string_view note);

// A QSO that points to a note (its note number above 0), as a pass over the logbook
// found it.
struct NoteNumberField {
  std::int32_t record = 0;
  std::int32_t number = 0;
  std::array<char, 6> field{};  // noteNumber as stored
};
// The note number of a QSO in its record image, as QsoRecord::noteRecordNumber reads it
// (0 = no note), without a copy of the record for the usual forms.
std::int32_t noteNumberOfImage(std::string_view image);
// COMPACTNOTEPAD with the note numbers a pass over the logbook has just found, in QSO
// order, having read QSOs 1 to `readUpTo`: the logbook is not read again for them.
void compactNotepad(const std::vector<NoteNumberField>& found, std::int32_t readUpTo);

// The renumbering of every compaction of a per-QSO notes file: the notes get the numbers
// 1 to m in the order of the QSOs that point to them, one copy per QSO; a blank note goes
// (its QSO's number becomes 0); a note no QSO points to goes too, unless it is asked to
// stay (keepNotesNoQsoPointsAt); a number past the end of the notes file stays as it is (that note may yet turn up). The load's compaction
// and the logbook sort, which writes its logbook with the notes in their new order, share it.
class NoteRenumbering {
 public:
  // `notes`: the whole notes file as it is; it must outlive the renumbering.
  explicit NoteRenumbering(std::string_view notes) : old_(notes) {}
  // The note number field (6 characters) of a QSO that points to note `number` (above 0),
  // or nothing when it stays as it is.
  std::optional<std::string> next(std::int32_t number);
  // The new notes file, handed over once the last QSO is renumbered.
  std::string takeNotes() { return std::move(notes_); }
  // A QSO that leaves the logbook (the sort's deleted QSOs and removed dupes): its note
  // leaves with it, and does not count as one that no QSO points to.
  void passOver(std::int32_t number);
  // After the last QSO: the notes that no QSO pointed to and that hold text go after the
  // others, in their order: a load and a sort keep them.
  void keepNotesNoQsoPointsAt();
  std::int64_t pastTheEnd() const { return pastTheEnd_; }
  std::int32_t highestKept() const { return highestKept_; }
  // A note was given a number that a QSO pointing past the end keeps.
  bool takesAKeptNumber() const { return m_ >= lowestKept_; }
  // The highest note number in use afterwards.
  std::int32_t noteCount() const { return std::max(m_, highestKept_); }

 private:
  std::string_view old_;
  std::string notes_;
  std::int32_t m_ = 0, highestKept_ = 0;
  std::int32_t lowestKept_ = std::numeric_limits<std::int32_t>::max();
  std::int64_t pastTheEnd_ = 0;
  std::vector<bool> pointedAt_;  // by old number
};

// Closes CALLNOTE.DAT when FINDNOTEPAD left it open.
void closeCallNotes();

// Finishes a note compaction that was cut short (the program ended in the middle): the
// QSOs get their new note numbers and the notes file its new contents. Nothing happens
// when none was cut short. Run when the logbook is opened.
void finishNoteCompaction();

// The notes file of the logbook in use: LogFolder + "CALLNOTE.NOT" per callsign,
// else LogFolder + LogName + ".NOT".
std::string notesFilePath();
bool notesPerCallsign();

// Called after each step of a note compaction (1 the journal is written, 2 the QSOs are
// renumbered, 3 the notes file is replaced); lets a test end the program in between.
inline std::function<void(int step)> noteCompactionCheckpoint;

}  // namespace zol::logbook
