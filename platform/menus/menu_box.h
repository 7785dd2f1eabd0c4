// TMenuBox: a drop-down menu in a single-line frame with a shadow.
#pragma once

#include "platform/menus/menu_view.h"

class TMenuBox : public TMenuView {
  public:
    // bounds gives the place of the top-left corner and the room it may use; the box takes
    // the size its items need.
    TMenuBox(const TRect& bounds, TMenu* menu, TMenuView* parentMenu);

    void Draw() override;
    TRect GetItemRect(int index) override;
};
