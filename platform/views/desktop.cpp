/*
 * Sets up the desktop with its background and, once the group has handled an event, moves the
 * selection among the views on cmNext and cmPrev.
 */
#include "platform/views/desktop.h"

TDeskTop* DeskTop = nullptr;

TDeskTop::TDeskTop(const TRect& bounds) : TGroup(bounds) {
    GrowMode = gfGrowHiX | gfGrowHiY;
    Background = new TBackground(GetExtent(), defaultPattern);
    Insert(Background);
}

void TDeskTop::HandleEvent(TEvent& event) {
    TGroup::HandleEvent(event);
    if (event.What != evCommand) return;
    switch (event.Message.Command) {
        case cmNext:
            if (Valid(cmReleasedFocus)) SelectNext(true);
            ClearEvent(event);
            break;
        case cmPrev:
            // The current window goes to the back, just in front of the background.
            if (Valid(cmReleasedFocus) && Current != nullptr) {
                // With the background no longer in this group, the order stays as it is and only
                // the selection moves.
                if (Background != nullptr && Background->Owner == this)
                    Current->PutInFrontOf(Background);
                SelectNext(false);
            }
            ClearEvent(event);
            break;
        default:
            break;
    }
}
