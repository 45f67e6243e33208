// The DXCC automatic update over a generated logbook of 1,000,000 QSOs: every QSO read,
// its entity found, its QSL status worked out and its slot decided, and the award file
// written once at the end. Once over QSOs that hold their entity keys, and once over QSOs
// that have none yet (an imported logbook): there each QSO's entity is chosen from its
// callsign and written back into the logbook.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "awards/awards.h"
#include "awards/dxcc.h"
#include "awards/state.h"
#include "bench_logbook.h"
#include "common/basic.h"
#include "common/fileio.h"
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

// The callsigns of the QSOs without keys: one for every prefix of the library that is not
// an exact call, the prefix followed by a digit and two letters.
std::vector<std::string> librarySampleCalls() {
  std::vector<std::string> calls;
  const auto& lib = zol::logbook::library;
  for (std::int32_t i = 1; i <= lib.PrefixCount; ++i) {
    const std::string key = zol::TRIM(lib.prefixKey[static_cast<std::size_t>(i)]);
    if (key.empty() || key.back() == '=') continue;
    calls.push_back(key + std::to_string(i % 10) + "AB");
  }
  if (calls.empty()) std::abort();
  return calls;
}

// A logbook of `count` QSOs over the first 300 entities of the library, on every award
// band and in every mode class, with QSL letters in every state a logbook holds them.
// `withKeys` false: the QSOs hold no entity key and no country, and their callsigns are
// of the library's prefixes.
std::string makeLogbook(std::int64_t count, bool withKeys = true) {
  const std::string name = (withKeys ? "DXCC" : "NOKEY") + std::to_string(count);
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
  const std::vector<std::string> calls = withKeys ? std::vector<std::string>() : librarySampleCalls();
  zol::bench::writeQsos(log, count, first, [&](std::int64_t i, zol::QsoRecord& r) {
    if (withKeys) {
      const std::size_t entity = 1 + static_cast<std::size_t>(i * 7919 % 300);
      r.set(zol::qso::dxccPrefix, table[entity].rawKey());
      r.set(zol::qso::callsign, "X" + std::to_string(i));
    } else {
      r.set(zol::qso::callsign, calls[static_cast<std::size_t>(i * 7919) % calls.size()]);
    }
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

// The second argument 0: the QSOs hold no entity keys; each iteration starts from a fresh
// copy of that logbook, as the run before wrote the keys into it.
void BM_DxccAutoUpdate(benchmark::State& state) {
  const std::int64_t count = state.range(0);
  const bool withKeys = state.range(1) != 0;
  // A console nobody types on: no answer for want of keys.
  auto backend = std::make_unique<zol::console::HeadlessBackend>();
  backend->setIdleLimit(1 << 30);
  zol::console::install(std::move(backend));
  zol::logbook::links.openAwards = zol::awards::SETAWARDFILENAMES;
  zol::logbook::book.LogFolder = benchFolder() + "Logs/";
  zol::logbook::LOADPREFIXLIB();  // the entity table for the generator
  const std::string name = makeLogbook(count, withKeys);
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
    if (!withKeys && state.iterations() > 0) {
      zol::CLOSEALLFILES();
      makeLogbook(count, withKeys);
      zol::logbook::SETLOGBOOK(-1);
    }
    state.ResumeTiming();
    zol::awards::DXCCAUTOUPDATE();
  }
  // The run went through the whole logbook.
  const std::string shown = zol::console::current().text(10, 21, 30);
  if (shown.find("Read to QSO Number " + std::to_string(count)) == std::string::npos) state.SkipWithError(shown.c_str());
  // Without keys: the keys are in the logbook now.
  if (!withKeys) {
    zol::QsoRecord q;
    std::string image;
    if (!zol::RANDOMFILE(zol::LOGBOOK_FILE)->read(count, image)) std::abort();
    q = zol::QsoRecord::read(image);
    if (q.get(zol::qso::dxccPrefix).empty()) state.SkipWithError("the last QSO got no entity key");
  }
  state.SetItemsProcessed(state.iterations() * count);
  zol::CLOSEALLFILES();
}
BENCHMARK(BM_DxccAutoUpdate)
    ->Args({1000000, 1})
    ->Args({10000, 0})
    ->Args({1000000, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

// The generated logbooks go with the run: a run leaves about 600 MB behind otherwise.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  zol::CLOSEALLFILES();
  std::filesystem::remove_all(benchFolder());
  return 0;
}
