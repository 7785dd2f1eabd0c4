/*
 * Keeps the held buttons, the pointer's place and the next due time: Follow updates them from the
 * input, and Take turns them into repeats.
 */
#include "platform/drivers/mouse_repeat.h"

void TMouseRepeat::Follow(const TEvent& event, int64_t nowMs) {
    switch (event.What) {
        case evKeyDown:
            held_ = 0;
            break;
        case evMouseDown:
            held_ = event.Mouse.Buttons;
            where_ = event.Mouse.Where;
            nextMs_ = nowMs + delayMs;
            break;
        case evMouseUp:
            held_ = static_cast<uint8_t>(held_ & ~event.Mouse.Buttons);
            break;
        case evMouseMove:
            held_ = static_cast<uint8_t>(held_ & event.Mouse.Buttons);
            where_ = event.Mouse.Where;
            break;
        default:
            break;
    }
}

bool TMouseRepeat::Take(int64_t nowMs, TEvent& repeat) {
    if (held_ == 0 || nowMs < nextMs_) return false;
    repeat = TEvent::MouseAt(evMouseAuto, where_, held_);
    // Counted from now, not from the time it was due, so a late call gives one repeat and no
    // burst: due at 400 and taken at 950, the next is due at 1050.
    nextMs_ = nowMs + intervalMs;
    return true;
}
