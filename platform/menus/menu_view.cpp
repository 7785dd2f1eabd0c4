/*
 * Runs menus as nested modal loops, one per open menu, each reading events and turning them into a
 * highlight move, an opened submenu or a chosen command. HandleEvent wakes the menu: it puts the
 * waking key or press back in the queue and starts Execute through the owner, so the loop reads
 * that event itself. A submenu runs inside its parent's loop, and its command travels back as
 * return values, 0 meaning none. An event that belongs to a menu further up is put back and the
 * inner loop ends, so the parent reads it next. Items are reached through pointers and indexes
 * into Menu->Items, so that vector must not change while a menu runs.
 */
#include "platform/menus/menu_view.h"

#include <cctype>

#include "platform/core/hot_key.h"
#include "platform/menus/menu_box.h"
#include "platform/views/group.h"

namespace {

// Normal, disabled, shortcut, selected, selected disabled, selected shortcut.
constexpr uint8_t menuColors[] = {2, 3, 4, 5, 6, 7};
constexpr TPalette menuPalette{menuColors};

// Searches depth first in item order, so the first of two items with the same key wins. An entry
// that opens a submenu is searched through, and its own KeyCode is not compared.
TMenuItem* FindKeyIn(TMenu& menu, TKeyCode keyCode) {
    for (TMenuItem& item : menu.Items) {
        if (item.SubMenu) {
            if (TMenuItem* found = FindKeyIn(*item.SubMenu, keyCode)) return found;
        } else if (!item.IsLine() && item.KeyCode == keyCode) {
            return &item;
        }
    }
    return nullptr;
}

}  // namespace

// The state of one Execute run, passed to the Track methods. Action is a request from the current
// event, while AutoSelect lasts across events until something clears it.
struct TMenuView::TLoop {
    enum class TAction { None, Select, Return };
    // While set, the current item's submenu is open (or opens as soon as the loop sees it).
    bool AutoSelect = false;
    TAction Action = TAction::None;
    // Set to a command only together with Return; 0 tells the caller that nothing was chosen.
    uint16_t Result = 0;
};

TMenuView::TMenuView(const TRect& bounds, TMenu* menu, TMenuView* parentMenu)
    : TView(bounds), ParentMenu(parentMenu), Menu(menu) {
    // Without this the cmCommandSetChanged broadcast would not arrive, and items would keep
    // showing their old enabled state.
    EventMask |= evBroadcast;
}

const TPalette* TMenuView::GetPalette() const {
    return MenuPalette();
}

const TPalette* TMenuView::MenuPalette() {
    return &menuPalette;
}

// Each value packs two palette positions counted from 1: the low byte for the text, the high byte
// for the hot letter. 0x0604 draws the text with entry 4 (selected) and the letter with entry 6
// (selected shortcut). Disabled items repeat one entry, so their hot letter does not stand out.
uint16_t TMenuView::ItemColors(bool selected, bool disabled) const {
    if (disabled) return GetColor(selected ? 0x0505 : 0x0202);
    return GetColor(selected ? 0x0604 : 0x0301);
}

void TMenuView::UpdateDisabled(TMenuItem& item) {
    item.Disabled = !item.IsLine() && !item.SubMenu && !CommandEnabled(item.Command);
}

// Goes from the innermost menu outwards, so an item without a help context takes that of the entry
// its menu was opened from.
uint16_t TMenuView::GetHelpCtx() {
    for (TMenuView* view = this; view != nullptr; view = view->ParentMenu) {
        const TMenuItem* item = view->CurrentItem();
        if (item != nullptr && item->HelpCtx != hcNoContext) return item->HelpCtx;
    }
    return HelpCtx;
}

TMenuItem* TMenuView::FindHotKey(TKeyCode keyCode) {
    // Items without a shortcut hold kbNoKey, so searching for it would match the first of them.
    if (Menu == nullptr || keyCode == kbNoKey) return nullptr;
    return FindKeyIn(*Menu, keyCode);
}

TMenuItem* TMenuView::FindItem(char ch) {
    if (Menu == nullptr || ch == 0) return nullptr;
    // The cast to unsigned char matters: toupper is undefined for negative values other than EOF.
    const char wanted = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    for (TMenuItem& item : Menu->Items) {
        if (!item.IsLine() && HotKey(item.Name) == wanted) return &item;
    }
    return nullptr;
}

TMenuView* TMenuView::NewSubView(const TRect& bounds, TMenu* menu, TMenuView* parentMenu) {
    return new TMenuBox(bounds, menu, parentMenu);
}

int TMenuView::ItemAt(TPoint local) {
    if (Menu == nullptr) return -1;
    for (int i = 0; i < static_cast<int>(Menu->Items.size()); ++i) {
        if (!Menu->Items[static_cast<std::size_t>(i)].IsLine() && GetItemRect(i).Contains(local))
            return i;
    }
    return -1;
}

// The subtraction holds only for an item of this very menu. A result of FindHotKey may lie in a
// submenu's vector and must not be passed here.
int TMenuView::IndexOf(const TMenuItem* item) const {
    if (Menu == nullptr || item == nullptr) return -1;
    return static_cast<int>(item - Menu->Items.data());
}

TMenuItem* TMenuView::CurrentItem() {
    if (Menu == nullptr || CurrentIndex < 0 || CurrentIndex >= static_cast<int>(Menu->Items.size()))
        return nullptr;
    return &Menu->Items[static_cast<std::size_t>(CurrentIndex)];
}

TMenuView* TMenuView::TopMenu() {
    TMenuView* top = this;
    while (top->ParentMenu != nullptr) top = top->ParentMenu;
    return top;
}

void TMenuView::SetCurrentItem(int index) {
    if (index == CurrentIndex) return;
    CurrentIndex = index;
    DrawView();
}

void TMenuView::MoveCurrent(int delta) {
    const int count = static_cast<int>(Menu->Items.size());
    // With nothing highlighted, the start is chosen so that the first step lands on an end: with 3
    // items, delta 1 starts at 2 and reaches 0, delta -1 starts at 0 and reaches 2.
    int index = CurrentIndex >= 0 ? CurrentIndex : (delta > 0 ? count - 1 : 0);
    // At most one full round, so a menu of nothing but lines leaves the highlight as it was, and
    // an empty one never reaches the modulo.
    for (int step = 0; step < count; ++step) {
        index = (index + delta + count) % count;
        if (!Menu->Items[static_cast<std::size_t>(index)].IsLine()) {
            SetCurrentItem(index);
            return;
        }
    }
}

int TMenuView::EdgeItem(bool last) const {
    const int count = static_cast<int>(Menu->Items.size());
    for (int step = 0; step < count; ++step) {
        const int index = last ? count - 1 - step : step;
        if (!Menu->Items[static_cast<std::size_t>(index)].IsLine()) return index;
    }
    return -1;
}

uint16_t TMenuView::Execute() {
    if (Menu == nullptr) return 0;
    TLoop loop;
    HandedBack = false;
    const int count = static_cast<int>(Menu->Items.size());
    // A remembered index that no longer fits the menu falls back to the first item.
    CurrentIndex = Menu->DefaultIndex >= 0 && Menu->DefaultIndex < count ? Menu->DefaultIndex : 0;
    if (count == 0) {
        CurrentIndex = -1;
    } else if (Menu->Items[static_cast<std::size_t>(CurrentIndex)].IsLine()) {
        CurrentIndex = -1;
        // Starting from -1, this finds the first selectable item of the menu, not the one after
        // the line.
        MoveCurrent(1);
    }
    DrawView();

    // A resize closes the menus: squeezed or cut, what they showed would not come back. One
    // that a sub-menu's fetch took closes this menu too, before it waits for more.
    const TPoint ownerSize = Owner != nullptr ? Owner->Size : TPoint{};
    const auto resized = [this, ownerSize] { return Owner != nullptr && Owner->Size != ownerSize; };
    while (loop.Action != TLoop::TAction::Return) {
        if (resized()) {
            loop.Result = 0;
            break;
        }
        TEvent event;
        GetEvent(event);
        if (event.What == evInputEnd) break;
        if (resized()) {
            // The fetched event has not been acted on, so it goes back for whoever reads next.
            if (event.What != evNothing) PutEvent(event);
            loop.Result = 0;
            break;
        }
        if (event.What & evMouse) {
            TrackMouse(event, loop);
        } else if (event.What == evKeyDown && !event.KeyDown.Pasted) {
            // A paste is text, and a menu takes none: a pasted letter or line break chooses
            // nothing.
            TrackKey(event, loop);
        } else if (event.What == evCommand) {
            TrackCommand(event, loop);
        }
        // Choose comes before the submenu check because it may set AutoSelect, which then opens
        // the submenu in this same pass.
        if (loop.Action == TLoop::TAction::Select) Choose(loop);
        if (loop.Action == TLoop::TAction::None && loop.AutoSelect) {
            const TMenuItem* item = CurrentItem();
            if (item != nullptr && item->SubMenu) RunSubMenu(loop);
        }
    }

    if (CurrentIndex >= 0) Menu->DefaultIndex = CurrentIndex;
    if (Horizontal()) {
        CurrentIndex = -1;
        DrawView();
    }
    return loop.Result;
}

// Ends this loop and lets the parent handle the event. Left in a box under the bar, for example,
// closes the box; the bar then reads the same Left, moves its highlight and, with AutoSelect still
// set, opens the neighbouring box. In the top menu there is nobody to hand to, and the event is
// dropped.
void TMenuView::HandBack(const TEvent& event, TLoop& loop) {
    loop.Action = TLoop::TAction::Return;
    if (ParentMenu == nullptr) return;
    PutEvent(event);
    HandedBack = true;
}

// A disabled command leaves Action at None, so the menu stays open.
void TMenuView::Choose(TLoop& loop) {
    loop.Action = TLoop::TAction::None;
    const TMenuItem* item = CurrentItem();
    if (item == nullptr) return;
    if (item->SubMenu) {
        loop.AutoSelect = true;
    } else if (CommandEnabled(item->Command)) {
        loop.Result = item->Command;
        loop.Action = TLoop::TAction::Return;
    }
}

void TMenuView::RunSubMenu(TLoop& loop) {
    if (Owner == nullptr) return;
    const TRect item = GetItemRect(CurrentIndex);
    // Below a bar entry, or to the right of a box's item, kept inside the owner.
    TPoint corner = Horizontal() ? TPoint{item.A.X, item.B.Y} : TPoint{item.B.X, item.A.Y};
    // Item rectangles are in this view's coordinates, while the new box is placed in the owner's.
    corner += Origin;
    TMenuView* sub = NewSubView(TRect(corner, Owner->Size), CurrentItem()->SubMenu.get(), this);
    const uint16_t command = Owner->ExecView(sub);
    // Read before the box is deleted.
    const bool handedBack = sub->HandedBack;
    delete sub;
    // Returning the command at each level closes the whole chain of menus.
    if (command != 0) {
        loop.Result = command;
        loop.Action = TLoop::TAction::Return;
    } else if (!handedBack) {
        // The submenu was simply closed, as by Esc; left set, AutoSelect would open it again at
        // once.
        loop.AutoSelect = false;
    }
}

void TMenuView::TrackKey(TEvent& event, TLoop& loop) {
    const bool bar = Horizontal();
    const bool underBar = ParentMenu != nullptr && ParentMenu->Horizontal();
    switch (event.KeyDown.KeyCode) {
        case kbUp:
        case kbDown:
            if (bar)
                loop.AutoSelect = true;
            else
                MoveCurrent(event.KeyDown.KeyCode == kbDown ? 1 : -1);
            break;
        case kbLeft:
            if (bar)
                MoveCurrent(-1);
            else if (underBar)
                HandBack(event, loop);
            else if (ParentMenu != nullptr)
                loop.Action = TLoop::TAction::Return;
            break;
        case kbRight:
            if (bar) {
                MoveCurrent(1);
            } else if (CurrentItem() != nullptr && CurrentItem()->SubMenu) {
                // Choose turns this into opening the submenu.
                loop.Action = TLoop::TAction::Select;
            } else if (underBar) {
                HandBack(event, loop);
            }
            break;
        case kbHome:
        case kbEnd:
            SetCurrentItem(EdgeItem(event.KeyDown.KeyCode == kbEnd));
            break;
        case kbEnter:
            loop.Action = TLoop::TAction::Select;
            break;
        case kbEsc:
            // Not handed back, so Esc closes one level and the parent menu stays.
            loop.Action = TLoop::TAction::Return;
            break;
        default:
            TrackLetter(event, loop);
            break;
    }
}

void TMenuView::TrackLetter(TEvent& event, TLoop& loop) {
    const char alt = GetAltChar(event.KeyDown.KeyCode);
    const char letter = alt != 0 ? alt : static_cast<char>(event.KeyDown.CharCode());
    if (letter != 0 && std::isprint(static_cast<unsigned char>(letter))) {
        const int index = IndexOf(FindItem(letter));
        if (index >= 0) {
            SetCurrentItem(index);
            loop.Action = TLoop::TAction::Select;
            return;
        }
        // Alt with a letter this box lacks may name another entry of the bar above.
        if (alt != 0 && ParentMenu != nullptr) {
            HandBack(event, loop);
            return;
        }
    }
    // Searched from the top, so a shortcut works whichever box is open. Alt-X in a box without an
    // X entry is handed up level by level, and the top menu, having no parent, gets here and finds
    // the item.
    const TMenuItem* hot = TopMenu()->FindHotKey(event.KeyDown.KeyCode);
    if (hot != nullptr && CommandEnabled(hot->Command)) {
        loop.Result = hot->Command;
        loop.Action = TLoop::TAction::Return;
    }
}

void TMenuView::TrackMouse(TEvent& event, TLoop& loop) {
    const TPoint where = event.Mouse.Where;
    const bool press = event.What == evMouseDown;
    const bool release = event.What == evMouseUp;
    if (!press && !release && event.Mouse.Buttons == 0) return;  // moving without a button

    if (MouseInView(where)) {
        const int index = ItemAt(MakeLocal(where));
        // On a frame or a separating line the highlight stays and nothing is chosen.
        if (index < 0) return;
        SetCurrentItem(index);
        if (release)
            loop.Action = TLoop::TAction::Select;
        else
            loop.AutoSelect = true;
        return;
    }
    for (TMenuView* menu = ParentMenu; menu != nullptr; menu = menu->ParentMenu) {
        // The parent takes it; on the item that opened this menu it simply opens it again.
        if (!menu->MouseInView(where)) continue;
        // The event climbs one level at a time: each menu in between finds it outside itself and
        // hands it on.
        HandBack(event, loop);
        return;
    }
    // Outside every open menu a press or release closes them all, level by level; dragging there
    // changes nothing.
    if (press || release) HandBack(event, loop);
}

void TMenuView::TrackCommand(TEvent& event, TLoop& loop) {
    // cmMenu (F10) inside a menu goes back to the bar with no menu open.
    if (event.Message.Command == cmMenu) {
        if (ParentMenu != nullptr)
            HandBack(event, loop);
        else
            loop.AutoSelect = false;
        return;
    }
    // A command from elsewhere (the status line's Alt-X) closes the menus and goes on.
    if (ParentMenu == nullptr) PutEvent(event);
    // HandBack puts the event back only when there is a parent, which is why the top menu did so
    // itself just above.
    HandBack(event, loop);
}

void TMenuView::ExecuteAndPost() {
    if (Owner == nullptr) return;
    const uint16_t command = Owner->ExecView(this);
    // Posted as an event rather than carried out here, so it takes the same way as any other
    // command.
    if (command != 0 && CommandEnabled(command)) PutEvent(TEvent::Command(evCommand, command));
}

void TMenuView::HandleEvent(TEvent& event) {
    if (Menu == nullptr) return;
    switch (event.What) {
        case evMouseDown: {
            // Copied first, since the original is cleared to mark it handled and the copy is what
            // the modal loop will read.
            const TEvent press = event;
            ClearEvent(event);
            if (ItemAt(MakeLocal(press.Mouse.Where)) >= 0) {
                PutEvent(press);
                ExecuteAndPost();
                break;
            }
            // A press elsewhere on the menu is the menu's too, with its repeats and release.
            TEvent track = press;
            while (MouseEvent(track, evMouseMove | evMouseAuto)) {
            }
            break;
        }
        case evKeyDown: {
            if (event.KeyDown.Pasted) break;  // text, never a shortcut
            const TPhase phase = Owner != nullptr ? Owner->Phase : TPhase::Focused;
            // Alt letters are taken in any phase but the last, ahead of the focused view;
            // shortcuts wait until after the first phase, so the focused view can use such a key
            // before the menu does.
            if (phase != TPhase::PostProcess && FindItem(GetAltChar(event.KeyDown.KeyCode))) {
                const TEvent key = event;
                ClearEvent(event);
                PutEvent(key);
                ExecuteAndPost();
            } else if (phase != TPhase::PreProcess) {
                const TMenuItem* hot = FindHotKey(event.KeyDown.KeyCode);
                if (hot != nullptr && CommandEnabled(hot->Command)) {
                    ClearEvent(event);
                    PutEvent(TEvent::Command(evCommand, hot->Command));
                }
            }
            break;
        }
        case evCommand:
            if (event.Message.Command == cmMenu) {
                ClearEvent(event);
                ExecuteAndPost();
            }
            break;
        case evBroadcast:
            if (event.Message.Command == cmCommandSetChanged) DrawView();
            break;
        default:
            break;
    }
}
