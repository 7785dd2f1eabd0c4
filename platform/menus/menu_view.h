// TMenuView: the behaviour shared by the menu bar and the menu boxes: highlighting, keys,
// the mouse, and the modal loop that ends with the chosen command.
#pragma once

#include "platform/menus/menu.h"
#include "platform/views/view.h"

class TMenuView : public TView {
public:
    TMenuView(const TRect& bounds, TMenu* menu, TMenuView* parentMenu = nullptr);

    // Runs the menu modally; returns the command of the chosen item, or 0.
    uint16_t Execute() override;
    void HandleEvent(TEvent& event) override;
    const TPalette* GetPalette() const override;
    uint16_t GetHelpCtx() override;

    // The item whose key is keyCode, searched through the submenus; nullptr when none.
    TMenuItem* FindHotKey(TKeyCode keyCode);
    // The item of this menu whose hot letter is ch; nullptr when none.
    TMenuItem* FindItem(char ch);
    // The rectangle of an item, in the view's coordinates.
    virtual TRect GetItemRect(int index) = 0;
    // Creates the box that shows a submenu of this view.
    virtual TMenuView* NewSubView(const TRect& bounds, TMenu* menu, TMenuView* parentMenu);

    TMenuView* ParentMenu;
    TMenu* Menu;
    int Current = -1;  // highlighted item index, -1 for none
};
