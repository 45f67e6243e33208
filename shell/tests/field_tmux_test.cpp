// The field editor on a real terminal: the demo program runs in a tmux session, keys go
// in with send-keys and the screen comes back with capture-pane.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "testsupport/tmux_session.h"

namespace {

TEST(FieldEditorInTmux, InsertOverwritePasteOfTwoLinesAndEsc) {
  if (!zol::testing::TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  const std::string demo = std::string(ZOL_BINARY_DIR) + "/shell/shell_field_demo";
  ASSERT_EQ(::access(demo.c_str(), X_OK), 0) << demo;

  zol::testing::TmuxSession tmux("zol-field", "demo");
  // No desktop clipboard: the program's own one holds the two lines.
  tmux.start("env -u DISPLAY -u WAYLAND_DISPLAY " + demo + " --clipboard 'K1\\nXYZ'");
  ASSERT_TRUE(tmux.waitForText("CALLSIGN")) << tmux.screen();
  ASSERT_NE(tmux.screen().find("DL1ABC"), std::string::npos) << tmux.screen();

  // Insert mode: "X" goes in before the text.
  tmux.keys("IC X");
  ASSERT_TRUE(tmux.waitForText("XDL1ABC")) << tmux.screen();
  // Overwrite mode: "Y" replaces the "D".
  tmux.keys("IC Y");
  ASSERT_TRUE(tmux.waitForText("XYL1ABC")) << tmux.screen();
  // Paste at the end: the first of the two lines comes in, the second is kept back.
  tmux.keys("End C-v");
  ASSERT_TRUE(tmux.waitForText("XYL1ABCK1")) << tmux.screen();
  // Esc ends the field: ActionCode 1 + 9000.
  tmux.keys("Escape");
  ASSERT_TRUE(tmux.waitForText("RESULT=")) << tmux.screen();
  EXPECT_NE(tmux.screen().find("RESULT=[XYL1ABCK1] ACTION=9001 REST=[XYZ]"), std::string::npos) << tmux.screen();
  tmux.keys("Enter");
}

}  // namespace
