// The real file-zol started where its screen cannot be drawn: it says why under its own
// name. Skipped where tmux is not installed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter_fixture.h"

namespace zol::converter {
namespace {

class FileZolTerminal : public testing::FileZolInTmux {
 protected:
  FileZolTerminal() : FileZolInTmux("zol-file-zol-terminal") {}
};

TEST_F(FileZolTerminal, ARefusedTerminalIsToldInFileZolsName) {
  struct Case {
    const char* how;   // what file-zol is started with
    const char* said;  // a piece of its message
  };
  for (const Case& c : std::vector<Case>{{"env -u TERM", "file-zol cannot tell which terminal this is"},
                                         {"env TERM=dumb", "which file-zol needs to draw its screen"},
                                         {"env TERM=xterm </dev/null", "file-zol runs in a terminal"}}) {
    SCOPED_TRACE(c.how);
    tmux.start("WINZOL_HOME='" + folder.path() + "' " + c.how + " " FILE_ZOL "; echo ENDED; sleep 30", 200);
    ASSERT_TRUE(tmux.waitForText("ENDED")) << tmux.screen();
    EXPECT_NE(tmux.screen().find(c.said), std::string::npos) << tmux.screen();
    EXPECT_EQ(tmux.screen().find("win-zol"), std::string::npos) << tmux.screen();
    tmux.kill();
  }
}

}  // namespace
}  // namespace zol::converter
