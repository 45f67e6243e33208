// The calls of station control into the parts of the program above it. The program fills
// these links at start-up; an unlinked call does what is written beside it.
#pragma once

#include <functional>

namespace zol::station {

struct Links {
  // The logging screen redraws its status and spot panels (the needed-multipliers panel
  // in contest mode when that view is chosen); unlinked: nothing is redrawn.
  std::function<void()> redrawPanels;
  // The pull-down menus are built again for the station in use (BUILDMENUS); unlinked:
  // the menus stay as they are.
  std::function<void()> buildMenus;
  // The rig's mode has just gone into the QSO on the logging screen: the default reports
  // of that mode follow it; unlinked: the reports stay as they are.
  std::function<void()> rigModeTaken;
};
inline Links links;

}  // namespace zol::station
