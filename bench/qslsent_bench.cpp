// The QSL SENT update that follows a label job: 20,000 QSOs that got their labels take the
// new letter and go through the award update, in a logbook of 100,000 QSOs. Argument 0:
// the files in /dev/shm, where a flush reaches no disk, so the figure is the program's own
// work; argument 1: on the disk (/var/tmp), where each flush waits for the medium.
//
// Besides the QSOs a second, "longest_gap_ms" is the longest time the program's timer
// (the rig poll, the clock) waited for its next tick while the update ran.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "awards/awards.h"
#include "awards/state.h"
#include "bench_logbook.h"
#include "bench_operator.h"
#include "common/fileio.h"
#include "common/files.h"
#include "common/prompt.h"
#include "common/qso_record.h"
#include "logbook/links.h"
#include "logbook/logfiles.h"
#include "logbook/prefixlib.h"
#include "logbook/state.h"
#include "logtools/logtools.h"
#include "platform/console/console.h"
#include "platform/console/headless.h"
#include "platform/files/files.h"
#include "platform/files/random_file.h"
#include "shell/state.h"

namespace {

constexpr std::int64_t LOGBOOK_QSOS = 100'000;
constexpr std::int64_t LABELLED = 20'000;

// A console nobody types on whose time is the clock's, so that the timer runs as it does
// in the program.
class WallClockConsole final : public zol::console::HeadlessBackend {
 public:
  std::int64_t nowMs() override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
};

std::string benchFolder(bool onDisk) {
  const std::string tmp = onDisk ? std::string("/var/tmp")
                                 : (zol::fs::isDirectory("/dev/shm") ? std::string("/dev/shm") : std::string("/tmp"));
  const std::string f = tmp + "/winzol-qslsentbench-" +
                        std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + "/";
  std::filesystem::create_directories(f + "Logs");
  ::setenv("WINZOL_HOME", f.c_str(), 1);
  if (!zol::initProgramFolder(std::string(ZOL_SOURCE_DIR) + "/data/")) std::abort();
  return f;
}

// Every fifth QSO waits for its card (QSL SENT "P"), over the first 300 entities on the
// award bands.
std::string logbookImage(const std::string& folder) {
  const std::string path = folder + "Logs/SOURCE.LOG";
  zol::fs::RandomFile log;
  if (!log.open(path, zol::QsoRecord::SIZE, true)) std::abort();
  static const char* const FREQS[] = {"1.830", "3.525", "7.025", "14.025", "21.025", "28.025"};
  static const char* const MODES[] = {"CW", "SSB", "RTTY", "FT8"};
  const auto& table = zol::logbook::library.EntityTable;
  zol::QsoRecord first = zol::bench::twentyMetreQso();
  first.set(zol::qso::reportRcvd, "599");
  first.set(zol::qso::noteNumber, "0");
  zol::bench::writeQsos(log, LOGBOOK_QSOS, first, [&](std::int64_t i, zol::QsoRecord& r) {
    r.set(zol::qso::dxccPrefix, table[1 + static_cast<std::size_t>(i * 7919 % 300)].rawKey());
    r.set(zol::qso::callsign, "X" + std::to_string(i));
    r.set(zol::qso::qsoDate, std::to_string(20000101 + (i % 20) * 10000 + i % 28));
    r.set(zol::qso::frequency, FREQS[i % 6]);
    r.setFullMode(MODES[i % 4]);
    r.set(zol::qso::qslSent, i % 5 == 0 ? "P" : "Y");
    r.set(zol::qso::qslRcvd, i % 3 == 0 ? "Y" : "N");
  });
  log.close();
  std::string bytes;
  if (!zol::fs::readAll(path, bytes)) std::abort();
  return bytes;
}

void BM_QslSentUpdateAfterLabels(benchmark::State& state) {
  namespace lb = zol::logbook;
  const std::string folder = benchFolder(state.range(0) != 0);
  auto backend = std::make_unique<WallClockConsole>();
  backend->setIdleLimit(1 << 30);
  zol::console::install(std::move(backend));
  // The operator: Yes to the update, "S" for the letter.
  static zol::bench::BenchOperator answers(zol::Answer::Yes, "", "S");
  zol::setPrompts(&answers);
  zol::shell::settings.SettingsPath = folder + "WIN-ZOL.INI";
  lb::links.openAwards = zol::awards::SETAWARDFILENAMES;
  lb::book.LogFolder = folder + "Logs/";
  lb::LOADPREFIXLIB();
  const std::string image = logbookImage(folder);
  const std::string awardFile = [] {
    lb::book.LogName = "SOURCE";
    lb::SETLOGBOOK(-1);
    std::string content;
    if (!zol::fs::readAll(zol::awards::files.DxccFileName, content)) std::abort();
    return content;
  }();

  std::int64_t longestGap = 0;
  for (auto _ : state) {
    state.PauseTiming();
    zol::CLOSEALLFILES();
    if (!zol::fs::writeAtomic(folder + "Logs/BENCH.LOG", image) ||
        !zol::fs::writeAtomic(zol::awards::files.DxccFileName, awardFile))
      std::abort();
    lb::book.LogName = "BENCH";
    lb::SETLOGBOOK(-1);
    if (lb::book.QsoCount != LOGBOOK_QSOS) std::abort();
    std::int64_t marked = 0;
    for (std::int32_t n = 1; n <= lb::book.QsoCount; ++n)
      if (n % 5 == 0) {
        lb::book.CallIndex[static_cast<std::size_t>(n)].setMark('P');
        ++marked;
      }
    if (marked != LABELLED) std::abort();
    auto last = std::chrono::steady_clock::now();
    zol::console::current().setTimer(50, [&] {
      const auto now = std::chrono::steady_clock::now();
      longestGap = std::max<std::int64_t>(longestGap, std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count());
      last = now;
    });
    state.ResumeTiming();
    std::int32_t from = 1;
    std::int16_t printType = 1;
    zol::logtools::UPDATEQSLSENT(from, printType);
    state.PauseTiming();
    const auto end = std::chrono::steady_clock::now();
    longestGap = std::max<std::int64_t>(longestGap, std::chrono::duration_cast<std::chrono::milliseconds>(end - last).count());
    zol::console::current().setTimer(0, nullptr);
    state.ResumeTiming();
  }
  // Every labelled QSO took the letter.
  std::string bytes;
  if (!zol::fs::readAll(folder + "Logs/BENCH.LOG", bytes)) std::abort();
  std::int64_t sent = 0;
  for (std::size_t at = 0; at + zol::QsoRecord::SIZE <= bytes.size(); at += zol::QsoRecord::SIZE)
    if (zol::QsoRecord::read(std::string_view(bytes).substr(at, zol::QsoRecord::SIZE)).get(zol::qso::qslSent) == "S") ++sent;
  if (sent != LABELLED) state.SkipWithError(("QSOs with the new letter: " + std::to_string(sent)).c_str());
  state.SetItemsProcessed(state.iterations() * LABELLED);
  state.counters["longest_gap_ms"] = static_cast<double>(longestGap);
  zol::CLOSEALLFILES();
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_QslSentUpdateAfterLabels)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
