// The hand-off file as DigiBridge writes it and WIN-ZOL's QSO data interface reads it.
#include "digibridge/handoff.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>

#include "program/datainterface.h"
#include "testsupport/program_folder.h"

namespace zol::digibridge {
namespace {

namespace stdfs = std::filesystem;

// A QSO that passes every check; each case below starts from a fresh copy and breaks one or two of
// its fields. The QTH holds one byte of code page 850, as WIN-ZOL's logbooks do.
HandOff goodQso() {
  HandOff q;
  q.myCall = "Q1ABC";
  q.callsign = "DL1ABC";
  q.name = "Hans";
  q.qth = "M\x81nchen";  // code page 850
  q.reportSent = "599";
  q.reportRcvd = "579";
  q.frequency = "14.070";
  q.mode = "PSK31";
  q.date = "20261214";
  q.timeOn = "134500";
  q.timeOff = "134800";
  q.power = "100";
  q.qslSent = "P";
  return q;
}

// The last failing check names the item.
TEST(HandOffChecks, NameTheLastMissingItem) {
  // The change made to the good QSO, and the item missingItem should then name; an empty name
  // means the QSO passes.
  struct Case {
    std::function<void(HandOff&)> change;
    const char* missing;
  };
  // The last case breaks both callsign and time on, and only "QSO TIME ON" is expected, so the
  // check reported is the last that fails.
  const Case cases[] = {
      {[](HandOff&) {}, ""},
      {[](HandOff& q) { q.callsign = "DL"; }, "CALLSIGN"},
      {[](HandOff& q) { q.reportSent = q.reportRcvd = "59"; }, ""},  // phone reports pass
      {[](HandOff& q) { q.reportRcvd = "5"; }, "RST SENT/RECEIVED"},
      {[](HandOff& q) { q.frequency = "14"; }, "FREQUENCY"},
      {[](HandOff& q) { q.mode = "C"; }, "MODE"},
      {[](HandOff& q) { q.date = "2026121"; }, "QSO DATE"},
      {[](HandOff& q) { q.callsign = "DL", q.timeOn = "13450"; }, "QSO TIME ON"},
  };
  for (const Case& c : cases) {
    HandOff q = goodQso();
    c.change(q);
    EXPECT_EQ(missingItem(q), c.missing);
  }
}

// A mode found in MODETRANSLATIONS, whatever its case, becomes its translation; the result is cut
// to five characters and upper-cased. "mfsk16" gives "multitone" and then "MULTI"; a missing INI
// file only upper-cases.
TEST(HandOffFile, ModesAreTranslatedCutAndUpperCased) {
  testing::TempProgramFolder home;
  home.write("DigiBridge.INI", "[MODETRANSLATIONS]\r\nBPSK31=psk31\r\nMFSK16=multitone\r\n");
  const std::string ini = home / "DigiBridge.INI";
  EXPECT_EQ(translateMode(ini, "BPSK31"), "PSK31");
  EXPECT_EQ(translateMode(ini, "mfsk16"), "MULTI");
  EXPECT_EQ(translateMode(ini, "olivia"), "OLIVI");
  EXPECT_EQ(translateMode(ini, "RTTY"), "RTTY");
  EXPECT_EQ(translateMode(home / "NONE.INI", "hell"), "HELL");
}

// The checksum sums unsigned bytes plus CHECKSUM_ADDEND: "abc" is 97+98+99 = 294, and "\xff"
// counts as 255, not -1.
TEST(HandOffFile, HasEighteenLinesWithTheChecksumOfTheFirstSeventeen) {
  EXPECT_EQ(qsoChecksum("abc"), std::to_string(294 + CHECKSUM_ADDEND));
  EXPECT_EQ(qsoChecksum("\xff"), std::to_string(255 + CHECKSUM_ADDEND));

  HandOff q;
  q.callsign = "W1AW";
  q.reportSent = q.reportRcvd = "59";
  q.frequency = "7.0";
  q.mode = "CW";
  q.date = "20261214";
  q.timeOn = "010203";
  const std::string text = handOffText(q);
  const std::string expected = "\r\nW1AW\r\n\r\n\r\n59\r\n59\r\n7.0\r\nCW\r\n20261214\r\n010203\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n";
  // The checksum covers the seventeen field lines joined without their CRLFs, so empty fields add
  // nothing to it.
  EXPECT_EQ(text, expected + qsoChecksum("W1AW59597.0CW20261214010203") + "\r\n");
}

// Every file gets a name of its own, appears only whole, and reads back in WIN-ZOL.
TEST(HandOffFile, IsWrittenUnderANewNameAndReadsBackInWinZol) {
  testing::TempProgramFolder home;
  const std::string folder = home / "Interface/";
  stdfs::create_directories(folder);
  std::set<std::string> names;
  std::string why;
  // Twenty writes in one folder check that no two files get the same name.
  for (int i = 0; i < 20; ++i) {
    const std::string path = writeHandOff(folder, goodQso(), why);
    ASSERT_FALSE(path.empty()) << why;
    names.insert(path);
  }
  EXPECT_EQ(names.size(), 20u);
  int files = 0;
  for (const auto& e : stdfs::directory_iterator(folder)) {
    ++files;
    // Only finished "MixW_" names may remain; any temporary file left behind fails the match.
    EXPECT_TRUE(std::regex_match(e.path().filename().string(), std::regex("MixW_[A-Z]{8}\\.QSO")))
        << e.path();  // nothing hidden left behind
  }
  EXPECT_EQ(files, 20);

  const std::string content = home.read("Interface/" + stdfs::path(*names.begin()).filename().string());
  const program::HandOffFile read = program::readHandOff(content);
  ASSERT_TRUE(read.complete);
  EXPECT_EQ(read.error, 0);
  EXPECT_EQ(read.line[2], "DL1ABC");
  // line[] is numbered from one, so line[2] is the callsign, the file's second line.
  EXPECT_EQ(read.line[4], "M\x81NCHEN");  // the reader upper-cases the ASCII letters
  EXPECT_EQ(read.line[8], "PSK31");

  // A folder that does not exist gives an empty path and a reason in `why`.
  EXPECT_TRUE(writeHandOff(home / "Missing/", goodQso(), why).empty());
  EXPECT_FALSE(why.empty());
}

TEST(HandOffFile, RandomNamesDoNotRepeat) {
  std::set<std::string> names;
  for (int i = 0; i < 1000; ++i) {
    const std::string name = randomName("MixW_", 8);
    ASSERT_TRUE(std::regex_match(name, std::regex("MixW_[A-Z]{8}"))) << name;
    names.insert(name);
  }
  EXPECT_EQ(names.size(), 1000u);
}

}  // namespace
}  // namespace zol::digibridge
