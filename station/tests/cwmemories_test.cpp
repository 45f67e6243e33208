/*
 * Tests loading and storing of the CW keyer memory file, which holds fixed 50-byte records. The
 * first eight records are memories, and the first two bytes of records 9 and 10 hold the
 * serial-number options. Each test writes bytes into the fixture folder, calls LOADCWMEMORIES,
 * STORECWMEMORY or STORESERIALOPTIONS, and checks the eight 50-character memory lines, the option
 * fields and the exact file bytes. Contest mode switches the file to KEYER.<definition number>.
 */
#include <gtest/gtest.h>

#include "contest/state.h"
#include "platform/files/files.h"
#include "shell/state.h"
#include "station/cwmemories.h"
#include "station/state.h"
#include "station/station.h"
#include "testsupport/program_test.h"

namespace zol::testing {
namespace {

using station::CwMemoryRecord;

// Pads text to a 50-byte record; text must be at most 50 characters, or the size subtraction
// wraps.
std::string record(const std::string& text) { return text + std::string(50 - text.size(), ' '); }

class CwMemories : public ProgramTest {
 protected:
  // Memories are numbered 1 to 8 here, mapped onto the 0-based vector.
  std::string memory(int n) const { return station::keyer.CwMemoryLines[static_cast<std::size_t>(n - 1)]; }
  std::string fileBytes(const std::string& name) const {
    std::string bytes;
    (void)fs::readAll(folder / ("KEYER/" + name), bytes);
    return bytes;
  }
};

TEST_F(CwMemories, FilesOfEveryLengthLoadWhatTheyHold) {
  // Eight memory records, record 9 as a flag followed by 48 NULs to fill 50 bytes, then only the
  // flag of record 10. Loading gives leading zeros -1 and letters 1.
  const std::string full = record("CQ TEST DE %M") + record("5NN %N") + record("TU") + record("AGN?") + record("QRZ?") +
                           record("") + record("") + record("73") + CwMemoryRecord::writeFlag(-1) + std::string(48, '\0') +
                           CwMemoryRecord::writeFlag(1);
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> memories;  // trimmed, 1 to 8
    std::int16_t zeros, letters;
  } cases[] = {
      {"empty", "", {"", "", "", "", "", "", "", ""}, 0, 0},
      {"three records", record("ONE") + record("TWO") + record("THREE"), {"ONE", "TWO", "THREE", "", "", "", "", ""}, 0, 0},
      {"NUL bytes", std::string("C\0Q", 3) + std::string(47, '\0'), {"C Q", "", "", "", "", "", "", ""}, 0, 0},
      {"a short last record", record("ONE") + "PAR", {"ONE", "PAR", "", "", "", "", "", ""}, 0, 0},
      {"memories and options", full, {"CQ TEST DE %M", "5NN %N", "TU", "AGN?", "QRZ?", "", "", "73"}, -1, 1},
  };
  for (const Case& c : cases) {
    folder.write("KEYER/KEYER.DAT", c.bytes);
    // Both options are seeded with 5 so each case proves that loading resets them to 0 when the
    // file lacks records 9 and 10.
    station::keyer.serialLeadingZeros = station::keyer.serialLetters = 5;
    station::LOADCWMEMORIES();
    // Every file, empty or short, yields eight lines of exactly 50 characters; NUL bytes read back
    // as spaces.
    ASSERT_EQ(station::keyer.CwMemoryLines.size(), 8u) << c.name;
    for (int n = 1; n <= 8; ++n) {
      EXPECT_EQ(memory(n).size(), 50u) << c.name;
      EXPECT_EQ(TRIM(memory(n)), c.memories[static_cast<std::size_t>(n - 1)]) << c.name << " memory " << n;
    }
    EXPECT_EQ(station::keyer.serialLeadingZeros, c.zeros) << c.name;
    EXPECT_EQ(station::keyer.serialLetters, c.letters) << c.name;
  }
}

// Loading with no file creates an empty KEYER.DAT of zero bytes.
TEST_F(CwMemories, AMissingFileIsCreatedEmpty) {
  station::LOADCWMEMORIES();
  EXPECT_EQ(TRIM(memory(1)), "");
  EXPECT_TRUE(fs::isFile(folder / "KEYER/KEYER.DAT"));
  EXPECT_EQ(fs::fileSize(folder / "KEYER/KEYER.DAT"), 0);
}

TEST_F(CwMemories, RecordingAMemoryWritesItsRecordInPlace) {
  folder.write("KEYER/KEYER.DAT", record("ONE") + record("TWO"));
  station::LOADCWMEMORIES();
  // The 59-character text is stored cut to 50. Writing memory 5 into a two-record file grows it to
  // 250 bytes, and records 3 and 4 load back blank.
  ASSERT_TRUE(station::STORECWMEMORY(5, "CQ CQ DE %M %M TEST" + std::string(40, 'X')));  // cut to 50
  const std::string bytes = fileBytes("KEYER.DAT");
  ASSERT_EQ(bytes.size(), 250u);
  EXPECT_EQ(bytes.substr(0, 100), record("ONE") + record("TWO"));
  EXPECT_EQ(bytes.substr(200, 50), ("CQ CQ DE %M %M TEST" + std::string(40, 'X')).substr(0, 50));
  station::LOADCWMEMORIES();
  EXPECT_EQ(TRIM(memory(3)), "");
  EXPECT_EQ(TRIM(memory(4)), "");
  EXPECT_EQ(memory(5).substr(0, 19), "CQ CQ DE %M %M TEST");

  // The options go to the first two bytes of records 9 and 10 and read back.
  station::keyer.serialLeadingZeros = -1;
  station::keyer.serialLetters = 0;
  // The options are written at byte 400, the start of record 9, and record 10's two bytes end the
  // file, 9 × 50 + 2 = 452 bytes. -1 is stored as FF FF.
  ASSERT_TRUE(station::STORESERIALOPTIONS());
  EXPECT_EQ(fileBytes("KEYER.DAT").size(), 452u);
  EXPECT_EQ(fileBytes("KEYER.DAT").substr(400, 2), "\xFF\xFF");
  // Cleared before reloading, so the -1 that follows can only come from the file.
  station::keyer.serialLeadingZeros = 0;
  station::LOADCWMEMORIES();
  EXPECT_EQ(station::keyer.serialLeadingZeros, -1);
  EXPECT_EQ(station::keyer.serialLetters, 0);
  EXPECT_EQ(memory(5).substr(0, 2), "CQ");
}

TEST_F(CwMemories, ContestModeUsesTheContestsOwnFile) {
  folder.write("KEYER/KEYER.DAT", record("EVERYDAY"));
  folder.write("KEYER/KEYER.07", record("CONTEST SEVEN"));
  contest::definition.definitionNumber = "07";
  shell::loop.contestMode = -1;
  station::LOADCWMEMORIES();
  EXPECT_EQ(station::keyer.memoriesPath, folder / "KEYER/KEYER.07");
  EXPECT_EQ(TRIM(memory(1)), "CONTEST SEVEN");
  ASSERT_TRUE(station::STORECWMEMORY(2, "TU"));
  // The store goes to the contest file, extending it to two records. KEYER.DAT's memory 2 stays
  // empty when normal mode is loaded again.
  EXPECT_EQ(fileBytes("KEYER.07").size(), 100u);
  shell::loop.contestMode = 0;
  station::LOADCWMEMORIES();
  EXPECT_EQ(TRIM(memory(1)), "EVERYDAY");
  EXPECT_EQ(TRIM(memory(2)), "");
}

}  // namespace
}  // namespace zol::testing
