/*
 * Sets all shared state back to its defaults, then derives the Logs and Import Export folders from
 * the program folder.
 */
#include "converter/state.h"

#include "common/files.h"

namespace zol::converter {

void resetState() {
  run = RunState{};
  pipeline = PipelineState{};
  screen = ConsoleState{};
  ct = CtState{};
  run.programFolder = programFolder();
  run.logFolder = run.programFolder + "Logs/";
  run.exchangeFolder = run.programFolder + "Import Export/";
}

}  // namespace zol::converter
