#include "awards/awards.h"

#include "awards/state.h"
#include "logbook/logfiles.h"
#include "logbook/prefixlib.h"
#include "logbook/state.h"

namespace zol::awards {

void SETAWARDFILENAMES() {
  const std::string base = logbook::awardFolder() + logbook::book.LogName;
  for (std::size_t i = 0; i < logbook::AWARD_FILE_COUNT; ++i)
    files.AwardFileNames[i] = base + std::string(logbook::AWARD_FILE_EXTENSIONS[i]);
  files.AwardLoadedFlags.fill(0);
  DXCCOPEN();
}

void DXCCOPEN() {
  logbook::setEntityListPaths();
  const std::string base = logbook::awardFolder() + logbook::book.LogName;
  files.DxccFileName = base + ".DXC";
  files.DxccBackupName = base + ".DX_";
}

void DXCCREBUILD() {}

}  // namespace zol::awards
