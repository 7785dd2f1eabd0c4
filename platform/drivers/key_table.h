// The escape sequences terminals send for their special keys, as data: each sequence with the
// PC key code and shift state it stands for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/keys.h"

struct TKeySequence {
    std::string Bytes;
    TKeyCode Code = kbNoKey;
    uint16_t Shift = 0;

    friend bool operator==(const TKeySequence&, const TKeySequence&) = default;
};

// The keys that terminals send as sequences and that the PC gives other codes with Shift,
// Ctrl or Alt.
enum class TSpecialKey : uint8_t {
    Up,
    Down,
    Right,
    Left,
    Home,
    End,
    PgUp,
    PgDn,
    Ins,
    Del,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
};

// The PC code of a special key held with the given shift state (kbShift, kbCtrlShift,
// kbAltShift bits): Alt wins over Ctrl, Ctrl over Shift, as the PC keyboard reports them.
TKeyCode SpecialKeyCode(TSpecialKey key, uint16_t shift);

// The shift state of an xterm modifier parameter (2 Shift, 3 Alt, 5 Ctrl, ... 8 all three).
uint16_t ShiftOfModifier(int modifier);

// The sequences of xterm and its variants (CSI and SS3 forms, with modifiers), the Linux
// console and rxvt. No sequence appears twice and none is the beginning of another.
const std::vector<TKeySequence>& BuiltInKeySequences();
