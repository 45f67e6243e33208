/*
 * Copies one command's caption, shortcut, check and grey state out of the kit's shared menus; a
 * missing menu or command gives nothing.
 */
#include "common/console_menu_query.h"

#include "common/console_kit_internal.h"

namespace zol {

std::optional<MenuItemInfo> MenuItemQuery(int menu, int id) {
  const auto& menus = kit::state().menus;
  const auto found = menus.find(menu);
  if (found == menus.end()) return std::nullopt;
  for (const kit::MenuItem& item : found->second.items) {
    // Submenu entries never match, even when their menu number equals `id`.
    if (item.kind != kit::MenuItem::Kind::Command || item.id != id) continue;
    return MenuItemInfo{item.caption, item.shortcut, item.checked, item.greyed};
  }
  return std::nullopt;
}

}  // namespace zol
