// The spot parser on a contest weekend's traffic: 100,000 spot lines of the usual layout
// (callsigns made from the shipped library's prefixes, the bands and modes mixed, a
// skimmer's comments) parsed, identified, filtered by band and stored in the spot list,
// in pieces as a telnet node sends them.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "cluster/cluster.h"
#include "cluster/state.h"
#include "common/basic.h"
#include "common/files.h"
#include "logbook/prefixlib.h"
#include "logbook/state.h"
#include "program/state.h"
#include "program/winmain.h"
#include "shell/state.h"
#include "testsupport/temp_folder.h"

namespace {

std::string spotLine(const std::string& spotter, const std::string& kHz, const std::string& call,
                     const std::string& comment, const std::string& time) {
  std::string s = "DX de " + spotter + ":";
  s = zol::PADRIGHT(s, 24 - kHz.size()) + kHz;
  s = zol::PADRIGHT(s, 26) + call;
  s = zol::PADRIGHT(s, 39) + comment;
  s = zol::PADRIGHT(s, 70) + time + "Z";
  return s + "\r\n";
}

std::string makeTraffic(std::size_t count) {
  std::vector<std::string> prefixes;
  for (std::int32_t r = 1; r <= zol::logbook::library.PrefixCount; ++r) {
    std::string key = zol::logbook::prefixRecord(r).get(zol::prefixlib::callPrefix);
    if (key.empty() || key.size() > 6 || key.back() == '=') continue;
    prefixes.push_back(key + "1ABC");
  }
  const char* const kHz[] = {"1823.0", "3525.5", "7003.5", "10112.0", "14025.0", "14195.0", "18080.0",
                             "21074.0", "24915.0", "28480.0", "50313.0", "144300.0"};
  std::mt19937 random(42);
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string& call = prefixes[random() % prefixes.size()];
    text += spotLine("DL8LAS-#", kHz[random() % 12], call, "CW " + std::to_string(10 + random() % 30) + " dB 25 WPM CQ",
                     std::to_string(1000 + random() % 1000));
  }
  return text;
}

void BM_ParseSpots(benchmark::State& state) {
  const zol::testing::TempFolder folder("spots-bench");
  const zol::testing::ScopedEnv home("WINZOL_HOME", folder.path());
  if (!zol::initProgramFolder(std::string(ZOL_SOURCE_DIR) + "/data")) std::abort();
  zol::program::resetProgramState();
  zol::program::wireProgram();
  zol::logbook::LOADPREFIXLIB();
  zol::cluster::settings.FilterDigital = "11011111111";  // 40 m digital switched off
  const std::string traffic = makeTraffic(100000);
  for (auto _ : state) {
    zol::cluster::settings.SpotCount = 0;
    zol::cluster::spots.recentSpots.fill({});
    for (std::size_t at = 0; at < traffic.size(); at += 160) zol::cluster::PARSESPOTS(traffic.substr(at, 160));
    benchmark::DoNotOptimize(zol::cluster::settings.SpotCount);
  }
  state.counters["accepted"] = zol::cluster::settings.SpotCount;
  state.SetItemsProcessed(state.iterations() * 100000);
  zol::cluster::resetState();
}
BENCHMARK(BM_ParseSpots)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
