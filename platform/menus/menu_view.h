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
    // The colours every menu draws with (normal, disabled, shortcut, selected, selected
    // disabled, selected shortcut), and the status line too, which draws its items as a menu's.
    static const TPalette* MenuPalette();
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
    int CurrentIndex = -1;  // highlighted item index, -1 for none

  protected:
    // The item under a point of the view's own coordinates, -1 for none.
    int ItemAt(TPoint local);
    // The two attributes (normal, hot letter) of an item drawn in the given state.
    uint16_t ItemColors(bool selected, bool disabled) const;
    // Refreshes an item's disabled flag from the enabled commands.
    static void UpdateDisabled(TMenuItem& item);
    // A bar lays its items out in a row, a box in a column.
    bool Horizontal() const { return Size.Y == 1; }

    // Set when the loop ended by putting its last event back for ParentMenu to handle.
    bool HandedBack = false;

  private:
    struct TLoop;
    void TrackKey(TEvent& event, TLoop& loop);
    void TrackLetter(TEvent& event, TLoop& loop);
    void TrackMouse(TEvent& event, TLoop& loop);
    void TrackCommand(TEvent& event, TLoop& loop);
    void HandBack(const TEvent& event, TLoop& loop);
    void Choose(TLoop& loop);
    void RunSubMenu(TLoop& loop);
    // Runs the menu through the owner and posts the chosen command.
    void ExecuteAndPost();
    void SetCurrentItem(int index);
    void MoveCurrent(int delta);
    int EdgeItem(bool last) const;
    int IndexOf(const TMenuItem* item) const;
    TMenuItem* CurrentItem();
    TMenuView* TopMenu();
};
