// Which converter runs for which pair of types. A format's converter is added here.
#include "converter/aries.h"
#include "converter/converter.h"
#include "converter/dbase.h"
#include "converter/junior.h"
#include "converter/state.h"

namespace zol::converter {

namespace {

struct Dispatch {
  int source;
  int target;
  Converter run;
};

constexpr Dispatch CONVERTERS[] = {
    {DBASE, LOGBOOK, [] { IMPORTDBASE(run.sourcePath, run.targetPath, run.existingCount); }},
    {LOGBOOK, DBASE, [] { EXPORTDBASE(run.sourcePath, run.targetPath); }},
    {ARIES, LOGBOOK, [] { IMPORTARIES(run.sourcePath, run.targetPath, run.existingCount); }},
    {LOGBOOK, ARIES, [] { EXPORTARIES(run.sourcePath, run.targetPath, run.existingCount); }},
    {JUNIOR, LOGBOOK, [] { IMPORTJUNIOR(run.sourcePath, run.targetPath); }},
    {LOGBOOK, JUNIOR, [] { EXPORTJUNIOR(run.sourcePath, run.targetPath); }},
    {LOGBOOK, LOGBOOK, [] { CLEANLOG(run.sourcePath, run.targetPath, run.existingCount, run.highestNote); }},
    {LOGBOOK, ADIF, [] { EXPORTADIF(run.sourcePath, run.targetPath); }},
    {ADIF, LOGBOOK, [] { IMPORTADIF(run.sourcePath, run.targetPath, run.existingCount); }},
};

}  // namespace

Converter converterFor(int sourceType, int targetType) {
  for (const Dispatch& d : CONVERTERS)
    if (d.source == sourceType && d.target == targetType) return d.run;
  return nullptr;
}

}  // namespace zol::converter
