// Programs that WIN-ZOL runs on its own terminal (FILE-ZOL from the File menu, the text
// editor of the Cabrillo results): when they end, WIN-ZOL's screen has its colours again,
// as tmux shows them (capture with escapes), and the note shown while they ran is gone
// from the terminal at the end. Skipped where tmux is not installed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "program_session.h"

namespace stdfs = std::filesystem;

namespace {

class ChildPrograms : public zol::testing::ProgramSession {
 protected:
  ChildPrograms() : ProgramSession("zol-child-e2e") {}

  // The logging screen in its colours: the main colour (bright white on blue, 31) and the
  // menu bar (black on grey, 112).
  bool coloured() const {
    const std::string shown = screenWithColours();
    for (const char* sgr : {"\x1b[97m", "\x1b[44m", "\x1b[30m", "\x1b[47m"})
      if (shown.find(sgr) == std::string::npos) return false;
    return true;
  }
};

TEST_F(ChildPrograms, TheScreenHasItsColoursAgainAfterFileZolAndTheEditor) {
  std::ofstream(home / "WIN-ZOL.INI") << "[General]\r\nMycall=Q1ABC\r\n";
  // A complete Cabrillo entry form, so that Esc leaves it at once.
  stdfs::create_directories(home / "Contest");
  std::ofstream(home / "Contest" / "CABRILLO.XXX")
      << "ARRL-DX-CW\r\nDX\r\nSINGLE-OP           ;ALL                 ;LOW ;CW                  ;ONE       \r\n"
         "Q1ABC\r\nQ1ABC\r\n\r\nJohn Doe\r\n1 Main Street\r\nAnytown CT 06000\r\n";
  // The text editor: it says it ran and ends a moment later.
  const stdfs::path editor = home / "editor.sh";
  std::ofstream(editor) << "#!/bin/sh\necho EDITOR-RAN > " << (home / "edited").string() << "\nsleep 1\n";
  stdfs::permissions(editor, stdfs::perms::owner_all);
  start(programCommand(home, "FIELD /C", "VISUAL=" + editor.string()) + "; sleep 60");
  ASSERT_TRUE(waitForText("Win-ZOL* CONTEST SETUP", true, 15000)) << screen();
  ASSERT_NO_FATAL_FAILURE(useContestSetup());
  ASSERT_TRUE(waitForText(" LOGBOOK: FIELD ")) << screen();
  ASSERT_TRUE(waitFor([&] { return coloured(); })) << screenWithColours();

  // File > Import/Export: FILE-ZOL, left with Esc at once.
  keys("M-f");
  ASSERT_TRUE(waitForText("Import/Export log")) << screen();
  keys("i");
  ASSERT_TRUE(waitForText("Step 1: Select which type of log")) << screen();
  keys("Escape");
  ASSERT_TRUE(waitForText(" LOGBOOK: FIELD ")) << screen();
  EXPECT_TRUE(waitFor([&] { return coloured(); })) << screenWithColours();

  // Contest > Cabrillo Results: the entry form, the final multiplier, the message naming
  // the file, then the editor on the results file.
  keys("M-c");
  ASSERT_TRUE(waitForText("Cabrillo Results")) << screen();
  keys("c");
  ASSERT_TRUE(waitForText("CABRILLO INFORMATION ENTRY")) << screen();
  keys("Escape");
  ASSERT_TRUE(waitForText("Enter a FINAL MULTIPLIER")) << screen();
  keys("Enter");
  ASSERT_TRUE(waitForText("Cabrillo results are written to file:", true, 15000)) << screen();
  keys("Enter");
  ASSERT_TRUE(waitFor([&] { return stdfs::exists(home / "edited"); }, 10000)) << screen();
  ASSERT_TRUE(waitForText(" LOGBOOK: FIELD ", true, 10000)) << screen();
  EXPECT_TRUE(waitFor([&] { return coloured(); })) << screenWithColours();

  // The end of the program: the plain terminal shows the farewell line, and nothing is
  // left of the note shown on it while the editor had the terminal.
  keys("M-f");
  ASSERT_TRUE(waitForText("Open logbook")) << screen();
  keys("x");
  ASSERT_TRUE(waitForText("73 de Win-ZOL* v.", true, 10000)) << screen();
  EXPECT_EQ(screen().find("SHELL IN PROGRESS"), std::string::npos) << screen();
  EXPECT_EQ(screen().find("you close the cabrillo results file"), std::string::npos) << screen();
}

}  // namespace
