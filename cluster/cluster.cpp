#include "cluster/cluster.h"

#include <cmath>
#include <optional>

#include "common/basic.h"
#include "common/ini.h"
#include "common/prompt.h"
#include "shell/state.h"
#include "station/state.h"
#include "cluster/state.h"
#include "cluster/spotrecord.h"
#include "common/files.h"
#include "common/qso_record.h"
#include "common/radio.h"
#include "logbook/state.h"
#include "platform/files/random_file.h"
#include "station/station.h"

namespace zol::cluster {

bool clusterLinkOn() {
  return shell::settings.DxTelnetStatus != 0 || station::devices.TncOn != 0 || shell::settings.TelnetOn != 0;
}

std::int32_t ASKTELNETCONNECT() {
  if (!shell::settings.TelnetOn) return 0;
  const std::string site = UCASE(TRIM(shell::settings.TelnetLastSite));
  if (site == "NONE" || site.size() < 4) return 0;
  if (shell::settings.TelnetAutoConnect) return -1;
  return prompt::yes("Connect to TELNET host " + site) ? -1 : 0;
}

void TELNETCONNECT() {
  const std::string site = UCASE(TRIM(shell::settings.TelnetLastSite));
  prompt::message("The TELNET connection to " + site + " is not available in this version.", mb::OK, " TELNET");
  telnet.TelnetHost.clear();
}

void DATATERMINAL() {
  if (shell::loop.ScreenState == shell::SCREEN_DATA_TERMINAL) {
    prompt::message("The data terminal is not available in this version.", mb::OK, " Data terminal");
    shell::loop.ScreenState = shell::SCREEN_LOGGING;
    return;
  }
  if (shell::loop.clusterOffScreen || !clusterLinkOn()) return;
  cluster::spots.SpotsLine.clear();
  shell::loop.bottomWindowRedraw = 0;
}

std::int32_t CLUSTERFILTERACTIVE() {
  const bool filtered = shell::settings.NewDxOnly != 0 || shell::settings.MyContinentOnly != 0 ||
                        shell::settings.FilterDigital.find('0') != std::string::npos ||
                        shell::settings.FilterPhone.find('0') != std::string::npos;
  return filtered ? -1 : 0;
}

void SHOWDXCCNEEDED(const std::string&) {}

void QSYFROMSPOTLINE(std::string& line) { line = UCASE(line); }

std::string spotListPath() { return programFolder() + "WIN-ZOL.SPT"; }

void QSYFROMSPOT(std::int32_t n) {
  if (n < 1 || n > shell::settings.SpotCount) return;
  fs::RandomFile list;
  std::string image;
  if (!list.open(spotListPath(), SpotRecord::SIZE, false) || !list.read(n, image)) return;
  const SpotRecord spot = SpotRecord::read(image);
  std::string call(spot.raw(spot::callsign));
  std::erase(call, '\0');
  // The list keeps kHz as the cluster sent it; the logbook keeps MHz. A spot whose
  // frequency is no number of kHz (a damaged list, "1E999") tunes nothing.
  const double kHz = VAL(spot.raw(spot::frequency));
  if (!std::isfinite(kHz) || kHz <= 0) return;
  std::string frequency = NUMTEXT(kHz / 1000.0);
  QsoRecord& scratch = logbook::book.QsoBuffer[logbook::scratchSlot];
  scratch.set(qso::callsign, call);
  scratch.set(qso::frequency, frequency);
  scratch.clear(qso::modeExt);
  std::string mode;
  if (shell::settings.AutoModeSet > 0) {
    std::string region = shell::settings.BandplanRegion, text;
    if (UCASE(TRIM(region)) == "NONE") region = "North America";
    GETPLAN(region, frequency, text, mode);
  } else {
    mode = std::string(logbook::book.QsoBuffer[logbook::screenSlot].raw(qso::mode));
  }
  scratch.set(qso::mode, mode);
  spots.SpotPicked = -1;
  station::SETRIGFREQ(frequency);
  if (!TRIM(mode).empty()) station::SETRIGMODE(mode);
}

void CLUSTERWINDOW(std::string&, std::string&) {
  prompt::message("The DX cluster window is not part of this version of Win-ZOL* yet.", mb::ICONINFORMATION,
                  " PacketCluster");
}

void SENDDXSPOT(std::string&, std::string&) {
  prompt::message("Sending a DX spot is not part of this version of Win-ZOL* yet.", mb::ICONINFORMATION,
                  " Send DX SPOT");
}

void PICKTELNETSITE(std::string& site) {
  std::string current = TRIM(site);
  if (UCASE(current) == "NONE") current.clear();
  const std::optional<std::string> answer = prompt::input(" Telnet site", "Telnet host (name or name:port):", current);
  if (!answer) {
    shell::loop.cancelFlag = -1;
    return;
  }
  site = TRIM(*answer);
  if (site.empty()) shell::settings.TelnetOn = 0;
  storeSetting(shell::settings.SettingsPath, "INTERNET TELNET", "last site", site.empty() ? "NONE" : site);
}

void TELNETSEND(std::string&) {}

}  // namespace zol::cluster
