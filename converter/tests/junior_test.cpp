/*
 * Tests the Junior converter, which exports a logbook to the older fixed-size record layout with a
 * separate notes file and imports such a file back. The fixture fixes today's date, splits an
 * exported file into whole old records, builds notes from text and renders a serial as a date and
 * time. The export test checks what is dropped, cut or rewritten. The import tests check that the
 * Junior files are left untouched, that fields round-trip and that damaged records are counted
 * apart. The last test checks that a file that is no Junior logbook, or an export that fails part
 * way, leaves every file as it was.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/basic.h"
#include "common/dates.h"
#include "common/timing.h"
#include "converter/junior.h"
#include "converter/state.h"
#include "converter_fixture.h"
#include "logbook/oldlayout.h"

namespace zol::converter {
namespace {

using logbook::OldQsoRecord;
namespace oldqso = logbook::oldqso;
using testing::ConverterTest;
using testing::onAFullDisk;

class Junior : public ConverterTest {
 protected:
  void SetUp() override {
    ConverterTest::SetUp();
    // Noon on a fixed day makes "today" 20261214, so a QSO the export dates as today has a known
    // serial, as in the expected "20261214 120000".
    clock::setFixed(DATETOSERIAL("20261214") + 0.5);
  }
  // Reads the file as consecutive blocks of OldQsoRecord::SIZE bytes; a short tail that cannot
  // fill a whole record is dropped.
  std::vector<OldQsoRecord> readJunior(const std::string& path) const {
    const std::string bytes = folder.read(path);
    std::vector<OldQsoRecord> out;
    for (std::size_t at = 0; at + OldQsoRecord::SIZE <= bytes.size(); at += OldQsoRecord::SIZE)
      out.push_back(OldQsoRecord::read(std::string_view(bytes).substr(at, OldQsoRecord::SIZE)));
    return out;
  }
  static NoteRecord noteOf(const std::string& text) {
    NoteRecord n;
    n.setText(text);
    return n;
  }
  // A serial as "YYYYMMDD HHMMSS".
  static std::string when(double serial) { return SERIALTODATE(serial) + " " + SERIALTOTIME(serial); }
};

TEST_F(Junior, ExportLeavesOutWhatTheOldLayoutCannotHold) {
  // A deleted QSO is left out and counted in the "deleted: 1" of the closing box.
  QsoRecord deleted = qso("K2DEL");
  deleted.setDeleted(true);
  // The lower-case call comes out upper case, and a time of four digits gets seconds 00.
  QsoRecord stroke = qso("dl/n0call", "20230105", "1234");
  // Hours of 25 are read as hour 00 of the same date, as the expected "20230105 003000" shows.
  stroke.set(qso::timeOff, "253000");
  stroke.set(qso::name, "Bartholomew");
  stroke.set(qso::qth, "A town with a long name");
  stroke.set(qso::state, "ma");
  stroke.set(qso::country, "Fed. Rep. of Germany");
  stroke.setFullMode("usb");
  // A card both sent and received becomes "X" in the old layout's single QSL field.
  stroke.set(qso::qslSent, "Y");
  stroke.set(qso::qslRcvd, "Y");
  stroke.set(qso::infoField, "the comment");
  stroke.set(qso::trackField, "special");
  // Notes are numbered from 1; this QSO and sameNote share note 1, and the export gives each its
  // own copy.
  stroke.set(qso::noteNumber, "1");
  QsoRecord sameNote = qso("W1AW", "", "120000");
  sameNote.set(qso::noteNumber, "1");
  sameNote.set(qso::qslSent, "Y");
  QsoRecord beyond = qso("K3ABC", "40240116");  // a year the older layout cannot hold
  // Note 99 lies past the two notes written, so the exported record gets note 0.
  beyond.set(qso::noteNumber, "99");
  beyond.set(qso::qslSent, "Y");
  beyond.set(qso::qslRcvd, "C");
  // Note 2 is the all-backquote text, which counts as filler: neither it nor a note number for it
  // is exported.
  QsoRecord filler = qso("K4ABC");
  filler.set(qso::noteNumber, "2");
  // Seven QSOs go in and four come out; the deleted QSO, "K1-AB" and "K1" are the three left out,
  // so old[0] is stroke.
  writeLogbook("LOG", {qso("K1-AB"), stroke, deleted, qso("K1"), sameNote, beyond, filler},
               {noteOf("A note of two words  and more"), noteOf(std::string(480, '`'))});
  EXPORTJUNIOR(folder / "Logs/LOG.LOG", folder / "Logs/JR.LOG");

  // old[0] to old[3] are stroke, sameNote, beyond and filler, in logbook order.
  const auto old = readJunior("Logs/JR.LOG");
  ASSERT_EQ(old.size(), 4u);
  const OldQsoRecord& s = old[0];
  EXPECT_EQ(s.get(oldqso::callsign), "DL/N0CALL");
  // The old layout keeps 10 characters of a name and 15 of a QTH.
  EXPECT_EQ(s.get(oldqso::name), "Bartholome");
  EXPECT_EQ(s.get(oldqso::qth), "A town with a l");
  EXPECT_EQ(s.get(oldqso::state), "MA");
  EXPECT_EQ(s.get(oldqso::country), "Fed. Rep. of Germany");
  EXPECT_EQ(s.get(oldqso::mode), "USB");
  EXPECT_EQ(s.get(oldqso::band), "14.025");
  EXPECT_EQ(s.get(oldqso::qsl), "X");
  EXPECT_EQ(s.get(oldqso::comment), "the comment");
  EXPECT_EQ(s.get(oldqso::special), "special");
  EXPECT_EQ(when(s.serial(oldqso::dateTime)), "20230105 123400");       // no seconds: 00
  EXPECT_EQ(when(s.serial(oldqso::timeOffSerial)), "20230105 003000");  // hours 25: 00
  EXPECT_EQ(when(old[1].serial(oldqso::dateTime)), "20261214 120000");  // no date: today
  // A card sent with none received becomes "S"; a received "C" is kept as "C".
  EXPECT_EQ(old[1].get(oldqso::qsl), "S");  // a card sent, none received
  EXPECT_EQ(old[2].get(oldqso::qsl), "C");
  EXPECT_EQ(when(old[2].serial(oldqso::dateTime)), "20261214 123000");  // year 4024: today
  EXPECT_TRUE(logbook::readsAsOldLayout(folder.read("Logs/JR.LOG")));
  // The note of two QSOs is copied for each; a note beyond the QSOs or of filler is not.
  EXPECT_EQ(s.noteNumber(), 1);
  EXPECT_EQ(old[1].noteNumber(), 2);
  EXPECT_EQ(old[2].noteNumber(), 0);
  EXPECT_EQ(old[3].noteNumber(), 0);
  const std::string notes = folder.read("Logs/JR.NOT");
  // Two notes, both copies of note 1, one for each QSO that shared it.
  ASSERT_EQ(notes.size(), 2 * NoteRecord::SIZE);
  // The double space inside the note is kept; only padding is trimmed.
  EXPECT_EQ(TRIM(notes.substr(0, 480)), "A note of two words  and more");
  EXPECT_EQ(notes.substr(480), notes.substr(0, 480));
  // Row 16 of the screen names the removed QSOs.
  EXPECT_NE(row(16).find("Removed 3 QSOs"), std::string::npos) << shown();
  EXPECT_NE(prompts.messages.back().find(" QSOs exported: 4, left out: 3 (deleted: 1), notes: 2"), std::string::npos)
      << prompts.messages.back();
}

// A checksum of a file's bytes (FNV-1a).
std::uint64_t checksum(const std::string& bytes) {
  // An FNV-1a sum; any changed byte in the Junior logbook after import shows up as a different
  // value.
  std::uint64_t h = 1469598103934665603ULL;
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ULL;
  return h;
}

TEST_F(Junior, ImportReadsTheJuniorLogbookWithoutChangingItAndRoundTrips) {
  // Seconds in the time, so the round trip is checked to the second.
  QsoRecord q = qso("N0CALL", "20230105", "123456");
  for (const auto& [field, value] : std::vector<std::pair<qso::Field, const char*>>{
           {qso::name, "Hiram"}, {qso::qth, "Newington"}, {qso::state, "CT"}, {qso::reportSent, "599"},
           {qso::reportRcvd, "579"}, {qso::timeOff, "124501"}, {qso::power, "100"}, {qso::qslSent, "Y"},
           {qso::qslRcvd, "Y"}, {qso::infoField, "a comment"}, {qso::trackField, "special"}, {qso::noteNumber, "1"}})
    q.set(field, value);
  writeLogbook("LOG", {q, qso("K1ABC", "19991231", "235959")}, {noteOf("The note  of the first QSO")});
  EXPORTJUNIOR(folder / "Logs/LOG.LOG", folder / "Logs/JR.LOG");
  const std::string junior = folder.read("Logs/JR.LOG");
  const std::string juniorNotes = folder.read("Logs/JR.NOT");
  const std::uint64_t before = checksum(junior);
  // Junk in the target logbook must be replaced, not appended to.
  folder.write("Logs/NEW.LOG", "an old logbook the import replaces");

  IMPORTJUNIOR(folder / "Logs/JR.LOG", folder / "Logs/NEW.LOG");
  // Import only reads: the logbook, its notes and the absence of a backup file are all checked
  // after it runs.
  EXPECT_EQ(checksum(folder.read("Logs/JR.LOG")), before);
  EXPECT_EQ(folder.read("Logs/JR.NOT"), juniorNotes);
  EXPECT_FALSE(folder.exists("Logs/JR.BAK"));
  const auto back = readLogbook("NEW");
  ASSERT_EQ(back.size(), 2u);
  // Every field the old layout holds must come back exactly as written.
  for (qso::Field f : {qso::callsign, qso::name, qso::qth, qso::state, qso::reportSent, qso::reportRcvd, qso::qsoDate,
                       qso::timeOn, qso::timeOff, qso::frequency, qso::mode, qso::power, qso::qslSent, qso::qslRcvd,
                       qso::infoField, qso::trackField, qso::noteNumber})
    EXPECT_EQ(back[0].get(f), q.get(f)) << static_cast<int>(f);
  // The last second of 1999 survives the trip, and a QSO with no note reads back note 0.
  EXPECT_EQ(back[1].get(qso::qsoDate) + back[1].get(qso::timeOn), "19991231235959");
  EXPECT_EQ(back[1].get(qso::noteNumber), "0");
  EXPECT_EQ(TRIM(note("NEW", 1)), "The note  of the first QSO");
  EXPECT_NE(prompts.messages.back().find(" QSOs imported: 2, notes: 1"), std::string::npos);
}

// The closing box counts the QSOs that went into the logbook: a record the logbook cannot
// hold (a callsign of bytes that are no text) is left out and counted apart.
TEST_F(Junior, ImportCountsTheQsosWrittenAndThoseLeftOut) {
  std::string file;
  // Two callsigns hold bytes that are no text; each record is dated at noon of the same day.
  for (const char* call : {"W1AW", "DL\x9C" "1AB", "DL1AC\x7F", "K1ABC"}) {
    OldQsoRecord r;
    r.set(oldqso::callsign, call);
    r.setSerial(oldqso::dateTime, DATETOSERIAL("20230105") + 0.5);
    r.setSerial(oldqso::timeOffSerial, DATETOSERIAL("20230105") + 0.5);
    file += r.write();
  }
  folder.write("Logs/JR.LOG", file);
  IMPORTJUNIOR(folder / "Logs/JR.LOG", folder / "Logs/NEW.LOG");
  const auto back = readLogbook("NEW");
  // Only W1AW and K1ABC are written, in file order.
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[1].get(qso::callsign), "K1ABC");
  ASSERT_FALSE(prompts.messages.empty());
  EXPECT_NE(prompts.messages.back().find(" QSOs imported: 2, notes: 0\\n Left out, as damaged (a date, time or "
                                         "callsign that is not text): 2"),
            std::string::npos)
      << prompts.messages.back();
}

TEST_F(Junior, AFileThatIsNoJuniorLogbookOrAFailedWriteChangesNothing) {
  folder.write("Logs/NEW.LOG", "the old logbook");
  // Records of the right size that are no QSOs: numbers that are no dates, and a QSO never
  // dated (both numbers left at zero) without a callsign; an undated one with a callsign
  // belongs to a Junior logbook.
  OldQsoRecord noDates;
  noDates.set(oldqso::callsign, "W1AW");
  // Serials far beyond any date, so the record cannot be a QSO.
  noDates.setSerial(oldqso::dateTime, 1e12);
  noDates.setSerial(oldqso::timeOffSerial, 1e12);
  OldQsoRecord noCall;
  // Both serials at zero and no callsign: an undated QSO without a call, which the import refuses.
  noCall.setSerial(oldqso::dateTime, 0);
  noCall.setSerial(oldqso::timeOffSerial, 0);
  // Each import is refused with an error, and neither the source nor NEW.LOG changes.
  for (const std::string& bytes : {std::string(100, 'x'), noDates.write(), noCall.write()}) {
    folder.write("Logs/JR.LOG", bytes);
    IMPORTJUNIOR(folder / "Logs/JR.LOG", folder / "Logs/NEW.LOG");
    ASSERT_FALSE(prompts.errors.empty());
    EXPECT_NE(prompts.errors.back().find("is not a valid Log-ZOL Junior logbook"), std::string::npos);
    EXPECT_EQ(folder.read("Logs/JR.LOG"), bytes);
  }
  EXPECT_EQ(folder.read("Logs/NEW.LOG"), "the old logbook");
  // A refused import puts up no closing box.
  EXPECT_TRUE(prompts.messages.empty());  // no summary

  // An export that fails half way leaves the Junior logbook and its notes as they were.
  writeLogbook("LOG", std::vector<QsoRecord>(100, qso("W1AW")));
  folder.write("Logs/JR.LOG", "the old Junior logbook");
  folder.write("Logs/JR.NOT", "its notes");
  // The export runs while the disk reports full; the Junior logbook and its notes must keep their
  // old bytes.
  onAFullDisk([&] { EXPORTJUNIOR(folder / "Logs/LOG.LOG", folder / "Logs/JR.LOG"); });
  EXPECT_NE(prompts.errors.back().find("Problem writing to file"), std::string::npos);
  EXPECT_EQ(folder.read("Logs/JR.LOG"), "the old Junior logbook");
  EXPECT_EQ(folder.read("Logs/JR.NOT"), "its notes");
  EXPECT_TRUE(prompts.messages.empty());
}

}  // namespace
}  // namespace zol::converter
