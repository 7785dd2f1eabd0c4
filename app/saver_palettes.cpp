#include "app/saver_palettes.h"

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/app/standard_palettes.h"

namespace {
using TSaverEntries = std::array<uint8_t, 9>;
using TFullPalette = std::array<uint8_t, 72>;

// The screensaver's nine colours, entry 64 doubling as the blank screen: on black in colour;
// without colour, normal and bright text on a dark screen (08h would vanish on a monochrome
// display, so that palette does without it).
constexpr TSaverEntries cpSaverColor = {0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F};
constexpr TSaverEntries cpSaverBlackWhite = {0x07, 0x08, 0x07, 0x0F, 0x0F, 0x07, 0x07, 0x0F, 0x0F};
constexpr TSaverEntries cpSaverMonochrome = {0x07, 0x07, 0x07, 0x0F, 0x0F, 0x07, 0x07, 0x0F, 0x0F};

constexpr TFullPalette Concat(const TAppPaletteEntries& standard, const TSaverEntries& saver) {
    TFullPalette all{};
    std::size_t i = 0;
    for (uint8_t entry : standard) all[i++] = entry;
    for (uint8_t entry : saver) all[i++] = entry;
    return all;
}

constexpr TFullPalette cpAppColor = Concat(cpDefaultColor, cpSaverColor);
constexpr TFullPalette cpAppBlackWhite = Concat(cpDefaultBlackWhite, cpSaverBlackWhite);
constexpr TFullPalette cpAppMonochrome = Concat(cpDefaultMonochrome, cpSaverMonochrome);
}  // namespace

constinit const std::array<TPalette, 3> AppPalettes = {
    TPalette(std::span<const uint8_t>(cpAppColor)),
    TPalette(std::span<const uint8_t>(cpAppBlackWhite)),
    TPalette(std::span<const uint8_t>(cpAppMonochrome)),
};
