// EQUIPMENT.INI read at the start and written back by the save: a broken file stops
// the program untouched, a missing one gives the sample code, and a save changes only
// the lines of what the operator changed.
#include "gearcodes/equipment.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/msgbox.h"
#include "gearcodes/state.h"
#include "gearcodes/tests/gearcodes_fixture.h"

namespace zol::gearcodes::testing {
namespace {

using EquipmentTest = GearCodesTest;

const char* const SAMPLE = "[99999]\r\nRIG=IC-7800\r\nANT=9el Yagi\r\nINFO=This is a sample entry\r\n";

TEST_F(EquipmentTest, ABrokenFileStopsTheProgramAndIsLeftUntouched) {
  struct Case {
    const char* bytes;
    const char* box;
  };
  const Case cases[] = {
      {"; codes\r\n[abc]\r\nRIG=IC-7300\r\n[ABC]\r\nRIG=FT-817\r\n", "ERROR: Duplicate section names found."},
      {"RIG=IC-7300\r\n[K1]\r\n", "ERROR: Key/value-pair outside section."},
      {"[K1]\r\nRIG=IC-7300\r\nRig=FT-817\r\n", "ERROR: Duplicate key names found within section."},
  };
  for (const Case& c : cases) {
    writeIni(c.bytes);
    prompts = {};
    EXPECT_FALSE(LOADEQUIPMENT()) << c.bytes;
    ASSERT_EQ(prompts.messages.size(), 1u) << c.bytes;
    EXPECT_EQ(prompts.messages[0], c.box);
    EXPECT_EQ(prompts.messageTitles[0], " Error in existing INI file - terminating");
    EXPECT_EQ(prompts.messageStyles[0] & 0xF0, mb::ICONSTOP);
    EXPECT_EQ(ini(), c.bytes);
  }
}

// A file that is there but cannot be read is named and never replaced by the sample.
TEST_F(EquipmentTest, AnUnreadableFileStopsTheProgram) {
  std::filesystem::create_directory(folder / "EQUIPMENT.INI");
  EXPECT_FALSE(LOADEQUIPMENT());
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].rfind("ERROR: Cannot read ", 0), 0u) << prompts.messages[0];
  EXPECT_TRUE(std::filesystem::is_directory(folder / "EQUIPMENT.INI"));
}

TEST_F(EquipmentTest, WithoutAFileTheSampleCodeIsOffered) {
  ASSERT_TRUE(LOADEQUIPMENT());
  EXPECT_TRUE(prompts.messages.empty());
  EXPECT_EQ(gearcodes.iniPath, folder / "EQUIPMENT.INI");
  const std::vector<EquipmentCode> codes = loadedCodes();
  ASSERT_EQ(codes.size(), 1u);
  EXPECT_EQ(codes[0], (EquipmentCode{"99999", "99999", "IC-7800", "9el Yagi", "This is a sample entry"}));
  EXPECT_FALSE(folder.exists("EQUIPMENT.INI"));  // nothing is written until the save
  ASSERT_TRUE(SAVEEQUIPMENT(codes));
  EXPECT_EQ(ini(), SAMPLE);
}

TEST_F(EquipmentTest, AnEmptyListIsSavedAsTheSampleCode) {
  writeIni("; my codes\r\n[K1]\r\nRIG=IC-7300\r\nANT=Dipole\r\nINFO=\r\n");
  ASSERT_TRUE(LOADEQUIPMENT());
  ASSERT_TRUE(SAVEEQUIPMENT({}));
  EXPECT_EQ(ini(), std::string("; my codes\r\n") + SAMPLE);
}

// The file as another editor or an older version left it: comments, blank lines, keys
// GearCodes does not edit, a lower-case section, blanks and quotes, no INFO key.
const std::string WRITTEN_BY_HAND =
    "; Equipment codes of DL1XYZ\r\n"
    "\r\n"
    "[home]\r\n"
    "RIG = IC-7300\r\n"
    "ANT=\"3el Yagi \"\r\n"
    "INFO=\r\n"
    "POWER=100 W\r\n"
    "\r\n"
    "; the portable set\r\n"
    "[PORT]\r\n"
    "RIG=FT-817\r\n"
    "ANT=Vertical\r\n"
    "\r\n"
    "[OLD]\r\n"
    "RIG=TS-520\r\n"
    "ANT=Dipole\r\n"
    "INFO=sold\r\n";

TEST_F(EquipmentTest, ASaveChangesOnlyWhatTheOperatorChanged) {
  writeIni(WRITTEN_BY_HAND);
  ASSERT_TRUE(LOADEQUIPMENT());
  std::vector<EquipmentCode> codes = loadedCodes();
  ASSERT_EQ(codes.size(), 3u);
  EXPECT_EQ(codes[0], (EquipmentCode{"HOME", "HOME", "IC-7300", "3el Yagi ", ""}));
  EXPECT_EQ(codes[1], (EquipmentCode{"PORT", "PORT", "FT-817", "Vertical", ""}));

  // Unchanged, the file is written back byte for byte, but for the missing INFO key.
  ASSERT_TRUE(SAVEEQUIPMENT(codes));
  std::string expected = WRITTEN_BY_HAND;
  expected.replace(expected.find("ANT=Vertical\r\n"), 14, "ANT=Vertical\r\nINFO=\r\n");
  EXPECT_EQ(ini(), expected);

  // The portable set renamed and given a comment, the old rig deleted, a new code added.
  codes[1].code = "P1";
  codes[1].comment = "Field day";
  codes.erase(codes.begin() + 2);
  codes.push_back({"CONTEST", "", "FT-1000", "", "Multi-op"});
  ASSERT_TRUE(SAVEEQUIPMENT(codes));
  EXPECT_EQ(ini(),
            "; Equipment codes of DL1XYZ\r\n"
            "\r\n"
            "[home]\r\n"
            "RIG = IC-7300\r\n"
            "ANT=\"3el Yagi \"\r\n"
            "INFO=\r\n"
            "POWER=100 W\r\n"
            "\r\n"
            "; the portable set\r\n"
            "[P1]\r\n"
            "RIG=FT-817\r\n"
            "ANT=Vertical\r\n"
            "INFO=Field day\r\n"
            "\r\n"
            "[CONTEST]\r\n"
            "RIG=FT-1000\r\n"
            "ANT=\r\n"
            "INFO=Multi-op\r\n");
  // The save works from the file as it was read, so a second one gives the same file.
  const std::string once = ini();
  ASSERT_TRUE(SAVEEQUIPMENT(codes));
  EXPECT_EQ(ini(), once);
}

// Codes whose names go round (A to B, B to C, C to A) or take the name of a deleted code
// keep their own sections' other lines.
TEST_F(EquipmentTest, RenamedCodesTakeTheirSectionsAlong) {
  writeIni("[A]\nRIG=a\nX=1\n[B]\nRIG=b\nX=2\n[C]\nRIG=c\nX=3\n[D]\nRIG=d\nX=4\n[E]\nRIG=e\nX=5\n");
  ASSERT_TRUE(LOADEQUIPMENT());
  std::vector<EquipmentCode> codes = loadedCodes();
  codes[0].code = "B";
  codes[1].code = "C";
  codes[2].code = "A";
  codes[4].code = "D";
  codes.erase(codes.begin() + 3);
  ASSERT_TRUE(SAVEEQUIPMENT(codes));
  EXPECT_EQ(ini(),
            "[B]\nRIG=a\nX=1\nANT=\nINFO=\n[C]\nRIG=b\nX=2\nANT=\nINFO=\n[A]\nRIG=c\nX=3\nANT=\nINFO=\n"
            "[D]\nRIG=e\nX=5\nANT=\nINFO=\n");
}

TEST_F(EquipmentTest, ASaveThatFailsLeavesTheFileAndSaysWhy) {
  writeIni(WRITTEN_BY_HAND);
  ASSERT_TRUE(LOADEQUIPMENT());
  std::vector<EquipmentCode> codes = loadedCodes();
  std::string why;
  codes.push_back({"home", "", "", "", ""});
  EXPECT_FALSE(SAVEEQUIPMENT(codes, &why));
  EXPECT_EQ(why, "The equipment code home stands twice.");
  codes.pop_back();
  gearcodes.iniPath = folder / "Gone/EQUIPMENT.INI";
  EXPECT_FALSE(SAVEEQUIPMENT(codes, &why));
  EXPECT_NE(why.find("Gone"), std::string::npos) << why;
  EXPECT_EQ(ini(), WRITTEN_BY_HAND);
}

}  // namespace
}  // namespace zol::gearcodes::testing
