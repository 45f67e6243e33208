// Lines of an ASCII (commas) file read as FILE-ZOL's import reads them: no fault, every
// QSO it would write has a callsign and a real date, and the line the export writes of
// it reads back to the same callsign.
#include <cstdint>
#include <string>
#include <string_view>

#include "common/dates.h"
#include "converter/commas.h"
#include "converter/state.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zol;
  fuzzing::freshProgram();
  converter::resetState();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  for (std::string_view line : fuzzing::splitInput(input, "\n")) {
    if (converter::readCommaLine(line) != converter::LineVerdict::Take) continue;
    const QsoRecord q = converter::pipeline.importRecord;
    if (q.get(qso::callsign).empty()) fuzzing::fail("a QSO without a callsign would be written");
    if (INVALIDDATE(q.get(qso::qsoDate)) != 0) fuzzing::fail("a QSO without a real date would be written");
    fuzzing::expectOpensInWinZol(std::string_view(q.image().data(), QsoRecord::SIZE), "ASCII (commas)");
    const std::string written = converter::commaLine(q);
    if (converter::readCommaLine(written) != converter::LineVerdict::Take ||
        converter::pipeline.importRecord.get(qso::callsign) != q.get(qso::callsign))
      fuzzing::fail("an exported line does not read back: " + written);
  }
  return 0;
}
