// Saving QSOs one after the other into a logbook of 1,000,000 QSOs, as an operator in a
// busy contest does: each save writes the record, flushes it and brings the call index
// up to date. Argument 0: the logbook in /dev/shm, where the flush reaches no disk, so
// the figure is the program's own work; argument 1: the logbook on the disk, where each
// flush waits for the medium.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "bench_logbook.h"
#include "common/fileio.h"
#include "common/qso_record.h"
#include "logbook/logfiles.h"
#include "logbook/state.h"
#include "platform/files/files.h"
#include "platform/files/random_file.h"

namespace {

namespace lb = zol::logbook;

constexpr std::int64_t LOGBOOK_QSOS = 1'000'000;
constexpr int SAVES = 10'000;

std::string benchFolder(bool onDisk) {
  std::string tmp = onDisk ? std::string("/var/tmp")
                           : (zol::fs::isDirectory("/dev/shm") ? std::string("/dev/shm") : std::string("/tmp"));
  std::string f = tmp + "/winzol-savebench-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + "/";
  std::filesystem::create_directories(f + "Logs");
  ::setenv("WINZOL_HOME", f.c_str(), 1);
  return f;
}

void makeLogbook(const std::string& path) {
  zol::fs::RandomFile log;
  if (!log.open(path, zol::QsoRecord::SIZE, true)) std::abort();
  zol::bench::writeQsos(log, LOGBOOK_QSOS, zol::bench::twentyMetreQso(), [](std::int64_t i, zol::QsoRecord& r) {
    r.set(zol::qso::callsign, "DL" + std::to_string(i % 9) + "A" + std::to_string(i));
  });
  if (!log.flush()) std::abort();
}

void BM_SaveQsoSeries(benchmark::State& state) {
  const bool onDisk = state.range(0) != 0;
  const std::string folder = benchFolder(onDisk);
  makeLogbook(folder + "Logs/BENCH.LOG");
  double perSave = 0;
  for (auto _ : state) {
    state.PauseTiming();
    lb::resetState();
    lb::book.LogFolder = folder + "Logs/";
    lb::book.LogName = "BENCH";
    lb::SETLOGBOOK(-1);
    if (lb::book.QsoCount != LOGBOOK_QSOS) std::abort();
    zol::QsoRecord& screen = lb::screenQso();
    screen.blank();
    screen.set(zol::qso::qsoDate, "20261215");
    screen.set(zol::qso::timeOn, "093000");
    screen.set(zol::qso::frequency, "14.025");
    screen.setFullMode("CW");
    screen.set(zol::qso::lotwSent, "N");
    screen.set(zol::qso::lotwRcvd, "N");
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 1; i <= SAVES; ++i) {
      screen.set(zol::qso::callsign, "OH" + std::to_string(i % 10) + "S" + std::to_string(i));
      if (!lb::SAVEQSO(screen, lb::book.QsoCount + 1)) std::abort();
    }
    perSave = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / SAVES;
    state.PauseTiming();
    if (lb::book.QsoCount != LOGBOOK_QSOS + SAVES) std::abort();
    zol::CLOSEALLFILES();
    // Back to a logbook of 1,000,000 for the next round.
    zol::fs::RandomFile log;
    if (!log.open(folder + "Logs/BENCH.LOG", zol::QsoRecord::SIZE, true) || !log.truncate(LOGBOOK_QSOS) || !log.flush())
      std::abort();
    state.ResumeTiming();
  }
  state.counters["us_per_save"] = perSave;
  state.SetItemsProcessed(state.iterations() * SAVES);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SaveQsoSeries)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
