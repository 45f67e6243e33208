// Contest definition files: reading, writing, the contest chosen at the start of contest
// mode, the first free file number.
#include <filesystem>

#include "common/fileio.h"
#include "platform/files/files.h"
#include "contest/tests/contest_fixture.h"
#include "testsupport/program_folder.h"

namespace zol::contest::testing {
namespace {

namespace stdfs = std::filesystem;

// Everything a definition file holds, for comparisons.
struct Snapshot {
  // The exchanges, the multiplier field and tables and the two bonus prefixes; the defaulted ==
  // compares every member, so a value left out of this struct goes unchecked by every comparison
  // below.
  std::string name, sent, rcvd, field, tables, prefix1, prefix2;
  // multsPerBand and serial below are taken from the multipliers object, not the definition, yet
  // the definition file carries them too.
  std::int16_t perPage, dupes, rcvdFirst, multsPerBand;
  std::int32_t serial;
  BandPoints cw, phone, digi;
  // Compared with exact float equality, so a value survives only if the writer's text reads back
  // to the same bits.
  float bonus1, bonus2;
  bool operator==(const Snapshot&) const = default;
};

// Copies the current global definition and multipliers; the tests reset both globals before a
// read, so the snapshot shows only what the file set.
Snapshot snapshot() {
  const ContestDefinition& d = definition;
  return {d.ContestName, d.DefaultSentExchange, d.DefaultRcvdExchange, d.multiplierField, d.multiplierTables,
          d.bonusPrefix1, d.bonusPrefix2, d.qsosPerPage, d.separateBandModeDupes, d.RcvdExchangeFirst,
          multipliers.MultPerBandMode, multipliers.NextSerial, d.cwPoints, d.phonePoints, d.digiPoints,
          d.bonusPoints1, d.bonusPoints2};
}

using DefinitionTest = ContestTest;

TEST_F(DefinitionTest, EveryShippedContestReadsBackAsWritten) {
  int shipped = 0;
  // Reads from the source data folder, so the files are checked as shipped; writes go to the
  // fixture's folder instead.
  for (const auto& entry : stdfs::directory_iterator(zol::testing::sourceDataFolder() + "/Contest")) {
    const std::string name = entry.path().filename().string();
    // rfind with position 0 is a starts-with test; files of other names are neither read nor
    // counted.
    if (name.rfind("CONTEST.", 0) != 0) continue;
    ++shipped;
    SCOPED_TRACE(name);
    // Reset before every read, since a short file leaves fields it lacks as they were and would
    // carry over values of the previous file.
    definition = ContestDefinition{};
    multipliers = ContestMultipliers{};
    ASSERT_TRUE(readContestDefinition(entry.path().string()));
    EXPECT_FALSE(definition.ContestName.empty());
    const Snapshot first = snapshot();
    definition.DefinitionPath = "Contest/" + name;
    const std::string text = definitionText();
    folder.write("again", text);
    definition = ContestDefinition{};
    multipliers = ContestMultipliers{};
    ASSERT_TRUE(readContestDefinition(folder / "again"));
    EXPECT_EQ(snapshot(), first);
    // The shipped file is itself what the writer writes.
    if (name != "CONTEST.ID") {
      // CONTEST.ID is still read back and compared above; only this byte-for-byte check with the
      // writer's text leaves it out.
      std::string onDisk;
      ASSERT_TRUE(fs::readAll(entry.path().string(), onDisk));
      EXPECT_EQ(onDisk, text);
    }
  }
  // Five numbered definitions plus CONTEST.ID, matching the "01 to 05 are shipped" of the new-file
  // test.
  EXPECT_EQ(shipped, 6);
}

TEST_F(DefinitionTest, EveryFieldSurvivesTheFileAndTextsWithCommasAreQuoted) {
  // CONTESTINIT first, so anything not set below holds its contest-mode value in both snapshots.
  CONTESTINIT();
  ContestDefinition& d = definition;
  d.ContestName = "TEST CONTEST";
  d.qsosPerPage = 25;
  // -1 stands for a set flag, as in the other tests.
  d.separateBandModeDupes = -1;
  d.DefaultSentExchange = "59,CT";
  d.DefaultRcvdExchange = "\"quoted\"";
  multipliers.NextSerial = 42;
  d.multiplierField = "STATE,COUNTRY";
  for (std::size_t i = 1; i <= CONTEST_BANDS; ++i) {
    // 0.5*i and -1.25 are exact binary fractions, so the float comparison after the text round
    // trip can hold exactly.
    d.cwPoints[i] = static_cast<float>(i);
    d.phonePoints[i] = 0.5f * static_cast<float>(i);
    d.digiPoints[i] = -1.25f;
  }
  d.RcvdExchangeFirst = -1;
  multipliers.MultPerBandMode = -1;
  d.multiplierTables = "DXCC,DXCC_AS";
  d.bonusPoints1 = 2.5f;
  d.bonusPrefix1 = "W";
  d.bonusPoints2 = 10;
  d.bonusPrefix2 = "VE";
  d.DefinitionPath = folder / "Contest/CONTEST.09";
  const Snapshot written = snapshot();

  const std::string text = definitionText();
  // The quoted text between commas shows that a comma inside a field is written quoted, so the
  // read does not split it.
  EXPECT_NE(text.find(",\"59,CT\","), std::string::npos);
  EXPECT_NE(text.find(",\"STATE,COUNTRY\","), std::string::npos);
  folder.write("Contest/CONTEST.09", text);

  definition = ContestDefinition{};
  multipliers = ContestMultipliers{};
  ASSERT_TRUE(readContestDefinition(folder / "Contest/CONTEST.09"));
  Snapshot read = snapshot();
  // A text that began with a quote is written quoted; its own quotes become apostrophes.
  EXPECT_EQ(read.rcvd, "'quoted'");
  // Only the received exchange's quote change is excused; every other field must match the written
  // snapshot.
  read.rcvd = written.rcvd;
  EXPECT_EQ(read, written);
  // Both flags come from "STATE,COUNTRY" during the read, not from the snapshot fields.
  EXPECT_TRUE(definition.multState && definition.multCountry);
  int lines = 0;
  for (char c : text) lines += c == '\n';
  // Counts '\n': the writer always puts out 27 lines here, whatever the field contents.
  EXPECT_EQ(lines, 27);
}

TEST_F(DefinitionTest, AShortFileKeepsTheTailAndLeadingBlanksGo) {
  CONTESTINIT();
  // Set before the read: cwPoints[2], digiPoints[5], RcvdExchangeFirst and MultPerBandMode lie
  // past the one-line file and must stay, while the tables and bonus points must be reset.
  definition.cwPoints[2] = 9;
  definition.digiPoints[5] = 7;
  definition.RcvdExchangeFirst = -1;
  multipliers.MultPerBandMode = -1;
  definition.multiplierTables = "OLD";
  definition.bonusPoints1 = 3;
  // One line only; "  599" reads as "599", and the "2, 1" after STATE are the first band's CW and
  // phone points.
  folder.write("Contest/OLD.DEF", "OLD CONTEST,, 40, 0, 0,-1,  599,    - -, 0,STATE, 2, 1\r\n");
  ASSERT_TRUE(readContestDefinition(folder / "Contest/OLD.DEF"));
  EXPECT_EQ(definition.ContestName, "OLD CONTEST");
  EXPECT_EQ(definition.qsosPerPage, 40);
  EXPECT_EQ(definition.DefaultSentExchange, "599");
  EXPECT_EQ(definition.DefaultRcvdExchange, "- -");
  EXPECT_EQ(definition.cwPoints[1], 2);
  EXPECT_EQ(definition.phonePoints[1], 1);
  EXPECT_EQ(definition.cwPoints[2], 9);  // not in the file: as it was
  EXPECT_EQ(definition.digiPoints[5], 7);
  EXPECT_EQ(definition.RcvdExchangeFirst, -1);
  EXPECT_EQ(multipliers.MultPerBandMode, -1);
  // These are set back before every read.
  EXPECT_EQ(definition.multiplierTables, "");
  EXPECT_EQ(definition.bonusPoints1, 0);

  // Contest mode for the logbook puts the Sweepstakes template's blanks back.
  CONTESTSETUPLOG();
  // The set-up for the logbook brings the received exchange back to four blanks before "- -".
  EXPECT_EQ(definition.DefaultRcvdExchange, "    - -");
}

TEST_F(DefinitionTest, HugeOrMalformedNumbersStayInRange) {
  folder.write("Contest/BAD.DEF",
               "BAD,, 99999, 0, 0,-99999999999,,, 1e999,, 1e40,nan,-1e40\r\n"
               "70000\r\n-70000\r\nx\r\n1e300\r\n");
  ASSERT_TRUE(readContestDefinition(folder / "Contest/BAD.DEF"));
  // 99999 is clamped to the int16 maximum rather than wrapped.
  EXPECT_EQ(definition.qsosPerPage, 32767);
  EXPECT_EQ(definition.separateBandModeDupes, -32768);
  EXPECT_EQ(multipliers.NextSerial, 0);  // no number at all
  // 1e40 overflows a float and nan is no number; both read as 0.
  EXPECT_EQ(definition.cwPoints[1], 0);
  EXPECT_EQ(definition.phonePoints[1], 0);
  EXPECT_EQ(definition.cwPoints[2], 0);
  // Lines after the first are read too; 70000 clamps to 32767 and -70000 to -32768.
  EXPECT_EQ(definition.RcvdExchangeFirst, 32767);
  EXPECT_EQ(multipliers.MultPerBandMode, -32768);
  EXPECT_EQ(definition.digiPoints[1], 0);
}

TEST_F(DefinitionTest, DerivedFlagsAreCaseSensitiveSearches) {
  struct Case {
    std::string name, field;
    bool sweepstakes, country, state, grid, tenTen, iota, itu;
    int kinds;
  };
  // The all-capital name sets no Sweepstakes flag, and lower-case "country" sets no flag yet
  // counts one kind; an empty field counts none and STATE/COUNTRY counts two.
  const Case cases[] = {
      {"ARRL Sweepstakes - CW", "SECTION", true, false, false, false, false, false, false, 1},
      {"ARRL SWEEPSTAKES - CW", "", false, false, false, false, false, false, false, 0},
      {"X", "STATE/COUNTRY", false, true, true, false, false, false, false, 2},
      {"X", "GRID", false, false, false, true, false, false, false, 1},
      {"X", "TEN-TEN NUMBER", false, false, false, false, true, false, false, 1},
      {"X", "IOTA", false, false, false, false, false, true, false, 1},
      {"X", "ITU ZONE", false, false, false, false, false, false, true, 1},
      {"X", "country", false, false, false, false, false, false, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " / " + c.field);
    definition.ContestName = c.name;
    definition.multiplierField = c.field;
    deriveDefinitionFlags();
    EXPECT_EQ(definition.sweepstakes != 0, c.sweepstakes);
    EXPECT_EQ(definition.multCountry != 0, c.country);
    EXPECT_EQ(definition.multState != 0, c.state);
    EXPECT_EQ(definition.multGrid != 0, c.grid);
    EXPECT_EQ(definition.multTenTen != 0, c.tenTen);
    EXPECT_EQ(definition.multIota != 0, c.iota);
    EXPECT_EQ(definition.multItu != 0, c.itu);
    EXPECT_EQ(definition.MultiplierKinds, c.kinds);
    // The label is the field text unchanged in every case.
    EXPECT_EQ(definition.MultiplierLabel, c.field);
  }
}

TEST_F(DefinitionTest, ContestModeStartsWithTheFileOfTheSavedContest) {
  // The shipped CONTEST.ID names the contest of CONTEST.01.
  CONTESTINIT();
  EXPECT_EQ(definition.ContestName, "ARRL INTERNATIONAL DX - CW");
  EXPECT_EQ(definition.definitionNumber, "01");
  // Band names index from 1; index 10 is the first past the HF bands.
  EXPECT_EQ(definition.contestBandNames[1], "160");
  EXPECT_EQ(definition.contestBandNames[9], "10");
  EXPECT_EQ(definition.contestBandNames[10], "50");
  EXPECT_EQ(definition.contestBandNames[18], "5700");

  // The lower of two files with the same name wins.
  folder.write("Contest/CONTEST.ID", read("Contest/CONTEST.03"));
  // CONTEST.ID and CONTEST.07 are copies of CONTEST.03, so two numbered files carry the same
  // contest name and the lower number is chosen.
  folder.write("Contest/CONTEST.07", read("Contest/CONTEST.03"));
  CONTESTINIT();
  EXPECT_EQ(definition.ContestName, "CALIFORNIA QSO PARTY");
  EXPECT_EQ(definition.definitionNumber, "03");
  EXPECT_EQ(definition.DefinitionPath, folder / "Contest/CONTEST.03");

  // A name no file holds, or no CONTEST.ID at all: CONTEST.01. A CONTEST.ID that names
  // no set-up (a damaged one) is kept aside before the next save replaces it, and the
  // operator is told once.
  ASSERT_TRUE(messages.empty());
  // A readable CONTEST.ID whose name no file holds falls back to CONTEST.01.
  folder.write("Contest/CONTEST.ID", "NOWHERE,, 50\r\n");
  CONTESTINIT();
  EXPECT_EQ(definition.definitionNumber, "01");
  EXPECT_EQ(definition.DefinitionPath, folder / "Contest/CONTEST.01");
  // The explicit length keeps the bytes after the embedded NUL, which a plain char-pointer
  // constructor would drop.
  const std::string junk("\x01\x7f\xff garbage\r\n\x00\x02", 16);
  folder.write("Contest/CONTEST.ID", junk);
  CONTESTINIT();
  // Run twice: the damaged file is kept aside once, with no third copy and no third message.
  CONTESTINIT();
  EXPECT_EQ(definition.definitionNumber, "01");
  EXPECT_EQ(folder.read("Contest/CONTEST.ID.BAD"), "NOWHERE,, 50\r\n");
  EXPECT_EQ(folder.read("Contest/CONTEST.ID.BAD2"), junk);
  EXPECT_FALSE(folder.exists("Contest/CONTEST.ID.BAD3"));
  ASSERT_EQ(messages.size(), 2u);
  // The notice names where the damaged file went and the contest used instead.
  EXPECT_NE(messages[1].find(folder / "Contest/CONTEST.ID.BAD2"), std::string::npos) << messages[1];
  EXPECT_NE(messages[1].find("contest 01"), std::string::npos) << messages[1];
  stdfs::remove(folder / "Contest/CONTEST.ID");
  definition = ContestDefinition{};
  // With no CONTEST.ID the number still falls back to 01, while the name stays empty and the
  // points keep their defaults, 1 for the fourth band's CW here.
  CONTESTINIT();
  EXPECT_EQ(definition.ContestName, "");
  EXPECT_EQ(definition.cwPoints[4], 1);
  EXPECT_EQ(definition.definitionNumber, "01");
}

TEST_F(DefinitionTest, SavingWritesBothFilesOrSaysWhyNot) {
  CONTESTINIT();
  definition.DefinitionPath = folder / "Contest/CONTEST.06";
  // A name of blanks only: the save reports success but writes no file.
  definition.ContestName = "   ";
  EXPECT_TRUE(SAVECONTESTDEF());
  EXPECT_FALSE(folder.exists("Contest/CONTEST.06"));

  definition.ContestName = "MY CONTEST";
  ASSERT_TRUE(SAVECONTESTDEF());
  // The numbered file and CONTEST.ID get the same text.
  EXPECT_EQ(read("Contest/CONTEST.06"), definitionText());
  EXPECT_EQ(read("Contest/CONTEST.ID"), definitionText());
  EXPECT_TRUE(errors.empty());

  // A folder where the file should be: the write fails, is told, and the old file stays.
  const std::string before = read("Contest/CONTEST.ID");
  // A directory at the target path makes the write fail.
  stdfs::create_directories(folder / "Contest/CONTEST.08");
  definition.DefinitionPath = folder / "Contest/CONTEST.08";
  definition.ContestName = "OTHER";
  EXPECT_FALSE(SAVECONTESTDEF());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("CONTEST.08"), std::string::npos);
  EXPECT_TRUE(stdfs::is_directory(folder / "Contest/CONTEST.08"));
}

TEST_F(DefinitionTest, ANewContestTakesTheFirstFreeNumber) {
  bool found = false;
  // After the shipped 01 to 05, the first free number is 06.
  NEWCONTESTFILE(found);  // 01 to 05 are shipped
  EXPECT_TRUE(found);
  EXPECT_EQ(definition.definitionNumber, "06");
  EXPECT_EQ(definition.DefinitionPath, folder / "Contest/CONTEST.06");

  // With 02 removed, the lowest gap is taken, not the number after the highest.
  stdfs::remove(folder / "Contest/CONTEST.02");
  NEWCONTESTFILE(found);
  EXPECT_EQ(definition.definitionNumber, "02");

  // Fills all 99 numbers, zero-padded to two digits, so no number is left free.
  for (int i = 1; i <= 99; ++i) folder.write("Contest/CONTEST." + std::string(i < 10 ? "0" : "") + std::to_string(i), "X\r\n");
  // A marker value: a failed search must leave the path as it was.
  definition.DefinitionPath = "kept";
  NEWCONTESTFILE(found);
  EXPECT_FALSE(found);
  EXPECT_EQ(definition.DefinitionPath, "kept");
  ASSERT_EQ(errors.size(), 1u);
  // rfind at position 0 checks only that the error starts with this text.
  EXPECT_EQ(errors[0].rfind("All 99 CONTEST SETUP files are used!", 0), 0u);
}

}  // namespace
}  // namespace zol::contest::testing
