/*
 * Runs one award's menu for the QSO on the logging screen and afterwards puts back that award's
 * display band and mode, so opening an award from the pane leaves the menus' own band and mode
 * settings as they were.
 */
#include "awards/menus.h"
#include "awards/state.h"
#include "common/basic.h"
#include "logbook/state.h"
#include "shell/state.h"

namespace zol::awards {

void AWARDPANE(int action) {
  const QsoRecord& q = logbook::screenQso();
  auto& s = shell::settings;
  std::string* band = nullptr;
  std::string* mode = nullptr;
  void (*menu)() = nullptr;
  switch (action) {
    case 7001: band = &s.DxccBand, mode = &s.DxccMode, menu = DXCCMENU; break;
    case 7002: band = &s.WasBand, mode = &s.WasMode, menu = WASMENU; break;
    case 7003:
      if (q.get(qso::cqZone).empty()) return;
      band = &s.WazBand, mode = &s.WazMode, menu = WAZMENU;
      break;
    case 7004:
      if (q.get(qso::grid).empty()) return;
      // VUCC keeps no display mode, so mode stays null and only the band is restored.
      band = &s.VuccBand, menu = VUCCMENU;
      break;
    default: return;
  }
  const std::string keptBand = *band, keptMode = mode ? *mode : std::string();
  files.awardFromLogScreen = -1;
  menu();
  files.awardFromLogScreen = 0;
  *band = keptBand;
  if (mode) *mode = keptMode;
}

}  // namespace zol::awards
