// TMenuBar: the top-row menu; Alt with an entry's hot letter opens that entry, cmMenu starts
// menu selection, and keys of items anywhere in it are shortcuts.
#pragma once

#include "platform/menus/menu_view.h"

class TMenuBar : public TMenuView {
  public:
    TMenuBar(const TRect& bounds, TMenu menu);
    ~TMenuBar() override;

    void Draw() override;
    TRect GetItemRect(int index) override;

  private:
    std::unique_ptr<TMenu> own_;
};
