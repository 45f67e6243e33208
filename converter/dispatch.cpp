// Which converter runs for which pair of types. A format's converter is added here.
#include <array>

#include "converter/converter.h"
#include "converter/state.h"

namespace zol::converter {

namespace {

struct Dispatch {
  int source;
  int target;
  Converter run;
};

constexpr Dispatch CONVERTERS[] = {
    {LOGBOOK, LOGBOOK, [] { CLEANLOG(run.sourcePath, run.targetPath, run.existingCount, run.highestNote); }},
    {LOGBOOK, ADIF, [] { EXPORTADIF(run.sourcePath, run.targetPath); }},
    {ADIF, LOGBOOK, [] { IMPORTADIF(run.sourcePath, run.targetPath, run.existingCount); }},
    {LOGBOOK, ASCII_COMMAS, [] { EXPORTCSV(run.sourcePath, run.targetPath); }},
    {ASCII_COMMAS, LOGBOOK, [] { IMPORTCSV(run.sourcePath, run.targetPath, run.existingCount); }},
    {LOGBOOK, TABULAR, [] { EXPORTTABULAR(run.sourcePath, run.targetPath); }},
    {TABULAR, LOGBOOK, [] { IMPORTTABULAR(run.sourcePath, run.targetPath, run.existingCount); }},
    {GEMRADIO, LOGBOOK, [] { IMPORTGEMRADIO(run.sourcePath, run.targetPath, run.existingCount); }},
    {KAGOLD, LOGBOOK, [] { IMPORTKAGOLD(run.sourcePath, run.targetPath, run.existingCount); }},
    {LOGMASTER, LOGBOOK, [] { IMPORTLOGMASTER(run.sourcePath, run.targetPath, run.existingCount); }},
};

}  // namespace

Converter converterFor(int sourceType, int targetType) {
  for (const Dispatch& d : CONVERTERS)
    if (d.source == sourceType && d.target == targetType) return d.run;
  return nullptr;
}

}  // namespace zol::converter
