#include <gtest/gtest.h>

#include "common/screen.h"
#include "station/memories.h"
#include "station/setup.h"
#include "station/tests/station_fixture.h"

namespace zol::testing {

using logbook::screenQso;
namespace {

// Record 1 of the Kachina program's file as that program would write it.
std::string kachinaRecord(int busy, std::int32_t hz, int mode, std::int32_t newHz = 0, int newMode = 0) {
  std::string r;
  auto put = [&](std::uint32_t v, int width) {
    for (int i = 0; i < width; ++i) r += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  put(static_cast<std::uint32_t>(busy), 2);
  put(static_cast<std::uint32_t>(hz), 4);
  r += "ABCD";
  put(static_cast<std::uint32_t>(mode), 2);
  put(static_cast<std::uint32_t>(newHz), 4);
  r += "WXYZ";
  put(static_cast<std::uint32_t>(newMode), 2);
  return r;
}

class OutsidePrograms : public StationTest {
 protected:
  void SetUp() override {
    StationTest::SetUp();
    shell::loop.ScreenState = shell::SCREEN_LOGGING;
    shell::settings.autoLogging = -1;
  }
  // A Kachina or Pegasus rig whose program lives in the folder "prog/" of the program folder.
  void setUpProgramRig(const std::string& type, const std::string& name) {
    setUpRig(type, name + "\r\n0.5\r\n" + folder / "prog/" + "\r\n4\r\n5\r\n");
  }
};

TEST_F(OutsidePrograms, KachinaFileIsFollowedAndWritten) {
  setUpProgramRig("KACHINA", "KACHINA 505DSP");
  const std::string file = "prog/KC505_01.DAT";
  screenQso().set(qso::frequency, "7.000");
  screenQso().set(qso::mode, "LSB");

  folder.write(file, kachinaRecord(1, 14025000, 4));  // busy: nothing is taken
  station::READRIGNOW();
  EXPECT_EQ(screenQso().get(qso::frequency), "7.000");

  folder.write(file, kachinaRecord(0, 14025000, 4));
  station::READRIGNOW();
  EXPECT_EQ(screenQso().get(qso::frequency), "14.025000");
  EXPECT_EQ(screenQso().get(qso::mode), "USB");

  // A mode code the file's numbering does not have: the rig has left USB, so USB is not
  // logged; the MODE field waits for one, and the code is shown beside it.
  folder.write(file, kachinaRecord(0, 21074000, 7));
  station::READRIGNOW();
  EXPECT_EQ(screenQso().get(qso::frequency), "21.074000");
  EXPECT_EQ(screenQso().get(qso::mode), "");
  EXPECT_EQ(text(13, 14, 12), "RIG MODE 7? ");
  folder.write(file, kachinaRecord(0, 21074000, 2));
  station::READRIGNOW();
  EXPECT_EQ(screenQso().get(qso::mode), "CW");
  EXPECT_EQ(text(13, 14, 12), std::string(12, ' '));

  std::string frequency = "144.200.00", mode = "FM";
  station::QSYRIG(frequency, mode);
  EXPECT_EQ(folder.read(file), kachinaRecord(0, 144200000, 3, 144200000, 3));
  // A frequency alone keeps the mode asked for before.
  station::SETRIGFREQ("28.5");
  EXPECT_EQ(folder.read(file), kachinaRecord(0, 28500000, 3, 28500000, 3));
}

// Every reading of the file goes into the QSO, and the screen shows it: a frequency or a
// mode typed that the rig could not take gives way to the rig's on the screen as in the
// QSO. A field the operator is in shows what is typed there, which the QSO takes when it
// is left.
TEST_F(OutsidePrograms, TheScreenShowsTheKachinaReadingThatIsLogged) {
  setUpProgramRig("KACHINA", "KACHINA 505DSP");
  folder.write("prog/KC505_01.DAT", kachinaRecord(0, 14025000, 4));  // as the program keeps it
  const struct Case {
    int field;              // the field the operator is in
    const char* frequency;  // typed before the reading
    const char* mode;
    const char* shownFrequency;
    const char* shownMode;
  } cases[] = {
      {1, "1296.100", "RTTY", "14.025000", "USB"},  // typed and left
      {1, nullptr, "RTTY", "14.025000", "USB"},
      {8, "7.025", nullptr, "7.025", "USB"},  // still in FREQUENCY
      {9, nullptr, "FM", "14.025000", "FM"},  // still in MODE
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.field) + " " + (c.frequency ? c.frequency : "") + " " + (c.mode ? c.mode : ""));
    shell::editor.ActionCode = 1;
    station::READRIGNOW();
    ASSERT_EQ(text(12, 13, 9), "14.025000");
    ASSERT_EQ(text(13, 8, 5), "USB  ");
    if (c.frequency) {
      if (c.field != 8) screenQso().set(qso::frequency, c.frequency);
      MHPRNTNT(PADRIGHT(c.frequency, 9), 12, 13, 0);
    }
    if (c.mode) {
      if (c.field != 9) screenQso().setFullMode(c.mode);
      MHPRNTNT(PADRIGHT(c.mode, 5), 13, 8, 0);
    }
    shell::editor.ActionCode = c.field;
    station::READRIGNOW();
    EXPECT_EQ(screenQso().get(qso::frequency), "14.025000");
    EXPECT_EQ(screenQso().fullMode(), "USB");
    EXPECT_EQ(TRIM(text(12, 13, 9)), c.shownFrequency);
    EXPECT_EQ(TRIM(text(13, 8, 5)), c.shownMode);
    if (c.field == 1) continue;
    // The field left: the QSO takes what it shows, and the next reading the rig's again.
    if (c.frequency) screenQso().set(qso::frequency, c.frequency);
    if (c.mode) screenQso().setFullMode(c.mode);
    shell::editor.ActionCode = 1;
    station::READRIGNOW();
    EXPECT_EQ(text(12, 13, 9), "14.025000");
    EXPECT_EQ(text(13, 8, 5), "USB  ");
  }
  shell::editor.ActionCode = 1;
}

TEST_F(OutsidePrograms, PegasusFilesAreFollowedAndWrittenWithTheirPoint) {
  setUpProgramRig("PEGASUS", "PEGASUS");
  folder.write("prog/PEGASUS.OUT", "14.0705\r\nCW\r\n");
  station::READRIGNOW();
  EXPECT_EQ(screenQso().get(qso::frequency), "14.070500");
  EXPECT_EQ(screenQso().get(qso::mode), "CW");
  folder.write("prog/PEGASUS.OUT", "garbage\r\n");
  station::READRIGNOW();
  EXPECT_EQ(screenQso().get(qso::frequency), "14.070500");  // nothing lost

  std::string frequency = "144.200.00", mode = "USB";
  station::QSYRIG(frequency, mode);
  EXPECT_EQ(folder.read("prog/PEGASUS.IN"), "144.20000\r\nUSB\r\n");
  station::SETRIGFREQ("7.025");  // the mode line keeps the last mode
  EXPECT_EQ(folder.read("prog/PEGASUS.IN"), "7.02500\r\nUSB\r\n");
}

TEST_F(OutsidePrograms, TheProgramFolderReplacesLineThreeOnly) {
  const std::string description = "KACHINA 505DSP\r\n0.5\r\nC:\\OLD\\\r\n4\r\nFIVE ! kept\r\n";
  setUpRig("KACHINA", description);
  prompts.inputs.push_back(std::nullopt);  // Cancel writes nothing
  station::RIGPROGRAMFOLDER(1);
  EXPECT_EQ(folder.read("Rigs/KACHINA.RIG"), description);
  prompts.type("d:/kachina/");
  station::RIGPROGRAMFOLDER(1);
  EXPECT_EQ(prompts.inputStarts.back(), "C:\\OLD\\");
  EXPECT_EQ(prompts.inputTitles.back(), "Log-ZOL - KACHINAfolder select.");
  EXPECT_EQ(folder.read("Rigs/KACHINA.RIG"), "KACHINA 505DSP\r\n0.5\r\nD:\\KACHINA\\\r\n4\r\nFIVE ! kept\r\n");
}

TEST(FrequencyMemories, FrequenciesKeepEveryDigit) {
  struct Case {
    std::string frequency, digits, shown;
  };
  for (const Case& c : {Case{"7.025", "00007025000", "7.025.00"}, Case{"144.200", "00144200000", "144.200.00"},
                        Case{"1296.100", "01296100000", "1296.100.00"}, Case{"14.025.30", "00014025300", "14.025.30"},
                        Case{"0", "00000000000", "0.000.00"}}) {
    EXPECT_EQ(station::MEMFREQDIGITS(c.frequency), c.digits) << c.frequency;
    EXPECT_EQ(station::memoryFrequencyText(c.digits), c.shown) << c.frequency;
  }
  // A record of an older file, and one of a fresh file full of zero bytes.
  station::MemoryRecord old = station::MemoryRecord::read("001442000000" "4" + std::string(25, ' ') + "0" + "00144200000");
  EXPECT_EQ(station::memoryFrequencyText(old.frequencyDigits), "144.200.00");
  EXPECT_EQ(station::memoryModeText(old.modeCode), "FM");
  EXPECT_EQ(station::memoryModeText('8'), "    ");
  const station::MemoryRecord fresh = station::MemoryRecord::read(std::string(50, '\0'));
  EXPECT_FALSE(fresh.inUse());
  EXPECT_EQ(fresh.comment, std::string(25, ' '));
}

class MemoryScreen : public StationTest {};

TEST_F(MemoryScreen, SaveAndRecallRoundTripThroughTheFile) {
  setUpRig("TS-590");
  openRig();
  RigSimulator rig(pty, RigSimulator::Protocol::Text);
  script->key("Down").key("F1").keys("DX NET").key("Enter");  // memory 2 = 1296.100 FM
  script->key("Up").key("F2");                                  // memory 1 recalled
  script->key("Esc");
  folder.write("Win-ZOL.MEM", "00014025000" "03" + std::string(25, 'x') + "0" + "00014025000");
  std::string frequency = "1296.100.00", mode = "FM";
  station::RIGMEMORIES(frequency, mode);
  const std::string file = folder.read("Win-ZOL.MEM");
  ASSERT_EQ(file.size(), 22u * 50u);
  EXPECT_EQ(file.substr(50, 50), "01296100000" "04" "DX NET" + std::string(19, ' ') + "0" + "01296100000");
  EXPECT_EQ(frequency, "14.025.00");
  EXPECT_EQ(TRIM(mode), "CW");
  EXPECT_TRUE(rig.waitForCommands(2, 2000));
  EXPECT_EQ(rig.received(), "MD3;FA00014025000;");
  EXPECT_EQ(shell::loop.ScreenState, shell::SCREEN_LOGGING);

  std::array<station::MemoryRecord, station::MEMORY_COUNT> read{};
  ASSERT_TRUE(station::readMemoryFile(folder / "Win-ZOL.MEM", read));
  EXPECT_EQ(station::memoryFrequencyText(read[1].frequencyDigits), "1296.100.00");
}

TEST_F(MemoryScreen, EditAndFileSwitchingKeepEachFileItsOwn) {
  folder.write("Win-ZOL.MEM", "00014025000" "03" + std::string(25, 'x') + "0" + "00014025000");
  shell::settings.keyboardAction = -1;  // the first key typed replaces a field
  // F3: memory 1 becomes 7.150 USB "RAG CHEW".
  script->key("F3").keys("7.150").key("Enter").keys("USB").key("Enter").keys("RAG CHEW").key("Enter");
  // F5: a new file CONTEST.MEM starts as a copy; memory 2 saved there.
  prompts.type("CONTEST");
  script->key("F5");
  script->key("Down").key("F1").keys("DX").key("Enter");
  script->then([&] { EXPECT_NE(row(18).find("FILE: CONTEST.MEM"), std::string::npos) << row(18); });
  // F4: back to Win-ZOL.MEM, the second of the files offered; its memory 2 is empty.
  script->key("F4").key("Down").key("Enter");
  script->then([&] {
    EXPECT_NE(row(18).find("FILE: Win-ZOL.MEM"), std::string::npos) << row(18);
    EXPECT_EQ(text(3, 8, 33), PADRIGHT("7.150.00", 14) + "USB" + std::string(7, ' ') + "RAG CHEW ");
    EXPECT_EQ(TRIM(text(4, 8, 50)), "");
  });
  script->key("Esc");
  std::string frequency = "21.300", mode = "USB";
  station::RIGMEMORIES(frequency, mode);

  const std::string edited = "00007150000" "02" + PADRIGHT("RAG CHEW", 25) + "0" + "00007150000";
  const std::string saved = "00021300000" "02" + PADRIGHT("DX", 25) + "0" + "00021300000";
  const std::string home = folder.read("Win-ZOL.MEM"), contest = folder.read("CONTEST.MEM");
  ASSERT_EQ(home.size(), 22u * 50u);
  ASSERT_EQ(contest.size(), 22u * 50u);
  EXPECT_EQ(home.substr(0, 50), edited);
  EXPECT_EQ(contest.substr(0, 50), edited);
  EXPECT_EQ(contest.substr(50, 50), saved);
  EXPECT_EQ(home.substr(50, 11), std::string(11, '0'));
  EXPECT_EQ(prompts.inputTitles, std::vector<std::string>{"Enter Win-ZOL* Rig Memory Name"});
  EXPECT_EQ(station::memories.fileName, "Win-ZOL.MEM");  // the choice stays for the next visit
}

// What is typed into a memory's field replaces it whatever the keyboard setting ("3.5"
// over "14.025.00" is not 3.525), and Esc leaves the memory and its file as they were.
TEST_F(MemoryScreen, TypingReplacesAFieldAndEscKeepsTheMemory) {
  const auto record = [](const std::string& digits, char mode, const std::string& comment) {
    return digits + "0" + std::string(1, mode) + PADRIGHT(comment, 25) + "0" + digits;
  };
  folder.write("Win-ZOL.MEM", record("00014025000", '3', "NET") + std::string(21 * 50, '\0'));
  shell::settings.keyboardAction = 0;  // type over
  script->key("F3").keys("3.5").key("Enter").key("Enter").key("Enter");  // memory 1: 3.500 CW, its comment kept
  script->then([&] { EXPECT_EQ(TRIM(text(3, 8, 50)), "3.500.00      CW        NET"); });
  script->key("F3").keys("99").key("Esc");                               // nothing changes
  script->key("F3").key("Enter").keys("USB").key("Esc");                 // nor here
  script->then([&] { EXPECT_EQ(TRIM(text(3, 8, 50)), "3.500.00      CW        NET"); });
  script->key("Esc");
  std::string frequency = "14.025", mode = "CW";
  station::RIGMEMORIES(frequency, mode);
  EXPECT_EQ(folder.read("Win-ZOL.MEM").substr(0, 50), record("00003500000", '3', "NET"));
  EXPECT_EQ(shell::settings.keyboardAction, 0);
}

// A record whose frequency is no number is told, shown empty and kept as it is.
TEST_F(MemoryScreen, ADamagedMemoryIsToldAndKept) {
  // 50 bytes of a band table where a memory should be.
  const std::string damaged = LEFT("1.8,2.0\r\n3.5,4.0\r\n7.0,7.3\r\n10.1,10.15\r\n14.0,14.35\r\n18.068,18.1", 50);
  const std::string good = "00014025000" "03" + PADRIGHT("NET", 25) + "0" + "00014025000";
  folder.write("Win-ZOL.MEM", good + damaged + std::string(20 * 50, ' '));
  script->then([&] { EXPECT_EQ(TRIM(text(4, 8, 50)), ""); });
  script->key("Down").key("F2").key("Esc");  // a recall of it tunes nothing
  std::string frequency = "14.025", mode = "CW";
  station::RIGMEMORIES(frequency, mode);
  EXPECT_EQ(frequency, "14.025");
  ASSERT_EQ(prompts.errors.size(), 1u);
  EXPECT_EQ(prompts.errors[0], "Memory 2 of " + folder / "Win-ZOL.MEM" +
                                   " holds no frequency of 11 digits.\\nIt is shown empty and kept in the file as it is.");
  EXPECT_EQ(folder.read("Win-ZOL.MEM").substr(50, 50), damaged);  // every byte of it
}

// A fresh file of zero bytes is written back with blanks; a file with fewer than 22
// records (the last one cut short) keeps what it holds and takes the rest from the
// memories shown before.
TEST_F(MemoryScreen, ZeroBytesBecomeBlanksAndAShortFileTakesTheMemoriesShown) {
  const auto record = [](const std::string& digits, char mode, const std::string& comment) {
    return digits + "0" + std::string(1, mode) + PADRIGHT(comment, 25) + "0" + digits;
  };
  const std::string first = record("00014025000", '3', "FIRST"), third = record("00007025000", '1', "THIRD");
  folder.write("Win-ZOL.MEM", first + std::string(50, '\0') + third + std::string(19 * 50, '\0'));
  folder.write("SHORT.MEM", record("00003500000", '3', "OWN") + "000210000000");
  prompts.type("SHORT");
  script->key("F5").key("Esc");
  std::string frequency = "14.025", mode = "CW";
  station::RIGMEMORIES(frequency, mode);

  const std::string blank = record(std::string(11, ' '), ' ', "");
  std::string blanks;
  for (int n = 4; n <= 22; ++n) blanks += blank;
  EXPECT_EQ(folder.read("Win-ZOL.MEM"), first + blank + third + blanks);
  // Its second record as far as it goes; from the third on the memories of Win-ZOL.MEM.
  EXPECT_EQ(folder.read("SHORT.MEM"), record("00003500000", '3', "OWN") + record("00021000000", ' ', "") + third + blanks);
}

}  // namespace
}  // namespace zol::testing
