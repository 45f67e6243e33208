#include "program/menu_awards.h"

#include <string>

#include "awards/menus.h"
#include "common/basic.h"
#include "common/ini.h"
#include "common/screen.h"
#include "shell/boxes.h"
#include "shell/state.h"

namespace zol::program {

namespace {

void store(const std::string& key, const std::string& value) {
  storeSetting(shell::settings.SettingsPath, "Awards", key, value);
}

// The display band and mode an award menu leaves, upper-cased, as "<award> Band" and
// "<award> Mode".
void storeChoices(const std::string& award, std::string& band, std::string& mode) {
  band = UCASE(band);
  mode = UCASE(mode);
  store(award + " Band", band);
  store(award + " Mode", mode);
}

}  // namespace

bool AWARDSMENUCOMMAND(std::int32_t id) {
  if (id < 2001 || id > 2008) return false;
  auto& s = shell::settings;
  MAINMENUERASE();
  // The award screens own the whole screen: the tick draws no clock or panel over them.
  shell::loop.fullScreenMenu = -1;
  shell::loop.tickHoldOff = 5;
  switch (id) {
    case 2001:
      awards::DXCCMENU();
      storeChoices("DXCC", s.DxccBand, s.DxccMode);
      store("DXCC Skip", s.DxccSkip != 0 ? "NO" : "YES");
      break;
    case 2002:
      awards::WASMENU();
      storeChoices("WAS", s.WasBand, s.WasMode);
      break;
    case 2003:
      awards::WAZMENU();
      storeChoices("WAZ", s.WazBand, s.WazMode);
      break;
    case 2004:
      awards::VUCCMENU();
      s.VuccBand = UCASE(s.VuccBand);
      store("VUCC Band", s.VuccBand);
      break;
    case 2005: awards::COUNTYMENU(); break;
    case 2006: awards::TENTENMENU(); break;
    case 2007: awards::IOTAMENU(); break;
    case 2008: awards::WPXMENU(); break;
    default: break;
  }
  shell::CLEARSCREEN();
  shell::loop.tickHoldOff = 5;
  shell::loop.fullScreenMenu = 0;
  shell::loop.FullRedraw = true;
  return true;
}

}  // namespace zol::program
