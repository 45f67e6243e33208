// Keystroke echo of the real program: win-zol runs on a pseudo-terminal of 80 by 36 from
// a fresh program folder with a new logbook; each iteration types a letter into the
// callsign field and times from the byte written to the terminal until the program's
// output carries the letter back, then rubs the letter out again (untimed). The median
// and the slowest echo are reported beside the mean. A second benchmark reads from /proc
// what processor time the idle program takes on its logging screen. WIN_ZOL_PROGRAM=<path>
// times another build of the program instead of this one.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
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
  // Processor time the program has used so far (user and system), in seconds.
  double cpuSeconds() const {
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t name = text.rfind(')');  // the program's name may hold blanks
    if (name == std::string::npos) return -1;
    std::istringstream fields(text.substr(name + 2));
    std::string field;
    long long user = 0, system = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
      if (i == 14) user = std::stoll(field);
      if (i == 15) system = std::stoll(field);
    }
    return static_cast<double>(user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
  }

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

// The processor time the program takes while it waits on the logging screen with nothing
// to serve (no rig, no cluster): over a minute, as a share of one core. IDLE_SECONDS=<n>
// measures over n seconds instead.
void BM_IdleLoggingScreen(benchmark::State& state) {
  Program program;
  if (!program.waitFor("ECHO", 0, 20000)) {
    state.SkipWithError("the logging screen did not come up");
    return;
  }
  const auto ready = Clock::now();  // the start-up's work done (the clock writes every second)
  while (Clock::now() - ready < std::chrono::seconds(3)) program.readFor(200);
  const char* wanted = ::getenv("IDLE_SECONDS");
  const int seconds = wanted && std::atoi(wanted) > 0 ? std::atoi(wanted) : 60;
  double share = 0;
  for (auto _ : state) {
    const double before = program.cpuSeconds();
    const auto start = Clock::now();
    while (Clock::now() - start < std::chrono::seconds(seconds)) program.readFor(200);  // the clock's output
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    share = (program.cpuSeconds() - before) / elapsed * 100;
    state.SetIterationTime(elapsed);
  }
  state.counters["cpu_percent"] = share;
}
BENCHMARK(BM_IdleLoggingScreen)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
