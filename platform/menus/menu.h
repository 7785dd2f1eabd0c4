// Menu data: items with their texts, key texts, keys, commands and help contexts, and the
// menus and submenus they make up, written as short as a table:
//
//   TMenu file{{"~O~pen", cmOpen, kbF3, hcNoContext, "F3"},
//              TMenuItem::Line(),
//              {"E~x~it", cmQuit, kbAltX, hcNoContext, "Alt-X"}};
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
    // A separating line. Part of the framework's menus though the program's one menu has
    // none: the menu box draws it and the selection passes over it.
    static TMenuItem Line();

    bool IsLine() const { return Name.empty() && !SubMenu; }

    std::string Name;  // with "~" around the hot letter
    uint16_t Command = 0;
    TKeyCode KeyCode = kbNoKey;
    uint16_t HelpCtx = hcNoContext;
    std::string KeyText;  // shown at the right, empty for none
    std::shared_ptr<TMenu> SubMenu;
    bool Disabled = false;  // set from the enabled commands when the menu is drawn
};

struct TMenu {
    TMenu() = default;
    TMenu(std::initializer_list<TMenuItem> entries);
    explicit TMenu(std::vector<TMenuItem> entries);

    std::vector<TMenuItem> Items;
    // Index of the item highlighted when the menu opens; the menu keeps the last one chosen.
    int DefaultIndex = 0;
};
