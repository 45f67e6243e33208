// A contest log of 1,000,000 QSOs in the shipped ARRL International DX definition (DXCC
// multipliers per band from a table, bonus rules): the score and the Cabrillo file written
// together, as the Contest menu's Cabrillo command runs them, and the start of contest mode
// on that logbook (the multiplier set-up and the logbook load with every QSO's multiplier
// marked). The counter "peak_MB" is the most memory the process held while the timed work
// ran (the high-water mark of its resident memory, set back before the work starts).
//
// The program folder is made in /dev/shm when it is there, so that the figures show the
// program's own work, not the disk's.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench_logbook.h"
#include "common/fileio.h"
#include "common/files.h"
#include "common/qso_record.h"
#include "contest/contest.h"
#include "contest/state.h"
#include "logbook/links.h"
#include "logbook/logfiles.h"
#include "logbook/state.h"
#include "platform/console/console.h"
#include "platform/console/headless.h"
#include "platform/files/files.h"
#include "platform/files/random_file.h"
#include "shell/state.h"
#include "testsupport/temp_folder.h"

namespace {

std::string benchFolder() {
  static const std::string folder = [] {
    // The logbook of a million QSOs and its Cabrillo file take some 360 MB, in memory
    // where the folder is in /dev/shm: the folder goes when the program ends.
    const std::string& f = zol::testing::benchProgramFolder("contestbench");
    ::setenv("VISUAL", "true", 1);  // the Cabrillo file is "opened" by a program that does nothing
    if (!zol::initProgramFolder(std::string(ZOL_SOURCE_DIR) + "/data/")) std::abort();
    return f;
  }();
  return folder;
}

// The high-water mark of the resident memory, set back to what is resident now.
void resetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }
double peakMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

// A contest log of `count` QSOs in date and time order: calls of 120 entities on the six
// contest bands in CW, a W/VE station now and then, every 50th QSO a dupe of the one
// before, one in a thousand deleted.
std::string makeLogbook(std::int64_t count) {
  const std::string name = "CONTEST" + std::to_string(count);
  const std::string path = benchFolder() + "Logs/" + name + ".LOG";
  if (zol::fs::fileSize(path) == count * static_cast<std::int64_t>(zol::QsoRecord::SIZE)) return name;
  zol::fs::RandomFile log;
  if (!log.open(path, zol::QsoRecord::SIZE, true)) std::abort();
  static const char* const FREQS[] = {"1.830", "3.525", "7.025", "14.025", "21.025", "28.025"};
  static const char* const ENTITIES[] = {"DL", "F", "G", "I", "EA", "JA", "VK", "ZL", "PY", "LU", "ZS", "UA",
                                         "UA9", "OH", "SM", "LA", "OZ", "ON", "PA", "HB", "OE", "OK", "SP", "HA",
                                         "YO", "LZ", "SV", "9A", "S5", "CT", "EI", "GM", "GW", "TF", "K", "VE",
                                         "KH6", "KL", "XE", "HK", "YV", "CE", "CX", "HL", "BY", "VU", "4X", "SU"};
  zol::QsoRecord first = zol::bench::twentyMetreQso();
  first.set(zol::qso::qsoDate, "20260221");
  first.set(zol::qso::reportSent, "599 CT");
  first.set(zol::qso::noteNumber, "0");
  zol::bench::writeQsos(log, count, first, [&](std::int64_t i, zol::QsoRecord& r) {
    if (i % 50 != 0) {
      const std::int64_t e = (i * 7919) % 48;
      r.set(zol::qso::dxccPrefix, ENTITIES[e]);
      r.set(zol::qso::callsign, std::string(ENTITIES[e]) + std::to_string(1 + i % 9) + "A" + std::to_string(i % 100000));
      r.set(zol::qso::frequency, FREQS[(i / 7) % 6]);
      r.set(zol::qso::reportRcvd, i % 3 == 0 ? "599 KW" : "599 100");
    }
    const std::int64_t seconds = i * 172800 / (count + 1);  // 48 hours
    char time[16];
    std::snprintf(time, sizeof time, "%02lld%02lld%02lld", static_cast<long long>(seconds / 3600 % 24),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    r.set(zol::qso::qsoDate, seconds < 86400 ? "20260221" : "20260222");
    r.set(zol::qso::timeOn, time);
    r.setDeleted(i % 1000 == 500);
  });
  return name;
}

// The contest in use and its logbook opened in contest mode.
void setUpContest(const std::string& name) {
  auto backend = std::make_unique<zol::console::HeadlessBackend>();
  backend->setIdleLimit(1 << 30);
  zol::console::install(std::move(backend));
  auto& links = zol::logbook::links;
  links.startMultiplierCount = zol::contest::startMultiplierCount;
  links.countMultiplier = zol::contest::countMultiplier;
  links.askNextSerial = zol::contest::askNextSerial;
  zol::shell::loop.contestMode = -1;
  zol::contest::CONTESTINIT();
  zol::contest::CONTESTSETUPLOG();
  zol::logbook::book.LogFolder = benchFolder() + "Logs/";
  zol::logbook::book.LogName = name;
  zol::logbook::SETLOGBOOK(-1);
}

void BM_ContestScoreAndCabrillo(benchmark::State& state) {
  const std::int64_t count = state.range(0);
  setUpContest(makeLogbook(count));
  if (zol::logbook::book.QsoCount != count) {
    state.SkipWithError("the logbook was not loaded");
    return;
  }
  auto& cabrillo = zol::contest::cabrillo;
  cabrillo.set(zol::contest::cab::contestName, "ARRL-DX-CW");
  cabrillo.set(zol::contest::cab::stationCall, "W1AW");
  double peak = 0, scoreMs = 0, writeMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    cabrillo.set(zol::contest::cab::claimedScore, "");
    resetPeakMemory();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    zol::contest::CONTESTSCORE();
    const auto scored = std::chrono::steady_clock::now();
    zol::contest::CABRILLOWRITE();
    const auto written = std::chrono::steady_clock::now();
    state.PauseTiming();
    peak = std::max(peak, peakMegabytes());
    scoreMs += std::chrono::duration<double, std::milli>(scored - start).count();
    writeMs += std::chrono::duration<double, std::milli>(written - scored).count();
    state.ResumeTiming();
  }
  state.counters["score_ms"] = scoreMs / static_cast<double>(state.iterations());
  state.counters["cabrillo_ms"] = writeMs / static_cast<double>(state.iterations());
  const std::int64_t size = zol::fs::fileSize(zol::contest::cabrilloFilePath());
  if (size < count * 80) state.SkipWithError("the Cabrillo file is short");
  state.counters["peak_MB"] = peak;
  state.counters["file_MB"] = static_cast<double>(size) / (1024.0 * 1024.0);
  state.counters["score"] = std::stod(zol::contest::cabrillo.get(zol::contest::cab::claimedScore));
  state.SetItemsProcessed(state.iterations() * count);
  zol::CLOSEALLFILES();
}
BENCHMARK(BM_ContestScoreAndCabrillo)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Contest mode starting on the logbook once the set-up is left: the multiplier tables and
// the Cabrillo values read, the logbook loaded with every QSO's multiplier marked.
void BM_ContestModeStart(benchmark::State& state) {
  const std::int64_t count = state.range(0);
  setUpContest(makeLogbook(count));
  if (zol::logbook::book.QsoCount != count) {
    state.SkipWithError("the logbook was not loaded");
    return;
  }
  double peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    resetPeakMemory();
    state.ResumeTiming();
    zol::contest::CONTESTSETUPLOG();
    if (!zol::logbook::LOADLOGBOOK()) std::abort();
    state.PauseTiming();
    peak = std::max(peak, peakMegabytes());
    state.ResumeTiming();
  }
  if (zol::contest::multipliers.MultiplierCount < 300) state.SkipWithError("the multiplier table was not loaded");
  state.counters["peak_MB"] = peak;
  state.SetItemsProcessed(state.iterations() * count);
  zol::CLOSEALLFILES();
}
BENCHMARK(BM_ContestModeStart)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
