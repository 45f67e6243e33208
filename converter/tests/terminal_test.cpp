// The real file-zol started where its screen cannot be drawn: it says why under its own
// name. Skipped where tmux is not installed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter_fixture.h"
#include "testsupport/tmux_session.h"

namespace zol::converter {
namespace {

using testing::ConverterTest;
using zol::testing::TmuxSession;

class FileZolTerminal : public ConverterTest {
 protected:
  FileZolTerminal() : tmux("zol-file-zol-terminal") {}
  void SetUp() override {
    ConverterTest::SetUp();
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  }
  void TearDown() override {
    tmux.kill();
    ConverterTest::TearDown();
  }
  TmuxSession tmux;
};

TEST_F(FileZolTerminal, ARefusedTerminalIsToldInFileZolsName) {
  struct Case {
    const char* how;     // what file-zol is started with
    const char* said;    // a piece of its message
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
