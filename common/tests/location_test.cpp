#include "common/location.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zol {
namespace {

TEST(Location, WpxPrefix) {
  struct Case {
    const char* call;
    const char* prefix;
  } cases[] = {
      {"K1ABC", "K1"},       {"N0CALL", "N0"},     {"2E0ABC", "2E0"},   {"S50A", "S50"},
      {"9A1A", "9A1"},       {"4U1UN", "4U1"},     {"3DA0RU", "3DA0"},  {"RAEM", "RA0"},
      {"K1ABC/VE3", "VE3"},  {"VE3/K1ABC", "VE3"}, {"EA8/W1AW", "EA8"}, {"DL/N0CALL", "DL0"},
      {"N0CALL/4", "N4"},    {"N0CALL/P", "N0"},   {"W1AW/MM", "W1"},   {"K1ABC/QRP", "K1"},
      {"DL/N0CALL/P", "DL0"}, {"k1abc", "K1"},     {" W1AW ", "W1"},    {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(GETWPX(c.call), c.prefix) << c.call;
  std::string p;
  GETWPX("JA1ABC", p);
  EXPECT_EQ(p, "JA1");
}

TEST(Location, CanadianProvinces) {
  struct Case {
    const char* call;
    const char* province;
  } cases[] = {
      {"VE1AA", "NS"}, {"VA2AA", "QC"}, {"VE3ABC", "ON"}, {"VE4AA", "MB"}, {"VE5AA", "SK"},
      {"VE6AA", "AB"}, {"VA7AA", "BC"}, {"VE8AA", "NT"}, {"VE9AA", "NB"}, {"VO1AA", "NF"},
      {"VO2AA", "NF"}, {"VY0AA", "NU"}, {"VY1AA", "YT"}, {"VY2AA", "PE"}, {"VE3ABC/VE7", "BC"},
      {"VE3ABC/P", "ON"}, {"VK2ABC", ""}, {"VE0AA", ""}, {"V31AB", ""}, {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(GETPROVINCE(c.call), c.province) << c.call;
}

TEST(Location, StateIsUsa) {
  EXPECT_EQ(STATEISUSA("CT"), -1);
  EXPECT_EQ(STATEISUSA(" DC "), -1);
  EXPECT_EQ(STATEISUSA("AK"), 0);  // Alaska and Hawaii are entities of their own
  EXPECT_EQ(STATEISUSA("HI"), 0);
  EXPECT_EQ(STATEISUSA("ON"), 0);
  EXPECT_EQ(STATEISUSA(""), 0);
}

TEST(Location, GridOfAPositionAndBack) {
  EXPECT_EQ(LATLON2GRID(41.714775f, -72.727260f), "FN31PR");
  EXPECT_EQ(LATLON2GRID(48.52f, 9.37f), "JN48QM");
  EXPECT_EQ(LATLON2GRID(-90.0f, -180.0f), "AA00AA");
  EXPECT_EQ(LATLON2GRID(90.0f, 180.0f), "RR99XX");
  EXPECT_EQ(LATLON2GRID(91.0f, 0.0f), "");
  EXPECT_EQ(LATLON2GRID(NAN, 0.0f), "");
  // The middle of every subsquare of a few squares turns back into the same locator.
  for (const char* square : {"FN31", "JN48", "QF56", "AR09", "RA90"}) {
    for (char a = 'A'; a <= 'X'; a += 5) {
      for (char b = 'A'; b <= 'X'; b += 7) {
        std::string grid = std::string(square) + a + b;
        double lon = -180 + 20 * (grid[0] - 'A') + 2 * (grid[2] - '0') + (grid[4] - 'A' + 0.5) / 12.0;
        double lat = -90 + 10 * (grid[1] - 'A') + (grid[3] - '0') + (grid[5] - 'A' + 0.5) / 24.0;
        EXPECT_EQ(LATLON2GRID(static_cast<float>(lat), static_cast<float>(lon)), grid);
      }
    }
  }
}

TEST(Location, GridValidation) {
  for (const char* good : {"FN31", "fn31pr", "AA00AA", "RR99XX"}) EXPECT_TRUE(validGrid(good)) << good;
  for (const char* bad : {"", "FN3", "FN31P", "SN31", "FN31PY", "F131", "FN31PR12"}) EXPECT_FALSE(validGrid(bad)) << bad;
}

}  // namespace
}  // namespace zol
