/*
 * Lays the menu's entries out in one row and draws them. GetItemRect alone decides where an entry
 * lies, so the drawing here and the mouse lookup in TMenuView agree.
 */
#include "platform/menus/menu_bar.h"

#include <utility>

#include "platform/core/hot_key.h"

// The base gets nullptr because own_ is constructed after it; Menu can point at the tree only once
// own_ holds it.
TMenuBar::TMenuBar(const TRect& bounds, TMenu menu)
    : TMenuView(bounds, nullptr), own_(std::make_unique<TMenu>(std::move(menu))) {
    Menu = own_.get();
    GrowMode = gfGrowHiX;
    // Alt with an entry's letter wins over the focused view; item shortcuts come last.
    Options |= ofPreProcess | ofPostProcess;
}

TMenuBar::~TMenuBar() = default;

void TMenuBar::Draw() {
    TDrawBuffer line;
    line.MoveChar(0, ' ', static_cast<uint8_t>(ItemColors(false, false) & 0xFF), Size.X);
    for (std::size_t i = 0; i < Menu->Items.size(); ++i) {
        TMenuItem& item = Menu->Items[i];
        if (item.IsLine()) continue;
        const TRect rect = GetItemRect(static_cast<int>(i));
        if (rect.B.X > Size.X) break;
        UpdateDisabled(item);
        const uint16_t colors = ItemColors(static_cast<int>(i) == CurrentIndex, item.Disabled);
        line.MoveChar(rect.A.X, ' ', static_cast<uint8_t>(colors & 0xFF), rect.B.X - rect.A.X);
        line.MoveCStr(rect.A.X + 1, item.Name, colors);
    }
    WriteLine(0, 0, Size.X, 1, line);
}

TRect TMenuBar::GetItemRect(int index) {
    int x = 1;
    for (int i = 0; i < static_cast<int>(Menu->Items.size()); ++i) {
        const TMenuItem& item = Menu->Items[static_cast<std::size_t>(i)];
        if (item.IsLine()) continue;
        // One blank on each side: a CStrLen of 4 gives width 6, so the first entry covers columns
        // 1 to 6 and the next starts at 7.
        const int width = CStrLen(item.Name) + 2;
        if (i == index) return {x, 0, x + width, 1};
        x += width;
    }
    // A separator or an index out of range gets an empty rectangle.
    return {0, 0, 0, 0};
}
