#include "common/librecords.h"

#include <gtest/gtest.h>

namespace zol {
namespace {

namespace pl = prefixlib;

TEST(LibRecords, PrefixRecordLayoutsRoundTrip) {
  PrefixLibRecord a;
  a.set(pl::callPrefix, "K1ABC=");
  a.set(pl::entityKey, "*K");
  a.set(pl::countryName, "United States");
  a.set(pl::ituZone, "08");
  a.set(pl::cqZone, "05");
  a.set(pl::continent, "NA");
  a.set(pl::latitude, "37.6");
  a.set(pl::longitude, "-91.9");
  a.set(pl::utcOffset, "-5");
  const std::string image = a.write();
  ASSERT_EQ(image.size(), PrefixLibRecord::SIZE);
  EXPECT_EQ(image.substr(0, 20), "K1ABC=      *K      ");
  EXPECT_EQ(image.substr(58, 2), "05");
  EXPECT_EQ(image.substr(88), "\r\n");
  EXPECT_FALSE(a.isDeleted());
  EXPECT_EQ(a.entityPrefix(), "K");
  EXPECT_EQ(PrefixLibRecord::read(image), a);

  PrefixLibRecord d;
  d.set(pl::callPrefix, "ZC6");
  d.set(pl::entityKey, "ZC6");
  d.set(pl::deletedCqZone, "20");
  d.markDeleted();
  d.set(pl::dateOn, "19451115");
  d.set(pl::dateOff, "19680630");
  const std::string deleted = d.write();
  EXPECT_EQ(deleted.substr(58, 27), "DELETED   19451115 19680630");
  EXPECT_TRUE(PrefixLibRecord::read(deleted).isDeleted());
  EXPECT_EQ(PrefixLibRecord::read(deleted).get(pl::dateOff), "19680630");
}

TEST(LibRecords, EntityLineCountyLineIotaRecordAndStatesEntry) {
  DxccLibLine l = DxccLibLine::make("VE", "Canada", true);
  EXPECT_EQ(l.write(), "VE      Canada                 \r\n");
  EXPECT_EQ(l.text().substr(31), "++");
  l.setActive(false);
  EXPECT_EQ(l.text().substr(31), "--");
  EXPECT_EQ(DxccLibLine::read(l.write()).entityName(), "Canada");

  EXPECT_EQ(CountyLibLine::make("NM", "Dona Ana").write(), "NM Dona Ana            \r\n");

  IotaLibRecord r;
  r.set(iotalib::iotaKey, IotaLibRecord::keyOf("EU-026"));
  r.set(iotalib::callPrefix, "OZ");
  r.set(iotalib::islandName, "Bornholm");
  EXPECT_EQ(r.write(), "3 EU-026 OZ        Bornholm                \r\n");
  EXPECT_EQ(IotaLibRecord::keyOf("XX-001"), "");

  StatesLibEntry e = StatesLibEntry::read({"MA", "42.3", "-71.8", "Massachusetts", "05", "-5"});
  EXPECT_EQ(e.write(), "MA\r\n42.3\r\n-71.8\r\nMassachusetts\r\n05\r\n-5\r\n");
  StatesLibEntry quoted{"X", "", "", "Place, Somewhere", "", ""};
  EXPECT_EQ(quoted.write().substr(7, 18), "\"Place, Somewhere\"");
}

}  // namespace
}  // namespace zol
