// Keystroke echo of the real program: win-zol runs on a pseudo-terminal of 80 by 36 from
// a fresh program folder with a new logbook; each iteration types a letter into the
// callsign field and times from the byte written to the terminal until the program's
// output carries the letter back, then rubs the letter out again (untimed). The median
// and the slowest echo are reported beside the mean. WIN_ZOL_PROGRAM=<path> times another
// build of the program instead of this one.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

class Program {
 public:
  Program() {
    char name[] = "/tmp/zol-echo-bench-XXXXXX";
    if (!::mkdtemp(name)) std::abort();
    home_ = name;
    std::ofstream(home_ + "/WIN-ZOL.INI") << "[General]\r\nMycall=Q1ABC\r\n";
    // WIN_ZOL_PROGRAM runs another build of the program (an older one, to compare).
    const char* other = ::getenv("WIN_ZOL_PROGRAM");
    const std::string program = other && *other ? other : WIN_ZOL;
    struct winsize size {};
    size.ws_row = 36;
    size.ws_col = 80;
    pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ < 0) std::abort();
    if (pid_ == 0) {
      ::setenv("WINZOL_HOME", home_.c_str(), 1);
      ::setenv("XDG_DATA_HOME", (home_ + "/xdg").c_str(), 1);
      ::setenv("TERM", "xterm-256color", 1);
      ::execl(program.c_str(), "win-zol", "ECHO", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  }
  ~Program() {
    ::kill(pid_, SIGTERM);
    // Keep reading so that the program can write its last screen and end.
    for (int i = 0; i < 100 && ::waitpid(pid_, nullptr, WNOHANG) == 0; ++i) readFor(20);
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    ::close(master_);
    std::filesystem::remove_all(home_);
  }

  void type(const std::string& bytes) const {
    if (::write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
  }

  // Reads what the program writes for up to `ms`; true when some came.
  bool readFor(int ms) {
    struct pollfd p {master_, POLLIN, 0};
    if (::poll(&p, 1, ms) <= 0) return false;
    char buffer[65536];
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) return false;
    output_.append(buffer, static_cast<std::size_t>(n));
    return true;
  }
  // Reads until the output holds `text` after position `from`, or `ms` have passed.
  bool waitFor(const std::string& text, std::size_t from, int ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (output_.find(text, from) == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
      if (left <= 0) return false;
      readFor(static_cast<int>(left));
    }
    return true;
  }
  // Reads until the program has written nothing for `quietMs`.
  void settle(int quietMs) {
    while (readFor(quietMs)) {
    }
  }
  std::size_t size() const { return output_.size(); }

 private:
  std::string home_;
  std::string output_;
  int master_ = -1;
  pid_t pid_ = -1;
};

void BM_KeystrokeEcho(benchmark::State& state) {
  Program program;
  if (!program.waitFor("ECHO", 0, 20000)) {
    state.SkipWithError("the logging screen did not come up");
    return;
  }
  program.settle(1000);
  std::vector<double> echoes;
  for (auto _ : state) {
    // From an idle program, as a key typed at a human pace finds it: the work that follows
    // the previous key (untimed) is over once nothing has been written for a while.
    program.settle(40);
    const std::size_t from = program.size();
    const auto start = Clock::now();
    program.type("W");
    if (!program.waitFor("W", from, 2000)) {
      state.SkipWithError("the typed letter was not echoed");
      return;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    echoes.push_back(seconds * 1000);
    program.type("\x7f");  // Backspace
    program.readFor(500);
  }
  std::sort(echoes.begin(), echoes.end());
  state.counters["median_ms"] = echoes[echoes.size() / 2];
  state.counters["slowest_ms"] = echoes.back();
}
BENCHMARK(BM_KeystrokeEcho)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

BENCHMARK_MAIN();
