/*
 * Fills a view by building one row and repeating it over the height; the one-entry palette passes
 * colour 1 on to the owner's entry 1.
 */
#include "platform/views/background.h"

namespace {
constexpr uint8_t cpBackground[] = {1};
}  // namespace

TBackground::TBackground(const TRect& bounds, uint8_t pattern) : TView(bounds), Pattern(pattern) {
    GrowMode = gfGrowHiX | gfGrowHiY;
}

void TBackground::Draw() {
    TDrawBuffer line;
    line.MoveChar(0, Pattern, static_cast<uint8_t>(GetColor(1)), Size.X);
    WriteLine(0, 0, Size.X, Size.Y, line);
}

const TPalette* TBackground::GetPalette() const {
    static constexpr TPalette palette(cpBackground);
    return &palette;
}
