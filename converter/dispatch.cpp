// Which converter runs for which pair of types. A format's converter is added here.
#include <array>

#include "converter/converter.h"
#include "converter/ct_import.h"
#include "converter/na_import.h"
#include "converter/record_files.h"
#include "converter/state.h"

namespace zol::converter {

namespace {

struct Dispatch {
  int source;
  int target;
  Converter run;
};

constexpr std::array<Dispatch, 3> CONVERTERS = {{
    {LOGBOOK, LOGBOOK, [] { CLEANLOG(run.sourcePath, run.targetPath, run.existingCount, run.highestNote); }},
    {LOGBOOK, ADIF, [] { EXPORTADIF(run.sourcePath, run.targetPath); }},
    {ADIF, LOGBOOK, [] { IMPORTADIF(run.sourcePath, run.targetPath, run.existingCount); }},
}};

// The contest logs and other loggers' record files.
constexpr std::array<Dispatch, 5> CONTEST_AND_RECORD_FILES = {{
    {CT, LOGBOOK, [] { importCtLog(run.sourcePath, run.targetPath, run.existingCount); }},
    {NA, LOGBOOK, [] { IMPORTNA(run.sourcePath, run.targetPath, run.existingCount); }},
    {LOGIC, LOGBOOK, [] { IMPORTLOGIC(run.sourcePath, run.targetPath, run.existingCount); }},
    {HAMRAD, LOGBOOK, [] { IMPORTHAMRAD(run.sourcePath, run.targetPath, run.existingCount); }},
    {HYPERLOG, LOGBOOK, [] { IMPORTHYPERLOG(run.sourcePath, run.targetPath, run.existingCount); }},
}};

}  // namespace

Converter converterFor(int sourceType, int targetType) {
  for (const Dispatch& d : CONVERTERS)
    if (d.source == sourceType && d.target == targetType) return d.run;
  for (const Dispatch& d : CONTEST_AND_RECORD_FILES)
    if (d.source == sourceType && d.target == targetType) return d.run;
  return nullptr;
}

}  // namespace zol::converter
