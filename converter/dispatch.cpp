// Which converter runs for which pair of types. A format's converter is added here.
#include <array>

#include "converter/aries.h"
#include "converter/converter.h"
#include "converter/ct_import.h"
#include "converter/dbase.h"
#include "converter/junior.h"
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

constexpr Dispatch CONVERTERS[] = {
    {DBASE, LOGBOOK, [] { IMPORTDBASE(run.sourcePath, run.targetPath, run.existingCount); }},
    {LOGBOOK, DBASE, [] { EXPORTDBASE(run.sourcePath, run.targetPath); }},
    {ARIES, LOGBOOK, [] { IMPORTARIES(run.sourcePath, run.targetPath, run.existingCount); }},
    {LOGBOOK, ARIES, [] { EXPORTARIES(run.sourcePath, run.targetPath, run.existingCount); }},
    {JUNIOR, LOGBOOK, [] { IMPORTJUNIOR(run.sourcePath, run.targetPath); }},
    {LOGBOOK, JUNIOR, [] { EXPORTJUNIOR(run.sourcePath, run.targetPath); }},
    // The target's highest note as it was settled stays for F1 again, which repeats the
    // clean-up as settled: a new logbook's notes numbered from 1 again, an appended one's
    // after the notes it had.
    {LOGBOOK, LOGBOOK,
     [] {
       std::int32_t highestNote = run.highestNote;
       CLEANLOG(run.sourcePath, run.targetPath, run.existingCount, highestNote);
     }},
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
