// A LogMaster log scanned window by window as FILE-ZOL's import scans it, and imported into
// a new logbook: no fault, no read past the file, the scan always moves on and ends, and the
// logbook written holds QSOs that open in Win-ZOL*, each with a callsign, a date of the
// calendar and times of the day as HHMMSS, none written twice in a row.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "converter/converter.h"
#include "converter/logmaster.h"
#include "converter/state.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zol;
  const std::string& home = fuzzing::freshProgram();
  converter::resetState();
  // The fuzzer's bytes stand after the header the scan passes over.
  const std::string file = std::string(469, '\0') + std::string(reinterpret_cast<const char*>(data), size);
  const converter::LogmasterRead read = [&](std::int64_t position, std::size_t length) {
    if (position < 1) fuzzing::fail("a read before the file");
    const auto at = static_cast<std::size_t>(position - 1);
    return at < file.size() ? file.substr(at, length) : std::string();
  };
  converter::LogmasterScan scan;
  for (;;) {
    const std::int64_t before = scan.position;
    const converter::LogmasterStep step = converter::scanLogmasterWindow(scan, static_cast<std::int64_t>(file.size()), read);
    if (step == converter::LogmasterStep::End) break;
    if (scan.position <= before) fuzzing::fail("the scan does not move on");
  }

  converter::resetState();
  const std::string source = home + "IN.DB";
  const std::string target = home + "Logs/OUT.LOG";
  fuzzing::writeFile(source, file);
  std::remove(target.c_str());
  converter::IMPORTLOGMASTER(source, target, 0);
  std::string last;
  for (const QsoRecord& q : fuzzing::expectImportedQsos(target, "LogMaster")) {
    if (q.get(qso::callsign).size() < 3) fuzzing::fail("a QSO without a callsign was written");
    const std::string key = q.get(qso::callsign) + "|" + q.get(qso::frequency) + "|" + q.get(qso::timeOn);
    if (key == last) fuzzing::fail("the same QSO written twice in a row");
    last = key;
  }
  return 0;
}
