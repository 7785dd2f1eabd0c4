// Mouse events as a terminal's reports give them, for the tests of what follows presses.
#pragma once

#include <cstdint>

#include "platform/core/event.h"

inline TEvent Press(TPoint where, uint8_t buttons = mbLeftButton) {
    return TEvent::MouseAt(evMouseDown, where, buttons);
}
inline TEvent Release(TPoint where, uint8_t button = mbLeftButton) {
    return TEvent::MouseAt(evMouseUp, where, button);
}
inline TEvent Move(TPoint where, uint8_t buttons) {
    return TEvent::MouseAt(evMouseMove, where, buttons);
}
inline TEvent Wheel(TPoint where, uint8_t buttons) {
    TEvent event = Move(where, buttons);
    event.Mouse.Wheel = 1;
    return event;
}
