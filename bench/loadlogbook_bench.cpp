// Opening a logbook over generated logbooks of 100,000 and 1,000,000 QSOs: the bare
// decode of the records into the call index (read in large blocks of whole records),
// the whole LOADLOGBOOK pass (call index, record repairs, note compaction check), the
// physical floor (one pass over the same bytes in memory), and the first QSO saved
// after a load, which the operator waits for.
//
// The logbooks are made in /dev/shm when it is there, so that a save's flush costs
// nothing and the figures show the program's own work, not the disk's.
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
#include "testsupport/temp_folder.h"

namespace {

std::string benchFolder() {
  return zol::testing::benchProgramFolder("loadbench");
}

// A logbook of `count` QSOs: one in a thousand deleted and, `withNotes`, one in a
// thousand with a note.
std::string makeLogbook(std::int64_t count, bool withNotes = true) {
  const std::string name = "BENCH" + std::to_string(count) + (withNotes ? "" : "X");
  const std::string path = benchFolder() + "Logs/" + name;
  std::filesystem::remove(path + ".LOG");  // no QSOs a save benchmark appended
  zol::fs::RandomFile log, notes;
  if (!log.open(path + ".LOG", zol::QsoRecord::SIZE, true) || !notes.open(path + ".NOT", zol::NoteRecord::SIZE, true))
    std::abort();
  zol::QsoRecord first = zol::bench::twentyMetreQso();
  first.set(zol::qso::dxccPrefix, "DL");
  zol::NoteRecord note;
  note.setText("A note");
  std::int64_t noteCount = 0;
  zol::bench::writeQsos(log, count, first, [&](std::int64_t i, zol::QsoRecord& r) {
    r.set(zol::qso::callsign, "DL" + std::to_string(i % 9) + "A" + std::to_string(i));
    r.setDeleted(i % 1000 == 500);
    r.set(zol::qso::noteNumber, "0");
    if (withNotes && i % 1000 == 0) {
      if (!notes.write(++noteCount, note.write())) std::abort();
      r.set(zol::qso::noteNumber, std::to_string(noteCount));
    }
  });
  return name;
}

// The second argument 1: with notes, which the load checks for compaction in a second
// pass over the logbook; 0: without notes, the load's own pass alone.
void BM_LoadLogbook(benchmark::State& state) {
  const std::int64_t count = state.range(0);
  const std::string name = makeLogbook(count, state.range(1) != 0);
  zol::logbook::resetState();
  zol::logbook::book.LogFolder = benchFolder() + "Logs/";
  zol::logbook::book.LogName = name;
  zol::logbook::SETLOGBOOK(-1);  // opens files 1 and 9 and loads once
  if (zol::logbook::book.QsoCount != count) std::abort();
  for (auto _ : state) {
    if (!zol::logbook::LOADLOGBOOK()) std::abort();
    benchmark::DoNotOptimize(zol::logbook::book.CallIndex.data());
  }
  if (zol::logbook::FINDINCALLINDEX("DL1A1 ") != 1) std::abort();
  state.SetItemsProcessed(state.iterations() * count);
  state.SetBytesProcessed(state.iterations() * count * static_cast<std::int64_t>(zol::QsoRecord::SIZE));
  zol::CLOSEALLFILES();
}
BENCHMARK(BM_LoadLogbook)->Args({100'000, 1})->Args({1'000'000, 1})->Args({1'000'000, 0})->Unit(benchmark::kMillisecond);

// The first save after a load appends one QSO: the time of SAVEQSO alone, each time
// right after a fresh load of the logbook.
void BM_FirstSaveAfterLoad(benchmark::State& state) {
  namespace lb = zol::logbook;
  const std::int64_t count = state.range(0);
  const std::string name = makeLogbook(count);
  lb::resetState();
  lb::book.LogFolder = benchFolder() + "Logs/";
  lb::book.LogName = name;
  lb::SETLOGBOOK(-1);
  if (lb::book.QsoCount != count) std::abort();
  zol::QsoRecord& screen = lb::screenQso();
  for (auto _ : state) {
    if (!lb::LOADLOGBOOK()) std::abort();
    screen.blank();
    screen.set(zol::qso::qsoDate, "20261215");
    screen.set(zol::qso::timeOn, "093000");
    screen.set(zol::qso::callsign, "OH2BENCH");
    screen.set(zol::qso::frequency, "14.025");
    screen.setFullMode("CW");
    const std::int32_t n = lb::book.QsoCount + 1;
    const auto start = std::chrono::steady_clock::now();
    const bool saved = lb::SAVEQSO(screen, n);
    const auto stop = std::chrono::steady_clock::now();
    if (!saved || lb::book.QsoCount != n) std::abort();
    state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
  }
  if (lb::FINDINCALLINDEX("OH2BENCH    ") != count + 1) std::abort();
  zol::CLOSEALLFILES();
}
BENCHMARK(BM_FirstSaveAfterLoad)->Arg(1'000'000)->UseManualTime()->Iterations(20)->Unit(benchmark::kMicrosecond);

void BM_DecodeIntoCallIndex(benchmark::State& state) {
  const std::int64_t count = state.range(0);
  const std::string path = benchFolder() + "Logs/" + makeLogbook(count) + ".LOG";
  constexpr std::size_t kBlockRecords = 16384;  // about 4.8 MB a read
  std::string block;
  for (auto _ : state) {
    zol::fs::RandomFile in;
    in.open(path, zol::QsoRecord::SIZE, false);
    const std::int64_t records = in.count();
    zol::logbook::startCallIndex(static_cast<std::int32_t>(records));
    std::int64_t n = 1;
    while (n <= records) {
      in.readBytes((n - 1) * static_cast<std::int64_t>(zol::QsoRecord::SIZE) + 1, kBlockRecords * zol::QsoRecord::SIZE,
                   block);
      const std::string_view view(block);
      for (std::size_t off = 0; off + zol::QsoRecord::SIZE <= view.size(); off += zol::QsoRecord::SIZE, ++n)
        zol::logbook::book.CallIndex.push_back(zol::logbook::CallIndexEntry::ofRecord(view.substr(off, zol::QsoRecord::SIZE)));
    }
    zol::logbook::book.QsoCount = static_cast<std::int32_t>(records);
    benchmark::DoNotOptimize(zol::logbook::book.CallIndex.data());
  }
  state.SetItemsProcessed(state.iterations() * count);
  state.SetBytesProcessed(state.iterations() * count * static_cast<std::int64_t>(zol::QsoRecord::SIZE));
}
BENCHMARK(BM_DecodeIntoCallIndex)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_MemoryPass(benchmark::State& state) {
  const std::string data(static_cast<std::size_t>(state.range(0)) * zol::QsoRecord::SIZE, 'x');
  for (auto _ : state) {
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < data.size(); i += 64) sum += static_cast<unsigned char>(data[i]);
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(data.size()));
}
BENCHMARK(BM_MemoryPass)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  zol::CLOSEALLFILES();
  return 0;
}
