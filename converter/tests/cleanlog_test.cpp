#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/basic.h"
#include "converter/converter.h"
#include "converter/state.h"
#include "logbook/logfiles.h"
#include "converter_fixture.h"

namespace zol::converter {
namespace {

using testing::ConverterTest;

class CleanLog : public ConverterTest {
 protected:
  std::vector<QsoRecord> errorLog() const {
    const std::string bytes = folder.read("ERROR.LOG");
    std::vector<QsoRecord> out;
    for (std::size_t at = 0; at + QsoRecord::SIZE <= bytes.size(); at += QsoRecord::SIZE)
      out.push_back(QsoRecord::read(std::string_view(bytes).substr(at, QsoRecord::SIZE)));
    return out;
  }
  static NoteRecord noteOf(const std::string& text) {
    NoteRecord n;
    n.setText(text);
    return n;
  }
};

TEST_F(CleanLog, BadQsosGoToTheErrorLogAndNotesAreRenumbered) {
  QsoRecord deleted = qso("K9DEL");
  deleted.setDeleted(true);
  QsoRecord repaired = qso("k1abc/p", "20230105", "1234");
  repaired.set(qso::name, "Bob\tSmith");
  repaired.set(qso::state, "ma");
  repaired.setFullMode("usb");
  repaired.set(qso::noteNumber, "2");
  QsoRecord beyond = qso("K2ABC");
  beyond.set(qso::noteNumber, "99");
  QsoRecord damagedNote = qso("K3ABC");
  damagedNote.set(qso::noteNumber, "1");
  QsoRecord whole = qso("K4ABC", "20230105", "123400");
  // The last: a callsign of two characters behind a blank.
  const std::vector<QsoRecord> source = {qso("K1-AB"), qso("K1.AB"),   qso("K1"), deleted, repaired,
                                         beyond,       damagedNote, whole,      qso(" CW")};
  writeLogbook("SRC", source, {noteOf(std::string(480, '`')), noteOf("A note of two words  and more")});
  // The target already holds 10 QSOs, whose notes go up to 4.
  std::vector<QsoRecord> old(10, qso("K0OLD"));
  writeLogbook("DST", old, std::vector<NoteRecord>(4, noteOf("old note  here")));
  run.appendToTarget = true;
  std::int32_t highest = 4;
  pipeline.secondsReset = true;
  CLEANLOG(folder / "Logs/SRC.LOG", folder / "Logs/DST.LOG", 10, highest);

  const auto removed = errorLog();
  ASSERT_EQ(removed.size(), 5u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(removed[i], source[i]) << i;  // unchanged
  EXPECT_EQ(removed[4], source[8]);
  const auto qsos = readLogbook("DST");
  ASSERT_EQ(qsos.size(), 14u);
  const QsoRecord& r = qsos[10];  // QSO 5 of the source after four removed, behind the ten
  EXPECT_EQ(r.get(qso::callsign), "K1ABC/P");
  EXPECT_EQ(r.get(qso::name), "Bob Smith");
  EXPECT_EQ(r.get(qso::state), "MA");
  EXPECT_EQ(r.get(qso::mode), "USB");
  EXPECT_EQ(r.get(qso::timeOn), "123400");  // the run's first seconds
  EXPECT_EQ(r.get(qso::timeOff), "123401");
  EXPECT_EQ(r.get(qso::noteNumber), "5");
  EXPECT_EQ(TRIM(note("DST", 5)), "A note of two words  and more");
  EXPECT_EQ(qsos[11].get(qso::noteNumber), "0");  // beyond the source's QSOs
  EXPECT_EQ(qsos[12].get(qso::noteNumber), "0");  // a note of filler
  EXPECT_EQ(qsos[13].get(qso::timeOn), "123400");  // a whole time stays
  EXPECT_EQ(highest, 5);
  EXPECT_NE(shown().find("REMOVED QSOs are in logbook ERROR.LOG"), std::string::npos);
  EXPECT_NE(shown().find("Number of QSOs removed = 5"), std::string::npos);
  EXPECT_NE(prompts.messages.back().find("QSOs read: 9, copied: 4, removed to ERROR.LOG: 5"), std::string::npos)
      << prompts.messages.back();
}

// A note written to its last character (an imported text run on to the note's end) is a
// note like any other; one of other bytes than text, or of filler, is left behind.
TEST_F(CleanLog, NotesAreCopiedUnlessTheyLookDamaged) {
  std::string words;
  while (words.size() < NoteRecord::SIZE) words += "word ";
  words.resize(NoteRecord::SIZE);
  std::string bytes(NoteRecord::SIZE, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i % 7 == 0 ? ' ' : 1 + i % 30);
  struct Case {
    const char* what;
    std::string note;
    bool copied;
  };
  const std::vector<Case> cases = {
      {"a text of single blanks to the note's end", words, true},
      {"a short text", "A note  of two words", true},
      {"control bytes", bytes, false},
      {"filler", std::string(480, '`'), false},
      {"NUL bytes", std::string(480, '\0'), false},
  };
  std::vector<QsoRecord> source;
  std::vector<NoteRecord> notes;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    QsoRecord q = qso("K" + std::to_string(i) + "ABC");
    q.set(qso::noteNumber, std::to_string(i + 1));
    source.push_back(q);
    notes.push_back(NoteRecord::read(cases[i].note));
  }
  writeLogbook("SRC", source, notes);
  std::int32_t highest = 0;
  CLEANLOG(folder / "Logs/SRC.LOG", folder / "Logs/DST.LOG", 0, highest);
  const auto qsos = readLogbook("DST");
  ASSERT_EQ(qsos.size(), cases.size());
  std::int32_t copied = 0;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    if (!cases[i].copied) {
      EXPECT_EQ(qsos[i].get(qso::noteNumber), "0");
      continue;
    }
    ++copied;
    ASSERT_EQ(qsos[i].get(qso::noteNumber), std::to_string(copied));
    EXPECT_EQ(note("DST", static_cast<std::size_t>(copied)), note("SRC", i + 1));
  }
}

// A logbook whose every QSO is removed writes no target, and the box says why.
TEST_F(CleanLog, EveryQsoRemovedIsToldAsSuch) {
  writeLogbook("SRC", {qso("K1-AB"), qso("K1")});
  std::int32_t highest = 0;
  CLEANLOG(folder / "Logs/SRC.LOG", folder / "Logs/NEW.LOG", 0, highest);
  EXPECT_EQ(errorLog().size(), 2u);
  ASSERT_FALSE(prompts.messages.empty());
  EXPECT_EQ(prompts.messageTitles.back(), " Nothing converted");
  EXPECT_NE(prompts.messages.back().find(" Every QSO of " + (folder / "Logs/SRC.LOG") + " was removed to ERROR.LOG."),
            std::string::npos)
      << prompts.messages.back();
}

// A logbook that Win-ZOL* refuses for one record that is no QSO: the clean-up copies the
// others into a logbook that opens, the record goes into ERROR.LOG.
TEST_F(CleanLog, ARecordThatIsNoQsoGoesToTheErrorLog) {
  std::vector<QsoRecord> qsos;
  for (int i = 0; i < 12; ++i) qsos.push_back(qso("K1A" + std::string(1, static_cast<char>('A' + i))));
  std::string bytes;
  for (const QsoRecord& q : qsos) bytes += q.write();
  // Letters only: its callsign's place would pass for a callsign.
  const std::string junk(QsoRecord::SIZE, 'A');
  bytes.replace(9 * QsoRecord::SIZE, QsoRecord::SIZE, junk);
  folder.write("Logs/SRC.LOG", bytes);
  folder.write("Logs/SRC.NOT", "");
  std::int32_t highest = 0;
  CLEANLOG(folder / "Logs/SRC.LOG", folder / "Logs/NEW.LOG", 0, highest);
  const auto copied = readLogbook("NEW");
  ASSERT_EQ(copied.size(), 11u);
  for (const QsoRecord& q : copied) {
    EXPECT_TRUE(logbook::readsAsQso(std::string_view(q.image().data(), QsoRecord::SIZE))) << q.get(qso::callsign);
    EXPECT_NE(q.get(qso::callsign), "AAAAAAAAAAAA");
  }
  EXPECT_EQ(copied[9].get(qso::callsign), "K1AK");
  const auto removed = errorLog();
  ASSERT_EQ(removed.size(), 1u);
  // As it was, but for the record end ERROR.LOG's records have, so that it opens.
  EXPECT_EQ(std::string(removed[0].image().data(), QsoRecord::SIZE - 2), junk.substr(0, QsoRecord::SIZE - 2));
}

TEST_F(CleanLog, TheEndMarkCanStopTheCopy) {
  QsoRecord mark = qso(std::string(1, '\x01') + "EOF");
  writeLogbook("SRC", {qso("K1ABC"), mark, qso("K2ABC")});
  script->keys("y");
  std::int32_t highest = 0;
  CLEANLOG(folder / "Logs/SRC.LOG", folder / "Logs/NEW.LOG", 0, highest);
  const auto qsos = readLogbook("NEW");
  ASSERT_EQ(qsos.size(), 1u);
  EXPECT_EQ(qsos[0].get(qso::callsign), "K1ABC");
  EXPECT_EQ(prompts.messageTitles.back(), " Complete");
  EXPECT_TRUE(errorLog().empty());
}

}  // namespace
}  // namespace zol::converter
