// The notepad in both modes, its compaction at load, and a compaction cut short.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "logbook/tests/logfiles_fixture.h"

namespace zol::logbook::testing {
namespace {

QsoRecord withNote(QsoRecord q, const std::string& note) {
  q.set(qso::noteNumber, note);
  return q;
}

// The editor types `lines` into the note, one line after the other, and ends with `exitCode`
// added to the last line number (1900 = F1, 1600 = F4, 9000 = Esc).
void scriptEditor(std::vector<std::string> lines, int exitCode) {
  auto state = std::make_shared<std::size_t>(0);
  notepadHooks.editLine = [lines, exitCode, state](int, int line, std::string& text) {
    const std::size_t i = (*state)++;
    if (i < lines.size()) text = lines[i];
    if (i + 1 < lines.size()) return line + 1;
    return line + exitCode;
  };
}

TEST_F(LogfilesTest, CompactionRenumbersAndDropsOnlyEmptyNotes) {
  const std::string degree = "Antenna 20\xF8 elevation";  // F8 is the degree sign
  writeLog("N", {withNote(makeQso("A1"), "4"), withNote(makeQso("A2"), "0"), withNote(makeQso("A3"), "2"),
                 withNote(makeQso("A4"), "1"), withNote(makeQso("A5"), " 3"), withNote(makeQso("A6"), "-1"),
                 withNote(makeQso("A7"), "9")});
  writeFile(logs + "N.NOT", noteText("\x01\x02\t") + noteText(degree) + noteText("   ") + noteText("first \xD5\xD6\xF0") +
                                noteText("unused"));
  open("N");
  const auto disk = readLog("N");
  const auto notes = readNotes(logs + "N.NOT");
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0], "first \xD5\xD6\xF0");
  EXPECT_EQ(notes[1], degree);
  EXPECT_EQ(disk[0].get(qso::noteNumber), "1");
  EXPECT_EQ(disk[2].get(qso::noteNumber), "2");
  EXPECT_EQ(disk[3].get(qso::noteNumber), "0");  // control characters only
  EXPECT_EQ(disk[4].get(qso::noteNumber), "0");  // blank
  EXPECT_EQ(disk[5].get(qso::noteNumber), "-1");  // no note: left alone
  EXPECT_EQ(disk[6].get(qso::noteNumber), "0");  // points past the notes file
  EXPECT_EQ(NoteCount, 2);
  EXPECT_FALSE(exists(logs + "N.N_J"));

  // A second load finds the notes compact and writes nothing.
  const auto before = stdfs::last_write_time(logs + "N.NOT");
  open("N");
  EXPECT_EQ(stdfs::last_write_time(logs + "N.NOT"), before);
  EXPECT_EQ(readNotes(logs + "N.NOT").size(), 2u);
}

TEST_F(LogfilesTest, PerQsoNotepadEditAndDelete) {
  shell::DefaultReports.notepad = "QSL via bureau";
  writeLog("P", {makeQso("DL1ABC")});
  open("P");
  QsoBuffer[screenSlot] = makeQso("F5XYZ");
  scriptEditor({"line one", "line two"}, 1900);
  EDITNOTEPAD(29, 0);
  EXPECT_EQ(QsoBuffer[screenSlot].get(qso::noteNumber), "1");
  ASSERT_TRUE(SAVEQSO(2));
  auto notes = readNotes(logs + "P.NOT");
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].substr(0, 8), "line one");
  EXPECT_EQ(notes[0].substr(80, 8), "line two");

  // Shown only: the note comes back, nothing is allocated.
  std::string shown;
  notepadHooks.drawNote = [&](int, const std::string& text, bool) { shown = text; };
  QsoBuffer[screenSlot] = readLog("P")[1];
  EDITNOTEPAD(28, -1);
  EXPECT_EQ(shown.substr(0, 8), "line one");
  QsoBuffer[screenSlot] = makeQso("K1NEW");
  QsoBuffer[screenSlot].set(qso::noteNumber, "");
  EDITNOTEPAD(28, -1);
  EXPECT_EQ(shown.substr(0, 14), "QSL via bureau");
  EXPECT_EQ(QsoBuffer[screenSlot].get(qso::noteNumber), "");

  // Esc takes the new note back.
  scriptEditor({"typed"}, 9000);
  EDITNOTEPAD(29, 0);
  EXPECT_EQ(QsoBuffer[screenSlot].get(qso::noteNumber), "");
  EXPECT_NE(shell::cancelFlag, 0);

  // F4 and yes deletes the note of a saved QSO.
  QsoBuffer[screenSlot] = readLog("P")[1];
  answers.push_back(1);
  scriptEditor({"x"}, 1600);
  EDITNOTEPAD(29, 0);
  EXPECT_EQ(questions.back(), "DELETE NOTEPAD");
  EXPECT_EQ(QsoBuffer[screenSlot].get(qso::noteNumber), "0");
  EXPECT_EQ(readNotes(logs + "P.NOT")[0], "");
}

// A new note never takes the record of a note some QSO still points to.
TEST_F(LogfilesTest, NewNoteGoesAfterTheLastRecord) {
  writeLog("P", {withNote(makeQso("A1"), "3")});  // note 3 lies beyond the QSO count
  writeFile(logs + "P.NOT", noteText("") + noteText("") + noteText("keep me"));
  open("P");
  EXPECT_EQ(NoteCount, 0);
  QsoBuffer[screenSlot] = makeQso("F5XYZ");
  scriptEditor({"new"}, 1900);
  EDITNOTEPAD(29, 0);
  EXPECT_EQ(QsoBuffer[screenSlot].get(qso::noteNumber), "4");
  EXPECT_EQ(readNotes(logs + "P.NOT")[2], "keep me");
}

TEST_F(LogfilesTest, PerCallsignNotepadIsShared) {
  shell::NotepadPerCallsign = -1;
  writeLog("ONE", {makeQso("DL1ABC")});
  writeLog("TWO", {makeQso("DL1ABC")});
  open("ONE");
  QsoBuffer[screenSlot] = readLog("ONE")[0];
  scriptEditor({"shared text"}, 1900);
  EDITNOTEPAD(29, 0);
  EXPECT_EQ(readFile(logs + "CALLNOTE.DAT"), PADRIGHT("DL1ABC", 12));
  EXPECT_EQ(QsoBuffer[screenSlot].get(qso::noteNumber), "0");  // the QSO keeps no number

  open("TWO");
  QsoBuffer[screenSlot] = readLog("TWO")[0];
  std::int32_t k = 0;
  FINDNOTEPAD(screenSlot, k);
  closeCallNotes();
  EXPECT_EQ(k, 1);
  std::string shown;
  notepadHooks.drawNote = [&](int, const std::string& text, bool) { shown = text; };
  EDITNOTEPAD(28, -1);
  EXPECT_EQ(shown.substr(0, 11), "shared text");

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

TEST_F(LogfilesTest, EditorWrapsLines) {
  writeLog("P", {makeQso("DL1ABC")});
  open("P");
  QsoBuffer[screenSlot] = makeQso("F5XYZ");
  std::vector<int> visited;
  int step = 0;
  notepadHooks.editLine = [&](int, int line, std::string&) {
    visited.push_back(line);
    const int codes[] = {0, 7, 1601, 9000 + line};  // up from 1, down from 6 (via 7), F4 no, Esc
    return codes[std::min(step++, 3)];
  };
  answers.push_back(0);
  EDITNOTEPAD(29, 0);
  EXPECT_EQ(visited, (std::vector<int>{1, 6, 1, 1}));
}

// The program ends in the middle of a compaction: the next opening finishes it.
TEST_F(LogfilesTest, CompactionCutShortIsFinishedAtNextOpen) {
  for (int crashAfter : {1, 2, 3}) {
    writeLog("N", {withNote(makeQso("A1"), "3"), withNote(makeQso("A2"), "1"), withNote(makeQso("A3"), "2")});
    writeFile(logs + "N.NOT", noteText("note of A2") + noteText("") + noteText("note of A1"));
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

}  // namespace
}  // namespace zol::logbook::testing
