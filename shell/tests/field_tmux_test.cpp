// The field editor on a real terminal: the demo program runs in a tmux session, keys go
// in with send-keys and the screen comes back with capture-pane.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

bool onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::string rest = path;
  while (!rest.empty()) {
    const auto colon = rest.find(':');
    const std::string dir = rest.substr(0, colon);
    if (::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    if (colon == std::string::npos) break;
    rest.erase(0, colon + 1);
  }
  return false;
}

// A tmux server of this test alone.
class Tmux {
 public:
  Tmux() : socket_("zol-field-" + std::to_string(::getpid())) {}
  ~Tmux() { run("kill-server"); }
  int run(const std::string& args) const {
    return std::system(("tmux -L " + socket_ + " " + args + " >/dev/null 2>&1").c_str());
  }
  std::string capture() const {
    std::string out;
    if (FILE* p = ::popen(("tmux -L " + socket_ + " capture-pane -p -t demo").c_str(), "r")) {
      char buffer[4096];
      std::size_t n;
      while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
      ::pclose(p);
    }
    return out;
  }
  // Waits until the screen shows `text`; the screen as last seen.
  std::string waitFor(const std::string& text) const {
    std::string screen;
    for (int i = 0; i < 100; ++i) {
      screen = capture();
      if (screen.find(text) != std::string::npos) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return screen;
  }

 private:
  std::string socket_;
};

TEST(FieldEditorInTmux, InsertOverwritePasteOfTwoLinesAndEsc) {
  if (!onPath("tmux")) GTEST_SKIP() << "tmux is not installed";
  const std::string demo = std::string(ZOL_BINARY_DIR) + "/shell/shell_field_demo";
  ASSERT_EQ(::access(demo.c_str(), X_OK), 0) << demo;

  Tmux tmux;
  // No desktop clipboard: the program's own one holds the two lines.
  ASSERT_EQ(tmux.run("new-session -d -s demo -x 80 -y 36 \"env -u DISPLAY -u WAYLAND_DISPLAY " + demo +
                     " --clipboard 'K1\\\\nXYZ'\""),
            0);
  std::string screen = tmux.waitFor("CALLSIGN");
  ASSERT_NE(screen.find("DL1ABC"), std::string::npos) << screen;

  // Insert mode: "X" goes in before the text.
  tmux.run("send-keys -t demo IC X");
  screen = tmux.waitFor("XDL1ABC");
  ASSERT_NE(screen.find("XDL1ABC"), std::string::npos) << screen;
  // Overwrite mode: "Y" replaces the "D".
  tmux.run("send-keys -t demo IC Y");
  screen = tmux.waitFor("XYL1ABC");
  ASSERT_NE(screen.find("XYL1ABC"), std::string::npos) << screen;
  // Paste at the end: the first of the two lines comes in, the second is kept back.
  tmux.run("send-keys -t demo End C-v");
  screen = tmux.waitFor("XYL1ABCK1");
  ASSERT_NE(screen.find("XYL1ABCK1"), std::string::npos) << screen;
  // Esc ends the field: ActionCode 1 + 9000.
  tmux.run("send-keys -t demo Escape");
  screen = tmux.waitFor("RESULT=");
  EXPECT_NE(screen.find("RESULT=[XYL1ABCK1] ACTION=9001 REST=[XYZ]"), std::string::npos) << screen;
  tmux.run("send-keys -t demo Enter");
}

}  // namespace
