#include "program/menu_awards.h"

#include <string>

#include "awards/menus.h"
#include "common/basic.h"
#include "common/ini.h"
#include "common/screen.h"
#include "shell/state.h"

namespace zol::program {

namespace {

void store(const std::string& key, const std::string& value) {
  storeSetting(shell::settings.SettingsPath, "Awards", key, value);
}

}  // namespace

bool AWARDSMENUCOMMAND(std::int32_t id) {
  if (id < 2001 || id > 2008) return false;
  auto& s = shell::settings;
  MAINMENUERASE();
  switch (id) {
    case 2001:
      awards::DXCCMENU();
      s.DxccBand = UCASE(s.DxccBand);
      s.DxccMode = UCASE(s.DxccMode);
      store("DXCC Band", s.DxccBand);
      store("DXCC Mode", s.DxccMode);
      store("DXCC Skip", s.DxccSkip != 0 ? "NO" : "YES");
      break;
    default: break;
  }
  shell::loop.FullRedraw = true;
  return true;
}

}  // namespace zol::program
