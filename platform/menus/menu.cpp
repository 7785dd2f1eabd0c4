#include "platform/menus/menu.h"

#include <utility>

TMenuItem::TMenuItem(std::string itemName, uint16_t itemCommand, TKeyCode itemKeyCode,
                     uint16_t itemHelpCtx, std::string keyText)
    : name(std::move(itemName)),
      command(itemCommand),
      keyCode(itemKeyCode),
      helpCtx(itemHelpCtx),
      param(std::move(keyText)) {}

TMenuItem TMenuItem::Sub(std::string name, TMenu subMenu, uint16_t helpCtx) {
    TMenuItem item(std::move(name), 0, kbNoKey, helpCtx);
    item.subMenu = std::make_shared<TMenu>(std::move(subMenu));
    return item;
}

TMenuItem TMenuItem::Line() {
    return TMenuItem({}, 0);
}

TMenu::TMenu(std::initializer_list<TMenuItem> entries) : items(entries) {}

TMenu::TMenu(std::vector<TMenuItem> entries) : items(std::move(entries)) {}
