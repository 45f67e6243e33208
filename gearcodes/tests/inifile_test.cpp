// The INI file class: what it accepts and refuses on loading, how it reads names and
// values, and that its changes keep every other line of the file.
#include "gearcodes/inifile.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "testsupport/program_folder.h"

namespace zol::gearcodes {
namespace {

class IniFileTest : public ::testing::Test {
 protected:
  // Loads these bytes from a file; the status.
  int load(const std::string& bytes) {
    folder.write("EQUIPMENT.INI", bytes);
    return ini.Load(path());
  }
  std::string path() const { return folder / "EQUIPMENT.INI"; }
  std::string value(const std::string& section, const std::string& key) const {
    std::string v = "<missing>";
    return ini.GetValue(section, key, v) == 0 ? v : "<missing>";
  }

  zol::testing::TempProgramFolder folder;
  cIniFile ini;
};

TEST_F(IniFileTest, LoadRefusesWhatBreaksTheRulesAndIsLeftEmpty) {
  struct Case {
    const char* bytes;
    int status;
  };
  const Case cases[] = {
      {"[abc]\r\nRIG=1\r\n[ABC]\r\nRIG=2\r\n", INI_BAD_SECTION},
      {"[]\r\n", INI_BAD_SECTION},
      {"[a=b]\r\n", INI_BAD_SECTION},
      {"[[a]]\r\n", INI_BAD_SECTION},
      {"RIG=1\r\n[A]\r\n", INI_KEY_OUTSIDE_SECTION},
      {"[A]\r\nRIG=1\r\nrig=2\r\n", INI_BAD_KEY},
      {"[A]\r\nR]G=1\r\n", INI_BAD_KEY},
      {"[A]\r\n[abc=1\r\n", INI_BAD_KEY},  // a key with "[" in its name, not a section
      // Names longer than 31 characters are cut, and then the same.
      {"[A]\r\nABCDEFGHIJKLMNOPQRSTUVWXYZ12345X=1\r\nABCDEFGHIJKLMNOPQRSTUVWXYZ12345Y=2\r\n", INI_BAD_KEY},
      // Lines the class passes over.
      {"; comment\r\n=no key\r\n\r\nplain text\r\n[A]\r\n=x\r\nRIG=1\r\n", 0},
      {"[A]\r\nRIG=1\r\n[abc\r\nrig=2\r\n", INI_BAD_KEY},  // "[abc" opens no section: RIG twice in A
      // A section line begins with "[" and ends with "]"; anything else with "=" is a key.
      {"[X]\r\n[A]=B\r\n", INI_BAD_KEY},
      {"[A]=B\r\n", INI_KEY_OUTSIDE_SECTION},
      {"[AB]CD]\r\n", INI_BAD_SECTION},
      {"[A]\r\nRIG=1\r\n[ABC] ;c\r\nrig=2\r\n", INI_BAD_KEY},  // no section: RIG twice in A
      {"", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(load(c.bytes), c.status) << c.bytes;
    if (c.status != 0) {
      EXPECT_EQ(ini.SectionCount(), 0) << c.bytes;
      EXPECT_EQ(ini.Text(), "") << c.bytes;
    }
  }
  EXPECT_EQ(ini.Load(folder / "NONE.INI"), INI_NO_FILE);
}

TEST_F(IniFileTest, NamesAndValuesAreReadAsWinZolReadsThem) {
  ASSERT_EQ(load("[k1]\r\n  Rig = IC-7300 \r\nAnt=\"  quoted \"\r\nEMPTY=\r\n"
                 "LONG=" + std::string(300, 'x') + "\r\n[ Second ]\r\nRIG=x\r\n"),
            0);
  EXPECT_EQ(ini.SectionCount(), 2);
  EXPECT_EQ(ini.SectionName(1), "K1");
  EXPECT_EQ(ini.SectionName(2), "SECOND");
  EXPECT_EQ(ini.SectionName(0), "");
  EXPECT_EQ(ini.SectionName(3), "");
  EXPECT_EQ(ini.FindSection("second"), 1);
  EXPECT_EQ(ini.FindSection("third"), -1);
  EXPECT_EQ(value("K1", "rig"), "IC-7300");
  EXPECT_EQ(value("k1", "ANT"), "  quoted ");
  EXPECT_EQ(value("K1", "EMPTY"), "");
  EXPECT_EQ(value("K1", "LONG"), std::string(255, 'x'));
  EXPECT_EQ(value("K1", "INFO"), "<missing>");
  EXPECT_EQ(value("K2", "RIG"), "<missing>");
}

TEST_F(IniFileTest, AdditionsAreCheckedAndWrittenAsLines) {
  EXPECT_EQ(ini.AddKey("A", "RIG", "x"), 1);  // no section yet
  EXPECT_EQ(ini.AddSection("a"), 0);
  for (const char* bad : {"", " ", "A", "x[y", "x]y", "x=y"}) EXPECT_EQ(ini.AddSection(bad), 1) << bad;
  EXPECT_EQ(ini.AddKey("a", "Rig", "IC-7300"), 0);
  for (const char* bad : {"", "RIG", "rig", "R[G", "R=G", ";RIG"}) EXPECT_EQ(ini.AddKey("A", bad, "x"), 1) << bad;
  EXPECT_EQ(ini.AddKey("A", "INFO", "two\r\nlines"), 1);
  EXPECT_EQ(ini.AddKey("B", "RIG", "x"), 1);
  EXPECT_EQ(ini.AddKey("A", "INFO", ""), 0);
  EXPECT_EQ(ini.AddSection("B"), 0);
  EXPECT_EQ(ini.AddKey("B", "ANT", std::string(300, 'y')), 0);
  EXPECT_EQ(ini.Text(), "[A]\r\nRIG=IC-7300\r\nINFO=\r\n[B]\r\nANT=" + std::string(255, 'y') + "\r\n");

  cIniFile empty;
  EXPECT_EQ(empty.Save(path()), INI_BAD_SECTION);
  EXPECT_FALSE(folder.exists("EQUIPMENT.INI"));
  ASSERT_EQ(ini.Save(path()), 0);
  EXPECT_EQ(folder.read("EQUIPMENT.INI"), ini.Text());
  EXPECT_EQ(ini.Save(folder / "Missing/EQUIPMENT.INI"), ENOENT);  // the file system's own number
}

// A line WIN-ZOL's INI layer would take for a section, and this class skips, must not
// send the class's changes into that section: the file is written anew as the class read it.
TEST_F(IniFileTest, ALineSkippedHereThatOpensASectionElsewhereIsWrittenAnew) {
  ASSERT_EQ(load("; codes\r\n[HOME]\r\nRIG=IC-7300\r\n[ABC] ;old\r\nANT=Dipole\r\n"), 0);
  EXPECT_EQ(ini.SectionCount(), 1);
  EXPECT_EQ(value("HOME", "ANT"), "Dipole");
  EXPECT_EQ(ini.SetValue("HOME", "ANT", "Yagi"), 0);
  ASSERT_EQ(ini.Save(path()), 0);
  EXPECT_EQ(folder.read("EQUIPMENT.INI"), "[HOME]\r\nRIG=IC-7300\r\nANT=Yagi\r\n");
  ASSERT_EQ(ini.Load(path()), 0);
  EXPECT_EQ(value("HOME", "ANT"), "Yagi");
}

// Renaming, deleting and changing touch only their own lines.
TEST_F(IniFileTest, ChangesKeepEveryOtherByte) {
  const std::string before =
      "; Equipment of the station\n"
      "[home]\n"
      "RIG = IC-7300   \n"
      "ANT=Dipole\n"
      "QTH=JO40\n"
      "\n"
      "; portable\n"
      "[PORT]\n"
      "RIG=FT-817\n"
      "[Gone]\n"
      "RIG=x\n"
      "; end";
  ASSERT_EQ(load(before), 0);
  EXPECT_EQ(ini.SetValue("HOME", "ANT", "Yagi"), 0);
  EXPECT_EQ(ini.SetValue("HOME", "INFO", "x"), 1);
  EXPECT_EQ(ini.RenameSection("PORT", "HOME"), 1);
  EXPECT_EQ(ini.RenameSection("PORT", "x]"), 1);
  EXPECT_EQ(ini.RenameSection("PORT", "P1"), 0);
  EXPECT_EQ(ini.DeleteSection("gone"), 0);
  EXPECT_EQ(ini.DeleteSection("gone"), 1);
  EXPECT_EQ(ini.AddKey("P1", "INFO", ""), 0);
  EXPECT_EQ(ini.SectionCount(), 2);
  EXPECT_EQ(value("P1", "RIG"), "FT-817");
  EXPECT_EQ(value("HOME", "QTH"), "JO40");
  ASSERT_EQ(ini.Save(path()), 0);
  EXPECT_EQ(folder.read("EQUIPMENT.INI"),
            "; Equipment of the station\n"
            "[home]\n"
            "RIG = IC-7300   \n"
            "ANT=Yagi\n"
            "QTH=JO40\n"
            "\n"
            "; portable\n"
            "[P1]\n"
            "RIG=FT-817\n"
            "INFO=\n");
}

}  // namespace
}  // namespace zol::gearcodes
