/*
 * Checks the BASIC-style number and text helpers against fixed cases. VAL reads as far as a number
 * goes, with &H and &O prefixes and D as an exponent letter, and the integer forms clamp to their
 * type's range. STR, ZEROTRIM and REALVALUE shape numbers as text, and the string helpers count
 * positions from 1. The text code page is shared state: its test switches it to 1252 and sets 850
 * back before its last check.
 */
#include "common/basic.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using namespace zol;

// Parsing stops at the first byte that cannot continue the number: "12 34" gives 12, "1e" gives 1,
// "3D2" gives 3 × 10² = 300 and "&O17" gives 1×8 + 7 = 15.
TEST(Basic, ValReadsAsFarAsTheNumberGoes) {
  struct Case { const char* text; double value; };
  const Case cases[] = {
      {"&H037A", 0x37A}, {"&h378", 0x378}, {" 12abc", 12}, {"  -3.5e2x", -350},
      {"14.025", 14.025}, {"", 0}, {"abc", 0}, {"  ", 0}, {".5", 0.5}, {"+7", 7},
      {"1e", 1}, {"12 34", 12}, {"&O17", 15}, {"3D2", 300}, {"-", 0}, {"0021", 21}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(VAL(c.text), c.value) << c.text;
  EXPECT_EQ(VALINT(" 99.9"), 99);
}

// Values past a type's range clamp to its limit instead of wrapping: "32768" fits in 32 bits but
// becomes 32767 in 16, and "-12.9" truncates toward zero to -12.
TEST(Basic, IntegersFromTextStayInTheirRange) {
  struct Case { const char* text; std::int32_t i32; std::int16_t i16; };
  const Case cases[] = {
      {"9E9999", INT32_MAX, INT16_MAX},    {"-9E9999", INT32_MIN, INT16_MIN},
      {"99999999999", INT32_MAX, INT16_MAX}, {"2147483647", INT32_MAX, INT16_MAX},
      {"-2147483649", INT32_MIN, INT16_MIN}, {"32768", 32768, INT16_MAX},
      {"-12.9", -12, -12},                   {"&HFFFF", 65535, INT16_MAX},
      {"abc", 0, 0},                         {"", 0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(VALINT32(c.text), c.i32) << c.text;
    EXPECT_EQ(VALINT16(c.text), c.i16) << c.text;
  }
  EXPECT_EQ(clampToInt64(1e300), INT64_MAX);
  EXPECT_EQ(clampToInt64(-1e300), INT64_MIN);
  // NaN has no nearest integer, so it maps to 0.
  EXPECT_EQ(clampToInt32(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(VALINT("9E9999"), INT64_MAX);
}

TEST(Basic, StrHasTheLeadingBlankForZeroAndPositive) {
  EXPECT_EQ(STR(0), " 0");
  EXPECT_EQ(STR(42), " 42");
  EXPECT_EQ(STR(-42), "-42");
  EXPECT_EQ(STR(14.025), " 14.025");
  EXPECT_EQ(STR(-0.5), "-0.5");
  EXPECT_EQ(NUMTEXT(42), "42");
  EXPECT_EQ(NUMTEXT(3.5), "3.5");
}

// Only plain unsigned numbers are trimmed; a sign, a letter or a second point leaves the text as
// it was.
TEST(Basic, ZeroTrimAndRealValue) {
  struct Case { const char* in; const char* out; };
  const Case cases[] = {{"007", "7"},           {"000", "0"},       {" 08", "8"},        {"10", "10"},
                        {"A0", "A0"},          {"", ""},           {"14.02500", "14.025"}, {"14.000", "14"},
                        {"0.500", "0.5"},      {"00.0", "0"},      {"100.10", "100.1"}, {"1.2.0", "1.2.0"},
                        {"-0.50", "-0.50"},    {".", "."},         {"50.", "50"}};
  for (const auto& c : cases) {
    std::string t = c.in;
    ZEROTRIM(t);
    EXPECT_EQ(t, c.out) << c.in;
  }
  // REALVALUE trims blanks, turns the decimal comma into a point, and writes the result back into
  // its argument as well as returning it.
  std::string f = " 14,025 ";
  EXPECT_EQ(REALVALUE(f), "14.025");
  EXPECT_EQ(f, "14.025");
}

TEST(Basic, TextHelpers) {
  EXPECT_EQ(PADRIGHT("DL1ABC", 8), "DL1ABC  ");
  EXPECT_EQ(PADRIGHT("TOOLONGCALL", 4), "TOOL");
  EXPECT_EQ(PADLEFT("7", 3), "  7");
  EXPECT_EQ(TRIM("  a b  "), "a b");
  EXPECT_EQ(UCASE("dl1\xF8x"), "DL1\xF8X");  // 8-bit bytes stay as they are
  // MID and INSTR count from 1; INSTR returns 0 when the text is not found.
  EXPECT_EQ(MID("ABCDEF", 2, 3), "BCD");
  EXPECT_EQ(MID("ABC", 9), "");
  EXPECT_EQ(RIGHT("ABC", 5), "ABC");
  EXPECT_EQ(INSTR("W3ABC", "ABC"), 3u);
  EXPECT_EQ(INSTR("W3ABC", "X"), 0u);
  EXPECT_TRUE(IEQUALS("Recent Logs", "RECENT LOGS"));
  EXPECT_EQ(XFIELD(1), "CALLSIGN");
  EXPECT_EQ(XFIELD(28), "");
}

#include "common/textcodepage.h"

TEST(TextCodePage, SwitchesTheConversionForOtherPrograms) {
  EXPECT_EQ(TEXTCODEPAGE(), 850);
  EXPECT_EQ(OEMTOTEXT("\x8E"), "\x8E");  // 850 to 850: unchanged
  ASSERT_TRUE(SETTEXTCODEPAGE(1252));
  EXPECT_EQ(OEMTOTEXT("M\x81LLER"), "M\xFCLLER");
  EXPECT_EQ(TEXTTOOEM("M\xFCLLER"), "M\x81LLER");
  // A rejected code page returns false and leaves the current one in place.
  EXPECT_FALSE(SETTEXTCODEPAGE(5));  // not a code page: the old one stays
  EXPECT_EQ(TEXTCODEPAGE(), 1252);
  SETTEXTCODEPAGE(850);
  EXPECT_EQ(OEMTOUTF8("\xF8"), "\u00B0");
}
