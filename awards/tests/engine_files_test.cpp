// The shared award file engines: the fixed-record file, the file kept in key order with
// its list, and the file aligned by key with a library.
#include <algorithm>
#include <random>

#include "awards/aligned_file.h"
#include "awards/award_file.h"
#include "awards/sorted_file.h"
#include "awards/tests/award_fixture.h"
#include "common/basic.h"

namespace zol::awards::testing {
namespace {

class EngineFiles : public AwardTest {
 protected:
  EngineFiles() : AwardTest(false) {}
  // 8-byte records: a 4-character key, 2 characters of data, CR LF.
  static std::string rec(const std::string& key, const std::string& data = "..") {
    return PADRIGHT(key, 4) + PADRIGHT(data, 2) + "\r\n";
  }
  static KeyOrder byKey() {
    return {[](std::string_view r) { return std::string(r.substr(0, 4)); },
            [](std::string_view a, std::string_view b) { return a < b; }};
  }
  std::vector<std::string> index = std::vector<std::string>(1);
  std::int32_t count = 0;
};

TEST_F(EngineFiles, TheExchangeSortOrdersAndNeverSwapsEqualNeighbours) {
  std::vector<int> v = {5, 3, 9, 1, 3, 7, 2, 8, 6, 4, 0};
  int swaps = 0;
  exchangeSort(v.size(), [&](std::size_t i, std::size_t j) { return v[i] < v[j]; },
               [&](std::size_t i, std::size_t j) {
                 std::swap(v[i], v[j]);
                 ++swaps;
               });
  EXPECT_TRUE(std::is_sorted(v.begin(), v.end()));
  std::vector<int> same(20, 4);
  exchangeSort(same.size(), [&](std::size_t i, std::size_t j) { return same[i] < same[j]; },
               [&](std::size_t, std::size_t) { ADD_FAILURE() << "equal keys exchanged"; });
}

TEST_F(EngineFiles, AWholeFileReplaceAndABackupThatTruncates) {
  const AwardFile f(home() + "Awards/T.DAT", 8);
  ASSERT_TRUE(f.replace({rec("AA"), rec("BB"), rec("CC")}));
  ASSERT_TRUE(f.copyTo(home() + "Awards/T.BAK"));
  ASSERT_TRUE(f.replace({rec("ZZ")}));
  ASSERT_TRUE(f.copyTo(home() + "Awards/T.BAK"));
  EXPECT_EQ(readFile(home() + "Awards/T.BAK"), rec("ZZ"));  // no stale records remain
  ASSERT_TRUE(f.write(2, rec("YY")));
  EXPECT_EQ(f.count(), 2);
  std::string r;
  ASSERT_TRUE(f.read(2, r));
  EXPECT_EQ(r, rec("YY"));
}

TEST_F(EngineFiles, AnOutOfOrderFileIsSortedOnLoadWithABackup) {
  const AwardFile f(home() + "Awards/S.DAT", 8);
  ASSERT_TRUE(f.replace({rec("FN42"), rec("EM10"), rec("JO31"), rec("EM10", "xx")}));
  SortedFile s(f, home() + "Awards/S.BAK", byKey(), index, count);
  s.load();
  EXPECT_EQ(count, 4);
  EXPECT_EQ(readFile(home() + "Awards/S.BAK"), rec("FN42") + rec("EM10") + rec("JO31") + rec("EM10", "xx"));
  const auto records = f.readAll();
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0].substr(0, 4), "EM10");
  EXPECT_EQ(records[2].substr(0, 4), "FN42");
  EXPECT_EQ(records[3].substr(0, 4), "JO31");
  EXPECT_EQ(s.find("FN42"), 3);
  EXPECT_EQ(s.find("AA00"), -1);
  EXPECT_EQ(s.find("FN43"), -4);
  EXPECT_EQ(s.find("ZZ99"), -5);
}

TEST_F(EngineFiles, FileAndListStayInStepThroughRandomInserts) {
  const AwardFile f(home() + "Awards/R.DAT", 8);
  SortedFile s(f, home() + "Awards/R.BAK", byKey(), index, count);
  s.load();
  std::mt19937 random(42);
  std::vector<std::string> keys;
  for (char a = 'A'; a <= 'R'; ++a)
    for (char b = 'A'; b <= 'R'; ++b)
      for (int d = 0; d < 7; ++d) keys.push_back(std::string{a, b, '0', static_cast<char>('0' + d)});
  std::shuffle(keys.begin(), keys.end(), random);
  keys.resize(300);
  for (const std::string& k : keys) {
    const std::int32_t at = s.find(k);
    ASSERT_LT(at, 0) << k;
    ASSERT_TRUE(s.insert(-at, rec(k)));
  }
  const auto records = f.readAll();
  ASSERT_EQ(records.size(), 300u);
  for (std::size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(records[i].substr(0, 4), s.key(static_cast<std::int32_t>(i + 1)));
    if (i) {
      EXPECT_LT(records[i - 1].substr(0, 4), records[i].substr(0, 4));
    }
  }
  // A fresh load finds the file in order and does not sort it.
  s.forget();
  s.load();
  EXPECT_FALSE(std::filesystem::exists(home() + "Awards/R.BAK"));
  EXPECT_EQ(count, 300);
}

TEST_F(EngineFiles, AlignmentFollowsTheKeysAndRefusesAnEmptyLibrary) {
  const AwardFile f(home() + "Awards/A.DAT", 8);
  ASSERT_TRUE(f.replace({rec("AA", "1"), rec("BB", "2"), rec("DD", "4"), rec("EE", "5")}));
  Alignment a;
  a.keyOf = [](std::string_view r) { return std::string(r.substr(0, 4)); };
  a.make = [&](std::size_t i, const std::string* old) { return old ? *old : rec(a.libraryKeys[i], "--"); };
  // "CC" inserted in the middle, "BB" removed: its record, which holds an entry, stays at
  // the end.
  std::string told;
  a.libraryKeys = {"AA  ", "CC  ", "DD  ", "EE  "};
  EXPECT_EQ(alignByKey(f, home() + "Awards/A.BAK", a, "TEST.LIB", told), AlignResult::Aligned);
  EXPECT_EQ(f.readAll(), (std::vector<std::string>{rec("AA", "1"), rec("CC", "--"), rec("DD", "4"), rec("EE", "5"), rec("BB", "2")}));
  EXPECT_EQ(readFile(home() + "Awards/A.BAK"), rec("AA", "1") + rec("BB", "2") + rec("DD", "4") + rec("EE", "5"));
  EXPECT_EQ(alignByKey(f, home() + "Awards/A.BAK", a, "TEST.LIB", told), AlignResult::Unchanged);
  a.libraryKeys.clear();
  EXPECT_EQ(alignByKey(f, home() + "Awards/A.BAK", a, "TEST.LIB", told), AlignResult::Refused);
  EXPECT_EQ(alignByKey(f, home() + "Awards/A.BAK", a, "TEST.LIB", told), AlignResult::Refused);
  EXPECT_EQ(f.count(), 5);
  ASSERT_EQ(prompts.errors.size(), 1u);
}

}  // namespace
}  // namespace zol::awards::testing
