#include <gtest/gtest.h>

#include "common/basic.h"
#include "logbook/state.h"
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
