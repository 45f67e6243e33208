#include "awards/state.h"
#include "cluster/cluster.h"
#include "cluster/state.h"
#include "common/console_kit.h"
#include "common/fileio.h"
#include "common/prompt.h"
#include "common/reset.h"
#include "common/radio.h"
#include "common/textcodepage.h"
#include "common/timing.h"
#include "contest/state.h"
#include "logbook/links.h"
#include "logbook/notepad.h"
#include "logbook/state.h"
#include "logscreen/state.h"
#include "logtools/state.h"
#include "lookup/links.h"
#include "lookup/outside.h"
#include "lookup/state.h"
#include "platform/codepage/codepage.h"
#include "platform/files/files.h"
#include "program/state.h"
#include "shell/links.h"
#include "shell/state.h"
#include "station/links.h"
#include "station/state.h"
#include "station/station.h"

namespace zol::program {

void resetProgramState() {
  resetCommonState();

  shell::resetState();
  shell::links = shell::Links{};
  logbook::resetState();
  logbook::links = logbook::Links{};
  logbook::noteCompactionCheckpoint = nullptr;
  awards::resetState();
  contest::definition = contest::ContestDefinition{};
  contest::multipliers = contest::ContestMultipliers{};
  contest::cabrillo = contest::CabrilloInfo{};
  contest::results = contest::ContestResults{};
  station::resetState();
  station::keyerLink = station::KeyerLinkCalls{};
  station::links = station::Links{};
  cluster::resetState();
  lookup::callbook = lookup::CallbookSettings{};
  lookup::result = lookup::CallbookResult{};
  lookup::state = lookup::LookupState{};
  lookup::links = lookup::Links{};
  lookup::outside::unloadLibraries();
  logtools::tools = logtools::ToolsState{};
  logtools::labelSettings = logtools::LabelSettings{};
  logtools::search = logtools::SearchState{};
  logscreen::resetState();

  Tick = TickState{};
  exitState = ExitState{};
  menus = MenuState{};
}

}  // namespace zol::program
