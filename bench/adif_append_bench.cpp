// FILE-ZOL's ADIF import appending 10,000 QSOs to a logbook of 100,000 that holds them
// already (a contest log or a LoTW report of QSOs logged before), and the logbook sort by
// date and time that WIN-ZOL runs on the logbook when FILE-ZOL returns, with the
// duplicates removed.
//
// BM_AdifAppend's first argument is the order of the file: 0 the logbook's, 1 another
// (the QSOs shuffled); its second whether the sort follows. The counters append_s and
// sort_s give the two parts of an iteration.
//
// The files are made in /dev/shm when it is there, so that the figures show the
// program's own work, not the disk's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "bench_logbook.h"
#include "bench_operator.h"
#include "common/fileio.h"
#include "common/files.h"
#include "common/prompt.h"
#include "converter/converter.h"
#include "converter/state.h"
#include "logbook/logfiles.h"
#include "logbook/state.h"
#include "logtools/logtools.h"
#include "logtools/state.h"
#include "platform/console/console.h"
#include "platform/console/headless.h"
#include "platform/files/files.h"
#include "platform/files/random_file.h"
#include "shell/state.h"
#include "testsupport/temp_folder.h"

namespace {

constexpr std::int64_t LOGGED = 100000;
constexpr std::int64_t APPENDED = 10000;

zol::console::HeadlessBackend* keys = nullptr;

const std::string& folder() {
  static const std::string f = [] {
    const std::string& path = zol::testing::benchProgramFolder("adifappendbench");
    // The operator: no INFO text, no notepads, no default QSL letters, the whole file,
    // and the duplicates the sort finds removed.
    static zol::bench::BenchOperator answers(zol::Answer::No, "REMOVE DUPE", std::string("1") + '\0' + "99999999");
    keys = zol::bench::startBenchProgram(path, answers);
    return path;
  }();
  return f;
}

// The QSOs of a year in the order of their dates and times, callsigns from all over the
// world, on the HF bands in four modes.
std::vector<zol::QsoRecord> loggedQsos() {
  using namespace zol;
  static const char* prefixes[] = {"K", "W", "VE", "DL", "G", "F", "JA", "VK", "PY", "UA", "EA", "I", "OH", "SP", "ZS"};
  static const char* freqs[] = {"3.550", "7.025", "10.120", "14.025", "18.080", "21.030", "28.050"};
  static const char* modes[] = {"CW", "SSB", "RTTY", "FT8"};
  std::mt19937 random(47);
  std::vector<QsoRecord> qsos;
  qsos.reserve(LOGGED);
  QsoRecord r = bench::twentyMetreQso();
  r.set(qso::reportSent, "599");
  r.set(qso::reportRcvd, "579");
  r.set(qso::noteNumber, "0");
  for (std::int64_t i = 0; i < LOGGED; ++i) {
    const unsigned x = random();
    r.set(qso::callsign, std::string(prefixes[x % std::size(prefixes)]) + std::to_string(x / 16 % 10) +
                             static_cast<char>('A' + x / 160 % 26) + static_cast<char>('A' + x / 4160 % 26) +
                             static_cast<char>('A' + x / 108160 % 26));
    const std::int64_t minute = i * 5;  // a QSO every five minutes
    const std::int64_t day = minute / 1440 % 336;
    char date[16], time[8];
    std::snprintf(date, sizeof date, "2025%02d%02d", static_cast<int>(day / 28 + 1), static_cast<int>(day % 28 + 1));
    std::snprintf(time, sizeof time, "%02d%02d%02d", static_cast<int>(minute / 60 % 24), static_cast<int>(minute % 60),
                  static_cast<int>(x % 60));
    r.set(qso::qsoDate, date);
    r.set(qso::timeOn, time);
    r.set(qso::timeOff, time);
    r.set(qso::frequency, freqs[x / 5 % std::size(freqs)]);
    r.setFullMode(modes[x / 3 % std::size(modes)]);
    qsos.push_back(r);
  }
  return qsos;
}

const std::string& logbookImage() {
  static const std::string image = [] {
    std::string bytes;
    for (const zol::QsoRecord& q : loggedQsos()) bytes += q.write();
    return bytes;
  }();
  return image;
}

// An ADIF file of every tenth logged QSO, in the logbook's order or shuffled; its path.
const std::string& adifFile(bool shuffled) {
  static std::map<bool, std::string> made;
  if (auto it = made.find(shuffled); it != made.end()) return it->second;
  using namespace zol;
  const std::vector<QsoRecord> logged = loggedQsos();
  std::vector<std::size_t> picked;
  for (std::size_t k = 0; k < static_cast<std::size_t>(APPENDED); ++k) picked.push_back(k * 10 + 3);
  if (shuffled) std::shuffle(picked.begin(), picked.end(), std::mt19937(48));
  std::string text = "Generated for the benchmark\r\n<ADIF_VER:5>3.1.0 <PROGRAMID:5>BENCH <EOH>\r\n";
  const auto field = [&text](const char* name, const std::string& value) {
    text += '<';
    text += name;
    text += ':';
    text += std::to_string(value.size());
    text += '>';
    text += value;
    text += ' ';
  };
  for (std::size_t k : picked) {
    const QsoRecord& q = logged[k];
    field("CALL", q.get(qso::callsign));
    field("QSO_DATE", q.get(qso::qsoDate));
    field("TIME_ON", q.get(qso::timeOn));
    field("FREQ", q.get(qso::frequency));
    field("MODE", q.get(qso::mode));
    field("RST_SENT", "599");
    field("RST_RCVD", "579");
    field("QSL_RCVD", "Y");
    text += "<EOR>\r\n";
  }
  const std::string path = folder() + (shuffled ? "SHUFFLED.ADI" : "ORDERED.ADI");
  std::ofstream(path, std::ios::binary) << text;
  return made[shuffled] = path;
}

// The logbook opened as WIN-ZOL has it open when FILE-ZOL returns.
void openLogbook() { zol::bench::openBenchLogbook(folder()); }

double seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_AdifAppend(benchmark::State& state) {
  using namespace zol;
  const bool shuffled = state.range(0) != 0, sorted = state.range(1) != 0;
  const std::string& image = logbookImage();
  const std::string& file = adifFile(shuffled);
  const std::string log = folder() + "Logs/BENCH.LOG";
  double append = 0, sort = 0;
  std::int64_t kept = 0;
  for (auto _ : state) {
    CLOSEALLFILES();
    if (!fs::writeAtomic(log, image)) std::abort();
    (void)fs::removeFile(folder() + "Logs/BENCH.NOT");
    (void)fs::removeFile(folder() + "Logs/DUPES.LOG");
    converter::resetState();
    converter::run.appendToTarget = true;
    converter::run.existingCount = static_cast<std::int32_t>(LOGGED);
    keys->key("Enter");
    keys->keys("n");
    converter::pipeline.secondsReset = true;
    const auto start = std::chrono::steady_clock::now();
    converter::IMPORTADIF(file, log, static_cast<std::int32_t>(LOGGED));
    const double appended = seconds(start);
    if (fs::fileSize(log) != (LOGGED + APPENDED) * static_cast<std::int64_t>(QsoRecord::SIZE)) std::abort();
    append += appended;
    double sortedIn = 0;
    if (sorted) {
      const auto sortStart = std::chrono::steady_clock::now();
      openLogbook();
      logbook::book.LogSortField = 3;
      logtools::tools.SortDescription = "DATE/TIME";
      logtools::SORTLOG();
      sortedIn = seconds(sortStart);
      kept = logbook::book.QsoCount;
      sort += sortedIn;
    }
    state.SetIterationTime(appended + sortedIn);
  }
  if (sorted && (kept < LOGGED || kept > LOGGED + APPENDED)) std::abort();
  const auto n = static_cast<double>(state.iterations());
  state.counters["append_s"] = append / n;
  if (sorted) {
    state.counters["sort_s"] = sort / n;
    state.counters["kept"] = static_cast<double>(kept);  // LOGGED: each appended QSO joined with the one logged
  }
  state.SetItemsProcessed(state.iterations() * APPENDED);
  CLOSEALLFILES();
}
BENCHMARK(BM_AdifAppend)
    ->Args({1, 1})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({0, 0})
    ->ArgNames({"shuffled", "sorted"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
