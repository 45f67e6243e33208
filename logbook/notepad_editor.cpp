// The notepad editor: a QSO's or a callsign's note shown or edited in a box of six
// lines on the logging screen.
#include <algorithm>
#include <string>

#include "common/basic.h"
#include "common/fileio.h"
#include "common/prompt.h"
#include "common/qso_record.h"
#include "common/screen.h"
#include "logbook/logfiles.h"
#include "logbook/notepad.h"
#include "logbook/notes_internal.h"
#include "logbook/state.h"
#include "platform/files/random_file.h"
#include "shell/fieldeditor.h"
#include "shell/state.h"

namespace zol::logbook {

namespace {

void drawNote(int row, const std::string& text, bool editing) {
  const int colour = editing ? shell::colours.boxColor : shell::colours.mainColor;
  FILLIT(1, 80, row, row + 5, colour);
  MHPRNTNT(text, row, 1, colour);
}

void drawEditorTitle(int row) {
  MHPRNTNT(std::string(80, ' '), row - 2, 1, shell::colours.mainColor);
  MHPRNTNT(std::string(80, '\xC4'), row - 1, 1, shell::colours.mainColor);
  MHPRNTNT("\xB4 NOTEPAD ENTRY... Hit <F1> to UPDATE \xC3", row - 1, 8, shell::colours.mainColor);
  MHPRNTNT("or <F4> to DELETE NOTEPAD \xC3", row - 1, 46, shell::colours.mainColor);
}

// One line of the note in the field editor (whole-line mode); the action code it leaves.
int editLine(int row, int lineNumber, std::string& text) {
  shell::editor.ActionCode = lineNumber;
  shell::editor.editWholeLine = true;
  shell::editor.wholeLineLast = lineNumber == static_cast<int>(NoteRecord::LINES);
  shell::EDITFIELD(row, 1, text);
  text = PADRIGHT(text, NoteRecord::LINE_WIDTH);
  return shell::editor.ActionCode;
}

// A new note left with Esc: the record it took at the end of the notes file goes again,
// so that the file is as it was and the next new note takes that number. (Should the
// file not be cut, the next new note goes after it.)
void takeBackNewNote(std::int32_t k) {
  fs::RandomFile* notes = RANDOMFILE(NOTES_FILE);
  if (notes && notes->count() == k && notes->truncate(k - 1)) (void)notes->flush();
}

int setScreenState(int state) {
  const int before = shell::loop.ScreenState;
  shell::loop.ScreenState = static_cast<std::int16_t>(state);
  return before;
}

}  // namespace

void EDITNOTEPAD(int row, int showOnly) {
  QsoRecord& screen = screenQso();
  if (screen.raw(qso::callsign) == std::string(CallIndexEntry::CALL_WIDTH, ' ')) return;
  const bool perCallsign = notesPerCallsign();
  std::int32_t k = 0;
  FINDNOTEPAD(screenSlot, k);
  book.NoteBuffer = NoteRecord();
  book.NoteBuffer.setText(logbook::defaultReports.notepad);
  const std::int32_t rememberedCount = book.NoteCount;
  const std::string rememberedNumber(screen.raw(qso::noteNumber));
  // The record a new note added at the end of the notes file; 0 when none was added.
  std::int32_t appended = 0;

  if (k < 1 && showOnly == 0) {
    // A new note. Per QSO it goes after the last record of the notes file (a partial
    // last record counted too), so that it never takes the place of a note some QSO
    // still points to.
    const fs::RandomFile* notes = RANDOMFILE(NOTES_FILE);
    if (!perCallsign && notes) {
      const std::int64_t records = (notes->size() + static_cast<std::int64_t>(NoteRecord::SIZE) - 1) /
                                   static_cast<std::int64_t>(NoteRecord::SIZE);
      book.NoteCount = std::max<std::int32_t>(book.NoteCount, clampToInt32(static_cast<double>(records)));
    }
    k = ++book.NoteCount;
    if (notes && notes->size() == static_cast<std::int64_t>(k - 1) * static_cast<std::int64_t>(NoteRecord::SIZE))
      appended = k;
    if (!perCallsign) screen.set(qso::noteNumber, NUMTEXT(static_cast<std::int64_t>(k)));
    if (!writeNote(k, book.NoteBuffer.write())) {
      // Told by writeNote; the QSO keeps the note number it had.
      book.NoteCount = rememberedCount;
      if (!perCallsign) screen.set(qso::noteNumber, rememberedNumber);
      return;
    }
  }

  // A note number read from a QSO is trusted up to 1499 past the QSO count. Per callsign
  // the number comes from CALLNOTE.DAT, which all logbooks of the folder share: any entry
  // it has is a note, however few QSOs this logbook holds.
  const bool valid = k >= 1 && (perCallsign ? k <= book.NoteCount : k < book.QsoCount + 1500);
  std::string stored;
  const fs::RandomFile* notes = RANDOMFILE(NOTES_FILE);
  if (valid && notes && notes->read(k, stored)) book.NoteBuffer = NoteRecord::read(stored);
  drawNote(row, std::string(book.NoteBuffer.text()), showOnly == 0);
  if (showOnly != 0) return;

  const int savedState = setScreenState(shell::SCREEN_NOTEPAD_EDIT);
  drawEditorTitle(row);
  int line = 1;
  std::string text;  // the line being edited
  // Copy takes the six lines, each trimmed at both ends and ended by CR LF; Cut blanks
  // the whole note.
  const shell::LineBlockEdit block({[&] {
                                      std::string all;
                                      for (std::size_t i = 1; i <= NoteRecord::LINES; ++i)
                                        all += TRIM(static_cast<int>(i) == line ? text : std::string(book.NoteBuffer.line(i))) + "\r\n";
                                      return all;
                                    },
                                    [&] {
                                      book.NoteBuffer.setText("");
                                      text.assign(text.size(), ' ');
                                      drawNote(row, std::string(NoteRecord::SIZE, ' '), true);
                                    },
                                    false});
  for (;;) {
    text = book.NoteBuffer.line(static_cast<std::size_t>(line));
    const int code = editLine(row + line - 1, line, text);
    book.NoteBuffer.setLine(static_cast<std::size_t>(line), text);
    // Esc, or the program being closed: the note stays as it was.
    if (code > 9000 || shell::loop.quitFlag) {
      book.NoteCount = rememberedCount;
      if (!perCallsign) screen.set(qso::noteNumber, rememberedNumber);
      if (appended > 0) takeBackNewNote(appended);
      shell::loop.cancelFlag = -1;
      break;
    }
    if (code >= 1901) {
      if (!valid) {
        prompt::error("The note number " + NUMTEXT(static_cast<std::int64_t>(k)) +
                      " of this QSO lies too far beyond the end of the notepad file.\\nThe note was not saved.");
      } else if ((!perCallsign || writeCallNoteEntry(k, {std::string(screen.raw(qso::callsign))})) &&
                 writeNote(k, book.NoteBuffer.write())) {
        OPENLOGBOOK();
      }
      break;
    }
    if (code >= 1601) {
      if (prompt::ask("DELETE NOTEPAD", mb::OK, 0) == Answer::Yes) {
        DELETENOTEPAD();
        break;
      }
      line = 1;
      continue;
    }
    // A paste of more lines than the note has left ends at its last line.
    if (code > 6 && shell::editor.pasteContinues) shell::LineBlockEdit::endPaste();
    line = code > 6 ? 1 : code < 1 ? 6 : code;
  }
  shell::editor.ActionCode = 1;
  closeCallNotes();
  setScreenState(savedState);
}

void showNoteOfFileQso(int row, const std::string& notesOfItsLogbook) {
  // A QSO of another logbook points into that logbook's own notes file (per callsign the
  // notes are the folder's, which every logbook shares).
  if (!notesOfItsLogbook.empty() && !notesPerCallsign()) {
    const std::int32_t k = book.QsoBuffer[fileSlot].noteRecordNumber();
    fs::RandomFile notes;
    std::string stored;
    if (k > 0 && notes.openToRead(notesOfItsLogbook, NoteRecord::SIZE) && notes.read(k, stored))
      drawNote(row, std::string(NoteRecord::read(stored).text()), false);
    return;
  }
  std::int32_t note = 0;
  FINDNOTEPAD(fileSlot, note);
  if (note <= 0) {
    closeCallNotes();
    return;
  }
  // EDITNOTEPAD shows the note of the screen QSO: for the moment it is the file QSO's,
  // by its note number or, per callsign, by its callsign.
  QsoRecord& onScreen = screenQso();
  const QsoRecord& shown = book.QsoBuffer[fileSlot];
  const std::string number(onScreen.raw(qso::noteNumber)), call(onScreen.raw(qso::callsign));
  onScreen.set(qso::noteNumber, std::string(shown.raw(qso::noteNumber)));
  onScreen.set(qso::callsign, std::string(shown.raw(qso::callsign)));
  EDITNOTEPAD(row, -1);
  onScreen.set(qso::noteNumber, number);
  onScreen.set(qso::callsign, call);
  closeCallNotes();
}

}  // namespace zol::logbook
