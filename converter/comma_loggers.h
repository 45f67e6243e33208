// Other loggers' comma-separated exports (GEMRADIO, KAGOLD): the reading of one line,
// for the importers and for the tests and the fuzzer that drive them line by line.
#pragma once

#include <string>
#include <string_view>

#include "converter/text_formats.h"

namespace zol::converter {

// Fills pipeline.importRecord from one GEMRADIO line; Take when it is a QSO.
LineVerdict readGemradioLine(std::string_view line);

// What one KAGOLD line leaves to the next: its date and frequency.
struct KagoldCarry {
  std::string date, frequency;
};
// Fills pipeline.importRecord from one KAGOLD line; Take when it is a QSO.
LineVerdict readKagoldLine(std::string_view line, KagoldCarry& carry);

}  // namespace zol::converter
