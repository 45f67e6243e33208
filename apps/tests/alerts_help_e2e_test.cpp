// The real program's alerts and Help menu on a real terminal. The sound device is the
// user's ALSA default, set in ~/.asoundrc as an operator would: here ALSA's file device,
// which writes what it is given into a file. Skipped where tmux is not installed.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>

#include "program_session.h"

namespace stdfs = std::filesystem;

namespace {

using zol::testing::readFile;

class AlertsAndHelp : public zol::testing::ProgramSession {
 protected:
  AlertsAndHelp() : ProgramSession("zol-alerts-e2e") {}

  // Starts WIN-ZOL with sounds on, HOME holding `asoundrc` and PATH beginning with a
  // folder that holds `xdgOpen` as the desktop's opener.
  void startWith(const std::string& asoundrc, const std::string& xdgOpen = "#!/bin/sh\nexit 0\n") {
    stdfs::create_directories(home / "user");
    std::ofstream(home / "user" / ".asoundrc") << asoundrc;
    stdfs::create_directories(home / "bin");
    std::ofstream(home / "bin" / "xdg-open") << xdgOpen;
    ::chmod((home / "bin" / "xdg-open").c_str(), 0755);
    std::ofstream(home / "WIN-ZOL.INI") << "[General]\r\nSounds=ON\r\n";
    const char* path = ::getenv("PATH");
    start(programCommand(home, "",
                         "HOME=" + (home / "user").string() + " PATH=" + (home / "bin").string() + ":" +
                             (path ? path : "/usr/bin:/bin")) +
          "; sleep 60");
    ASSERT_NO_FATAL_FAILURE(firstStart());
    ASSERT_TRUE(waitForCursor(2, 12)) << screen();
  }
  std::string fileDevice() const {
    return "pcm.!default {\n type file\n slave.pcm \"null\"\n file \"" + (home / "played.raw").string() +
           "\"\n format \"raw\"\n}\n";
  }
  // W1AW logged once, then typed again: the worked-before check lists it.
  void workW1awTwice() {
    type("w1aw");
    keys("Tab");
    ASSERT_TRUE(waitForText("QSO Start: ")) << screen();
    for (const auto& [row, col, text] : {std::tuple{12, 13, "14.025"}, std::tuple{13, 8, "cw"}}) {
      click(row, col);
      ASSERT_TRUE(waitForCursor(row, col)) << screen();
      type(text);
    }
    keys("F1");
    ASSERT_TRUE(waitForText(" QSOs: 1 ")) << screen();
    type("w1aw");
    keys("Tab");
    ASSERT_TRUE(waitForText(" WORKED BEFORE ! ")) << screen();
  }
  std::string bellFlag() const { return run(tmux("display -p -t zol '#{window_bell_flag}'")); }
  // A Help menu item by its letter.
  void help(const std::string& letter) {
    keys("M-h");
    ASSERT_TRUE(waitForText("History of Revisions")) << screen();
    type(letter);
  }
};

TEST_F(AlertsAndHelp, AWorkedBeforeCallPlaysTheShippedSoundOnTheDefaultDevice) {
  ASSERT_NO_FATAL_FAILURE(startWith(fileDevice()));
  ASSERT_NO_FATAL_FAILURE(workW1awTwice());
  // The device got the samples of WAV/WORKB4.WAV (behind its 44-byte header).
  const std::string wav = readFile(home / "WAV" / "WORKB4.WAV");
  ASSERT_GT(wav.size(), 44u);
  EXPECT_TRUE(waitFor([&] { return readFile(home / "played.raw").size() >= wav.size() - 44; })) << screen();
  EXPECT_EQ(readFile(home / "played.raw"), wav.substr(44));
  EXPECT_EQ(bellFlag(), "0\n");
  keys("Escape");
  EXPECT_TRUE(waitForText(" WORKED BEFORE ! ", false)) << screen();
}

TEST_F(AlertsAndHelp, WithoutASoundDeviceTheBellRings) {
  ASSERT_NO_FATAL_FAILURE(startWith("pcm.!default {\n type hw\n card 97\n}\n"));
  EXPECT_EQ(bellFlag(), "0\n");
  ASSERT_NO_FATAL_FAILURE(workW1awTwice());
  EXPECT_TRUE(waitFor([&] { return bellFlag() == "1\n"; })) << bellFlag();
  // Nothing is told: the list is on the screen, with no box over it.
  EXPECT_NE(screen().find("ALL DUPE QSOs DISPLAYED"), std::string::npos) << screen();
  EXPECT_EQ(screen().find("ALSA"), std::string::npos) << screen();
}

TEST_F(AlertsAndHelp, EveryHelpItemOpensItsFileOrShowsIt) {
  const std::string opened = (home / "opened").string();
  ASSERT_NO_FATAL_FAILURE(startWith(fileDevice(), "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + opened + "'\n"));
  const auto lastOpened = [&] {
    std::string all = readFile(opened);
    if (!all.empty()) all.pop_back();
    return all.substr(all.rfind('\n') == std::string::npos ? 0 : all.rfind('\n') + 1);
  };
  const struct {
    const char* letter;
    std::string file;
  } items[] = {{"c", "file://" + (home / "Help/WIN-ZOL.html").string() + "#index"},
               {"f", (home / "Help/FAQ.html").string()},
               {"u", (home / "Win-ZOL.PDF").string()}};
  for (const auto& item : items) {
    SCOPED_TRACE(item.file);
    ASSERT_NO_FATAL_FAILURE(help(item.letter));
    EXPECT_TRUE(waitFor([&] { return lastOpened() == item.file; })) << readFile(opened);
    keys("Escape");
    ASSERT_TRUE(waitForText(" LOGBOOK: MYLOG ")) << screen();
  }
  EXPECT_EQ(readFile(home / "Win-ZOL.PDF").rfind("%PDF-", 0), 0u);
  EXPECT_NE(readFile(home / "Help" / "FAQ.html").find("Frequently asked questions"), std::string::npos);

  ASSERT_NO_FATAL_FAILURE(help("h"));
  ASSERT_TRUE(waitForText("History of Revisions")) << screen();
  EXPECT_TRUE(waitForText("Version 1.00")) << screen();
  keys("Escape");
  ASSERT_TRUE(waitForText(" LOGBOOK: MYLOG ")) << screen();
}

TEST_F(AlertsAndHelp, AManualNoViewerCanShowSaysWhereItIs) {
  ASSERT_NO_FATAL_FAILURE(startWith(fileDevice(), "#!/bin/sh\nexit 3\n"));
  ASSERT_NO_FATAL_FAILURE(help("u"));
  ASSERT_TRUE(waitForText("No viewer of the desktop could show")) << screen();
  // The path is told, wherever the box breaks its lines.
  std::string told = screen();
  for (std::size_t at; (at = told.find("\u2551")) != std::string::npos;) told.erase(at, 3);  // the box's sides
  std::erase(told, ' ');
  std::erase(told, '\n');
  EXPECT_NE(told.find((home / "Win-ZOL.PDF").string()), std::string::npos) << screen();
}

}  // namespace
