/*
 * Tests the table of files opened under numbers in common/fileio.h: random files with fixed-length
 * records, and text files for input or output. FREEFILE hands out the lowest unused number from
 * FIRST_FREE_FILE upward, closing a number makes it free again, and a failed open leaves the
 * number free. Each test runs in a HeadlessTest temp folder that holds the files.
 */
#include "common/fileio.h"
#include "testsupport/headless_test.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace stdfs = std::filesystem;
using namespace zol;
using Mode = zol::fs::TextFile::Mode;

namespace {

class FileIoTest : public zol::testing::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    root = folder.path();
  }
  // Reads raw bytes so that line ends written as CR LF are compared exactly.
  std::string contents(const std::string& rel) {
    std::ifstream in(root + rel, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string root;
};

TEST_F(FileIoTest, FreeNumbersStartAboveTheFixedOnes) {
  EXPECT_EQ(FREEFILE(), FIRST_FREE_FILE);
  ASSERT_TRUE(OPENRANDOM(LOGBOOK_FILE, root + "K1ABC.LOG", 292));
  ASSERT_TRUE(OPENTEXT(PRINT_FILE, root + "PRINT.TXT", Mode::Output));
  // The two fixed numbers just opened lie outside the free range, which still starts at 30.
  EXPECT_EQ(FREEFILE(), 30);
  ASSERT_TRUE(OPENRANDOM(FREEFILE(), root + "A.DAT", 10));
  ASSERT_TRUE(OPENTEXT(FREEFILE(), root + "B.TXT", Mode::Output));
  EXPECT_EQ(FREEFILE(), 32);
  ASSERT_TRUE(CLOSEFILE(30));
  // After 30 is closed it is again the lowest free number, even though 31 is still open.
  EXPECT_EQ(FREEFILE(), 30);
  EXPECT_FALSE(FILEISOPEN(30));
  EXPECT_TRUE(FILEISOPEN(31));

  // A number that cannot be opened stays free; bad numbers are refused.
  std::string error;
  EXPECT_FALSE(OPENTEXT(30, root + "NONE.TXT", Mode::Input, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(FILEISOPEN(30));
  // 0 and MAX_FILE_NUMBER + 1 lie outside the table, so both opens are refused.
  EXPECT_FALSE(OPENRANDOM(0, root + "X", 1, true, &error));
  EXPECT_FALSE(OPENRANDOM(MAX_FILE_NUMBER + 1, root + "X", 1));
  EXPECT_EQ(RANDOMFILE(0), nullptr);

  for (int n = FIRST_FREE_FILE; n <= MAX_FILE_NUMBER; ++n)
    if (!FILEISOPEN(n)) {
      ASSERT_TRUE(OPENRANDOM(n, root + "many.dat", 1));
    }
  // Once every number is taken, FREEFILE reports 0.
  EXPECT_EQ(FREEFILE(), 0);
}

TEST_F(FileIoTest, FilesAreUsedByNumber) {
  ASSERT_TRUE(OPENRANDOM(LOGBOOK_FILE, root + "K1ABC.LOG", 4));
  ASSERT_NE(RANDOMFILE(LOGBOOK_FILE), nullptr);
  EXPECT_EQ(TEXTFILE(LOGBOOK_FILE), nullptr);
  // Record 1 with a record length of 4 is the file's first four bytes.
  ASSERT_TRUE(RANDOMFILE(LOGBOOK_FILE)->write(1, "QSO1"));
  ASSERT_TRUE(FLUSHFILE(LOGBOOK_FILE));
  EXPECT_EQ(contents("K1ABC.LOG"), "QSO1");

  ASSERT_TRUE(OPENTEXT(PRINT_FILE, root + "PRINT.TXT", Mode::Output));
  ASSERT_TRUE(TEXTFILE(PRINT_FILE)->print("Report"));
  // Opening the number again closes (and so keeps) what was open under it.
  ASSERT_TRUE(OPENTEXT(PRINT_FILE, root + "print.txt", Mode::Input));
  std::string line;
  ASSERT_TRUE(TEXTFILE(PRINT_FILE)->lineInput(line));
  EXPECT_EQ(line, "Report");

  ASSERT_TRUE(OPENTEXT(40, root + "OUT.TXT", Mode::Output));
  ASSERT_TRUE(TEXTFILE(40)->print("kept at close"));
  CLOSEALLFILES();
  // print ends its line with CR LF, and CLOSEALLFILES flushes it to disk.
  EXPECT_EQ(contents("OUT.TXT"), "kept at close\r\n");
  EXPECT_FALSE(FILEISOPEN(LOGBOOK_FILE));
  // Flushing or closing a number with nothing open still succeeds.
  EXPECT_TRUE(FLUSHFILE(LOGBOOK_FILE));
  EXPECT_TRUE(CLOSEFILE(LOGBOOK_FILE));
}

}  // namespace
