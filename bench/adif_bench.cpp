// FILE-ZOL's ADIF import and export over generated files of 1, 100, 10,000 and 1,000,000
// QSOs.
//
// BM_AdifImport runs the whole import pipeline (reading, the field rules, the entity,
// WPX and zone look-ups, the notes, the new logbook built and put in place) in a child
// process of its own, so that its peak memory is its own; its argument is the number of
// QSOs in the file (a small file is read by one thread, a large one side by side; the first
// import makes the file of prefix keys, PREFIX.IDX, that the others read). BM_AdifParserTs times the npm
// package adif-parser-ts on the same files in the same run, for comparison (skipped where
// npm or node is missing). BM_AdifExport writes the imported logbook back as ADIF.
//
// The files are made in /dev/shm when it is there, so that the figures show the
// program's own work, not the disk's.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "bench_operator.h"
#include "common/files.h"
#include "common/prompt.h"
#include "converter/converter.h"
#include "converter/state.h"
#include "platform/console/console.h"
#include "platform/console/headless.h"
#include "platform/files/files.h"
#include "testsupport/temp_folder.h"

namespace {

constexpr std::int64_t QSOS = 1000000;

const std::string& folder() {
  static const std::string f = [] {
    const std::string& path = zol::testing::benchProgramFolder("adifbench");
    if (!zol::initProgramFolder(std::string(ZOL_SOURCE_DIR) + "/data")) std::abort();
    return path;
  }();
  return f;
}

zol::console::HeadlessBackend& console() {
  static zol::console::HeadlessBackend* backend = [] {
    auto b = std::make_unique<zol::console::HeadlessBackend>();
    auto* raw = b.get();
    zol::console::install(std::move(b));
    // The operator of a plain import or export: No to the questions, the whole range.
    static zol::bench::BenchOperator answers(zol::Answer::No, "", std::string("1") + '\0' + std::to_string(QSOS));
    zol::setPrompts(&answers);
    return raw;
  }();
  return *backend;
}

// An ADIF file of `qsos` QSOs as loggers write them: a header, then one record a line
// with the usual fields, callsigns from all over the world, a comment in one QSO of ten.
// The files of fewer QSOs are the first records of the one of a million.
std::string adifFile(std::int64_t qsos = QSOS) {
  static std::map<std::int64_t, std::string> made;
  if (auto it = made.find(qsos); it != made.end()) return it->second;
  const std::string path = [qsos] {
    const std::string p = folder() + "QSOS" + std::to_string(qsos) + ".ADI";
    std::ofstream out(p, std::ios::binary);
    out << "Generated for the benchmark\r\n<ADIF_VER:5>3.1.0 <PROGRAMID:5>BENCH <EOH>\r\n";
    static const char* prefixes[] = {"K", "W", "N", "AA", "VE", "DL", "G", "F", "I", "EA", "JA", "VK", "ZL", "PY",
                                     "LU", "ZS", "UA", "UA9", "SM", "OH", "OK", "SP", "HA", "YO", "LZ", "9A", "S5",
                                     "KH6", "KL7", "VP2E", "EA8", "CT3", "4X", "A6", "VU", "BY", "HL", "DU", "YB", "XE"};
    // ADIF 3's modes, with their submodes.
    static const char* modes[][2] = {{"CW", ""},   {"SSB", ""},          {"SSB", "USB"},     {"FT8", ""},
                                     {"MFSK", "FT4"}, {"RTTY", ""},      {"PSK", "PSK31"},   {"FM", ""},
                                     {"DIGITALVOICE", "C4FM"}, {"JT65", ""}};
    static const char* bands[][2] = {{"160m", "1.830"}, {"80m", "3.550"}, {"40m", "7.025"}, {"30m", "10.120"},
                                     {"20m", "14.025"}, {"17m", "18.080"}, {"15m", "21.030"}, {"12m", "24.900"},
                                     {"10m", "28.050"}, {"6m", "50.150"}};
    static const char* states[] = {"MA", "CA", "TX", "NY", "ON", "BC"};
    std::mt19937 random(42);
    std::string rec;
    auto field = [&rec](const char* name, const std::string& value) {
      rec += '<';
      rec += name;
      rec += ':';
      rec += std::to_string(value.size());
      rec += '>';
      rec += value;
      rec += ' ';
    };
    for (std::int64_t i = 0; i < qsos; ++i) {
      rec.clear();
      const unsigned r = random();
      const char* prefix = prefixes[r % std::size(prefixes)];
      std::string call = std::string(prefix) + std::to_string(r / 64 % 10) + static_cast<char>('A' + r / 640 % 26) +
                         static_cast<char>('A' + r / 16640 % 26) + static_cast<char>('A' + r / 432640 % 26);
      const auto& band = bands[r / 7 % std::size(bands)];
      const int day = static_cast<int>(i / 3000 % 28) + 1;
      const std::string date = "2023" + std::string(i / 84000 % 12 < 9 ? "0" : "") + std::to_string(i / 84000 % 12 + 1) +
                               (day < 10 ? "0" : "") + std::to_string(day);
      char time[8];
      std::snprintf(time, sizeof time, "%02d%02d%02d", static_cast<int>(i / 60 % 24), static_cast<int>(i % 60),
                    static_cast<int>(r % 60));
      field("CALL", call);
      field("QSO_DATE", date);
      field("TIME_ON", time);
      field("TIME_OFF", time);
      field("BAND", band[0]);
      field("FREQ", band[1]);
      const auto& mode = modes[r / 3 % std::size(modes)];
      field("MODE", mode[0]);
      if (*mode[1]) field("SUBMODE", mode[1]);
      field("RST_SENT", "599");
      field("RST_RCVD", "579");
      field("NAME", "Operator");
      field("QTH", "Some Town");
      if (prefix[0] == 'K' || prefix[0] == 'W' || prefix[0] == 'N' || prefix[0] == 'V')
        field("STATE", states[r / 11 % std::size(states)]);
      field("GRIDSQUARE", "FN42");
      field("QSL_SENT", "N");
      field("QSL_RCVD", "N");
      field("LOTW_QSL_SENT", "Y");
      if (i % 10 == 0) field("COMMENT", "Thanks for the contact, 73");
      rec += "<EOR>\r\n";
      out << rec;
    }
    return p;
  }();
  return made[qsos] = path;
}

void importInto(const std::string& target, std::int64_t qsos = QSOS) {
  zol::converter::resetState();
  console().key("Enter");
  console().keys("n");
  zol::converter::pipeline.secondsReset = true;
  zol::converter::IMPORTADIF(adifFile(qsos), target, 0);
}

void BM_AdifImport(benchmark::State& state) {
  const std::int64_t qsos = state.range(0);
  const std::string file = adifFile(qsos);
  console();
  const std::string target = folder() + "Logs/IMPORT.LOG";
  long peakKb = 0;
  double cpu = 0, system = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
      importInto(target, qsos);
      ::_exit(0);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child || status != 0) std::abort();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    peakKb = std::max(peakKb, usage.ru_maxrss);
    cpu += static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    system += static_cast<double>(usage.ru_stime.tv_sec) + static_cast<double>(usage.ru_stime.tv_usec) / 1e6;
  }
  // The processor time of the import, which a busy machine does not stretch as it does
  // the time on the clock.
  state.counters["cpu_s"] = cpu / static_cast<double>(state.iterations());
  state.counters["system_s"] = system / static_cast<double>(state.iterations());
  if (zol::fs::fileSize(target) != qsos * 292) std::abort();
  state.counters["peak_rss_MiB"] = static_cast<double>(peakKb) / 1024.0;
  state.counters["file_MiB"] = static_cast<double>(zol::fs::fileSize(file)) / 1048576.0;
  state.SetItemsProcessed(state.iterations() * qsos);
}
// The small files are timed again and again: a run of a few milliseconds is easily
// stretched by whatever else the machine does, and the median shows it least.
BENCHMARK(BM_AdifImport)->Arg(1)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3)
    ->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_AdifImport)->Arg(QSOS)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

std::string run(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    ::pclose(p);
  }
  return out;
}

void BM_AdifParserTs(benchmark::State& state) {
  const std::int64_t qsos = state.range(0);
  const std::string prefix = ZOL_NPM_PREFIX;
  const std::string module = prefix + "/node_modules/adif-parser-ts";
  if (!std::filesystem::exists(module + "/package.json")) {
    if (run("command -v npm").empty()) {
      state.SkipWithError("npm is not installed");
      return;
    }
    std::filesystem::create_directories(prefix);
    run("npm install --no-audit --no-fund --prefix '" + prefix + "' adif-parser-ts@0.7.7 >/dev/null 2>&1");
    if (!std::filesystem::exists(module + "/package.json")) {
      state.SkipWithError("npm could not install adif-parser-ts");
      return;
    }
  }
  const std::string file = adifFile(qsos);
  const std::string script = "const {AdifParser} = require('" + module + "');"
                             "const t0 = performance.now();"
                             "const r = AdifParser.parseAdi(require('fs').readFileSync(process.argv[1], 'latin1'));"
                             "const t1 = performance.now();"
                             "console.log((t1 - t0) / 1000, r.records.length, process.resourceUsage().maxRSS);";
  double peakKb = 0;
  for (auto _ : state) {
    double seconds = 0, records = 0, rssKb = 0;
    const std::string out = run("node --max-old-space-size=8192 -e \"" + script + "\" '" + file + "'");
    if (std::sscanf(out.c_str(), "%lf %lf %lf", &seconds, &records, &rssKb) != 3 || records != static_cast<double>(qsos)) {
      state.SkipWithError(("adif-parser-ts did not read the file: " + out).c_str());
      return;
    }
    state.SetIterationTime(seconds);
    peakKb = std::max(peakKb, rssKb);
  }
  state.counters["peak_rss_MiB"] = peakKb / 1024.0;
  state.SetItemsProcessed(state.iterations() * qsos);
}
BENCHMARK(BM_AdifParserTs)->Arg(1)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3)
    ->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_AdifParserTs)->Arg(QSOS)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_AdifExport(benchmark::State& state) {
  console();
  // The logbook of the import benchmark, or one imported now.
  const std::string log = folder() + "Logs/IMPORT.LOG";
  if (zol::fs::fileSize(log) != QSOS * 292) importInto(log);
  if (zol::fs::fileSize(log) != QSOS * 292) std::abort();
  const std::string out = folder() + "EXPORT.ADI";
  for (auto _ : state) {
    zol::converter::resetState();
    zol::converter::EXPORTADIF(log, out);
  }
  state.counters["file_MiB"] = static_cast<double>(zol::fs::fileSize(out)) / 1048576.0;
  state.SetItemsProcessed(state.iterations() * QSOS);
}
BENCHMARK(BM_AdifExport)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
