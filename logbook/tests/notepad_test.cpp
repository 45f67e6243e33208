// The notepad in both modes, its compaction at load, and a compaction cut short.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>

#include "common/clipboard.h"
#include "logbook/state.h"
#include "logbook/tests/logfiles_fixture.h"
#include "platform/console/console.h"
#include "shell/state.h"
#include "testsupport/temp_folder.h"

namespace zol::logbook::testing {
namespace {

QsoRecord withNote(QsoRecord q, const std::string& note) {
  q.set(qso::noteNumber, note);
  return q;
}

class Notepad : public LogfilesTest {
 protected:
  // The operator types `lines` into the note on the headless console, one line after the
  // other, and ends with the key `exitKey` ("F1" saves, "F4" deletes, "Esc" leaves).
  void scriptEditor(const std::vector<std::string>& lines, const char* exitKey) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      script->keys(lines[i]);
      if (i + 1 < lines.size()) script->keys("\r");
    }
    script->key(exitKey);
  }
  // The note the screen QSO points to, as the notes file holds it.
  std::string noteOfScreenQso() {
    const std::size_t k = static_cast<std::size_t>(screenQso().noteRecordNumber());
    return k < 1 ? std::string() : readFile(logs + "P.NOT").substr((k - 1) * NoteRecord::SIZE, NoteRecord::SIZE);
  }
  // The note as the box from screen row `top` shows it (six lines of 80).
  std::string noteShownAt(int top) const {
    std::string note;
    for (int r = top; r < top + 6; ++r) note += text(r, 1, 80);
    return note;
  }
};

TEST_F(Notepad, CompactionRenumbersAndDropsOnlyEmptyNotes) {
  const std::string degree = "Antenna 20\xF8 elevation";  // F8 is the degree sign
  writeLog("N", {withNote(makeQso("A1"), "4"), withNote(makeQso("A2"), "0"), withNote(makeQso("A3"), "2"),
                 withNote(makeQso("A4"), "1"), withNote(makeQso("A5"), " 3"), withNote(makeQso("A6"), "-1"),
                 withNote(makeQso("A7"), "9")});
  writeFile(logs + "N.NOT", noteText("\x01\x02\t") + noteText(degree) + noteText("   ") + noteText("first \xD5\xD6\xF0") +
                                noteText("unused"));
  open("N");
  const auto disk = readLog("N");
  const auto notes = readNotes(logs + "N.NOT");
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_EQ(notes[0], "first \xD5\xD6\xF0");
  EXPECT_EQ(notes[1], degree);
  EXPECT_EQ(notes[2], "unused");  // no QSO points at it: kept, after the others
  EXPECT_EQ(disk[0].get(qso::noteNumber), "1");
  EXPECT_EQ(disk[2].get(qso::noteNumber), "2");
  EXPECT_EQ(disk[3].get(qso::noteNumber), "0");  // control characters only
  EXPECT_EQ(disk[4].get(qso::noteNumber), "0");  // blank
  EXPECT_EQ(disk[5].get(qso::noteNumber), "-1");  // no note: left alone
  EXPECT_EQ(disk[6].get(qso::noteNumber), "9");  // points past the notes file: kept, and said
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("1 QSO(s) of N point to notes beyond the end"), std::string::npos);
  EXPECT_EQ(book.NoteCount, 9);  // the next note does not take the kept number
  EXPECT_FALSE(exists(logs + "N.N_J"));

  // A second load finds the notes compact and writes nothing.
  const auto before = stdfs::last_write_time(logs + "N.NOT");
  open("N");
  EXPECT_EQ(stdfs::last_write_time(logs + "N.NOT"), before);
  EXPECT_EQ(readNotes(logs + "N.NOT").size(), 3u);
}

TEST_F(Notepad, PerQsoNotepadEditAndDelete) {
  logbook::defaultReports.notepad = "QSL via bureau";
  writeLog("P", {makeQso("DL1ABC")});
  open("P");
  screenQso() = makeQso("F5XYZ");
  scriptEditor({"line one", "line two"}, "F1");
  EDITNOTEPAD(29, 0);
  EXPECT_EQ(screenQso().get(qso::noteNumber), "1");
  ASSERT_TRUE(SAVEQSO(screenQso(), 2));
  auto notes = readNotes(logs + "P.NOT");
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].substr(0, 8), "line one");
  EXPECT_EQ(notes[0].substr(80, 8), "line two");

  // Shown only: the note comes back, nothing is allocated.
  screenQso() = readLog("P")[1];
  EDITNOTEPAD(28, -1);
  EXPECT_EQ(noteShownAt(28).substr(0, 8), "line one");
  screenQso() = makeQso("K1NEW");
  screenQso().set(qso::noteNumber, "");
  EDITNOTEPAD(28, -1);
  EXPECT_EQ(noteShownAt(28).substr(0, 14), "QSL via bureau");
  EXPECT_EQ(screenQso().get(qso::noteNumber), "");

  // Esc takes the new note back, from the notes file too: no note of default text is
  // left behind, and the next new note takes the same number.
  scriptEditor({"typed"}, "Esc");
  EDITNOTEPAD(29, 0);
  EXPECT_EQ(screenQso().get(qso::noteNumber), "");
  EXPECT_NE(shell::loop.cancelFlag, 0);
  EXPECT_EQ(readNotes(logs + "P.NOT").size(), 1u);
  scriptEditor({"kept"}, "F1");
  EDITNOTEPAD(29, 0);
  EXPECT_EQ(screenQso().get(qso::noteNumber), "2");

  // F4 and yes deletes the note of a saved QSO.
  screenQso() = readLog("P")[1];
  answer(1);
  scriptEditor({"x"}, "F4");
  EDITNOTEPAD(29, 0);
  EXPECT_EQ(questions.back(), "DELETE NOTEPAD");
  EXPECT_EQ(screenQso().get(qso::noteNumber), "0");
  EXPECT_EQ(readNotes(logs + "P.NOT")[0], "");
}

// A new note never takes the record of a note some QSO still points to.
TEST_F(Notepad, NewNoteGoesAfterTheLastRecord) {
  writeLog("P", {withNote(makeQso("A1"), "3")});  // note 3 lies beyond the QSO count
  writeFile(logs + "P.NOT", noteText("") + noteText("") + noteText("keep me"));
  open("P");
  EXPECT_EQ(book.NoteCount, 0);
  screenQso() = makeQso("F5XYZ");
  scriptEditor({"new"}, "F1");
  EDITNOTEPAD(29, 0);
  EXPECT_EQ(screenQso().get(qso::noteNumber), "4");
  EXPECT_EQ(readNotes(logs + "P.NOT")[2], "keep me");
}

TEST_F(Notepad, PerCallsignNotepadIsShared) {
  shell::settings.NotepadPerCallsign = -1;
  writeLog("ONE", {makeQso("DL1ABC")});
  writeLog("TWO", {makeQso("DL1ABC")});
  open("ONE");
  screenQso() = readLog("ONE")[0];
  scriptEditor({"shared text"}, "F1");
  EDITNOTEPAD(29, 0);
  EXPECT_EQ(readFile(logs + "CALLNOTE.DAT"), PADRIGHT("DL1ABC", 12));
  EXPECT_EQ(screenQso().get(qso::noteNumber), "0");  // the QSO keeps no number

  open("TWO");
  screenQso() = readLog("TWO")[0];
  std::int32_t k = 0;
  FINDNOTEPAD(screenSlot, k);
  closeCallNotes();
  EXPECT_EQ(k, 1);
  EDITNOTEPAD(28, -1);
  EXPECT_EQ(noteShownAt(28).substr(0, 11), "shared text");

  // Deleting a QSO keeps the callsign's note; deleting the note itself clears its entry.
  DELETENOTEPAD(NoteDeletion::Qso);
  EXPECT_EQ(readFile(logs + "CALLNOTE.DAT"), PADRIGHT("DL1ABC", 12));
  DELETENOTEPAD();
  EXPECT_EQ(readFile(logs + "CALLNOTE.DAT"), std::string(12, '\0'));
  EXPECT_EQ(readNotes(logs + "CALLNOTE.NOT")[0].substr(0, 11), "shared text");
  FINDNOTEPAD(screenSlot, k);
  closeCallNotes();
  EXPECT_EQ(k, 0);
}

// CALLNOTE.DAT serves every logbook of the folder: a callsign's note is shown and saved
// in a logbook of one QSO even when it is the 1600th note of the folder.
TEST_F(Notepad, PerCallsignNotesBeyondTheQsoCountOfTheLogbook) {
  shell::settings.NotepadPerCallsign = -1;
  std::string dat, notes;
  for (int k = 1; k < 1600; ++k) {
    dat += PADRIGHT("X" + std::to_string(k), 12);
    notes += noteText("note " + std::to_string(k));
  }
  writeFile(logs + "CALLNOTE.DAT", dat + PADRIGHT("DL1ABC", 12));
  writeFile(logs + "CALLNOTE.NOT", notes + noteText("far note"));
  writeLog("ONE", {makeQso("DL1ABC")});
  open("ONE");
  screenQso() = readLog("ONE")[0];
  script->key("End").keys(" and more").key("F1");
  EDITNOTEPAD(29, 0);
  EXPECT_EQ(readNotes(logs + "CALLNOTE.NOT")[1599], "far note and more");
  EXPECT_TRUE(errors.empty());
}

TEST_F(Notepad, EditorWrapsLines) {
  writeLog("P", {makeQso("DL1ABC")});
  open("P");
  screenQso() = makeQso("F5XYZ");
  // Up from line 1 goes to 6, Down from 6 back to 1; F4 answered No stays on 1; Esc.
  std::vector<int> visited;
  const auto line = [&] { visited.push_back(console::current().cursor().row - 29 + 1); };
  script->then(line).key("Up").then(line).key("Down").then(line).key("F4").then(line).key("Esc");
  answer(0);
  EDITNOTEPAD(29, 0);
  EXPECT_EQ(visited, (std::vector<int>{1, 6, 1, 1}));
}

// A line typed full goes on in the next one; the last line has no next one, so a
// character typed past its end is refused with a beep and the first line stays.
TEST_F(Notepad, TheLastLineRefusesWhatDoesNotFit) {
  writeLog("P", {makeQso("DL1ABC")});
  open("P");
  screenQso() = makeQso("F5XYZ");
  shell::editor.insertMode = false;
  script->keys("FIRSTLINE");
  for (int i = 0; i < 5; ++i) script->key("Down");
  script->keys(std::string(78, 'b') + "QRS").key("F1");
  const int beeps = script->beeps();
  EDITNOTEPAD(29, 0);
  ASSERT_TRUE(SAVEQSO(screenQso(), 2));
  const auto notes = readNotes(logs + "P.NOT");
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].substr(0, 9), "FIRSTLINE");
  EXPECT_EQ(notes[0].substr(5 * 80), std::string(78, 'b') + "Q");
  EXPECT_EQ(script->beeps(), beeps + 2);
}

// Copy and Cut take the whole note, and a paste of several lines fills the lines that
// follow, up to the last one.
TEST_F(Notepad, CopyCutAndPasteTakeTheWholeNote) {
  writeLog("P", {makeQso("DL1ABC")});
  open("P");
  screenQso() = makeQso("F5XYZ");
  script->keys("first line\r  second").key("Ctrl+C").key("Esc");
  EDITNOTEPAD(29, 0);
  std::string clip;
  ASSERT_EQ(TEXTFROMCLIPBOARD(clip), 1);
  // Each line trimmed at both ends; the clipboard keeps line feeds.
  EXPECT_EQ(clip, "first line\nsecond\n\n\n\n\n");

  // Cut from line 2 blanks all six lines, on the screen too.
  std::string cutShown;
  script->keys("one\rtwo").key("Ctrl+X").then([&] { cutShown = noteShownAt(29); }).keys("x").key("F1");
  EDITNOTEPAD(29, 0);
  EXPECT_EQ(cutShown, std::string(480, ' '));
  EXPECT_EQ(noteOfScreenQso().substr(0, 82), std::string(80, ' ') + "x ");
  ASSERT_EQ(TEXTFROMCLIPBOARD(clip), 1);
  EXPECT_EQ(clip, "one\ntwo\n\n\n\n\n");

  // Eight lines pasted on line 1: six fill the note, the rest is dropped, nothing wraps.
  TEXTTOCLIPBOARD("L1\nL2\nL3\nL4\nL5\nL6\nL7\nL8");
  screenQso() = makeQso("G4XYZ");
  script->key("Ctrl+V").key("F1");
  EDITNOTEPAD(29, 0);
  std::string expected;
  for (const char* l : {"L1", "L2", "L3", "L4", "L5", "L6"}) expected += PADRIGHT(l, 80);
  EXPECT_EQ(noteOfScreenQso(), expected);
  EXPECT_FALSE(shell::editor.pasteContinues);
  EXPECT_FALSE(shell::editor.pendingPaste);
  EXPECT_FALSE(shell::editor.lineBlock);
}

// The program ends in the middle of a compaction: the next opening finishes it.
TEST_F(Notepad, CompactionCutShortIsFinishedAtNextOpen) {
  for (int crashAfter : {1, 2, 3}) {
    writeLog("N", {withNote(makeQso("A1"), "3"), withNote(makeQso("A2"), "1"), withNote(makeQso("A3"), "2")});
    writeFile(logs + "N.NOT", noteText("note of A2") + noteText("") + noteText("note of A1"));
    CLOSEALLFILES();  // the logbook lock of the round before would refuse the child
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      noteCompactionCheckpoint = [crashAfter](int step) {
        if (step == crashAfter) raise(SIGKILL);
      };
      open("N");
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << crashAfter;
    open("N");
    const auto disk = readLog("N");
    const auto notes = readNotes(logs + "N.NOT");
    ASSERT_EQ(notes.size(), 2u) << crashAfter;
    EXPECT_EQ(notes[0], "note of A1");
    EXPECT_EQ(notes[1], "note of A2");
    EXPECT_EQ(disk[0].get(qso::noteNumber), "1") << crashAfter;
    EXPECT_EQ(disk[1].get(qso::noteNumber), "2") << crashAfter;
    EXPECT_EQ(disk[2].get(qso::noteNumber), "0") << crashAfter;
    EXPECT_FALSE(exists(logs + "N.N_J"));
  }
}

// The notes file cannot take its new contents (the disk is full once the QSOs are
// renumbered): the QSOs get back the numbers that point into the notes file as it is,
// and a later opening with room compacts.
TEST_F(Notepad, CompactionThatCannotWriteTheNotesKeepsTheOldNumbers) {
  writeLog("N", {withNote(makeQso("A1"), "3"), withNote(makeQso("A2"), "1"), withNote(makeQso("A3"), "2")});
  const std::string notes = noteText("note of A2") + noteText("") + noteText("note of A1");
  writeFile(logs + "N.NOT", notes);
  std::optional<zol::testing::FileSizeLimit> full;
  // The logbook (876 bytes) can still be written in place, the new notes (960) cannot.
  noteCompactionCheckpoint = [&full](int step) {
    if (step == 2) full.emplace(900);
  };
  open("N");
  full.reset();
  auto numbers = [&] {
    std::vector<std::string> out;
    for (const QsoRecord& q : readLog("N")) out.push_back(q.get(qso::noteNumber));
    return out;
  };
  EXPECT_EQ(numbers(), (std::vector<std::string>{"3", "1", "2"}));
  EXPECT_EQ(readFile(logs + "N.NOT"), notes);
  EXPECT_FALSE(exists(logs + "N.N_J"));
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors[0].find("Could not rewrite the notepad file"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("The notes are left as they were."), std::string::npos) << errors[0];

  noteCompactionCheckpoint = nullptr;
  open("N");
  EXPECT_EQ(numbers(), (std::vector<std::string>{"1", "2", "0"}));
  EXPECT_EQ(readNotes(logs + "N.NOT"), (std::vector<std::string>{"note of A1", "note of A2"}));
}

}  // namespace
}  // namespace zol::logbook::testing
