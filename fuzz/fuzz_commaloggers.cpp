// Lines of GEMRADIO and KAGOLD files read as FILE-ZOL's importers read them: no fault,
// and every QSO they would write has a callsign and a real date.
#include <cstdint>
#include <string>
#include <string_view>

#include "common/dates.h"
#include "converter/comma_loggers.h"
#include "converter/state.h"
#include "fuzz/fuzz_support.h"

namespace {

void check(const char* importer) {
  using namespace zol;
  const QsoRecord& q = converter::pipeline.importRecord;
  if (q.get(qso::callsign).empty()) fuzzing::fail("a QSO without a callsign would be written");
  if (INVALIDDATE(q.get(qso::qsoDate)) != 0) fuzzing::fail("a QSO without a real date would be written");
  fuzzing::expectOpensInWinZol(std::string_view(q.image().data(), QsoRecord::SIZE), importer);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zol;
  fuzzing::freshProgram();
  converter::resetState();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  converter::KagoldCarry carry;
  for (std::string_view line : fuzzing::splitInput(input, "\n")) {
    if (converter::readGemradioLine(line) == converter::LineVerdict::Take) check("GEMRADIO");
    if (converter::readKagoldLine(line, carry) == converter::LineVerdict::Take) check("KAGOLD");
  }
  return 0;
}
