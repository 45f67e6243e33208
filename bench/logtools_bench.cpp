// The logbook sort and the logbook search on a generated logbook of 1,000,000 QSOs:
//  - SORTLOG by date and time, with the duplicate check (one QSO in a hundred a duplicate
//    of another, one in two hundred deleted), the dupe log, the report, the crash-safe
//    replace and the reload of the sorted logbook;
//  - SEARCHLOG for the callsign pattern Q9* (one QSO in a hundred) with its matches
//    listed into the text file, driven through its screens as the operator does.
//
// The files are made in /dev/shm when it is there, so that the figures show the
// program's own work, not the disk's.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "bench_logbook.h"
#include "bench_operator.h"
#include "common/fileio.h"
#include "common/files.h"
#include "common/prompt.h"
#include "logbook/logfiles.h"
#include "logbook/state.h"
#include "logtools/logtools.h"
#include "logtools/state.h"
#include "platform/console/console.h"
#include "platform/console/headless.h"
#include "platform/files/files.h"
#include "platform/files/random_file.h"
#include "shell/state.h"
#include "testsupport/temp_folder.h"

namespace {

constexpr std::int64_t QSOS = 1000000;

zol::console::HeadlessBackend* keys = nullptr;

const std::string& folder() {
  static const std::string f = [] {
    const std::string& path = zol::testing::benchProgramFolder("logtoolsbench");
    ::setenv("VISUAL", "true", 1);  // the text file "shown" by a viewer that ends at once
    // The operator: the search pattern Q9*, duplicates removed, No otherwise.
    static zol::bench::BenchOperator answers(zol::Answer::No, "REMOVE DUPE", "Q9*");
    keys = zol::bench::startBenchProgram(path, answers);
    return path;
  }();
  return f;
}

// A year of QSOs in random order; callsigns from many prefixes, one in a hundred Q9.
const std::string& logbookImage() {
  static const std::string image = [] {
    using namespace zol;
    const std::string path = folder() + "Logs/SOURCE.LOG";
    fs::RandomFile log;
    if (!log.open(path, QsoRecord::SIZE, true)) std::abort();
    static const char* prefixes[] = {"K", "W", "VE", "DL", "G", "F", "JA", "VK", "PY", "UA", "EA", "I"};
    static const char* freqs[] = {"1.830", "3.550", "7.025", "14.025", "21.030", "28.050"};
    static const char* modes[] = {"CW", "SSB", "RTTY", "FT8"};
    std::mt19937 random(46);
    QsoRecord previous;
    bench::writeQsos(log, QSOS, bench::twentyMetreQso(), [&](std::int64_t i, QsoRecord& r) {
      if (i % 100 == 50) {  // a duplicate of the QSO before
        r = previous;
        return;
      }
      const unsigned x = random();
      r.setDeleted(i % 200 == 7);
      const std::string prefix = x % 100 == 0 ? std::string("Q9") : std::string(prefixes[x % std::size(prefixes)]);
      r.set(qso::callsign, prefix + std::to_string(x / 16 % 10) + static_cast<char>('A' + x / 160 % 26) +
                               static_cast<char>('A' + x / 4160 % 26));
      const unsigned day = x / 7 % 365;
      r.set(qso::qsoDate, "2026" + std::string(day / 31 < 9 ? "0" : "") + std::to_string(day / 31 + 1) +
                              std::string(day % 28 < 9 ? "0" : "") + std::to_string(day % 28 + 1));
      char time[8];
      std::snprintf(time, sizeof time, "%02u%02u%02u", x / 13 % 24, x / 17 % 60, x / 19 % 60);
      r.set(qso::timeOn, time);
      r.set(qso::frequency, freqs[x / 5 % std::size(freqs)]);
      r.setFullMode(modes[x / 3 % std::size(modes)]);
      r.set(qso::reportSent, "599");
      r.set(qso::reportRcvd, "579");
      r.set(qso::name, i % 3 ? "JOHN" : "");
      r.set(qso::qslSent, i % 4 ? "N" : "Y");
      r.set(qso::noteNumber, "0");
      previous = r;
    });
    log.close();
    std::string bytes;
    if (!fs::readAll(path, bytes)) std::abort();
    return bytes;
  }();
  return image;
}

void openBench() { zol::bench::openBenchLogbook(folder()); }

void BM_SortByDateAndTime(benchmark::State& state) {
  using namespace zol;
  const std::string& image = logbookImage();
  std::int64_t kept = 0;
  for (auto _ : state) {
    state.PauseTiming();
    CLOSEALLFILES();
    if (!fs::writeAtomic(folder() + "Logs/BENCH.LOG", image)) std::abort();
    (void)fs::removeFile(folder() + "Logs/DUPES.LOG");  // each run starts without the last run's dupes
    std::filesystem::remove_all(folder() + "xdg/Trash");  // nor the last run's copy in the trash
    openBench();
    logbook::book.LogSortField = 3;
    logtools::tools.SortDescription = "DATE/TIME";
    state.ResumeTiming();
    logtools::SORTLOG();
    kept = logbook::book.QsoCount;
  }
  if (kept <= 0 || kept >= QSOS) std::abort();
  state.counters["QSOs"] = static_cast<double>(QSOS);
  state.counters["kept"] = static_cast<double>(kept);
  CLOSEALLFILES();
}
BENCHMARK(BM_SortByDateAndTime)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SearchQ9WithListing(benchmark::State& state) {
  using namespace zol;
  const std::string& image = logbookImage();
  CLOSEALLFILES();
  if (!fs::writeAtomic(folder() + "Logs/BENCH.LOG", image)) std::abort();
  openBench();
  const std::string out = folder() + "Output/BENCH.TXT";
  for (auto _ : state) {
    // Type 2, text file output, the callsign field alone; the pattern comes from the box.
    keys->key("Enter").keys("5").key("Enter").key("Enter");
    logtools::SEARCHLOG(0);
  }
  const std::int64_t lines = [&] {
    std::string text;
    if (!fs::readAll(out, text)) std::abort();
    return static_cast<std::int64_t>(std::count(text.begin(), text.end(), '\n'));
  }();
  if (lines < QSOS / 200) std::abort();
  state.counters["QSOs"] = static_cast<double>(QSOS);
  state.counters["listed"] = static_cast<double>(lines - 2);
  CLOSEALLFILES();
}
BENCHMARK(BM_SearchQ9WithListing)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
