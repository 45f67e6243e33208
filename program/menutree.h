// The pull-down menu tree of WIN-ZOL (46 menus) and the logging screen's right-click popup.
#pragma once

#include <string>

namespace zol::program {

constexpr int MENU_COUNT = 46;
// The popup has a menu number of its own, so that it never takes the place of a menu of
// the pull-down system.
constexpr int LOG_POPUP_MENU = 49;
// PopUpMenu's answer when nothing was chosen.
constexpr int POPUP_NOTHING = 29;

// The definition text of pull-down menu `menu` (1 to 46) as the current settings,
// recent logbooks and drives make it; empty for any other number.
std::string menuDefinition(int menu);

// The caption of pull-down item `id` as the menus show it (without its "&" and its key
// name); empty when no menu holds the item.
std::string menuItemCaption(int id);

// Defines menus 1 to 46, builds the pull-down system and brings its item states in line
// with the settings.
void BUILDMENUS();

// The definition text of the logging screen's popup as the current state makes it.
std::string logPopupDefinition();

// What choosing popup item `id` does to ActionCode and the award view (423 to 426 also
// rebuild the menus, redraw the panels and store the view). Nothing for 29 (no choice).
void applyLogPopupChoice(int id);

// Shows the logging screen's popup at the pointer and acts on the choice.
void LOGPOPUPMENU();

}  // namespace zol::program
