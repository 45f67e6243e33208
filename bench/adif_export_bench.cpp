// The logbook search's ADIF export of a generated logbook of 1,000,000 QSOs: the header,
// then every QSO read into the QSO buffer and appended by WRITEADIFRECORD, as the search
// does for its matches (here every QSO matches). One QSO in ten carries a note.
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
#include "logbook/state.h"
#include "logtools/adif_export.h"
#include "logtools/state.h"
#include "platform/files/files.h"
#include "platform/files/random_file.h"
#include "testsupport/temp_folder.h"

namespace {

constexpr std::int64_t QSOS = 1000000;
constexpr int OUT_FILE = 40;

const std::string& folder() {
  static const std::string f = [] {
    const std::string& path = zol::testing::benchProgramFolder("adifexportbench");
    if (!zol::initProgramFolder(std::string(ZOL_SOURCE_DIR) + "/data")) std::abort();
    static zol::bench::BenchOperator silent(zol::Answer::No, "", std::nullopt, true);
    zol::setPrompts(&silent);
    return path;
  }();
  return f;
}

// The logbook and its notes: callsigns from many entities, ten bands, twelve modes, names
// and QTHs with accented letters, states on the North American QSOs.
void makeLogbook() {
  using namespace zol;
  static bool made = false;
  if (made) return;
  made = true;
  const std::string logs = folder() + "Logs/";
  fs::RandomFile log;
  if (!log.open(logs + "BENCH.LOG", QsoRecord::SIZE, true)) std::abort();
  static const char* prefixes[][2] = {{"K", "K"}, {"W", "K"}, {"VE", "VE"}, {"DL", "DL"}, {"G", "G"}, {"F", "F"},
                                      {"JA", "JA"}, {"VK", "VK"}, {"PY", "PY"}, {"UA", "UA"}, {"EA", "EA"}, {"I", "I"}};
  static const char* freqs[] = {"1.830", "3.550", "7.025", "10.120", "14.025", "18.080", "21.030", "24.900", "28.050", "50.150"};
  // The modes of today's logbooks: ADIF writes most of them with a SUBMODE.
  static const char* modes[] = {"CW", "USB", "LSB", "SSB", "FT8", "FT4", "JS8", "RTTY", "PSK31", "PSK63", "FM", "C4FM"};
  static const char* states[] = {"MA", "CA", "TX", "ON", "BC"};
  std::mt19937 random(7);
  QsoRecord base = bench::twentyMetreQso();
  bench::writeQsos(log, QSOS, base, [&](std::int64_t i, QsoRecord& r) {
    const unsigned x = random();
    const auto& p = prefixes[x % std::size(prefixes)];
    r.set(qso::callsign, std::string(p[0]) + std::to_string(x / 16 % 10) + static_cast<char>('A' + x / 160 % 26) +
                             static_cast<char>('A' + x / 4160 % 26));
    r.set(qso::dxccPrefix, p[1]);
    r.set(qso::frequency, freqs[x / 7 % std::size(freqs)]);
    r.setFullMode(modes[x / 3 % std::size(modes)]);
    r.set(qso::timeOn, i % 2 ? "1234" : "123456");
    r.set(qso::reportSent, "599");
    r.set(qso::reportRcvd, i % 5 ? "579" : "001");
    r.set(qso::name, i % 3 ? "J\x81rgen" : "Ren\x82");
    r.set(qso::qth, "M\x81nchen");
    r.set(qso::state, p[1][0] == 'K' || p[1][0] == 'V' ? states[x / 11 % std::size(states)] : "");
    r.set(qso::grid, "JN58");
    r.set(qso::cqZone, "14");
    r.set(qso::infoField, i % 4 ? "" : "Nice signal");
    r.set(qso::noteNumber, i % 10 ? "0" : std::to_string(i / 10 + 1));
  });
  fs::RandomFile notes;
  if (!notes.open(logs + "BENCH.NOT", NoteRecord::SIZE, true)) std::abort();
  NoteRecord note;
  note.setLine(1, "Met at the ham fair, QSL via the bureau");
  std::string block;
  for (std::int64_t k = 0; k < QSOS / 10 + 1; ++k) block += note.write();
  if (!notes.writeBytes(1, block)) std::abort();
}

void BM_AdifExport(benchmark::State& state) {
  using namespace zol;
  makeLogbook();
  const std::string logs = folder() + "Logs/";
  logbook::book.LogName = "BENCH";
  if (!OPENRANDOM(LOGBOOK_FILE, logs + "BENCH.LOG", QsoRecord::SIZE, false)) std::abort();
  if (!OPENRANDOM(NOTES_FILE, logs + "BENCH.NOT", NoteRecord::SIZE, false)) std::abort();
  const fs::RandomFile& log = *RANDOMFILE(LOGBOOK_FILE);
  const std::string out = folder() + "Output/BENCH.ADI";
  constexpr std::int64_t BLOCK = 16384;
  std::string block;
  for (auto _ : state) {
    logtools::search.AdifExportCount = 0;
    if (!logtools::WRITEADIFHEADER(out, "SEARCH results.")) std::abort();
    if (!OPENTEXT(OUT_FILE, out, fs::TextFile::Mode::Append)) std::abort();
    for (std::int64_t first = 1; first <= QSOS; first += BLOCK) {
      const std::int64_t n = std::min(BLOCK, QSOS - first + 1);
      if (!log.readBytes((first - 1) * static_cast<std::int64_t>(QsoRecord::SIZE) + 1,
                         static_cast<std::size_t>(n) * QsoRecord::SIZE, block))
        std::abort();
      for (std::int64_t k = 0; k < n; ++k) {
        logbook::book.QsoBuffer[logbook::fileSlot] =
            QsoRecord::read(std::string_view(block).substr(static_cast<std::size_t>(k) * QsoRecord::SIZE, QsoRecord::SIZE));
        if (logtools::WRITEADIFRECORD(OUT_FILE, static_cast<std::int32_t>(first + k)) != logtools::AdifAppend::Written)
          std::abort();
      }
    }
    if (!CLOSEFILE(OUT_FILE)) std::abort();
  }
  if (logtools::search.AdifExportCount != QSOS) std::abort();
  state.counters["QSOs"] = static_cast<double>(QSOS);
  state.counters["MB"] = static_cast<double>(fs::fileSize(out)) / 1e6;
  CLOSEALLFILES();
}
BENCHMARK(BM_AdifExport)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
