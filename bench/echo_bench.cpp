// Keystroke echo of the real program: win-zol runs on a pseudo-terminal of 80 by 36 from
// a fresh program folder with a new logbook; each iteration types a letter into the
// callsign field and times from the byte written to the terminal until the program's
// output carries the letter back, then rubs the letter out again (untimed). The median
// and the slowest echo are reported beside the mean. WIN_ZOL_PROGRAM=<path> times another
// build of the program instead of this one. The second benchmark does the same while the
// program polls a rig: COM1 is a pseudo-terminal whose other side answers the shipped
// text-protocol description's commands.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <termios.h>

namespace {

using Clock = std::chrono::steady_clock;

// A rig with a text CAT protocol on a pseudo-terminal: it answers the identification,
// the status and the frequency reads at once and counts the reads.
class Rig {
 public:
  Rig() {
    char name[256];
    if (::openpty(&peer_, &device_, name, nullptr, nullptr) != 0) std::abort();
    path_ = name;
    termios t{};
    ::tcgetattr(device_, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(device_, TCSANOW, &t);
    thread_ = std::thread([this] { run(); });
  }
  ~Rig() {
    stop_ = true;
    thread_.join();
    ::close(peer_);
    ::close(device_);
  }
  const std::string& path() const { return path_; }
  int reads() const { return reads_; }
  int failedAnswers() const { return failedAnswers_; }

 private:
  void run() {
    std::string pending;
    while (!stop_) {
      struct pollfd p {peer_, POLLIN, 0};
      if (::poll(&p, 1, 5) <= 0) continue;
      char buffer[256];
      const ssize_t n = ::read(peer_, buffer, sizeof buffer);
      if (n <= 0) continue;
      pending.append(buffer, static_cast<std::size_t>(n));
      for (std::size_t end; (end = pending.find(';')) != std::string::npos; pending.erase(0, end + 1)) {
        const std::string command = pending.substr(0, 2);
        std::string answer;
        if (command == "ID") answer = "ID023;";
        if (command == "IF") answer = "IF00014025000" "00000+0000000000" "2" "0" "000000;";
        if (command == "FB") answer = "FB00007000000;";
        if (command == "IF") ++reads_;
        if (!answer.empty() && ::write(peer_, answer.data(), answer.size()) < 0) ++failedAnswers_;
      }
    }
  }
  int peer_ = -1, device_ = -1;
  std::string path_;
  std::atomic<bool> stop_{false};
  std::atomic<int> reads_{0};
  std::atomic<int> failedAnswers_{0};
  std::thread thread_;
};

class Program {
 public:
  // `rigDevice`: the pseudo-terminal of a rig on COM1, or none.
  explicit Program(const std::string& rigDevice = "") {
    char name[] = "/tmp/zol-echo-bench-XXXXXX";
    if (!::mkdtemp(name)) std::abort();
    home_ = name;
    std::ofstream(home_ + "/WIN-ZOL.INI") << "[General]\r\nMycall=Q1ABC\r\n"
                                          << (rigDevice.empty() ? std::string()
                                                                : "[Serial Devices]\r\nCOM1=" + rigDevice +
                                                                      "\r\n[Rig1]\r\ntype=TS-590\r\ncom=1\r\nbaud=9600\r\n");
    if (!rigDevice.empty()) {
      std::filesystem::create_directories(home_ + "/Rigs");
      std::filesystem::copy_file(std::string(ZOL_SOURCE_DIR) + "/data/Rigs/TS-590.RIG", home_ + "/Rigs/TS-590.RIG");
    }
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

void keystrokeEcho(benchmark::State& state, Program& program) {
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
void BM_KeystrokeEcho(benchmark::State& state) {
  Program program;
  keystrokeEcho(state, program);
}
BENCHMARK(BM_KeystrokeEcho)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_KeystrokeEchoWhileRigPolled(benchmark::State& state) {
  Rig rig;
  Program program(rig.path());
  keystrokeEcho(state, program);
  state.counters["rig_reads"] = rig.reads();
  state.counters["rig_answers_lost"] = rig.failedAnswers();
}
BENCHMARK(BM_KeystrokeEchoWhileRigPolled)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

BENCHMARK_MAIN();
