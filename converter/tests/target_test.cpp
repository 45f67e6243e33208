// A conversion and a Win-ZOL* never write one logbook at once: the lock by which a
// Win-ZOL* holds its logbook keeps a conversion out, and a conversion holds it in turn.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "common/fileio.h"
#include "common/qso_record.h"
#include "converter/target.h"
#include "converter_fixture.h"
#include "platform/files/files.h"
#include "logbook/logfiles.h"
#include "logbook/state.h"
#include "platform/files/random_file.h"
#include "testsupport/kill_at_rename.h"

namespace zol::converter {
namespace {

using testing::ConverterTest;

class TargetLock : public ConverterTest {
 protected:
  // What a Win-ZOL* does when it opens the logbook.
  static bool openAsWinZol(fs::RandomFile& file, const std::string& path) {
    return file.open(path, QsoRecord::SIZE, false) && file.lockForUse();
  }
};

TEST_F(TargetLock, AWinZolAndAConversionNeverWriteOneLogbookAtOnce) {
  const std::string path = writeLogbook("HELD", {qso("K1OLD")});
  {
    fs::RandomFile winZol;
    ASSERT_TRUE(openAsWinZol(winZol, path));
    EXPECT_TRUE(logbookHeld(path));
    TargetLogbook target;
    std::string why;
    EXPECT_FALSE(target.open(path, true, &why));
    EXPECT_NE(why.find("is in use by a Win-ZOL*"), std::string::npos) << why;
    // Read, it may be; marked in place, not.
    SourceLogbook source;
    EXPECT_TRUE(source.open(path));
    EXPECT_FALSE(source.open(path, true));
    EXPECT_NE(source.lastError().find("is in use by a Win-ZOL*"), std::string::npos) << source.lastError();
  }
  EXPECT_FALSE(logbookHeld(path));
  ASSERT_EQ(readLogbook("HELD").size(), 1u);

  // While a conversion builds the new logbook, a Win-ZOL* cannot open the old one; once
  // the new one stands in its place, it can.
  TargetLogbook target;
  ASSERT_TRUE(target.open(path, true));
  fs::RandomFile winZol;
  EXPECT_FALSE(openAsWinZol(winZol, path));
  winZol.close();
  ASSERT_TRUE(target.write(2, qso("W1AW")));
  ASSERT_TRUE(target.commit());
  ASSERT_TRUE(openAsWinZol(winZol, path));
  const auto qsos = readLogbook("HELD");
  ASSERT_EQ(qsos.size(), 2u);
  EXPECT_EQ(qsos[1].get(qso::callsign), "W1AW");
  // A conversion given up lets go too.
  winZol.close();
  ASSERT_TRUE(target.open(path, true));
  target.abandon();
  EXPECT_TRUE(openAsWinZol(winZol, path));
}

// A Win-ZOL* that starts while a long import builds its logbook sweeps the folder for work
// files left behind: those of the import, untouched for minutes as the notes file may be,
// stay, and the import ends with its notes.
TEST_F(TargetLock, AStartUpCleanUpLeavesTheWorkFilesOfAConversionThatRuns) {
  const std::string path = folder / "Logs/LONG.LOG";
  TargetLogbook target;
  ASSERT_TRUE(target.open(path, false));
  NoteRecord note;
  note.setLine(1, "written at the start of the import");
  ASSERT_TRUE(target.writeNote(1, note));
  QsoRecord noted = qso("K1NOT");
  noted.set(qso::noteNumber, "1");
  ASSERT_TRUE(target.write(1, noted));
  const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(10);
  for (const char* name : {"LONG.LOG", "LONG.NOT"}) {
    ASSERT_FALSE(workFileOf(name).empty()) << name;
    std::filesystem::last_write_time(folder / workFileOf(name), old);
  }
  fs::removeStaleTemporaries(folder / "Logs");
  EXPECT_FALSE(workFileOf("LONG.NOT").empty());
  ASSERT_TRUE(target.write(2, qso("W1AW")));
  ASSERT_TRUE(target.commit());
  ASSERT_EQ(readLogbook("LONG").size(), 2u);
  EXPECT_EQ(this->note("LONG", 1).substr(0, 34), "written at the start of the import");
}

// A conversion that replaces a logbook, killed between putting the new notes and the new
// logbook in place: the next start (which sweeps the folder first) or the next opening of
// the logbook finds the new QSOs with their new notes, never the old QSOs beside new notes.
TEST_F(TargetLock, AReplacementKilledBetweenItsRenamesLeavesTheNewPair) {
  for (const bool startUp : {true, false}) {
    SCOPED_TRACE(startUp ? "the next start" : "the next opening");
    NoteRecord oldNote, newNote;
    oldNote.setLine(1, "the old QSO's note");
    newNote.setLine(1, "the new QSO's note");
    QsoRecord oldQso = qso("K1OLD"), newQso = qso("W1NEW");
    oldQso.set(qso::noteNumber, "1");
    newQso.set(qso::noteNumber, "1");
    const std::string path = writeLogbook("PAIR", {oldQso}, {oldNote});
    ASSERT_TRUE(zol::testing::killedAfterRenameOnto("/PAIR.NOT", [&] {
      TargetLogbook target;
      static_cast<void>(target.open(path, false) && target.writeNote(1, newNote) && target.write(1, newQso) && target.commit());
    }));

    if (startUp) fs::removeStaleTemporaries(folder / "Logs");
    logbook::book.LogFolder = folder / "Logs/";
    logbook::book.LogName = "PAIR";
    logbook::SETLOGBOOK(-1);
    EXPECT_EQ(logbook::book.QsoCount, 1);
    CLOSEALLFILES();
    const auto qsos = readLogbook("PAIR");
    ASSERT_EQ(qsos.size(), 1u);
    EXPECT_EQ(qsos[0].get(qso::callsign), "W1NEW");
    EXPECT_EQ(note("PAIR", 1), newNote.write());
    EXPECT_TRUE(workFileOf("PAIR.LOG").empty());
    EXPECT_FALSE(folder.exists("Logs/PAIR.R_J"));
  }
}

// A logbook whose name holds points: the notes FILE-ZOL writes beside it are the notes
// Win-ZOL* opens with it (its name without the extension, then .NOT), and the field
// labels FILE-ZOL reads are those Win-ZOL* reads.
TEST_F(TargetLock, TheNotesOfALogbookNamedWithPointsAreThoseWinZolOpens) {
  const std::string path = folder / "Logs/DX.2024.A.LOG";
  NoteRecord written;
  written.setLine(1, "the note of the QSO");
  QsoRecord noted = qso("K1NOT");
  noted.set(qso::noteNumber, "1");
  TargetLogbook target;
  ASSERT_TRUE(target.open(path, false) && target.writeNote(1, written) && target.write(1, noted) && target.commit());
  EXPECT_EQ(notesPathOf(path), folder / "Logs/DX.2024.A.NOT");
  EXPECT_EQ(companionPathOf(path, ".TRK"), folder / "Logs/DX.2024.A.TRK");
  EXPECT_FALSE(folder.exists("Logs/DX.NOT"));

  logbook::book.LogFolder = folder / "Logs/";
  logbook::book.LogName = "DX.2024.A.LOG";
  logbook::SETLOGBOOK(-1);
  ASSERT_EQ(logbook::book.QsoCount, 1);
  std::string shown;
  ASSERT_TRUE(RANDOMFILE(NOTES_FILE) && RANDOMFILE(NOTES_FILE)->read(1, shown));
  EXPECT_EQ(shown, written.write());
  CLOSEALLFILES();
}

}  // namespace
}  // namespace zol::converter
