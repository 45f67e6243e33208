// The console on a real terminal: the demo program runs in tmux at 80x36 and is driven
// with send-keys; the screen is read back with capture-pane.
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

namespace stdfs = std::filesystem;

namespace {

std::string run(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    ::pclose(p);
  }
  return out;
}

class Tmux : public ::testing::Test {
 protected:
  std::string socket = "zol-console-e2e-" + std::to_string(::getpid());
  stdfs::path dir;

  void SetUp() override {
    if (run("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
    dir = stdfs::temp_directory_path() / socket;
    stdfs::create_directories(dir);
    const std::string inner = "TERM=tmux-256color " + std::string(CONSOLE_DEMO) + " " + dir.string() +
                              "; echo DEMO-ENDED; stty -a > " + dir.string() + "/stty; sleep 60";
    run(tmux("-f /dev/null new-session -d -x 80 -y 36 -s demo '" + inner + "'"));
    ASSERT_TRUE(waitFor([](const std::string& s) { return s.find("Ready") != std::string::npos; }))
        << screen();
  }
  void TearDown() override {
    run(tmux("kill-server") + " 2>/dev/null");
    if (!dir.empty()) stdfs::remove_all(dir);
  }

  std::string tmux(const std::string& args) const { return "tmux -L " + socket + " " + args; }
  std::string screen() { return run(tmux("capture-pane -p -t demo")); }
  std::string screenWithColours() { return run(tmux("capture-pane -p -e -t demo")); }
  void keys(const std::string& names) { run(tmux("send-keys -t demo " + names)); }
  // Raw bytes as the terminal would send them (mouse reports).
  void bytes(const std::string& raw) {
    std::string hex;
    for (unsigned char c : raw) {
      char b[4];
      std::snprintf(b, sizeof b, "%02x ", c);
      hex += b;
    }
    run(tmux("send-keys -t demo -H " + hex));
  }
  void click(int row, int col) {
    const std::string at = std::to_string(col) + ";" + std::to_string(row);
    bytes("\x1b[<0;" + at + "M");
    bytes("\x1b[<0;" + at + "m");
  }
  bool waitFor(const std::function<bool(const std::string&)>& ok, int ms = 5000) {
    for (int waited = 0; waited < ms; waited += 50) {
      if (ok(screen())) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  bool waitForText(const std::string& text, bool present = true) {
    return waitFor([&](const std::string& s) { return (s.find(text) != std::string::npos) == present; });
  }
  int clock() {
    const std::string s = screen();
    const auto at = s.find("CLOCK ");
    return at == std::string::npos ? -1 : std::atoi(s.c_str() + at + 6);
  }
  // Row and column (1-based) where `text` is shown, {0, 0} when it is not.
  std::pair<int, int> find(const std::string& text) {
    std::istringstream in(screen());
    std::string line;
    for (int row = 1; std::getline(in, line); ++row) {
      const auto at = line.find(text);
      if (at != std::string::npos) {
        // Columns count characters, not UTF-8 bytes.
        int col = 1;
        for (std::size_t i = 0; i < at; ++i)
          if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) ++col;
        return {row, col};
      }
    }
    return {0, 0};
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

  // The clock ticks while the program waits for a key.
  const int c1 = clock();
  ASSERT_GE(c1, 0);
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

  // The clock stands still while a message box is up, and goes on after it.
  keys("M-f");
  ASSERT_TRUE(waitForText("Message box"));
  keys("m");
  ASSERT_TRUE(waitForText("The clock stands still")) << screen();
  const int c2 = clock();
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  EXPECT_EQ(clock(), c2);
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
