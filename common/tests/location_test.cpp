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
      // Plain calls: through the first run of digits after the first character, kept
      // whole however many digits it has.
      {"K1ABC", "K1"}, {"WD8ABC", "WD8"}, {"2E0ABC", "2E0"}, {"9A1A", "9A1"}, {"4U1UN", "4U1"},
      {"3DA0RU", "3DA0"}, {"OE25ABC", "OE25"}, {"OE250X", "OE250"}, {"LY1000A", "LY1000"},
      // Without a digit: a 0 after the first two letters.
      {"XEFTJW", "XE0"}, {"RAEM", "RA0"},
      // A portable designator as it stands, on either side of the stroke.
      {"K2ZZ/VP2E", "VP2E"}, {"VP2E/K2ZZ", "VP2E"}, {"N8BJQ/KH9", "KH9"}, {"K1ABC/VE3", "VE3"},
      {"VE3/K1ABC", "VE3"}, {"PA/N8BJQ", "PA0"}, {"DL/N0CALL/P", "DL0"}, {"F/DL1ABC", "F0"},
      // A call area digit after the stroke.
      {"W1AW/4", "W4"}, {"OE25ABC/3", "OE3"}, {"XEFTJW/2", "XE2"}, {"W1AW/4/QRP", "W4"},
      // How the station operates does not count.
      {"N0CALL/P", "N0"}, {"W1AW/M", "W1"}, {"W1AW/MM", "W1"}, {"W1AW/AM", "W1"}, {"K1ABC/A", "K1"},
      {"K1ABC/E", "K1"}, {"JA1ABC/J", "JA1"}, {"K1ABC/QRP", "K1"}, {"G3XYZ/MM2", "G3"}, {"K1ROV/R", "K1"}, {"DL1XYZ/YOTA", "DL1"},
      // Written any way.
      {"k2zz/vp2e", "VP2E"}, {" W1AW ", "W1"}, {"", ""},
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
      // Where the station operates: another call area, or outside Canada.
      {"VE3ABC/7", "BC"}, {"VO1AA/2", "NF"}, {"VE3ABC/7/P", "BC"}, {"VE3ABC/W4", ""}, {"W4/VE3ABC", ""},
      {"VE3ABC/KH6", ""}, {"VE3ABC/VE", ""},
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
