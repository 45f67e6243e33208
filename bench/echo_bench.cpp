// Keystroke echo of the real program: win-zol runs on a pseudo-terminal of 80 by 36 from
// a fresh program folder with a new logbook; each iteration types a letter into the
// callsign field and times from the byte written to the terminal until the program's
// output carries the letter back, then rubs the letter out again (untimed). The median
// and the slowest echo are reported beside the mean. WIN_ZOL_PROGRAM=<path> times another
// build of the program instead of this one. The second benchmark does the same while a
// fake DX cluster node on 127.0.0.1 sends the program 1,000 spots a second over its
// telnet link (the program connects at start, leaves its data terminal and takes the
// spots in the background while the letters go into the logging screen's CALLSIGN
// field); the third while the program polls a rig: COM1 is a pseudo-terminal whose other
// side answers the shipped text-protocol description's commands; a fourth while the
// program's cluster link is down and tried again every few seconds against a node that
// drops every connection attempt. Each reports how many echoes took longer than 50 ms. A
// fifth reads from /proc what processor time the idle program takes on its logging
// screen. A sixth sends 1,000 spots a second for 20 seconds to the program on its logging
// screen and times how long after the last spot the spot list holds them all.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <termios.h>

#include "testsupport/deaf_node.h"
#include "testsupport/temp_folder.h"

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
  // `rigDevice`: the pseudo-terminal of a rig on COM1, or none; `extraIni`: more settings.
  explicit Program(const std::string& rigDevice = "", const std::string& extraIni = "") {
    std::ofstream(home_ + "/WIN-ZOL.INI") << "[General]\r\nMycall=Q1ABC\r\n"
                                          << (rigDevice.empty() ? std::string()
                                                                : "[Serial Devices]\r\nCOM1=" + rigDevice +
                                                                      "\r\n[Rig1]\r\ntype=TS-590\r\ncom=1\r\nbaud=9600\r\n")
                                          << extraIni;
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
  // A file of the program folder, its size in bytes (0 when missing).
  std::uintmax_t fileSize(const std::string& name) const {
    std::error_code error;
    const std::uintmax_t n = std::filesystem::file_size(home_ + "/" + name, error);
    return error ? 0 : n;
  }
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
  zol::testing::TempFolder folder_{"echo-bench"};
  const std::string home_ = std::filesystem::path(folder_.path()).parent_path().string();
  std::string output_;
  int master_ = -1;
  pid_t pid_ = -1;
};

// A fake cluster node: a login prompt, then `perSecond` spot lines a second, each a new
// callsign, until stopped or `total` lines (0: no end) are sent.
class FakeNode {
 public:
  explicit FakeNode(int perSecond, int total = 0) {
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    if (::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listen_, 1) != 0 ||
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &length) != 0)
      std::abort();
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this, perSecond, total] {
      struct pollfd p {listen_, POLLIN, 0};
      while (!stop_ && ::poll(&p, 1, 50) <= 0) {
      }
      if (stop_) return;
      const int c = ::accept(listen_, nullptr, nullptr);
      const std::string hello = "Please enter your call: ";
      ::send(c, hello.data(), hello.size(), MSG_NOSIGNAL);
      const char* const kHz[] = {"  14025.0", "   7003.5", "  21074.0", "   3525.5", "  28480.0"};
      int n = 0;
      auto next = Clock::now();
      while (!stop_) {
        std::string batch;
        for (int i = 0; i < perSecond / 100 && (total == 0 || n < total); ++i, ++n) {
          char line[96];
          // The usual layout: the frequency ends in column 24, the callsign starts in
          // column 27, the comment in column 40, the time stands in columns 71-75.
          std::snprintf(line, sizeof line, "DX de W3LPL:   %s  K%dX%-*s CW 599%-25s%04dZ\r\n", kHz[n % 5], n,
                        10 - static_cast<int>(std::to_string(n).size()), "", "", 1000 + n % 1000);
          batch += line;
        }
        if (!batch.empty() && ::send(c, batch.data(), batch.size(), MSG_NOSIGNAL) < 0) break;
        if (total > 0 && n >= total && !finished_) {
          lastSent_ = Clock::now();
          finished_ = true;
        }
        char sink[4096];
        while (::recv(c, sink, sizeof sink, MSG_DONTWAIT) > 0) {
        }
        next += std::chrono::milliseconds(10);
        std::this_thread::sleep_until(next);
      }
      ::close(c);
    });
  }
  ~FakeNode() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    deaf_.reset();
    ::close(listen_);
  }
  // Stops answering: every connection attempt from now on goes unanswered, then the link
  // is closed.
  void deafen() {
    deaf_ = std::make_unique<zol::testing::DeafNode>(listen_);
    stop_ = true;
    thread_.join();
  }
  int port() const { return port_; }
  // All `total` lines are sent, and when the last one went.
  bool finished() const { return finished_; }
  Clock::time_point lastSent() const { return lastSent_; }

 private:
  std::atomic<bool> finished_{false};
  Clock::time_point lastSent_;
  std::unique_ptr<zol::testing::DeafNode> deaf_;
  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// `letter` is one the program's other output does not hold; `busy` when the program keeps
// writing (then only what is waiting is read before each key).
void timeEchoes(benchmark::State& state, Program& program, const std::string& letter = "W", bool busy = false) {
  if (!program.waitFor("ECHO", 0, 20000)) {
    state.SkipWithError("the logging screen did not come up");
    return;
  }
  if (busy) {
    // A program that a cluster node keeps busy never falls quiet for a second: its start
    // is read for a second instead.
    const auto until = Clock::now() + std::chrono::seconds(1);
    while (Clock::now() < until) program.readFor(50);
  } else {
    program.settle(1000);
  }
  std::vector<double> echoes;
  for (auto _ : state) {
    // From an idle program, as a key typed at a human pace finds it: the work that follows
    // the previous key (untimed) is over once nothing has been written for a while.
    if (busy) program.readFor(40);
    else program.settle(40);
    const std::size_t from = program.size();
    const auto start = Clock::now();
    program.type(letter);
    if (!program.waitFor(letter, from, 2000)) {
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
  state.counters["over_50ms"] = static_cast<double>(echoes.end() - std::upper_bound(echoes.begin(), echoes.end(), 50.0));
}

void BM_KeystrokeEcho(benchmark::State& state) {
  Program program;
  timeEchoes(state, program);
}

// The settings of a program that connects to the node at start without asking.
std::string clusterIni(const FakeNode& node) {
  return "[INTERNET TELNET]\r\nstatus=ON\r\nlast site=127.0.0.1:" + std::to_string(node.port()) +
         "\r\nAuto Connect=ON\r\n";
}

// After connecting at start the program shows its data terminal: Esc leaves it for the
// logging screen, where the spots are taken in the background. False when the screens
// did not come.
bool toLoggingScreen(Program& program) {
  if (!program.waitFor("DATA TERMINAL", 0, 20000)) return false;
  const auto until = Clock::now() + std::chrono::seconds(1);  // the login is answered
  while (Clock::now() < until) program.readFor(50);
  const std::size_t from = program.size();
  program.type("\x1b");
  return program.waitFor("ECHO", from, 5000);
}

// While the node sends 1,000 spots a second, the program takes them in the background
// and the letters go into the logging screen's CALLSIGN field (the screen keeps
// changing, so "settle" waits only for the quiet between batches).
void BM_KeystrokeEchoUnderSpots(benchmark::State& state) {
  FakeNode node(1000);
  Program program("", clusterIni(node));
  if (!toLoggingScreen(program)) {
    state.SkipWithError("the logging screen did not come back from the data terminal");
    return;
  }
  timeEchoes(state, program, "J", true);
}

// 1,000 spots a second for 20 seconds: the seconds from the node's last spot until the
// spot list (WIN-ZOL.SPT, 68 bytes a spot) holds all 20,000.
void BM_SpotsAtContestRate(benchmark::State& state) {
  constexpr int SPOTS = 20000;
  for (auto _ : state) {
    FakeNode node(1000, SPOTS);
    Program program("", clusterIni(node));
    if (!toLoggingScreen(program)) {
      state.SkipWithError("the logging screen did not come back from the data terminal");
      return;
    }
    while (!node.finished()) program.readFor(50);
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (program.fileSize("WIN-ZOL.SPT") < static_cast<std::uintmax_t>(SPOTS) * 68 && Clock::now() < deadline)
      program.readFor(20);
    const double lag = std::chrono::duration<double>(Clock::now() - node.lastSent()).count();
    state.SetIterationTime(lag);
    state.counters["spots_kept"] = static_cast<double>(program.fileSize("WIN-ZOL.SPT") / 68);
    state.counters["lag_s"] = lag;
  }
}
BENCHMARK(BM_SpotsAtContestRate)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

BENCHMARK(BM_KeystrokeEcho)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_KeystrokeEchoUnderSpots)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_KeystrokeEchoWhileRigPolled(benchmark::State& state) {
  Rig rig;
  Program program(rig.path());
  timeEchoes(state, program);
  state.counters["rig_reads"] = rig.reads();
  state.counters["rig_answers_lost"] = rig.failedAnswers();
}
BENCHMARK(BM_KeystrokeEchoWhileRigPolled)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

// The node the program was connected to at start closes the link and drops every
// connection attempt from then on: the program tries the link again at once and then
// every few seconds while the letters go into the logging screen's CALLSIGN field.
void BM_KeystrokeEchoWhileLinkRetries(benchmark::State& state) {
  FakeNode node(0);
  Program program("", clusterIni(node));
  if (!toLoggingScreen(program)) {
    state.SkipWithError("the logging screen did not come back from the data terminal");
    return;
  }
  const std::size_t from = program.size();
  node.deafen();
  if (!program.waitFor("LINK DOWN", from, 10000)) {
    state.SkipWithError("the logging screen did not tell that the link is down");
    return;
  }
  timeEchoes(state, program, "J");
}
BENCHMARK(BM_KeystrokeEchoWhileLinkRetries)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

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
