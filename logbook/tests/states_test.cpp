// States library, grids, distance and heading, data modes and URL encoding.
#include <gtest/gtest.h>

#include <cmath>

#include "common/basic.h"
#include "logbook/datamode.h"
#include "logbook/states.h"
#include "logbook/tests/location_fixture.h"
#include "platform/files/files.h"

namespace zol::logbook::testing {
namespace {

namespace pl = prefixlib;

class Location : public ShippedLibraryTest {};

TEST_F(Location, DistanceAndHeadingAgreeWithAnIndependentComputation) {
  // JN48QM to FN31PR: 6168.6 km at 296.2 degrees on a 6371 km sphere. 111.11 km per
  // degree of arc is about 0.1 % less.
  GRIDTOLATLON("JN48QM");
  shell::settings.MyLatitude = found.TargetLatitude;
  shell::settings.MyLongitude = found.TargetLongitude;
  const double homeLat = 48.52083, homeLon = 9.375;  // the middle of JN48QM
  shell::settings.MyLatitude = STR(homeLat);
  shell::settings.MyLongitude = STR(homeLon);
  GRIDTOLATLON("FN31PR");
  EXPECT_NEAR(found.DistanceKm, 6168.6 * 111.11 / (6371.0 * 3.14159265358979 / 180.0), 2.0);
  EXPECT_NEAR(found.DistanceKm, 6168.6, 6168.6 * 0.0015);
  EXPECT_EQ(found.HeadingDegrees, 296);
  EXPECT_EQ(found.ReverseHeading, 116);
  EXPECT_EQ(found.HeadingText, " 296");
  EXPECT_EQ(found.TargetLatitude, "41.72");
  EXPECT_EQ(found.TargetLongitude, "-72.7");
}

TEST_F(Location, GridPositionsAndValidation) {
  struct Case {
    const char* grid;
    const char* lat;
    const char* lon;
  } cases[] = {{"FN31", "41.47", "-73.0"}, {"fn31pr", "41.72", "-72.7"}, {"AA00AA", "-89.9", "-179."}};
  for (const auto& c : cases) {
    found.TargetLatitude = found.TargetLongitude = "";
    GRIDTOLATLON(c.grid);
    EXPECT_EQ(found.TargetLatitude, c.lat) << c.grid;
    EXPECT_EQ(found.TargetLongitude, c.lon) << c.grid;
  }
  for (const char* bad : {"FN3", "SN31", "FN3A", "FN31ZZ", "1234"}) {
    found.TargetLatitude = "unchanged";
    GRIDTOLATLON(bad);
    EXPECT_EQ(found.TargetLatitude, "unchanged") << bad;
  }
}

TEST_F(Location, HeadingAtTheEdgesOfTheGlobe) {
  struct Case {
    const char* homeLat;
    const char* homeLon;
    float lat, lon;
    int heading;
    int km;
  } cases[] = {
      {"10", "20", 40.0f, 20.0f, 0, 3333},       // due north
      {"0", "20", 0.0f, 10.0f, 270, 1111},       // due west
      {"48", "11", 48.0f, 11.0f, 0, 0},          // the station itself
      {"37.6", "-91.9", 37.6f, -91.9f, 0, 0},    // ... at a position no binary fraction holds
      {"48", "11", -48.0f, -169.0f, 0, 20000},   // its antipode
      {"90", "0", 40.0f, 30.0f, 150, 5555},      // from the north pole
      {"-90", "0", 0.0f, 0.0f, 0, 10000},        // from the south pole
  };
  for (const auto& c : cases) {
    shell::settings.MyLatitude = c.homeLat;
    shell::settings.MyLongitude = c.homeLon;
    DISTANCEHEADING(c.lat, c.lon);
    EXPECT_EQ(found.HeadingDegrees, c.heading) << c.homeLat << " " << c.lat;
    EXPECT_NEAR(found.DistanceKm, c.km, 2) << c.homeLat << " " << c.lat;
  }
}

TEST_F(Location, LocalTimeNeedsAnOffset) {
  found.PrefixRecordBuffer.set(pl::utcOffset, "");
  DISTANCEHEADING(40.0f, -74.0f);
  EXPECT_EQ(text(22, 52, 25), "Local STANDARD Time = (?)");
  shell::settings.ProgramUtc = 45000.5;  // 12:00 UTC
  found.PrefixRecordBuffer.set(pl::utcOffset, "-5");
  DISTANCEHEADING(40.0f, -74.0f);
  EXPECT_EQ(text(22, 52, 27), "Local STANDARD Time = 07:00");
}

TEST_F(Location, StateCodesAndLookUp) {
  std::string code = " ca ";
  EXPECT_EQ(FINDSTATECODE(code), "");
  EXPECT_EQ(code, "ca");
  code = "CA";
  EXPECT_EQ(FINDSTATECODE(code), "CA");
  code = "QC";
  EXPECT_EQ(FINDSTATECODE(code), "QC");

  // The first 50 entries are the states in code order, for the WAS award.
  std::vector<StatesLibEntry> entries = readStatesLib();
  ASSERT_GE(entries.size(), 63u);
  for (std::size_t i = 1; i < 50; ++i) EXPECT_LT(entries[i - 1].code, entries[i].code);
  EXPECT_EQ(entries[0].code, "AK");
  EXPECT_EQ(entries[49].code, "WY");

  screen().blank();
  screen().set(qso::state, "MA");
  screen().set(qso::grid, "FN42");
  found.TargetLatitude = "keep";
  std::string name;
  STATELOOKUP(name);
  EXPECT_EQ(name, "Massachusetts");
  EXPECT_EQ(found.TargetLatitude, "keep");  // the QSO's grid stays its position
  EXPECT_EQ(screen().get(qso::cqZone), "05");
  screen().set(qso::cqZone, "04");
  STATELOOKUP(name);
  EXPECT_EQ(screen().get(qso::cqZone), "04");  // a zone the QSO has stays
  // A province in several zones gives no zone.
  screen().blank();
  screen().set(qso::state, "QC");
  STATELOOKUP(name);
  EXPECT_EQ(name, "Quebec");
  EXPECT_EQ(screen().get(qso::cqZone), "");
}

// An empty or damaged STATES.LIB is told once, naming the file, and knows no state.
TEST_F(Location, ADamagedStatesLibraryIsToldOnce) {
  for (const std::string& text : {std::string(), std::string("AK\r\n64\r\n-150\r\nAlaska\r\n01\r\n-9\r\n")}) {
    prompts.errors.clear();
    folder.write("STATES.LIB", text);
    std::string code = "MA";
    EXPECT_EQ(FINDSTATECODE(code), "");
    EXPECT_LT(readStatesLib().size(), 2u);
    ASSERT_EQ(prompts.errors.size(), 1u);
    EXPECT_NE(prompts.errors[0].find(home() + "STATES.LIB"), std::string::npos) << prompts.errors[0];
  }
}

TEST_F(Location, DataModesAndUrlEncoding) {
  ASSERT_TRUE(fs::writeAtomic(home() + "DATAMODE.ZOL", "; comment\r\n  psk31  \r\n"));
  LOADDATAMODES();
  EXPECT_EQ(library.DataModeList, std::vector<std::string>{"PSK31"});
  EXPECT_EQ(ISDATAMODE("PSK31"), -1);
  EXPECT_EQ(ISDATAMODE("psk31"), 0);
  ASSERT_TRUE(fs::removeFile(home() + "DATAMODE.ZOL"));
  LOADDATAMODES();
  EXPECT_EQ(ISDATAMODE("PSK31"), 0);

  EXPECT_EQ(URLENCODE("ab c/1"), "ab+c%2F1");
  EXPECT_EQ(URLENCODE("\t"), "%09");
  EXPECT_EQ(URLENCODE(std::string(1, static_cast<char>(142))), "%8E");

  // The shipped list.
  std::string shipped;
  ASSERT_TRUE(fs::readAll(std::string(ZOL_SOURCE_DIR) + "/data/DATAMODE.ZOL", shipped));
  ASSERT_TRUE(fs::writeAtomic(home() + "DATAMODE.ZOL", shipped));
  LOADDATAMODES();
  for (const char* mode : {"FT8", "FT4", "PSK31", "RTTY", "JT65", "OLIVI"}) EXPECT_EQ(ISDATAMODE(mode), -1) << mode;
  EXPECT_EQ(ISDATAMODE("SSB"), 0);
}

}  // namespace
}  // namespace zol::logbook::testing
