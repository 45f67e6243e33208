// The console on a real terminal: the demo program runs in tmux at 80x36 and is driven
// with send-keys; the screen is read back with capture-pane.
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "testsupport/tmux_session.h"

namespace stdfs = std::filesystem;

namespace {

class Tmux : public ::testing::Test, public zol::testing::TmuxSession {
 protected:
  Tmux() : TmuxSession("zol-console-e2e", "demo") {}
  stdfs::path dir;

  void SetUp() override {
    if (!available()) GTEST_SKIP() << "tmux is not installed";
    dir = stdfs::temp_directory_path() / socket();
    stdfs::create_directories(dir);
    start("TERM=tmux-256color " + std::string(CONSOLE_DEMO) + " " + dir.string() +
          "; echo DEMO-ENDED; stty -a > " + dir.string() + "/stty; sleep 60");
    ASSERT_TRUE(waitFor([](const std::string& s) { return s.find("Ready") != std::string::npos; }, 5000))
        << screen();
  }
  void TearDown() override {
    // The demo ends while its terminal is still there: a hang-up that reaches a program of
    // this sanitizer build during its leak check at exit can leave it spinning for ever.
    if (!dir.empty()) {
      pid_t pid = 0;
      std::ifstream(dir / "pid") >> pid;
      if (pid > 0 && ::kill(pid, 0) == 0 && ::kill(pid, SIGTERM) == 0) (void)waitForText("DEMO-ENDED", true, 5000);
    }
    kill();
    if (!dir.empty()) stdfs::remove_all(dir);
  }

  int clock() {
    const std::string s = screen();
    const auto at = s.find("CLOCK ");
    return at == std::string::npos ? -1 : std::atoi(s.c_str() + at + 6);
  }
};

}  // namespace

TEST_F(Tmux, MenusBoxesClockAndHangup) {
  // The screen as drawn: CP850 pictures and box lines, colours of the PC attributes.
  EXPECT_NE(screen().find("Box drawing: ╔═╗ ┌─┐  pictures: ☺ ☻ ► ◄"), std::string::npos) << screen();
  // The PC colours: the screen's 31 is bright white on blue, the menu bar's 112 black on
  // grey with its accelerator letters in red (116), red and blue swapped against ANSI.
  const std::string colours = screenWithColours();
  for (const char* sgr : {"\x1b[97m", "\x1b[44m", "\x1b[30m", "\x1b[47m", "\x1b[31m"})
    EXPECT_NE(colours.find(sgr), std::string::npos) << sgr + 1;

  // The clock ticks while the program waits for a key. "Ready" is written before the timer
  // starts, so on a busy machine the first tick may still be to come.
  ASSERT_TRUE(waitFor([&](const std::string&) { return clock() >= 0; })) << screen();
  const int c1 = clock();
  ASSERT_TRUE(waitFor([&](const std::string&) { return clock() > c1 + 3; }));

  // Alt+F opens the File menu; Esc closes it.
  keys("M-f");
  ASSERT_TRUE(waitForText("Input box")) << screen();
  keys("Escape");
  ASSERT_TRUE(waitForText("Input box", false)) << screen();

  // A click on the bar opens Help; a click on an item chooses it.
  click(1, 10);
  ASSERT_TRUE(waitForText("About")) << screen();
  const auto [row, col] = find("About");
  click(row, col + 1);
  ASSERT_TRUE(waitForText("Chosen: 301")) << screen();

  // An input box answered.
  keys("M-f");
  ASSERT_TRUE(waitForText("Input box"));
  keys("i");
  ASSERT_TRUE(waitForText("Your callsign:")) << screen();
  keys("W1AW Enter");
  ASSERT_TRUE(waitForText("Answer: W1AW")) << screen();

  // A full-size cursor shown after the demo hid it at its start is shown on the terminal,
  // where the terminal's sequence for it only changes how it blinks.
  const auto cursorShown = [&] { return run(tmux("display -p -t demo '#{cursor_flag}'")).find('1') != std::string::npos; };
  EXPECT_FALSE(cursorShown());
  keys("M-f");
  ASSERT_TRUE(waitForText("Block cursor"));
  keys("b");
  ASSERT_TRUE(waitFor([&](const std::string& s) { return s.find("Block cursor") != std::string::npos && cursorShown(); }))
      << screen();

  // The clock stands still while a message box is up, and goes on after it.
  keys("M-f");
  ASSERT_TRUE(waitForText("Message box"));
  keys("m");
  ASSERT_TRUE(waitForText("The clock stands still")) << screen();
  const int c2 = clock();
  EXPECT_FALSE(waitFor([&](const std::string&) { return clock() != c2; }, 700)) << screen();
  keys("Enter");
  ASSERT_TRUE(waitForText("Message closed")) << screen();
  ASSERT_TRUE(waitFor([&](const std::string&) { return clock() > c2; }));

  // SIGHUP: the shutdown callback runs once from the main loop and the terminal is back
  // to its ordinary modes.
  std::ifstream pidFile(dir / "pid");
  pid_t pid = 0;
  pidFile >> pid;
  ASSERT_GT(pid, 0);
  ASSERT_EQ(::kill(pid, SIGHUP), 0);
  ASSERT_TRUE(waitForText("DEMO-ENDED")) << screen();
  EXPECT_NE(screen().find("73 de console demo"), std::string::npos);
  std::ifstream shutdown(dir / "shutdown");
  std::string reason;
  std::getline(shutdown, reason);
  EXPECT_EQ(reason, "reason 1");
  ASSERT_TRUE(waitFor([&](const std::string&) { return stdfs::exists(dir / "stty") && stdfs::file_size(dir / "stty") > 0; }));
  std::ifstream sttyFile(dir / "stty");
  const std::string stty((std::istreambuf_iterator<char>(sttyFile)), std::istreambuf_iterator<char>());
  EXPECT_NE(stty.find(" icanon"), std::string::npos) << stty;
  EXPECT_NE(stty.find(" echo "), std::string::npos) << stty;
  EXPECT_EQ(stty.find("-icanon"), std::string::npos) << stty;
}

// Keys typed while the window is too small for the screen never reach the program; once
// the window fits again typing goes on as before.
TEST_F(Tmux, KeysTypedWhileTheWindowIsTooSmallAreDropped) {
  keys("M-f");
  ASSERT_TRUE(waitForText("Input box")) << screen();
  keys("i");
  ASSERT_TRUE(waitForText("Your callsign:")) << screen();
  run(tmux("resize-window -t demo -x 60 -y 20"));
  ASSERT_TRUE(waitForText("This one has 60 columns and 20 rows.")) << screen();
  type("XYZ");
  keys("Enter");
  // The program reads and drops them before the window grows again: nothing typed is left
  // waiting on the pane's terminal. tmux hands keys to the pane from its own loop, so each
  // check follows a request to the server made after the typing, which that loop answers
  // only after it has written out what it was given before.
  const std::string tty = run(tmux("display -p -t demo '#{pane_tty}'"));
  const auto pending = [&] {
    const int fd = ::open(tty.substr(0, tty.find('\n')).c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    int bytes = -1;
    if (fd >= 0 && ::ioctl(fd, FIONREAD, &bytes) != 0) bytes = -1;
    if (fd >= 0) ::close(fd);
    return bytes;
  };
  for (int check = 0; check < 2; ++check) {
    run(tmux("display -p -t demo '#{pane_pid}'"));
    ASSERT_TRUE(waitFor([&] { return pending() == 0; }, 20000)) << "typed keys left unread on " << tty;
  }
  run(tmux("resize-window -t demo -x 80 -y 36"));
  ASSERT_TRUE(waitForText("Your callsign:")) << screen();
  keys("W1AW Enter");
  ASSERT_TRUE(waitForText("Answer: ")) << screen();
  EXPECT_NE(screen().find("Answer: W1AW"), std::string::npos) << screen();
}
