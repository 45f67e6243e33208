// A terminal for end-to-end tests: a program runs in a tmux session of its own server,
// keys and mouse reports go in with send-keys, the screen comes back with capture-pane.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>

namespace zol::testing {

class TmuxSession {
 public:
  // `name` names the tmux server (made unique per process); `session` the session in it.
  explicit TmuxSession(const std::string& name, std::string session = "zol")
      : socket_(name + "-" + std::to_string(::getpid())), session_(std::move(session)) {}
  ~TmuxSession() { kill(); }
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  static bool available() { return !run("command -v tmux").empty(); }

  // Output of a shell command line (test code only).
  static std::string run(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
      char buffer[4096];
      std::size_t n;
      while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
      ::pclose(p);
    }
    return out;
  }

  const std::string& socket() const { return socket_; }
  std::string tmux(const std::string& args) const { return "tmux -L " + socket_ + " " + args; }

  // Starts `command` (a shell command line) in a new session of cols x rows cells.
  void start(const std::string& command, int cols = 80, int rows = 36) {
    std::string quoted;
    for (char c : command) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    // A server killed just before may still be closing its socket and drop the new
    // session ("server exited unexpectedly"): try again until the session stands.
    for (int attempt = 0; attempt < 20; ++attempt) {
      const std::string said = run(tmux("-f /dev/null new-session -d -x " + std::to_string(cols) + " -y " +
                                        std::to_string(rows) + " -s " + session_ + " '" + quoted + "'") +
                                   " 2>&1");
      if (said.find("server") == std::string::npos) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
  }
  // Kills the server and waits until it no longer answers.
  void kill() {
    run(tmux("kill-server") + " 2>/dev/null");
    for (int i = 0; i < 40 && !run(tmux("list-sessions") + " 2>/dev/null").empty(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }

  std::string screen() const { return run(tmux("capture-pane -p -t " + session_)); }
  std::string screenWithColours() const { return run(tmux("capture-pane -p -e -t " + session_)); }
  // Row r (1-based) of the screen.
  std::string row(int r) const {
    std::istringstream in(screen());
    std::string line;
    for (int i = 1; std::getline(in, line); ++i)
      if (i == r) return line;
    return {};
  }

  // Keys by tmux name ("Enter", "M-f", "C-v"), several separated by blanks.
  void keys(const std::string& names) const { run(tmux("send-keys -t " + session_ + " " + names)); }
  // Text typed as it stands.
  void type(const std::string& text) const { run(tmux("send-keys -t " + session_ + " -l '" + text + "'")); }
  // Raw bytes as the terminal would send them (mouse reports).
  void bytes(const std::string& raw) const {
    std::string hex;
    for (unsigned char c : raw) {
      char b[4];
      std::snprintf(b, sizeof b, "%02x ", c);
      hex += b;
    }
    run(tmux("send-keys -t " + session_ + " -H " + hex));
  }
  // A left click (press and release) at row r, column c (1-based), as SGR reports.
  void click(int r, int c) const {
    const std::string at = std::to_string(c) + ";" + std::to_string(r);
    bytes("\x1b[<0;" + at + "M");
    bytes("\x1b[<0;" + at + "m");
  }
  // The cursor's row and column, 1-based.
  std::pair<int, int> cursor() const {
    int y = -1, x = -1;
    std::sscanf(run(tmux("display -p -t " + session_ + " '#{cursor_y} #{cursor_x}'")).c_str(), "%d %d", &y, &x);
    return {y + 1, x + 1};
  }
  // Row and column (1-based, counting characters) where `text` is shown; {0, 0} when not.
  std::pair<int, int> find(const std::string& text) const {
    std::istringstream in(screen());
    std::string line;
    for (int r = 1; std::getline(in, line); ++r) {
      const auto at = line.find(text);
      if (at == std::string::npos) continue;
      int c = 1;
      for (std::size_t i = 0; i < at; ++i)
        if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) ++c;
      return {r, c};
    }
    return {0, 0};
  }

  // Polls until `ok` holds or `ms` milliseconds have passed.
  bool waitFor(const std::function<bool()>& ok, int ms = 8000) const {
    for (int waited = 0; waited < ms; waited += 50) {
      if (ok()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  bool waitFor(const std::function<bool(const std::string&)>& ok, int ms = 8000) const {
    return waitFor([&] { return ok(screen()); }, ms);
  }
  bool waitForText(const std::string& text, bool present = true, int ms = 8000) const {
    return waitFor([&] { return (screen().find(text) != std::string::npos) == present; }, ms);
  }
  bool waitForCursor(int r, int c) const {
    return waitFor([&] { return cursor() == std::make_pair(r, c); });
  }

 private:
  std::string socket_;
  std::string session_;
};

}  // namespace zol::testing
