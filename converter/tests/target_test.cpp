// A conversion and a Win-ZOL* never write one logbook at once: the lock by which a
// Win-ZOL* holds its logbook keeps a conversion out, and a conversion holds it in turn.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "common/fileio.h"
#include "common/qso_record.h"
#include "converter/converter.h"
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

// The same kill, with the journal then damaged or of another program: the new logbook is
// never swept away to leave the old one beside the new notes. The start-up and the
// opening keep every file and say which; once the operator has put the files as they
// should be and removed the journal, a logbook opened beside more notes than its QSOs
// point at loses none of them.
TEST_F(TargetLock, AReplacementWhoseJournalIsDamagedKeepsItsFilesAndSaysWhich) {
  std::vector<NoteRecord> oldNotes(2), newNotes(3);
  std::vector<QsoRecord> oldQsos, newQsos;
  for (std::size_t i = 0; i < newNotes.size(); ++i) {
    newNotes[i].setLine(1, "the new QSO's note " + std::to_string(i + 1));
    newQsos.push_back(qso("W" + std::to_string(i + 1) + "NEW"));
    newQsos.back().set(qso::noteNumber, std::to_string(i + 1));
    newQsos.back().set(qso::lotwSent, "N");  // as a conversion writes it
    newQsos.back().set(qso::lotwRcvd, "N");
    if (i >= oldNotes.size()) continue;
    oldNotes[i].setLine(1, "the old QSO's note " + std::to_string(i + 1));
    oldQsos.push_back(qso("K" + std::to_string(i + 1) + "OLD"));
    oldQsos.back().set(qso::noteNumber, std::to_string(i + 1));
  }
  std::string newNotesFile;
  for (const NoteRecord& n : newNotes) newNotesFile += n.write();
  const std::vector<std::function<std::string(std::string)>> damages = {
      [](std::string j) { return j.substr(0, j.size() / 2); },
      [](std::string j) { return j.replace(0, 3, "XIN"); },
      [](std::string j) { return j.insert(j.find("\r\nCOMPLETE\r\n2\r\n") + 15, "1"); },  // another size
  };
  for (const auto& damage : damages) {
    const std::string path = writeLogbook("PAIR", oldQsos, oldNotes);
    const std::string oldLog = folder.read("Logs/PAIR.LOG");
    ASSERT_TRUE(zol::testing::killedAfterRenameOnto("/PAIR.NOT", [&] {
      TargetLogbook target;
      bool ok = target.open(path, false);
      for (std::size_t i = 0; ok && i < newQsos.size(); ++i)
        ok = target.writeNote(static_cast<std::int64_t>(i + 1), newNotes[i]) &&
             target.write(static_cast<std::int64_t>(i + 1), newQsos[i]);
      static_cast<void>(ok && target.commit());
    }));
    const std::string work = workFileOf("PAIR.LOG");
    ASSERT_FALSE(work.empty());
    const std::string journal = damage(folder.read("Logs/PAIR.R_J"));
    folder.write("Logs/PAIR.R_J", journal);

    std::string told;
    fs::removeStaleTemporaries(folder / "Logs", &told);
    const std::string workName = work.substr(5);
    EXPECT_NE(told.find(workName), std::string::npos) << told;
    prompts.errors.clear();
    script->key("Esc");  // the logbook dialog that follows the refusal
    logbook::book.LogFolder = folder / "Logs/";
    logbook::book.LogName = "PAIR";
    logbook::SETLOGBOOK(-1);
    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_NE(prompts.errors[0].find("Could not open the logbook " + path), std::string::npos) << prompts.errors[0];
    EXPECT_NE(prompts.errors[0].find(workName), std::string::npos) << prompts.errors[0];
    CLOSEALLFILES();
    EXPECT_EQ(folder.read(work), newQsos[0].write() + newQsos[1].write() + newQsos[2].write());
    EXPECT_EQ(folder.read("Logs/PAIR.LOG"), oldLog);
    EXPECT_EQ(folder.read("Logs/PAIR.NOT"), newNotesFile);
    EXPECT_EQ(folder.read("Logs/PAIR.R_J"), journal);
    std::filesystem::remove(folder / "Logs/PAIR.R_J");
    std::filesystem::remove(folder / work);
  }

  // The old logbook opened beside the new notes: its two QSOs point at two of the three.
  prompts.errors.clear();
  logbook::book.LogFolder = folder / "Logs/";
  logbook::book.LogName = "PAIR";
  logbook::SETLOGBOOK(-1);
  EXPECT_EQ(logbook::book.QsoCount, 2);
  CLOSEALLFILES();
  std::vector<std::string> kept;
  for (std::size_t k = 1; !note("PAIR", k).empty(); ++k) kept.push_back(note("PAIR", k));
  std::vector<std::string> wanted;
  for (const NoteRecord& n : newNotes) wanted.push_back(n.write());
  EXPECT_EQ(kept, wanted);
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

// Whatever a converter makes of a damaged file, a record that Win-ZOL* would not read as a
// QSO never reaches the logbook: it is counted in the summary, and the QSOs after it close
// up, so that the logbook opens with all the others.
TEST_F(TargetLock, ARecordNoLogbookHoldsIsLeftOutAndTheOthersCloseUp) {
  const std::string path = writeLogbook("MAIN", {qso("K1OLD"), qso("K2OLD")});
  QsoRecord badTime = qso("W1AW"), badCall = qso("W1AX");
  badTime.set(qso::timeOn, "1\x9C" "0302");
  badCall.set(qso::callsign, "W1\x01X");
  run.appendToTarget = true;
  TargetLogbook target;
  ASSERT_TRUE(openTarget(target, path));
  ASSERT_TRUE(target.write(3, qso("K1NEW")) && target.write(4, badTime) && target.write(5, badCall) &&
              target.write(6, qso("K2NEW")));
  EXPECT_EQ(target.refused(), 2);
  run.summaryReport = " Records read: 4, imported: 4";
  ASSERT_TRUE(commitTarget(target, path));
  EXPECT_EQ(run.summaryReport,
            " Records read: 4, imported: 4\\n Left out, as damaged (a date, time or callsign that is not text): 2");
  const auto qsos = readLogbook("MAIN");
  ASSERT_EQ(qsos.size(), 4u);
  EXPECT_EQ(qsos[2].get(qso::callsign), "K1NEW");
  EXPECT_EQ(qsos[3].get(qso::callsign), "K2NEW");

  logbook::book.LogFolder = folder / "Logs/";
  logbook::book.LogName = "MAIN";
  logbook::SETLOGBOOK(-1);
  EXPECT_EQ(logbook::book.QsoCount, 4);
  EXPECT_TRUE(prompts.errors.empty()) << prompts.errors.front();
  CLOSEALLFILES();
}

// A logbook whose deletion a killed program left half done is finished into the trash
// when a conversion opens it, as source or as target, and the conversion says so.
TEST_F(TargetLock, AConversionTellsWhereTheFilesOfAHalfDeletedLogbookWent) {
  const std::string elsewhere = folder / "Elsewhere/";
  for (const bool asTarget : {false, true}) {
    SCOPED_TRACE(asTarget ? "target" : "source");
    std::filesystem::remove_all(elsewhere);
    std::filesystem::remove_all(folder / "xdg/Trash");
    std::filesystem::create_directories(elsewhere);
    folder.write("Elsewhere/EXT.LOG", qso("DL1ABC").write());
    ASSERT_TRUE(zol::testing::killedAfterRemovalOf("/Awards/EXT.R_J", [&] {
      static_cast<void>(fs::moveToTrashTogether(logbook::logbookFiles(elsewhere, "EXT"), elsewhere + "EXT.R_J",
                                                logbook::logbookPlaces(elsewhere)));
    }));
    prompts.messages.clear();
    TargetLogbook target;
    SourceLogbook source;
    if (asTarget)
      EXPECT_TRUE(target.open(elsewhere + "EXT.LOG", true));
    else
      EXPECT_FALSE(source.open(elsewhere + "EXT.LOG"));
    std::string told;
    for (const std::string& m : prompts.messages) told += m + "\n";
    EXPECT_NE(told.find("These files of " + elsewhere + " were on their way to the trash"), std::string::npos) << told;
    target.abandon();
  }
  CLOSEALLFILES();
}

}  // namespace
}  // namespace zol::converter
