// PC text-mode attribute bytes: bits 0-3 foreground, bits 4-6 background, bit 7 blink.
#pragma once

#include <cstdint>

inline constexpr uint8_t ForeOf(uint8_t attr) {
    return attr & 0x0F;
}
inline constexpr uint8_t BackOf(uint8_t attr) {
    return (attr >> 4) & 0x07;
}
inline constexpr bool BlinkOf(uint8_t attr) {
    return (attr & 0x80) != 0;
}

// Video modes the drivers report, and the application palette each selects.
inline constexpr int smBW80 = 2, smCO80 = 3, smMono = 7;
inline constexpr int apColor = 0, apBlackWhite = 1, apMonochrome = 2;
