#include "platform/codepage/codepage.h"

#include <gtest/gtest.h>

using namespace zol::codepage;

TEST(Codepage, Cp850TextRoundTripsThroughUtf8) {
  // Degree sign, A umlaut, e acute, box corner, the pound sign.
  const std::string oem = "\xF8 \x8E\x82 \xC9 \x9C 14.025 DL1ABC";
  const std::string utf8 = toUtf8(oem);
  EXPECT_EQ(utf8, "\u00B0 \u00C4\u00E9 \u2554 \u00A3 14.025 DL1ABC");
  EXPECT_EQ(fromUtf8(utf8), oem);
}

TEST(Codepage, OtherCodePagesAndUnknownCharacters) {
  EXPECT_EQ(convert("\x8E", 850, 1252), "\xC4");  // A umlaut in the Windows page
  EXPECT_EQ(fromUtf8("\u4E2D"), "?");              // no CP850 character for it
  EXPECT_EQ(toUtf8("\xC4", 1252), "\u00C4");
  EXPECT_EQ(toUtf8("abc", 65001), "abc");
  EXPECT_TRUE(isSupported(437));
  EXPECT_FALSE(isSupported(99999));
  // A malformed UTF-8 byte does not stop the conversion.
  EXPECT_EQ(fromUtf8("a\xFF" "b"), "a?b");
}

// A file a Linux program wrote (UTF-8) reads as it is; one a Windows program wrote in its
// 8-bit page has bytes that are no UTF-8 and reads as Latin-1.
TEST(Codepage, Utf8OrLatin1) {
  struct Case {
    std::string bytes;
    bool utf8;
    std::string text;
  } cases[] = {
      {"IC-7300 f\xC3\xBCr 2 m", true, "IC-7300 f\u00FCr 2 m"},
      {"Dipol f\xFCr 80 m", false, "Dipol f\u00FCr 80 m"},
      {"\xE2\x82\xAC 5 \xF0\x9F\x93\xBB", true, "\u20AC 5 \U0001F4FB"},
      {"plain", true, "plain"},
      {"", true, ""},
      {"\xC3", false, "\u00C3"},                   // cut short
      {"\xC0\xAF", false, "\u00C0\u00AF"},          // the long form of "/"
      {"\xE0\x80\xAF", false, "\u00E0\u0080\u00AF"},
      {"\xED\xA0\x80", false, "\u00ED\u00A0\u0080"},  // a surrogate
      {"\xF4\x90\x80\x80", false, "\u00F4\u0090\u0080\u0080"},  // beyond U+10FFFF
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isUtf8(c.bytes), c.utf8) << c.bytes;
    EXPECT_EQ(utf8OrLatin1(c.bytes), c.text) << c.bytes;
  }
}

TEST(Codepage, ConsoleGlyphs) {
  EXPECT_EQ(glyph(0x01), U'\u263A');
  EXPECT_EQ(glyph(0x10), U'\u25BA');
  EXPECT_EQ(glyph(0x7F), U'\u2302');
  EXPECT_EQ(glyph(0xC4), U'\u2500');
  EXPECT_EQ(glyph(0xB3), U'\u2502');
  EXPECT_EQ(glyph(0xDB), U'\u2588');
  EXPECT_EQ(glyph(0x00), U' ');
  EXPECT_EQ(glyph(0xFB), U'\u221A');  // the award files' check mark, not CP850's superscript one
  for (int b = 1; b < 256; ++b) {
    // Soft hyphen and no-break space show as look-alikes; the pilcrow and section
    // pictures of codes 20 and 21 are the real characters 244 and 245.
    if (b == 0xF0 || b == 0xFF || b == 20 || b == 21) continue;
    EXPECT_EQ(byteOf(glyph(static_cast<unsigned char>(b))), b) << b;
  }
}
