/*
 * Shows one set of items at a time and turns keys and clicks into commands. Update takes the help
 * context from the top view, and FindItems points items_ at the matching definition inside defs_.
 * ShownItems then computes the layout anew for both Draw and ItemAt, so a click lands on what is
 * drawn. HandleEvent rewrites the event in place, and it goes on as a command.
 */
#include "platform/menus/status_line.h"

#include <utility>

#include "platform/core/hot_key.h"
#include "platform/menus/menu_view.h"

namespace {

constexpr uint8_t hintBar = 0xB3;

}  // namespace

TStatusLine::TStatusLine(const TRect& bounds, std::vector<TStatusDef> defs)
    : TView(bounds), defs_(std::move(defs)) {
    // Keys reach the line from the program's event fetch; pre-processing also catches keys
    // put back by other views.
    Options |= ofPreProcess;
    EventMask |= evBroadcast;
    GrowMode = gfGrowLoY | gfGrowHiX | gfGrowHiY;
    // Gives the line its items for hcNoContext before the first Update.
    FindItems();
}

const TPalette* TStatusLine::GetPalette() const {
    return TMenuView::MenuPalette();
}

std::string TStatusLine::Hint(uint16_t) {
    return {};
}

// The first definition that covers the context wins, with both ends included. One with the default
// range 0 to 0xFFFF hides those after it, so narrow ranges must come first.
void TStatusLine::FindItems() {
    items_ = nullptr;
    for (const TStatusDef& def : defs_) {
        if (def.Min <= helpCtx_ && helpCtx_ <= def.Max) {
            // Points into defs_, so changing that vector would leave items_ and pressed_ dangling.
            items_ = &def.Items;
            return;
        }
    }
}

void TStatusLine::Update() {
    TView* top = TopView();
    const uint16_t helpCtx = top != nullptr ? top->GetHelpCtx() : GetHelpCtx();
    if (helpCtx == helpCtx_) return;
    helpCtx_ = helpCtx;
    FindItems();
    DrawView();
}

void TStatusLine::Draw() {
    const uint16_t normal = GetColor(0x0301);
    TDrawBuffer line;
    line.MoveChar(0, ' ', static_cast<uint8_t>(normal & 0xFF), Size.X);
    int x = 0;
    for (const TShownItem& shown : ShownItems()) {
        const TStatusItem& item = *shown.Item;
        // Compared by address: two items with equal text remain distinct.
        const bool selected = &item == pressed_;
        const uint16_t colors = CommandEnabled(item.Command) ? GetColor(selected ? 0x0604 : 0x0301)
                                                             : GetColor(selected ? 0x0505 : 0x0202);
        line.MoveChar(shown.X, ' ', static_cast<uint8_t>(colors & 0xFF), shown.Width);
        line.MoveCStr(shown.X + 1, item.Text, colors);
        x = shown.X + shown.Width;
    }
    const std::string hint = Hint(helpCtx_);
    // The bar, a blank and at least one character must fit. With x at 70 and 80 columns, the hint
    // starts at 72 and is cut to 8 characters.
    if (!hint.empty() && x + 2 < Size.X) {
        line.MoveChar(x, hintBar, static_cast<uint8_t>(normal & 0xFF), 1);
        line.MoveStr(x + 2, hint.substr(0, static_cast<std::size_t>(Size.X - x - 2)),
                     static_cast<uint8_t>(normal & 0xFF));
    }
    WriteLine(0, 0, Size.X, 1, line);
}

std::vector<TStatusLine::TShownItem> TStatusLine::ShownItems() const {
    std::vector<TShownItem> shown;
    if (items_ == nullptr) return shown;
    int x = 0;
    for (const TStatusItem& item : *items_) {
        // An item without text takes no room, yet its key still works in HandleEvent.
        if (item.Text.empty()) continue;
        const int width = CStrLen(item.Text) + 2;
        // The first item that does not fit ends the row, even if a shorter one follows.
        if (x + width > Size.X) break;
        shown.push_back({&item, x, width});
        x += width;
    }
    return shown;
}

const TStatusItem* TStatusLine::ItemAt(TPoint local) {
    if (local.Y != 0) return nullptr;
    for (const TShownItem& shown : ShownItems()) {
        if (local.X >= shown.X && local.X < shown.X + shown.Width) return shown.Item;
    }
    return nullptr;
}

const TStatusItem* TStatusLine::TrackPress(TEvent& event) {
    TPressEnd end = TPressEnd::Released;
    for (;;) {
        const TStatusItem* under =
            MouseInView(event.Mouse.Where) ? ItemAt(MakeLocal(event.Mouse.Where)) : nullptr;
        // Redraws only when the pointer moves onto another item or off them all.
        if (under != pressed_) {
            pressed_ = under;
            DrawView();
        }
        if (event.What == evMouseUp) break;
        // The release is drawn as the moves are, and chooses what it is on.
        if (!MouseEvent(event, evMouseMove | evMouseAuto, end) && end != TPressEnd::Released) break;
    }
    // A press whose release was lost, or cut short by the end of the input, chooses nothing;
    // what showed the release was lost was put back, to be handled as usual.
    const TStatusItem* chosen = end == TPressEnd::Released ? pressed_ : nullptr;
    // The highlight goes before the command is issued; chosen already holds the item.
    if (pressed_ != nullptr) {
        pressed_ = nullptr;
        DrawView();
    }
    return chosen;
}

void TStatusLine::HandleEvent(TEvent& event) {
    switch (event.What) {
        case evMouseDown: {
            const TStatusItem* item = TrackPress(event);
            // A press that chooses nothing, or a disabled item, is still used up here.
            if (item != nullptr && CommandEnabled(item->Command))
                event = TEvent::Command(evCommand, item->Command);
            else
                ClearEvent(event);
            break;
        }
        case evKeyDown:
            if (items_ == nullptr || event.KeyDown.Pasted) break;  // text, never a shortcut
            // Goes through all items in force, including those that do not fit in the row. A
            // disabled match leaves the key for other views.
            for (const TStatusItem& item : *items_) {
                if (item.KeyCode == event.KeyDown.KeyCode && CommandEnabled(item.Command)) {
                    event = TEvent::Command(evCommand, item.Command);
                    // Has to leave the loop at once, as the event no longer holds a key to
                    // compare.
                    break;
                }
            }
            break;
        case evBroadcast:
            if (event.Message.Command == cmCommandSetChanged) DrawView();
            break;
        default:
            break;
    }
}
