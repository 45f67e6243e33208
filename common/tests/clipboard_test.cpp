/*
 * Tests the clipboard calls against the program's own buffer, with the display variables cleared
 * so no desktop tool is asked: an empty clipboard leaves the text alone, and CP850 text with CR LF
 * is stored as UTF-8 with line feeds and read back as CP850.
 */
#include "common/clipboard.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/clipboard/clipboard.h"

using namespace zol;

namespace {

class Clipboard : public ::testing::Test {
 protected:
  // Only the program's own buffer: no desktop tools are asked.
  void SetUp() override {
    // Saved before unsetting so TearDown can put them back.
    if (const char* w = std::getenv("WAYLAND_DISPLAY")) wayland_ = w;
    if (const char* d = std::getenv("DISPLAY")) display_ = d;
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("DISPLAY");
    clipboard::reset();
  }
  void TearDown() override {
    if (!wayland_.empty()) setenv("WAYLAND_DISPLAY", wayland_.c_str(), 1);
    if (!display_.empty()) setenv("DISPLAY", display_.c_str(), 1);
    clipboard::reset();
  }
  std::string wayland_, display_;
};

TEST_F(Clipboard, EmptyClipboardLeavesTheTextAlone) {
  EXPECT_EQ(CLIPBOARDHASTEXT(), 0);
  std::string text = "unchanged";
  EXPECT_EQ(TEXTFROMCLIPBOARD(text), 0);
  EXPECT_EQ(text, "unchanged");
}

TEST_F(Clipboard, Cp850TextTravelsAsUtf8WithLineFeeds) {
  // "Müller" in CP850, two note lines joined by CR LF.
  ASSERT_EQ(TEXTTOCLIPBOARD("M\x81ller\r\nline 2\r\n"), 1);
  // The CP850 byte 0x81 becomes the two UTF-8 bytes C3 BC, and each CR LF becomes LF.
  EXPECT_EQ(clipboard::paste().value_or(""), "M\xc3\xbcller\nline 2\n");
  // Holding text reads as -1 here, against 0 when empty.
  EXPECT_EQ(CLIPBOARDHASTEXT(), -1);
  std::string text;
  ASSERT_EQ(TEXTFROMCLIPBOARD(text), 1);
  EXPECT_EQ(text, "M\x81ller\nline 2\n");
}

}  // namespace
