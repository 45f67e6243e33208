// ASCII (commas): FILE-ZOL's own comma-separated layout of 14 fields per QSO, for
// spreadsheets. The reading of one line, for the import and for the tests and the
// fuzzer that drive it line by line.
#pragma once

#include <string>
#include <string_view>

#include "common/qso_record.h"

#include "converter/text_formats.h"

namespace zol::converter {

// Fills pipeline.importRecord from one line of a comma file; Take when it is a QSO.
LineVerdict readCommaLine(std::string_view line);
// The line of one QSO as the export writes it.
std::string commaLine(const QsoRecord& qso);
// The count file beside an export target: its extension replaced by ".NUM".
std::string countFilePath(const std::string& targetPath);

}  // namespace zol::converter
