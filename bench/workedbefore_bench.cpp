// The worked-before check for a callsign never worked, in a logbook of 1,000,000 QSOs:
// one pass over the call index, newest QSO first. Outside contest mode every entry's
// callsign is compared; in contest mode the band and mode of the callsign's entries too.
#include <benchmark/benchmark.h>

#include <string>

#include "logbook/state.h"
#include "logbook/workedbefore.h"

namespace {

namespace lb = zol::logbook;

void fillIndex(std::int32_t count) {
  lb::resizeCallIndex(count);
  lb::book.QsoCount = count;
  for (std::int32_t i = 1; i <= count; ++i)
    lb::book.CallIndex[static_cast<std::size_t>(i)] =
        lb::CallIndexEntry::make("DL" + std::to_string(i % 9) + "A" + std::to_string(i), 'E', "CW", ' ');
}

void BM_CheckWorkedBeforeNoMatch(benchmark::State& state) {
  const auto count = static_cast<std::int32_t>(state.range(0));
  fillIndex(count);
  lb::DupeRule rule;
  rule.on = state.range(1) != 0;
  rule.bandCode = 'E';
  rule.modeCode = "CW";
  for (auto _ : state) {
    const std::int32_t n = lb::PRIORQSOBEFORE("OH2NEVER", rule, count + 1);
    if (n != 0) std::abort();
    benchmark::DoNotOptimize(n);
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_CheckWorkedBeforeNoMatch)->Args({1'000'000, 0})->Args({1'000'000, 1})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
