// TScreenSaver: a view over the whole application that goes dark and shows coloured dots
// coming and going at random until a key is pressed or the mouse is used.
#pragma once

#include "platform/views/view.h"

class TScreenSaver : public TView {
  public:
    // The grid the dots fall on, whatever the size of the screen.
    static constexpr uint32_t gridWidth = 80, gridHeight = 25;
    // One pass in dotChance draws a dot; colours 1 to dotColors.
    static constexpr uint32_t dotChance = 30, dotColors = 9;
    static constexpr uint8_t dotChar = 0xFA;

    // Covers the application's extent and reseeds the random source from the time of day.
    TScreenSaver();

    // Its nine colours are application palette entries 64 to 72.
    const TPalette* GetPalette() const override;
    // Runs until the first key or mouse event, which it takes and throws away. Expects the
    // view to be inserted and visible.
    void Animate();
};
