/*
 * Sizes a drop-down box to its items, then draws it row by row. BoxBounds fixes the size before
 * the base view is built. Draw and GetItemRect both rely on item i lying on row i + 1, separators
 * included.
 */
#include "platform/menus/menu_box.h"

#include <algorithm>

#include "platform/core/hot_key.h"

namespace {

constexpr uint8_t submenuArrow = 0x10;

// What an item needs right of its text: the gap and the key text, or the arrow.
int KeyWidth(const TMenuItem& item) {
    if (item.SubMenu) return 2 + 1;
    return item.KeyText.empty() ? 0 : 2 + static_cast<int>(item.KeyText.size());
}

// Frame, blank, text, key text, blank, frame; moved back inside the room when it sticks out.
TRect BoxBounds(const TRect& room, const TMenu* menu) {
    int inner = 0;
    int rows = 0;
    if (menu != nullptr) {
        for (const TMenuItem& item : menu->Items) {
            if (!item.IsLine()) inner = std::max(inner, CStrLen(item.Name) + KeyWidth(item));
        }
        rows = static_cast<int>(menu->Items.size());
    }
    // Frame and blanks take four columns: a longest row of 10 gives width 14, and three items give
    // height 5.
    const int width = inner + 4;
    const int height = rows + 2;
    // The clamp to 0 comes last, so an oversized box keeps its top-left corner and overruns on the
    // far side. Width 14 at A.X 70 with B.X 80 moves to 66.
    const int x = std::max(0, std::min(room.A.X, room.B.X - width));
    const int y = std::max(0, std::min(room.A.Y, room.B.Y - height));
    return {x, y, x + width, y + height};
}

}  // namespace

TMenuBox::TMenuBox(const TRect& bounds, TMenu* menu, TMenuView* parentMenu)
    : TMenuView(BoxBounds(bounds, menu), menu, parentMenu) {
    State |= sfShadow;
}

void TMenuBox::Draw() {
    const uint8_t frame = static_cast<uint8_t>(ItemColors(false, false) & 0xFF);
    const int width = Size.X;
    TDrawBuffer line;
    auto edge = [&](int y, uint8_t left, uint8_t fill, uint8_t right) {
        line.MoveChar(0, left, frame, 1);
        line.MoveChar(1, fill, frame, width - 2);
        line.MoveChar(width - 1, right, frame, 1);
        WriteLine(0, y, width, 1, line);
    };

    edge(0, 0xDA, 0xC4, 0xBF);
    int y = 1;
    if (Menu != nullptr) {
        // y advances in the loop header so that the continue for a separator still moves down a
        // row.
        for (std::size_t i = 0; i < Menu->Items.size(); ++i, ++y) {
            TMenuItem& item = Menu->Items[i];
            if (item.IsLine()) {
                edge(y, 0xC3, 0xC4, 0xB4);
                continue;
            }
            UpdateDisabled(item);
            const uint16_t colors = ItemColors(static_cast<int>(i) == CurrentIndex, item.Disabled);
            const auto text = static_cast<uint8_t>(colors & 0xFF);
            line.MoveChar(0, 0xB3, frame, 1);
            line.MoveChar(1, ' ', text, width - 2);
            line.MoveCStr(2, item.Name, colors);
            // One blank stays before the frame: in width 14 the arrow lands on column 11, and a
            // two-character key text starts at 10.
            if (item.SubMenu)
                line.MoveChar(width - 3, submenuArrow, text, 1);
            else if (!item.KeyText.empty())
                line.MoveStr(width - 2 - static_cast<int>(item.KeyText.size()), item.KeyText, text);
            line.MoveChar(width - 1, 0xB3, frame, 1);
            WriteLine(0, y, width, 1, line);
        }
    }
    edge(y, 0xC0, 0xC4, 0xD9);
}

TRect TMenuBox::GetItemRect(int index) {
    return {1, index + 1, Size.X - 1, index + 2};
}
