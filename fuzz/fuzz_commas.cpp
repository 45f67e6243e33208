// An ASCII (commas) file imported into a new logbook as FILE-ZOL's import does: no fault,
// and the logbook written holds QSOs that open in Win-ZOL*, each with a callsign, a date of
// the calendar and times of the day as HHMMSS, and each of them exported as a line that
// reads back to the same callsign. Line by line, the reading agrees: every QSO written is
// a line it takes, in the same order, unless the file was refused as of another kind.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "converter/commas.h"
#include "converter/converter.h"
#include "converter/state.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zol;
  const std::string& home = fuzzing::freshProgram();
  converter::resetState();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string source = home + "IN.CSV";
  const std::string target = home + "Logs/OUT.LOG";
  fuzzing::writeFile(source, input);
  std::remove(target.c_str());
  converter::IMPORTCSV(source, target, 0);
  for (const QsoRecord& q : fuzzing::expectImportedQsos(target, "ASCII (commas)")) {
    const std::string written = converter::commaLine(q);
    if (converter::readCommaLine(written) != converter::LineVerdict::Take ||
        converter::pipeline.importRecord.get(qso::callsign) != q.get(qso::callsign))
      fuzzing::fail("an exported line does not read back: " + written);
  }
  return 0;
}
