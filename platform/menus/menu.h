// Menu data: items with their texts, key texts, keys, commands and help contexts, and the
// menus and submenus they make up, written as short as a table:
//
//   TMenu file{{"E~x~it", cmQuit, kbAltX, hcNoContext, "Alt-X"},
//               {"~S~creensaver", cmScreenSaver}};
//   TMenu bar{TMenuItem::Sub("~F~ile", std::move(file))};
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/keys.h"
#include "platform/views/view_flags.h"

struct TMenu;

struct TMenuItem {
    TMenuItem(std::string name, uint16_t command, TKeyCode keyCode = kbNoKey,
              uint16_t helpCtx = hcNoContext, std::string keyText = {});
    // An entry that opens a submenu.
    static TMenuItem Sub(std::string name, TMenu subMenu, uint16_t helpCtx = hcNoContext);
    // A separating line.
    static TMenuItem Line();

    bool IsLine() const { return name.empty() && !subMenu; }

    std::string name;  // with "~" around the hot letter
    uint16_t command = 0;
    TKeyCode keyCode = kbNoKey;
    uint16_t helpCtx = hcNoContext;
    std::string param;  // the key text shown at the right, empty for none
    std::shared_ptr<TMenu> subMenu;
    bool disabled = false;  // set from the enabled commands when the menu is drawn
};

struct TMenu {
    TMenu() = default;
    TMenu(std::initializer_list<TMenuItem> entries);
    explicit TMenu(std::vector<TMenuItem> entries);

    std::vector<TMenuItem> items;
    // Index of the item highlighted when the menu opens; the menu keeps the last one chosen.
    int deflt = 0;
};
