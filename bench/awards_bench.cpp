// The DXCC automatic update over a generated logbook of 1,000,000 QSOs: every QSO read,
// its entity found, its QSL status worked out and its slot decided, and the award file
// written once at the end.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "awards/awards.h"
#include "awards/dxcc.h"
#include "awards/state.h"
#include "bench_logbook.h"
#include "common/files.h"
#include "common/qso_record.h"
#include "logbook/links.h"
#include "logbook/logfiles.h"
#include "logbook/prefixlib.h"
#include "logbook/state.h"
#include "platform/console/console.h"
#include "platform/console/headless.h"
#include "platform/files/files.h"
#include "platform/files/random_file.h"
#include "shell/state.h"

namespace {

std::string benchFolder() {
  static const std::string folder = [] {
    std::string tmp = zol::fs::environment("TMPDIR");
    if (tmp.empty()) tmp = "/tmp";
    std::string f = tmp + "/winzol-awardbench-" +
                    std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + "/";
    std::filesystem::create_directories(f + "Logs");
    ::setenv("WINZOL_HOME", f.c_str(), 1);
    if (!zol::initProgramFolder(std::string(ZOL_SOURCE_DIR) + "/data/")) std::abort();
    return f;
  }();
  return folder;
}

// A logbook of `count` QSOs over the first 300 entities of the library, on every award
// band and in every mode class, with QSL letters in every state a logbook holds them.
std::string makeLogbook(std::int64_t count) {
  const std::string name = "DXCC" + std::to_string(count);
  zol::fs::RandomFile log;
  if (!log.open(benchFolder() + "Logs/" + name + ".LOG", zol::QsoRecord::SIZE, true)) std::abort();
  static const char* const FREQS[] = {"1.830", "3.525", "7.025", "10.110", "14.025", "18.080",
                                      "21.025", "24.900", "28.025", "50.100", "144.200", "432.100"};
  static const char* const MODES[] = {"CW", "SSB", "RTTY", "FT8"};
  static const char* const SENT[] = {"N", "Y", "P", "B", "-"};
  static const char* const RCVD[] = {"N", "N", "Y", "C", "M"};
  zol::QsoRecord first;
  first.set(zol::qso::timeOn, "120000");
  first.set(zol::qso::lotwSent, "N");
  first.set(zol::qso::reportRcvd, "599");
  first.set(zol::qso::noteNumber, "0");
  const auto& table = zol::logbook::library.EntityTable;
  zol::bench::writeQsos(log, count, first, [&](std::int64_t i, zol::QsoRecord& r) {
    const std::size_t entity = 1 + static_cast<std::size_t>(i * 7919 % 300);
    r.set(zol::qso::dxccPrefix, table[entity].rawKey());
    r.set(zol::qso::callsign, "X" + std::to_string(i));
    r.set(zol::qso::qsoDate, std::to_string(19900101 + (i % 30) * 10000 + i % 28));
    r.set(zol::qso::frequency, FREQS[i % 12]);
    r.setFullMode(MODES[i % 4]);
    r.set(zol::qso::qslSent, SENT[i % 5]);
    r.set(zol::qso::qslRcvd, RCVD[(i / 5) % 5]);
    r.set(zol::qso::lotwRcvd, i % 13 == 0 ? "Y" : "N");
    r.setDeleted(i % 1000 == 500);
  });
  return name;
}

void BM_DxccAutoUpdate(benchmark::State& state) {
  const std::int64_t count = state.range(0);
  // A console nobody types on: no answer for want of keys.
  auto backend = std::make_unique<zol::console::HeadlessBackend>();
  backend->setIdleLimit(1 << 30);
  zol::console::install(std::move(backend));
  zol::logbook::links.openAwards = zol::awards::SETAWARDFILENAMES;
  zol::logbook::book.LogFolder = benchFolder() + "Logs/";
  zol::logbook::LOADPREFIXLIB();  // the entity table for the generator
  const std::string name = makeLogbook(count);
  zol::logbook::book.LogName = name;
  zol::logbook::SETLOGBOOK(-1);
  if (zol::logbook::book.QsoCount != count) {
    state.SkipWithError(("the logbook holds " + std::to_string(zol::logbook::book.QsoCount) + " QSOs").c_str());
    return;
  }
  zol::shell::settings.DxccSkip = 0;
  const std::string empty = [] {
    std::string content;
    if (!zol::fs::readAll(zol::awards::files.DxccFileName, content)) std::abort();
    return content;
  }();
  for (auto _ : state) {
    state.PauseTiming();
    if (!zol::fs::writeAtomic(zol::awards::files.DxccFileName, empty)) std::abort();
    state.ResumeTiming();
    zol::awards::DXCCAUTOUPDATE();
  }
  // The run went through the whole logbook.
  const std::string shown = zol::console::current().text(10, 21, 30);
  if (shown.find("Read to QSO Number " + std::to_string(count)) == std::string::npos) state.SkipWithError(shown.c_str());
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_DxccAutoUpdate)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
