// Reading back what the console kit holds for a menu item: whether it is there, checked
// or greyed. The menu state routines are tested through it.
#pragma once

#include <optional>
#include <string>

namespace zol {

struct MenuItemInfo {
  std::string caption;   // without the accelerator mark
  std::string shortcut;  // the text after "\t"
  bool checked = false;
  bool greyed = false;
};

// The command `id` of menu `menu`; nothing when the menu holds no such command.
std::optional<MenuItemInfo> MenuItemQuery(int menu, int id);

}  // namespace zol
