#include "awards/awards.h"

#include "common/files.h"
#include "logbook/state.h"

namespace zol::awards {

void resetState() {
  for (auto& name : AwardFileNames) name.clear();
  AwardLoadedFlags.fill(0);
  DxccFileName.clear();
  DxccBackupName.clear();
  awardFromLogScreen = 0;
}

void DXCCOPEN() {
  const std::string awards = programFolder() + "Awards/";
  logbook::DxccLibPath = awards + "DXCC.LIB";
  logbook::DeletedLibPath = awards + "DELETED.LIB";
  DxccFileName = awards + logbook::LogName + ".DXC";
  DxccBackupName = awards + logbook::LogName + ".DX_";
}

void DXCCREBUILD() {}

}  // namespace zol::awards
