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
