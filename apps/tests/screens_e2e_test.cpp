// What the logging screen leaves behind when its parts change: the About screen, a
// cleared QSO, the pull-down menu during a QSO, the right-click menu, and the colour of
// the lower rows. The real program in tmux, read back cell by cell.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "program_session.h"

namespace stdfs = std::filesystem;

namespace {

class Screens : public zol::testing::ProgramSession {
 protected:
  Screens() : ProgramSession("zol-screens-e2e") {}

  void SetUp() override {
    ProgramSession::SetUp();
    if (IsSkipped()) return;
    std::ofstream(home / "WIN-ZOL.INI") << "[General]\r\nMycall=Q1ABC\r\n";
    start(programCommand(home, "MYLOG") + "; sleep 60");
  }
  // Rows first to last of the screen with their colours, as tmux gives them.
  std::string colouredRows(int first, int last) const {
    std::istringstream in(screenWithColours());
    std::string line, out;
    for (int r = 1; std::getline(in, line); ++r)
      if (r >= first && r <= last) out += line + "\n";
    return out;
  }
};

TEST_F(Screens, NothingStaysBehind) {
  ASSERT_TRUE(waitForText(" LOGBOOK: MYLOG ")) << screen();
  // The lower rows take the screen's blue, not the grey of a cleared console.
  EXPECT_EQ(colouredRows(22, 33).find("47m"), std::string::npos) << colouredRows(22, 33);

  // A callsign: its distance and heading, and what F5 does for it on row 7.
  type("ja1abc");
  keys("Enter");
  ASSERT_TRUE(waitForText("Beam Heading")) << screen();
  EXPECT_NE(row(7).find("Update Country / QTH   <F5>"), std::string::npos) << row(7);

  // F4 clears the QSO: the menu bar stays whole, the station's lines go.
  keys("F4");
  ASSERT_TRUE(waitForText("Last Heard: JA1ABC")) << screen();
  EXPECT_NE(row(1).find("Setup  Help"), std::string::npos) << row(1);
  EXPECT_EQ(screen().find("Beam Heading"), std::string::npos) << screen();
  EXPECT_EQ(screen().find("Dist"), std::string::npos) << screen();
  EXPECT_EQ(row(7).find("Update Country"), std::string::npos) << row(7);

  // The pull-down menu during a QSO: its note takes the whole line it is written on.
  type("w1aw");
  keys("Enter");
  ASSERT_TRUE(waitForText("QSO Start")) << screen();
  keys("M-f");
  ASSERT_TRUE(waitForText("PULL-DOWN MENU...")) << screen();
  EXPECT_EQ(row(3).find("QSO Start"), std::string::npos) << row(3);
  EXPECT_EQ(row(3).find("<F2>"), std::string::npos) << row(3);
  keys("Escape");
  ASSERT_TRUE(waitForText("Open logbook", false)) << screen();

  // The right-click menu: its separator lines run from frame to frame.
  const auto [r, c] = find("NAME");
  ASSERT_GT(r, 0);
  bytes("\x1b[<2;" + std::to_string(c + 8) + ";" + std::to_string(r) + "M");
  bytes("\x1b[<2;" + std::to_string(c + 8) + ";" + std::to_string(r) + "m");
  ASSERT_TRUE(waitForText("DXCC QSL Status View")) << screen();
  const std::string menu = screen();
  EXPECT_TRUE(std::regex_search(menu, std::regex("╠(?:═)+╣"))) << menu;
  EXPECT_FALSE(std::regex_search(menu, std::regex("╠(?:═)+ +║"))) << menu;
  keys("Escape");
  ASSERT_TRUE(waitForText("DXCC QSL Status View", false)) << screen();

  // An award's own screens are not drawn over by the clock.
  keys("M-a");
  ASSERT_TRUE(waitForText("DX Century Club")) << screen();
  keys("Enter");
  ASSERT_TRUE(waitForText("DXCC Main Menu")) << screen();
  // For longer than the clock takes to come round.
  EXPECT_FALSE(waitFor([&] { return row(2).find("z (") != std::string::npos; }, 2500)) << screen();
  keys("Escape");
  ASSERT_TRUE(waitForText(" LOGBOOK: MYLOG ")) << screen();

  // Help > About closes by itself and leaves nothing of itself.
  keys("M-h");
  ASSERT_TRUE(waitForText("About")) << screen();
  keys("a");
  ASSERT_TRUE(waitForText("YOUR LOGBOOK, ALWAYS IN ORDER!")) << screen();
  EXPECT_NE(screenWithColours().find("\x1b[94mBuild: "), std::string::npos) << screenWithColours();
  ASSERT_TRUE(waitForText("YOUR LOGBOOK, ALWAYS IN ORDER!", false, 10000)) << screen();
  ASSERT_TRUE(waitForText(" LOGBOOK: MYLOG ")) << screen();
  for (const char* text : {"Credits", "Written in C++20", "73 and good DX", "closes by itself"})
    EXPECT_EQ(screen().find(text), std::string::npos) << text << "\n" << screen();
  EXPECT_EQ(colouredRows(22, 33).find("47m"), std::string::npos) << colouredRows(22, 33);
}

}  // namespace
