/*
 * Builds menu items and menus from texts and lists taken by value and moved into place.
 */
#include "platform/menus/menu.h"

#include <utility>

TMenuItem::TMenuItem(std::string itemName, uint16_t itemCommand, TKeyCode itemKeyCode,
                     uint16_t itemHelpCtx, std::string keyText)
    : Name(std::move(itemName)),
      Command(itemCommand),
      KeyCode(itemKeyCode),
      HelpCtx(itemHelpCtx),
      KeyText(std::move(keyText)) {}

TMenuItem TMenuItem::Sub(std::string name, TMenu subMenu, uint16_t helpCtx) {
    TMenuItem item(std::move(name), 0, kbNoKey, helpCtx);
    // Copies of the item, such as those made from an initializer list, share this one TMenu and so
    // its DefaultIndex.
    item.SubMenu = std::make_shared<TMenu>(std::move(subMenu));
    return item;
}

TMenuItem TMenuItem::Line() {
    // The empty name without a submenu is what IsLine looks for.
    return TMenuItem({}, 0);
}

TMenu::TMenu(std::initializer_list<TMenuItem> entries) : Items(entries) {}

TMenu::TMenu(std::vector<TMenuItem> entries) : Items(std::move(entries)) {}
