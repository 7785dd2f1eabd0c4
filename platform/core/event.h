// The event record that flows through the view tree, and its event classes.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/core/geometry.h"
#include "platform/core/keys.h"

inline constexpr uint16_t evNothing = 0x0000, evMouseDown = 0x0001, evMouseUp = 0x0002,
                          evMouseMove = 0x0004, evMouseAuto = 0x0008, evKeyDown = 0x0010,
                          evCommand = 0x0100, evBroadcast = 0x0200;
// The input has ended (end of file on the terminal, the end of a test's script): the event
// fetch gives it again at every call, so that each loop it reaches ends in turn.
inline constexpr uint16_t evInputEnd = 0x0020;
inline constexpr uint16_t evMouse = 0x000F, evKeyboard = 0x0010, evMessage = 0xFF00;
// Events routed to the front-most view under the pointer, and those routed to the focus.
inline constexpr uint16_t positionalEvents = evMouse, focusedEvents = evKeyboard | evCommand;

// Mouse buttons.
inline constexpr uint8_t mbLeftButton = 0x01, mbRightButton = 0x02, mbMiddleButton = 0x04;

struct TMouseEventData {
    TPoint Where;         // in screen coordinates until a view makes it local
    uint8_t Buttons = 0;  // buttons held (for evMouseUp: the button released)
    bool Double = false;  // a second press soon after the first at the same place
    uint16_t ControlKeyState = 0;
    int Wheel = 0;  // +1 down, -1 up, for a turn of the wheel, reported as a movement
};

struct TKeyEventData {
    TKeyCode KeyCode = kbNoKey;
    uint16_t ControlKeyState = 0;
    bool Pasted = false;  // part of a bracketed paste
    // The character as the terminal sent it: its UTF-8 bytes in a UTF-8 locale, its one byte
    // otherwise; empty for a key that is no character (arrows, F-keys, Alt-letters, Ctrl-keys).
    char Text[4] = {};
    uint8_t TextLength = 0;
    std::string_view TextView() const { return {Text, TextLength}; }

    uint8_t CharCode() const { return static_cast<uint8_t>(KeyCode & 0xFF); }
};

struct TMessageEventData {
    uint16_t Command = 0;
    void* InfoPtr = nullptr;
    long InfoLong = 0;
};

struct TEvent {
    uint16_t What = evNothing;
    TMouseEventData Mouse;
    TKeyEventData KeyDown;
    TMessageEventData Message;

    static TEvent Key(TKeyCode code, uint16_t shift = 0) {
        TEvent e;
        e.What = evKeyDown;
        e.KeyDown.KeyCode = code;
        e.KeyDown.ControlKeyState = shift;
        return e;
    }
    static TEvent Command(uint16_t what, uint16_t command, void* info = nullptr) {
        TEvent e;
        e.What = what;
        e.Message.Command = command;
        e.Message.InfoPtr = info;
        return e;
    }
    static TEvent MouseAt(uint16_t what, TPoint where, uint8_t buttons, bool dbl = false) {
        TEvent e;
        e.What = what;
        e.Mouse.Where = where;
        e.Mouse.Buttons = buttons;
        e.Mouse.Double = dbl;
        return e;
    }
};
