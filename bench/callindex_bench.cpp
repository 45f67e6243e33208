// Loading a logbook of 1,000,000 QSOs (292 MB) into the call index: the pass every
// logbook open makes. The file is read in large blocks of whole records.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "common/basic.h"
#include "common/qso_record.h"
#include "logbook/state.h"
#include "platform/files/files.h"
#include "platform/files/random_file.h"

namespace {

constexpr std::int64_t kQsos = 1'000'000;
constexpr std::size_t kBlockRecords = 16384;  // about 4.8 MB a read

// Builds the logbook once, on first call, and returns its path on every later call. The name
// carries the steady clock's count, so each start of the program writes a file of its own.
// Callsigns run "DL" + i%9 + "A" + i (QSO 12 gives "DL3A12"), and every 1000th QSO is marked
// deleted.
const std::string& benchLogbook() {
  static const std::string path = [] {
    std::string folder = zol::fs::environment("TMPDIR");
    if (folder.empty()) folder = "/tmp";
    std::string file = folder + "/winzol-bench-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + ".LOG";
    zol::fs::RandomFile out;
    if (!out.open(file, zol::QsoRecord::SIZE, true)) std::abort();
    zol::QsoRecord r;
    r.set(zol::qso::qsoDate, "20261214");
    r.set(zol::qso::timeOn, "120000");
    r.set(zol::qso::frequency, "14.025");
    r.setFullMode("CW");
    std::string block;
    std::int64_t written = 0;
    for (std::int64_t i = 1; i <= kQsos; ++i) {
      r.set(zol::qso::callsign, "DL" + std::to_string(i % 9) + "A" + std::to_string(i));
      r.setDeleted(i % 1000 == 0);
      block += r.write();
      // Writes a block every 16384 records and at the last record. The offset is a 1-based byte
      // position: the second block starts at byte 16384 × SIZE + 1.
      if (i % kBlockRecords == 0 || i == kQsos) {
        out.writeBytes(written * static_cast<std::int64_t>(zol::QsoRecord::SIZE) + 1, block);
        written = i;
        block.clear();
      }
    }
    out.close();
    return file;
  }();
  return path;
}

void BM_LoadCallIndex(benchmark::State& state) {
  const std::string& path = benchLogbook();
  std::string block;
  for (auto _ : state) {
    zol::fs::RandomFile in;
    in.open(path, zol::QsoRecord::SIZE, false);
    const std::int64_t count = in.count();
    // Sized to the file's count before filling, because entries are stored at indexes 1 to count.
    zol::logbook::resizeCallIndex(static_cast<std::int32_t>(count));
    std::int64_t n = 1;
    while (n <= count) {
      // Asks for a full block each time. The inner loop takes only the whole records that came
      // back, so a short last read ends the pass: 61 full blocks, then 576 records.
      in.readBytes((n - 1) * static_cast<std::int64_t>(zol::QsoRecord::SIZE) + 1,
                   kBlockRecords * zol::QsoRecord::SIZE, block);
      std::string_view view(block);
      for (std::size_t off = 0; off + zol::QsoRecord::SIZE <= view.size(); off += zol::QsoRecord::SIZE, ++n)
        zol::logbook::CallIndex[n] = zol::logbook::CallIndexEntry::ofRecord(view.substr(off, zol::QsoRecord::SIZE));
    }
    // The count is set only after every entry is in place.
    zol::logbook::QsoCount = static_cast<std::int32_t>(count);
    benchmark::DoNotOptimize(zol::logbook::CallIndex.data());
  }
  // The rates are counted on kQsos, not on the count the file reported.
  state.SetBytesProcessed(state.iterations() * kQsos * static_cast<std::int64_t>(zol::QsoRecord::SIZE));
  state.SetItemsProcessed(state.iterations() * kQsos);
}
BENCHMARK(BM_LoadCallIndex)->Unit(benchmark::kMillisecond);

// The physical floor: one pass over the same bytes already in memory.
void BM_MemoryPass(benchmark::State& state) {
  // Reads one byte in every 64, so each 64-byte cache line is fetched once with the least work per
  // line.
  std::string data(kQsos * zol::QsoRecord::SIZE, 'x');
  for (auto _ : state) {
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < data.size(); i += 64) sum += static_cast<unsigned char>(data[i]);
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(data.size()));
}
BENCHMARK(BM_MemoryPass)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Called after the runs, so the file is made and then removed even when no benchmark asked for
  // it.
  zol::fs::removeFile(benchLogbook());
  return 0;
}
