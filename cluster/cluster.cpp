#include "cluster/cluster.h"

#include "common/basic.h"
#include "shell/state.h"
#include "station/state.h"

namespace zol::cluster {

void resetState() {
  NewSpot = NewSpotShown = SpotPicked = 0;
  LastSpotRecord.clear();
  LastSpotText.clear();
  LastSpotFrequency.clear();
  LastSpotEntity.clear();
  LastSpotAlarm = SpotGridAllowed = SpotGridDrawn = LastDxSpotMode = 0;
  WwvLine.clear();
  WwvPending = 0;
  TelnetHost.clear();
  TelnetSocket = 0;
  TelnetReceiveBuffer.clear();
}

namespace {

bool linkOn() {
  return shell::DxTelnetStatus != 0 || station::TncOn != 0 || shell::TelnetOn != 0;
}

}  // namespace

std::int32_t ASKTELNETCONNECT() {
  if (!shell::TelnetOn) return 0;
  const std::string site = UCASE(TRIM(shell::TelnetLastSite));
  if (site == "NONE" || site.size() < 4) return 0;
  if (shell::TelnetAutoConnect) return -1;
  const bool yes = clusterHooks.askYesNo && clusterHooks.askYesNo("Connect to TELNET host " + site);
  return yes ? -1 : 0;
}

void TELNETCONNECT() {
  const std::string site = UCASE(TRIM(shell::TelnetLastSite));
  if (clusterHooks.showMessage)
    clusterHooks.showMessage("The TELNET connection to " + site + " is not available in this version.",
                             " TELNET");
  TelnetHost.clear();
}

void DATATERMINAL() {
  if (shell::ScreenState == shell::SCREEN_DATA_TERMINAL) {
    if (clusterHooks.showMessage)
      clusterHooks.showMessage("The data terminal is not available in this version.", " Data terminal");
    shell::ScreenState = shell::SCREEN_LOGGING;
    return;
  }
  if (shell::clusterOffScreen || !linkOn()) return;
  shell::Tick.spotsLine.clear();
  shell::bottomWindowRedraw = 0;
}

std::int32_t CLUSTERFILTERACTIVE() {
  const bool filtered = shell::NewDxOnly != 0 || shell::MyContinentOnly != 0 ||
                        shell::FilterDigital.find('0') != std::string::npos ||
                        shell::FilterPhone.find('0') != std::string::npos;
  return filtered ? -1 : 0;
}

void SHOWDXCCNEEDED(const std::string&) {}

}  // namespace zol::cluster
