// Identifying spotted callsigns: IDENTIFYSTATION in spot mode (no screen, no questions)
// over 100,000 callsigns made from the shipped library's own prefixes, the load a busy
// DX cluster puts on it.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "common/files.h"
#include "logscreen/identifystation.h"
#include "logbook/prefixlib.h"
#include "logbook/state.h"
#include "testsupport/temp_folder.h"

namespace {

std::vector<std::string> makeCalls(std::size_t count) {
  std::vector<std::string> prefixes;
  for (std::int32_t r = 1; r <= zol::logbook::library.PrefixCount; ++r) {
    std::string key = zol::logbook::prefixRecord(r).get(zol::prefixlib::callPrefix);
    if (!key.empty() && key.back() == '=') key.pop_back();  // an exact call as it is
    else key += "1ABC";                                     // a prefix with a suffix
    prefixes.push_back(key);
  }
  std::mt19937 random(42);
  std::uniform_int_distribution<std::size_t> pick(0, prefixes.size() - 1);
  std::vector<std::string> calls;
  calls.reserve(count);
  for (std::size_t i = 0; i < count; ++i) calls.push_back(prefixes[pick(random)]);
  return calls;
}

void BM_IdentifySpots(benchmark::State& state) {
  const zol::testing::TempFolder folder("identify-bench");
  const zol::testing::ScopedEnv home("WINZOL_HOME", folder.path());
  if (!zol::initProgramFolder(std::string(ZOL_SOURCE_DIR) + "/data")) std::abort();
  zol::logbook::resetState();
  zol::logbook::LOADPREFIXLIB();
  const std::vector<std::string> calls = makeCalls(100000);
  for (auto _ : state) {
    for (const std::string& call : calls) zol::logscreen::IDENTIFYSTATION(call, -1);
    benchmark::DoNotOptimize(zol::logbook::found.SpotEntityKey);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(calls.size()));
}
BENCHMARK(BM_IdentifySpots)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
