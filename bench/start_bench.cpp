// Start-up of the real program: win-zol runs on a pseudo-terminal of 80 by 36 and opens a
// logbook of 10,000 or 1,000,000 QSOs named on its command line; each iteration times
// from the start of the process until the logging screen stands on the terminal (its
// state line and the logbook's name and count in the bottom line), then ends the program
// (untimed). The program folder is made by a first start beforehand, as on every day but
// the first. WIN_ZOL_PROGRAM=<path> times another build of the program instead of this one.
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

#include "bench_logbook.h"
#include "common/qso_record.h"
#include "platform/files/random_file.h"
#include "testsupport/temp_folder.h"

namespace {

using Clock = std::chrono::steady_clock;

// A program folder with the settings file and the logbook START of `count` QSOs, one in a
// thousand with a note. Removed with the object.
std::string callOf(std::int64_t i) { return "DL" + std::to_string(i % 9) + "A" + std::to_string(i % 100000); }
std::string lastCall(std::int64_t count) { return callOf(count) + " "; }

class Folder {
 public:
  explicit Folder(std::int64_t count) {
    std::filesystem::create_directories(home_ + "/Logs");
    std::ofstream(home_ + "/WIN-ZOL.INI") << "[General]\r\nMycall=Q1ABC\r\n";
    zol::fs::RandomFile log, notes;
    if (!log.open(home_ + "/Logs/START.LOG", zol::QsoRecord::SIZE, true) ||
        !notes.open(home_ + "/Logs/START.NOT", zol::NoteRecord::SIZE, true))
      std::abort();
    zol::NoteRecord note;
    note.setText("A note");
    std::int64_t noteCount = 0;
    zol::bench::writeQsos(log, count, zol::bench::twentyMetreQso(), [&](std::int64_t i, zol::QsoRecord& r) {
      r.set(zol::qso::callsign, callOf(i));
      r.set(zol::qso::dxccPrefix, "DL");
      r.set(zol::qso::noteNumber, "0");
      if (i % 1000 == 0) {
        if (!notes.write(++noteCount, note.write())) std::abort();
        r.set(zol::qso::noteNumber, std::to_string(noteCount));
      }
    });
  }
  const std::string& home() const { return home_; }

 private:
  zol::testing::TempFolder folder_{"start-bench"};
  const std::string home_ = std::filesystem::path(folder_.path()).parent_path().string();
};

class Program {
 public:
  explicit Program(const std::string& home) {
    const char* other = ::getenv("WIN_ZOL_PROGRAM");
    const std::string program = other && *other ? other : WIN_ZOL;
    struct winsize size {};
    size.ws_row = 36;
    size.ws_col = 80;
    pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ < 0) std::abort();
    if (pid_ == 0) {
      ::setenv("WINZOL_HOME", home.c_str(), 1);
      ::setenv("XDG_DATA_HOME", (home + "/xdg").c_str(), 1);
      ::setenv("TERM", "xterm-256color", 1);
      ::execl(program.c_str(), "win-zol", "START", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  }
  ~Program() {
    ::kill(pid_, SIGTERM);
    // Keep reading so that the program can write its last screen and end.
    for (int i = 0; i < 250 && ::waitpid(pid_, nullptr, WNOHANG) == 0; ++i) readFor(20);
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    ::close(master_);
  }

  // Reads until the output holds each of `texts`, or `ms` have passed.
  bool waitFor(const std::vector<std::string>& texts, int ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    for (const std::string& text : texts) {
      while (output_.find(text) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0) return false;
        readFor(static_cast<int>(left));
      }
    }
    return true;
  }
  const std::string& output() const { return output_; }
  void settle(int quietMs) {
    while (readFor(quietMs)) {
    }
  }

 private:
  bool readFor(int ms) {
    struct pollfd p {master_, POLLIN, 0};
    if (::poll(&p, 1, ms) <= 0) return false;
    char buffer[65536];
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) return false;
    output_.append(buffer, static_cast<std::size_t>(n));
    return true;
  }

  std::string output_;
  int master_ = -1;
  pid_t pid_ = -1;
};

// The logging screen: its state line, the bottom line with the logbook and its count, and
// the last QSO of the logbook in the list of the last six.
std::vector<std::string> loggingScreen(std::int64_t count) {
  return {"LOGGING", "LOGBOOK: START", "QSOs: " + std::to_string(count), lastCall(count)};
}

void BM_StartToLoggingScreen(benchmark::State& state) {
  const std::int64_t count = state.range(0);
  Folder folder(count);
  {
    // The first start fills the program folder and makes the award files.
    Program first(folder.home());
    if (!first.waitFor(loggingScreen(count), 60000)) {
      std::ofstream("/tmp/start_bench_screen.txt") << first.output();
      state.SkipWithError("the logging screen did not come up (its output is in /tmp/start_bench_screen.txt)");
      return;
    }
    first.settle(500);
  }
  std::vector<double> starts;
  for (auto _ : state) {
    const auto start = Clock::now();
    Program program(folder.home());
    if (!program.waitFor(loggingScreen(count), 20000)) {
      state.SkipWithError("the logging screen did not come up");
      return;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    starts.push_back(seconds * 1000);
    state.PauseTiming();
    program.settle(200);
    state.ResumeTiming();
  }
  std::sort(starts.begin(), starts.end());
  state.counters["median_ms"] = starts[starts.size() / 2];
  state.counters["slowest_ms"] = starts.back();
}
BENCHMARK(BM_StartToLoggingScreen)
    ->Arg(10'000)
    ->Arg(1'000'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);

}  // namespace

BENCHMARK_MAIN();
