/*
 * Tests the rig description parser: on the shipped files against their expected commands, codings
 * and answer positions, on synthetic text built line by line to check lenient reading, and on rig
 * names that pick a family. They also check that loading a missing file reports one error and
 * keeps the loaded description. The last test checks that every mode any shipped rig reports maps
 * to a logbook mode that tunes the rig back.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "common/radio.h"
#include "station/rigfile.h"
#include "station/tests/station_fixture.h"

namespace zol::testing {
namespace {

using station::RigDescription;

// Each int becomes one char, so zero bytes and values above 127 are kept in the string.
std::string bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s += static_cast<char>(b);
  return s;
}

// A description from numbered lines; the others stay missing or empty.
std::string rigText(std::initializer_list<std::pair<int, std::string>> lines) {
  // Always 45 CRLF-ended lines; line n (1-based) lands at index n-1, so every n must be 1 to 45,
  // and unlisted lines stay empty.
  std::vector<std::string> all(45);
  for (const auto& [n, text] : lines) all[static_cast<std::size_t>(n - 1)] = text;
  std::string out;
  for (const std::string& l : all) out += l + "\r\n";
  return out;
}

TEST(RigFile, ShippedDescriptionsLoadWithTheirCommandsCodingsAndTimings) {
  struct Case {
    std::string file;
    std::string readFreq, setFreqTemplate, setModeTemplate;
    bool textMode, modeInFreqAnswer, freqLowFirst, freqBcd, tenHz, kenwood;
    int freqAnswerLength, freqStart, freqLength, freqScale, setFreqPosition, setFreqCount, modeStart;
    std::string cwCode, usbCode, cwrCode;
  };
  // The positions match the simulator's answers. The TS-590's IF answer is 38 long, with its
  // frequency at 3 for 11 and its mode at 30. The IC-7300's 11-byte frame has five BCD bytes from
  // 6. The FT-817's five bytes carry four frequency bytes scaled by 10 and the mode at 5.
  const Case cases[] = {
      {"TS-590", "IF;", "FA00000000000;", "MD0;", true, true, false, false, false, true, 38, 3, 11, 1, 3, 11, 30,
       "03", "02", "07"},
      {"IC-7300", bytes({0xFE, 0xFE, 0x94, 0xE0, 0x03, 0xFD}),
       bytes({0xFE, 0xFE, 0x94, 0xE0, 0x05, 0, 0, 0, 0, 0, 0xFD}), bytes({0xFE, 0xFE, 0x94, 0xE0, 0x06, 0, 0xFD}),
       false, false, true, true, false, false, 11, 6, 5, 1, 6, 5, 6, "03", "01", "07"},
      {"FT-817", bytes({0, 0, 0, 0, 3}), bytes({0, 0, 0, 0, 1}), bytes({0, 0, 0, 0, 7}), false, true, false, true, true,
       false, 5, 1, 4, 10, 1, 4, 5, "02", "01", "03"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string text = shippedRig(c.file);
    ASSERT_FALSE(text.empty());
    const RigDescription d = station::parseRigDescription(text, "1");
    EXPECT_EQ(d.pollTicks, 9);
    EXPECT_FALSE(d.manualRead || d.noPolling || d.hasAckCommand || d.reversed || d.kachina || d.pegasus);
    EXPECT_EQ(d.readFreqCommand, c.readFreq);
    EXPECT_EQ(d.setFreqTemplate, c.setFreqTemplate);
    EXPECT_EQ(d.setModeTemplate, c.setModeTemplate);
    EXPECT_EQ(d.textMode, c.textMode);
    EXPECT_EQ(d.modeInFreqAnswer, c.modeInFreqAnswer);
    EXPECT_EQ(d.freqLowFirst, c.freqLowFirst);
    EXPECT_EQ(d.freqBcd, c.freqBcd);
    EXPECT_EQ(d.setFreqTenHz, c.tenHz);
    EXPECT_EQ(d.freqAnswerLength, c.freqAnswerLength);
    EXPECT_EQ(d.freqStart, c.freqStart);
    EXPECT_EQ(d.freqLength, c.freqLength);
    EXPECT_EQ(d.freqScale, c.freqScale);
    EXPECT_EQ(d.setFreqPosition, c.setFreqPosition);
    EXPECT_EQ(d.setFreqCount, c.setFreqCount);
    EXPECT_EQ(d.modeStart, c.modeStart);
    // Mode indices 1, 3 and 9 are checked against the cwCode, usbCode and cwrCode fields.
    EXPECT_EQ(d.modeAnswerCodes[1], c.cwCode);
    EXPECT_EQ(d.modeAnswerCodes[3], c.usbCode);
    EXPECT_EQ(d.modeAnswerCodes[9], c.cwrCode);
    EXPECT_EQ(d.rigName.find("KENW") != std::string::npos, c.kenwood);
  }
}

TEST(RigFile, LinesAreReadLeniently) {
  // Comments, case, the poll line and its pause, a reversed hex command, text with "^".
  RigDescription d = station::parseRigDescription(
      rigText({{1, "my rig ! a comment"}, {2, "0.5,3"}, {7, "R"}, {9, "FE0A"}, {16, "!ABC"}, {21, "3"}, {22, ""}}), "");
  EXPECT_EQ(d.rigName, "MY RIG");
  EXPECT_EQ(d.pollTicks, 9);
  EXPECT_EQ(d.charDelayMs, 3);
  EXPECT_EQ(d.readFreqCommand, bytes({0x0A, 0xFE}));
  EXPECT_EQ(d.readModeCommand, bytes({0xBC, 0x00}));  // "!A" is no hex pair: byte 0 (then reversed)
  EXPECT_EQ(d.modeAnswerCodes[1], "03");
  EXPECT_EQ(d.modeAnswerCodes[2], "0");  // can never match a two-character answer

  d = station::parseRigDescription(
      rigText({{2, "1,25"}, {5, "!ab ! init"}, {6, "s"}, {9, "ID;^"}, {30, "abc"}, {10, "x9"}}), "");
  // Paired with the first case, 1 second gives 18 ticks where 0.5 gave 9.
  EXPECT_EQ(d.pollTicks, 18);
  EXPECT_EQ(d.charDelayMs, 2);  // one digit after the comma counts
  EXPECT_EQ(d.initCommand, "!AB");  // a command beginning with "!" and its comment
  // The "^" becomes a carriage return.
  EXPECT_EQ(d.readFreqCommand, "ID;\r");
  EXPECT_EQ(d.setFreqCount, 0);
  EXPECT_EQ(d.freqAnswerLength, 0);

  // Missing lines are empty; the echo comes ahead of the answers without an acknowledge.
  d = station::parseRigDescription("RIG\r\nM\r\n\r\n6\r\n", "");
  EXPECT_TRUE(d.manualRead);
  EXPECT_EQ(d.freqStart, 6);
  EXPECT_EQ(d.modeAnswerLength, 6);
  EXPECT_TRUE(d.setFreqTemplate.empty());
  d = station::parseRigDescription(rigText({{1, "x"}, {3, "FD"}, {4, "6"}, {11, "2"}}), "");
  EXPECT_TRUE(d.hasAckCommand);
  EXPECT_EQ(d.freqStart, 2);

  // A comment ends a line wherever it begins; a line without one counts with 80 characters.
  d = station::parseRigDescription(rigText({{9, std::string(84, 'A') + " ! 42 bytes"}, {28, std::string(90, 'B')}}), "");
  // All 84 hex characters before the comment count, giving 42 bytes; the 90 characters without a
  // comment are cut to 80, giving 40 bytes.
  EXPECT_EQ(d.readFreqCommand, std::string(42, '\xAA'));
  EXPECT_EQ(d.setFreqTemplate, std::string(40, '\xBB'));

  // Only 45 lines count.
  std::string long46 = rigText({{1, "R"}});
  long46 += "46TH\r\n";
  // The 46th line is ignored, so otherFollowUp stays empty.
  EXPECT_EQ(station::parseRigDescription(long46, "").otherFollowUp, "");
}

TEST(RigFile, FamiliesComeFromTheName) {
  struct Case {
    std::string name;
    bool framed, omniV, kachina, pegasus;
  };
  for (const Case& c : {Case{"TEN-TEC OMNI-V", false, true, false, false}, Case{"TEN-TEC OMNI-VI", false, false, false, false},
                        Case{"DRAKE [FRAMED]", true, false, false, false}, Case{"KACHINA 505", false, false, true, false},
                        Case{"PEGASUS", false, false, false, true}}) {
    // The third line is the data folder; the second argument "3" becomes the two-digit "03" in the
    // Kachina file name.
    const RigDescription d = station::parseRigDescription(c.name + "\r\n1\r\nC:\\KACH\\\r\n", "3");
    EXPECT_EQ(d.framed, c.framed) << c.name;
    // "OMNI-V" sets omniV while "OMNI-VI" does not.
    EXPECT_EQ(d.omniV, c.omniV) << c.name;
    EXPECT_EQ(d.kachina, c.kachina) << c.name;
    EXPECT_EQ(d.pegasus, c.pegasus) << c.name;
    if (c.kachina) {
      EXPECT_EQ(d.dataFile, "C:\\KACH\\KC505_03.DAT");
    }
    if (c.pegasus) {
      // The Pegasus name is appended after the folder's own trailing backslash.
      EXPECT_EQ(d.dataFile, "C:\\KACH\\\\PEGASUS.");
    }
  }
}

class RigFileLoad : public StationTest {};

TEST_F(RigFileLoad, AMissingFileIsReportedAndTheDescriptionStays) {
  setUpRig("TS-590");
  // needsInit is cleared first, so the last check shows that the failed load leaves it unset.
  station::poll.needsInit = false;
  station::LOADRIGFILE(folder / "Rigs/GONE.RIG");
  ASSERT_EQ(prompts.errors.size(), 1u);
  EXPECT_EQ(prompts.errors[0], "Could not open " + folder / "Rigs/GONE.RIG");
  EXPECT_EQ(station::rigDescription.rigName, "KENWOOD TS-590");
  EXPECT_FALSE(station::poll.needsInit);
}

TEST(RigFile, EveryModeAShippedRigReportsIsOneTheLogbookKnows) {
  // Indexed by mode index, index 0 unused; it gives the mode name each rig index reads back as.
  const char* const readBack[] = {"", "CW", "LSB", "USB", "FM", "AM", "FSK", "RTTY", "PKT", "CW"};
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(ZOL_SOURCE_DIR) + "/data/Rigs")) {
    if (entry.path().extension() != ".RIG") continue;
    ++files;
    std::string text;
    ASSERT_TRUE(fs::readAll(entry.path().string(), text));
    const RigDescription d = station::parseRigDescription(text, "1");
    for (int index = 1; index < station::RIG_MODE_COUNT; ++index) {
      // A code of "0" (an empty line) never matches a two-character answer.
      if (d.modeAnswerCodes[static_cast<std::size_t>(index)] == "0") continue;
      const std::string logged = station::logbookMode(readBack[index]);
      SCOPED_TRACE(entry.path().filename().string() + " reads back " + readBack[index] + ", logged as " + logged);
      EXPECT_TRUE(isKnownMode(logged));
      EXPECT_FALSE(ADIFMODE(logged).empty());
      // The logbook's mode tunes the rig back to a mode it has.
      EXPECT_FALSE(d.setModeCodes[static_cast<std::size_t>(station::rigModeIndex(logged))].empty());
    }
  }
  // Fails if fewer than three .RIG files were found, such as when the folder is missing or empty.
  EXPECT_GE(files, 3);
}

}  // namespace
}  // namespace zol::testing
