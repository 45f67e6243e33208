#include <gtest/gtest.h>

#include "common/basic.h"
#include "logbook/state.h"
#include "logbook/tests/logfiles_fixture.h"
#include "testsupport/program_test.h"

using namespace zol;
using namespace zol::logbook;

class CallIndexTest : public zol::testing::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    const char* calls[] = {"DL1ABCD", "DL1ABC", "", "W3XYZ"};
    book.QsoCount = 4;
    resizeCallIndex(book.QsoCount);
    for (int i = 0; i < 4; ++i) book.CallIndex[i + 1] = CallIndexEntry::make(PADRIGHT(calls[i], 12), 'D', "CW", ' ');
  }
};

TEST_F(CallIndexTest, PrefixAndExactMatches) {
  EXPECT_EQ(FINDINCALLINDEX("DL1A"), 1);                // first whose callsign starts so
  EXPECT_EQ(FINDINCALLINDEX(PADRIGHT("DL1ABC", 12)), 2);  // exact callsign only
  EXPECT_EQ(FINDINCALLINDEX(PADRIGHT("DL1A", 12)), 0);
  EXPECT_EQ(FINDINCALLINDEX(PADRIGHT("W3XYZ", 12) + "DCW"), 4);  // band and mode follow
  EXPECT_EQ(FINDINCALLINDEX(PADRIGHT("W3XYZ", 12) + "ESS"), 0);
  EXPECT_EQ(FINDINCALLINDEX(""), 0);
}

TEST_F(CallIndexTest, DeletedQsoIsNeverFoundByCallsign) {
  // Entry 3 is a deleted QSO: its callsign is blank, so only blanks could match it.
  EXPECT_EQ(FINDINCALLINDEX("DL"), 1);
  EXPECT_EQ(FINDINCALLINDEX(PADRIGHT("", 12) + "D"), 3);
  EXPECT_EQ(FINDINCALLINDEX("X"), 0);
}

namespace zol::logbook::testing {
namespace {

// The index after a load holds one entry per QSO and room for the QSOs saved next:
// saving them never moves (copies) the index.
TEST_F(LogfilesTest, SavesAfterALoadDoNotMoveTheIndex) {
  std::vector<QsoRecord> qsos;
  for (int i = 1; i <= 300; ++i) qsos.push_back(makeQso("DL" + std::to_string(i)));
  qsos[149].setDeleted(true);
  writeLog("BIG", qsos);
  open("BIG");
  ASSERT_EQ(book.QsoCount, 300);
  ASSERT_EQ(book.CallIndex.size(), 301u);
  EXPECT_EQ(book.CallIndex[150].callsign(), std::string(12, ' '));
  EXPECT_EQ(FINDINCALLINDEX(PADRIGHT("DL300", 12)), 300);

  const CallIndexEntry* const entries = book.CallIndex.data();
  for (int i = 1; i <= 25; ++i) {
    screenQso() = makeQso("F5N" + std::to_string(i));
    ASSERT_TRUE(SAVEQSO(screenQso(), book.QsoCount + 1));
  }
  EXPECT_EQ(book.CallIndex.data(), entries);
  EXPECT_EQ(book.CallIndex.size(), 326u);
  EXPECT_EQ(FINDINCALLINDEX(PADRIGHT("F5N25", 12)), 325);
  EXPECT_EQ(FINDINCALLINDEX(PADRIGHT("DL1", 12)), 1);
}

// A load after a load: the index describes the new logbook alone, whether it is
// smaller or larger than the one before.
TEST_F(LogfilesTest, ReloadedIndexHoldsOnlyTheNewLogbook) {
  std::vector<QsoRecord> big, small;
  for (int i = 1; i <= 40; ++i) big.push_back(makeQso("G" + std::to_string(i)));
  for (int i = 1; i <= 3; ++i) small.push_back(makeQso("K" + std::to_string(i)));
  writeLog("BIG", big);
  writeLog("SMALL", small);
  for (const char* name : {"BIG", "SMALL", "BIG"}) {
    open(name);
    const std::vector<QsoRecord>& expected = std::string(name) == "BIG" ? big : small;
    ASSERT_EQ(book.CallIndex.size(), expected.size() + 1) << name;
    for (std::size_t i = 0; i < expected.size(); ++i)
      EXPECT_EQ(book.CallIndex[i + 1].callsign(), expected[i].raw(qso::callsign)) << name << " " << i + 1;
    EXPECT_GE(book.CallIndex.capacity(), callIndexCapacityFor(book.QsoCount)) << name;
  }
}

}  // namespace
}  // namespace zol::logbook::testing
