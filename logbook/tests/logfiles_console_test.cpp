// The logbook-file routines with the console's own boxes and field editor, on the
// headless console: what the operator sees and types.
#include "logbook/tests/logfiles_fixture.h"
#include "shell/state.h"

namespace zol::logbook::testing {
namespace {

class LogfilesConsoleTest : public LogfilesTest {
 protected:
  void SetUp() override {
    LogfilesTest::SetUp();
    useConsolePrompts();  // the real boxes
  }
};

TEST_F(LogfilesConsoleTest, FailedSaveIsShownInTheErrorBox) {
  writeLog("S", {makeQso("DL1ABC")});
  open("S");
  ASSERT_TRUE(OPENRANDOM(LOGBOOK_FILE, "/dev/full", QsoRecord::SIZE, false));
  screenQso() = makeQso("F5XYZ");
  bool shown = false;
  script->then([&] { shown = screenHas("Win-ZOL* ERROR!") && screenHas("Could not save QSO in file"); }).keys("\r");
  EXPECT_FALSE(SAVEQSO(screenQso(), 2));
  EXPECT_TRUE(shown);
  EXPECT_EQ(shell::loop.tickHoldOff, 0);
}

TEST_F(LogfilesConsoleTest, NoteTypedInTheEditorIsStored) {
  writeLog("P", {makeQso("DL1ABC")});
  open("P");
  screenQso() = makeQso("F5XYZ");
  bool titled = false;
  script->then([&] { titled = screenHas("NOTEPAD ENTRY... Hit <F1> to UPDATE"); });
  script->keys("Worked on a new antenna").keys("\r").keys("Second line").key("F1");
  EDITNOTEPAD(29, 0);
  EXPECT_TRUE(titled);
  EXPECT_EQ(shell::loop.ScreenState, shell::SCREEN_LOGGING);
  const auto notes = readNotes(logs + "P.NOT");
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].substr(0, 23), "Worked on a new antenna");
  EXPECT_EQ(notes[0].substr(80, 11), "Second line");
  EXPECT_EQ(screenQso().get(qso::noteNumber), "1");
}

TEST_F(LogfilesConsoleTest, RenameAskedInTheInputBox) {
  writeLog("OLD", {makeQso("DL1ABC")});
  open("OLD");
  bool asked = false;
  script->then([&] { asked = screenHas("RENAME LOG OLD") && screenHas("NEW LOGBOOK NAME:"); }).keys("FRESH\r");
  RENAMELOG();
  EXPECT_TRUE(asked);
  EXPECT_EQ(book.LogName, "FRESH");
  EXPECT_TRUE(exists(logs + "FRESH.LOG"));
}

}  // namespace
}  // namespace zol::logbook::testing
