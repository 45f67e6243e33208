// The prefix library's re-index and loader on small libraries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/basic.h"
#include "logbook/identify.h"
#include "logbook/tests/location_fixture.h"
#include "platform/files/files.h"

namespace zol::logbook::testing {
namespace {

namespace pl = prefixlib;

PrefixLibRecord rec(const std::string& prefix, const std::string& key, const std::string& name,
                    const std::string& continent = "EU") {
  PrefixLibRecord r;
  r.set(pl::callPrefix, prefix);
  r.set(pl::entityKey, key);
  r.set(pl::countryName, name);
  r.set(pl::cqZone, "14");
  r.set(pl::continent, continent);
  return r;
}

PrefixLibRecord gone(const std::string& prefix, const std::string& key, const std::string& name) {
  PrefixLibRecord r = rec(prefix, key, name);
  r.set(pl::deletedCqZone, "21");
  r.markDeleted();
  r.set(pl::dateOn, "19450101");
  r.set(pl::dateOff, "19601231");
  return r;
}

std::vector<std::string> keysOf(const PrefixLibIndex& index) {
  std::vector<std::string> keys;
  for (const auto& r : index.records) keys.push_back(r.get(pl::callPrefix) + "|" + r.get(pl::entityKey));
  return keys;
}

TEST(PrefixLibKeys, LongerKeysSortBeforeTheShorterOnesTheyExtend) {
  EXPECT_LT(compareLibKeys("K1ABC=", "K"), 0);
  EXPECT_LT(compareLibKeys("K1", "K"), 0);
  EXPECT_GT(compareLibKeys("K", "KA"), 0);
  EXPECT_LT(compareLibKeys("JA", "K"), 0);
  EXPECT_EQ(compareLibKeys("DL", "DL          "), 0);
  EXPECT_GT(compareLibKeys("", "ZZ"), 0);  // a blank key sorts last
}

TEST(PrefixLibReindex, SortsMarksSharedPrefixesAndEndsWithOneSentinel) {
  PrefixLibIndex index = INDEXPREFIXRECORDS({
      rec("K", "K", "United States"), rec("DL", "DL", "Germany"), rec("K1ABC=", "K", "United States"),
      rec("VQ9", "VQ9", "Chagos Islands", "AF"), gone("VQ9", "VQ9/A", "Aldabra"), rec("K1", "K", "United States"),
      rec("JA", "JA", "Japan", "AS"), rec("UA9", "UA9", "Asiatic Russia", "AS"), gone("ZC6", "ZC6", "Palestine")});
  EXPECT_EQ(keysOf(index), (std::vector<std::string>{"DL|DL", "JA|JA", "K1ABC=|K", "K1|K", "K|K", "UA9|UA9",
                                                      "VQ9|*VQ9/A", "VQ9|*VQ9", "ZC6|ZC6", "|"}));
  EXPECT_EQ(index.records.back().get(pl::countryName), "NOT IN LIBRARY!");
  // Entity lists: sorted by key, deleted ones marked; Asian active ones in file order.
  std::vector<std::string> active, deleted;
  for (const auto& e : index.entities) (e.isActive() ? active : deleted).push_back(e.entityKey());
  EXPECT_EQ(active, (std::vector<std::string>{"DL", "JA", "K", "UA9", "VQ9"}));
  EXPECT_EQ(deleted, (std::vector<std::string>{"VQ9/A", "ZC6"}));
  EXPECT_EQ(index.asianEntityKeys, (std::vector<std::string>{"JA", "UA9"}));
}

class PrefixLibFiles : public ShippedLibraryTest {
 protected:
  void writeLib(const std::vector<PrefixLibRecord>& records) {
    std::string lib;
    for (const auto& r : records) lib += r.write();
    ASSERT_TRUE(fs::writeAtomic(home() + "PREFIX.LIB", lib));
  }
  std::string read(const std::string& name) const {
    std::string s;
    fs::readAll(home() + name, s);
    return s;
  }
};

TEST_F(PrefixLibFiles, ReindexDropsBlankRecordsKeepsABackupAndWritesTheLists) {
  PrefixLibRecord blank = rec("", "K", "United States");
  writeLib({rec("K", "K", "United States"), blank, rec("JA", "JA", "Japan", "AS"), blank,
            gone("ZC6", "ZC6", "Palestine")});
  ASSERT_TRUE(fs::writeAtomic(home() + "Awards/DXCC.LIB", "old active list"));
  ASSERT_TRUE(fs::writeAtomic(home() + "Awards/DELETED.LIB", "old deleted list"));
  const std::string before = read("PREFIX.LIB");
  ASSERT_TRUE(REINDEXPREFIXLIB());
  EXPECT_EQ(read("PREFIX.BAK"), before);
  // The files replaced went to the trash as they were.
  EXPECT_EQ(read("xdg/Trash/files/PREFIX.LIB"), before);
  EXPECT_EQ(read("xdg/Trash/files/DXCC.LIB"), "old active list");
  EXPECT_EQ(read("xdg/Trash/files/DELETED.LIB"), "old deleted list");
  const std::string lib = read("PREFIX.LIB");
  ASSERT_EQ(lib.size(), 4 * PrefixLibRecord::SIZE);  // three records and one sentinel
  EXPECT_EQ(read("Awards/DXCC.LIB"), DxccLibLine::make("JA", "Japan", true).write() +
                                         DxccLibLine::make("K", "United States", true).write());
  EXPECT_EQ(read("Awards/DELETED.LIB"), DxccLibLine::make("ZC6", "Palestine", false).write());
  EXPECT_EQ(read("Contest/DXCC.MLT"), "JA\r\nK\r\n");
  EXPECT_EQ(read("Contest/DXCC_AS.MLT"), "JA\r\n");

  LOADPREFIXLIB();
  EXPECT_EQ(library.PrefixCount, 3);  // the sentinel is not searched
  EXPECT_EQ(library.ActiveEntityCount, 2);
  EXPECT_EQ(library.DeletedEntityCount, 1);
  EXPECT_EQ(library.EntityOrder[3], 3);  // library position 3 (the deleted one) sorts last
  EXPECT_EQ(library.prefixDeleted[3], -1);
}

TEST_F(PrefixLibFiles, EntityListsOfAWrongSizeOrTooManyEntitiesAreDeleted) {
  writeLib({rec("K", "K", "United States")});
  // 475 active and no deleted entity load.
  std::string lines;
  for (int i = 0; i < MAX_ENTITIES; ++i) lines += DxccLibLine::make("E" + std::to_string(i), "Land", true).write();
  ASSERT_TRUE(fs::writeAtomic(home() + "Awards/DXCC.LIB", lines));
  ASSERT_TRUE(fs::writeAtomic(home() + "Awards/DELETED.LIB", ""));
  LOADPREFIXLIB();
  EXPECT_EQ(library.EntityCount, MAX_ENTITIES);
  // One more deleted entity: both lists go.
  ASSERT_TRUE(fs::writeAtomic(home() + "Awards/DELETED.LIB", DxccLibLine::make("X", "Gone", false).write()));
  LOADPREFIXLIB();
  EXPECT_FALSE(fs::isFile(home() + "Awards/DXCC.LIB"));
  EXPECT_FALSE(fs::isFile(home() + "Awards/DELETED.LIB"));
  EXPECT_EQ(library.ActiveEntityCount, 0);  // no entity is counted that the table lacks
  EXPECT_EQ(library.EntityCount, 0);
  // 34 bytes is no list: both go, the prefix table is still loaded.
  ASSERT_TRUE(fs::writeAtomic(home() + "Awards/DXCC.LIB", std::string(34, 'x')));
  LOADPREFIXLIB();
  EXPECT_FALSE(fs::isFile(home() + "Awards/DXCC.LIB"));
  EXPECT_EQ(library.ActiveEntityCount, 0);
  EXPECT_EQ(library.PrefixCount, 1);
}

TEST_F(PrefixLibFiles, DeletedListEndsAtTheFirstBlankName) {
  writeLib({rec("K", "K", "United States")});
  ASSERT_TRUE(fs::writeAtomic(home() + "Awards/DXCC.LIB", ""));
  ASSERT_TRUE(fs::writeAtomic(home() + "Awards/DELETED.LIB",
                              DxccLibLine::make("A", "One", false).write() + DxccLibLine::make("B", "Two", false).write() +
                                  DxccLibLine::make("C", "", false).write() + DxccLibLine::make("D", "Four", false).write()));
  LOADPREFIXLIB();
  EXPECT_EQ(library.DeletedEntityCount, 2);
}

TEST_F(PrefixLibFiles, StarredKeyIsThePrefixForEveryReader) {
  PrefixLibRecord r = rec("QQ", "*QQ", "Shared Land");
  EXPECT_EQ(r.entityPrefix(), "QQ");
  writeLib({r, rec("QQ", "QR", "Other Land")});
  ASSERT_TRUE(REINDEXPREFIXLIB());
  LOADPREFIXLIB();
  std::string key, country, zone;
  CALLTOENTITY("QQ1A", screen(), key, country, zone);
  EXPECT_EQ(key, "QQ");
}

}  // namespace
}  // namespace zol::logbook::testing
