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

constexpr std::array<Dispatch, 3> CONVERTERS = {{
    {LOGBOOK, LOGBOOK, [] { CLEANLOG(run.sourcePath, run.targetPath, run.existingCount, run.highestNote); }},
    {LOGBOOK, ADIF, [] { EXPORTADIF(run.sourcePath, run.targetPath); }},
    {ADIF, LOGBOOK, [] { IMPORTADIF(run.sourcePath, run.targetPath, run.existingCount); }},
}};

}  // namespace

Converter converterFor(int sourceType, int targetType) {
  for (const Dispatch& d : CONVERTERS)
    if (d.source == sourceType && d.target == targetType) return d.run;
  return nullptr;
}

bool typeAvailable(int type, int step) {
  for (const Dispatch& d : CONVERTERS) {
    if (step == 1 && d.source == type) return true;
    if (step == 2 && d.target == type) return true;
  }
  return false;
}

}  // namespace zol::converter
