// The call index search of the worked-before and dupe check.
#include <gtest/gtest.h>

#include <vector>

#include "logbook/state.h"
#include "logbook/workedbefore.h"
#include "testsupport/program_test.h"

namespace zol::logbook {
namespace {

class WorkedBefore : public zol::testing::ProgramTest {
 protected:
  void index(const std::vector<CallIndexEntry>& entries) {
    resizeCallIndex(static_cast<std::int32_t>(entries.size()));
    book.QsoCount = static_cast<std::int32_t>(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) book.CallIndex[i + 1] = entries[i];
  }
  std::vector<std::int32_t> all(const std::string& call, const DupeRule& rule = {}) {
    std::vector<std::int32_t> found;
    for (std::int32_t n = book.QsoCount + 1; (n = PRIORQSOBEFORE(call, rule, n)) != 0;) found.push_back(n);
    return found;
  }
};

TEST_F(WorkedBefore, NewestFirstOnTheWholeCallsign) {
  index({CallIndexEntry::make("W1AW", 'E', "CW", ' '), CallIndexEntry::make("W1AWX", 'E', "CW", ' '),
         CallIndexEntry::make("", 'E', "CW", ' '),  // a deleted QSO
         CallIndexEntry::make("W1AW", 'C', "PH", '*'), CallIndexEntry::make("K1ABC", 'E', "CW", ' ')});
  EXPECT_EQ(all("W1AW"), (std::vector<std::int32_t>{4, 1}));
  EXPECT_EQ(all("W1AWX"), (std::vector<std::int32_t>{2}));
  EXPECT_EQ(all("W1A"), std::vector<std::int32_t>{});
  EXPECT_EQ(all(""), std::vector<std::int32_t>{});  // a blank callsign never matches the deleted QSO
  EXPECT_EQ(all("Q9ZZZ"), std::vector<std::int32_t>{});
  EXPECT_EQ(all("W1AW          TOO LONG"), (std::vector<std::int32_t>{4, 1}));
}

TEST_F(WorkedBefore, ContestDupesAreTheSameBandAndMode) {
  index({CallIndexEntry::make("W1AW", 'E', "CW", ' '), CallIndexEntry::make("W1AW", 'E', "PH", ' '),
         CallIndexEntry::make("W1AW", 'C', "CW", ' ')});
  struct Case { char band; const char* mode; bool anyMode; std::vector<std::int32_t> dupes; };
  const Case cases[] = {
      {'E', "CW", false, {1}},  {'E', "PH", false, {2}},    {'C', "CW", false, {3}},
      {'D', "CW", false, {}},   {'E', "CW", true, {2, 1}},  {'E', "RY", false, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(all("W1AW", {true, c.band, c.mode, c.anyMode}), c.dupes) << c.band << c.mode;
}

}  // namespace
}  // namespace zol::logbook
