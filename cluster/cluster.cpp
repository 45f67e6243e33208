#include "cluster/cluster.h"

#include "cluster/links.h"
#include "cluster/spots_internal.h"
#include "cluster/state.h"
#include "cluster/telnet.h"
#include "cluster/terminal.h"
#include "shell/state.h"
#include "station/state.h"

namespace zol::cluster {

void resetState() {
  closeTelnetLink();
  settings = ClusterSettings{};
  spots = SpotState{};
  telnet = TelnetState{};
  terminal = TerminalState{};
  links = Links{};
  forgetSpotList();
  forgetAwardFile();
}

bool clusterLinkOn() {
  return cluster::settings.DxTelnetStatus != 0 || station::devices.TncOn != 0 || cluster::settings.TelnetOn != 0;
}

}  // namespace zol::cluster
