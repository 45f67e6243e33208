// A LogMaster log scanned window by window as FILE-ZOL's import scans it: no fault, no
// read past the file, the scan always moves on and ends, every QSO it would write has a
// callsign and a real date, and no QSO is written twice in a row.
#include <cstdint>
#include <string>
#include <string_view>

#include "common/dates.h"
#include "converter/logmaster.h"
#include "converter/state.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zol;
  fuzzing::freshProgram();
  converter::resetState();
  // The fuzzer's bytes stand after the header the scan passes over.
  const std::string file = std::string(469, '\0') + std::string(reinterpret_cast<const char*>(data), size);
  const converter::LogmasterRead read = [&](std::int64_t position, std::size_t length) {
    if (position < 1) fuzzing::fail("a read before the file");
    const auto at = static_cast<std::size_t>(position - 1);
    return at < file.size() ? file.substr(at, length) : std::string();
  };
  converter::LogmasterScan scan;
  std::string last;
  for (;;) {
    const std::int64_t before = scan.position;
    const converter::LogmasterStep step = converter::scanLogmasterWindow(scan, static_cast<std::int64_t>(file.size()), read);
    if (step == converter::LogmasterStep::End) break;
    if (scan.position <= before) fuzzing::fail("the scan does not move on");
    if (step != converter::LogmasterStep::Take) continue;
    const QsoRecord& q = converter::pipeline.importRecord;
    if (q.get(qso::callsign).size() < 3) fuzzing::fail("a QSO without a callsign would be written");
    if (INVALIDDATE(q.get(qso::qsoDate)) != 0) fuzzing::fail("a QSO without a real date would be written");
    fuzzing::expectOpensInWinZol(std::string_view(q.image().data(), QsoRecord::SIZE), "LogMaster");
    const std::string key = q.get(qso::callsign) + "|" + q.get(qso::frequency) + "|" + q.get(qso::timeOn);
    if (key == last) fuzzing::fail("the same QSO written twice in a row");
    last = key;
  }
  return 0;
}
