// TScreenSaver: a view over the whole application that goes dark and shows coloured dots
// coming and going at random until a key is pressed or the mouse is used. The dots fall on a
// grid at the top left: 80 x 25, or the whole screen, and never more than the screen.
#pragma once

#include "platform/views/view.h"

class TScreenSaver : public TView {
  public:
    // The grid the dots fall on when it is not the whole screen, whatever the screen's size.
    static constexpr uint32_t gridWidth = 80, gridHeight = 25;
    // One pass in dotChance draws a dot; colours 1 to dotColors.
    static constexpr uint32_t dotChance = 30, dotColors = 9;
    static constexpr uint8_t dotChar = 0xFA;

    // Covers the application's extent and reseeds the random source from the time of day;
    // wholeScreen puts the dots anywhere on it, as it is at each pass.
    explicit TScreenSaver(bool wholeScreen = false);

    // Its nine colours are application palette entries 64 to 72.
    const TPalette* GetPalette() const override;
    // Runs until the first key or mouse event, which it takes and throws away. Expects the
    // view to be inserted and visible.
    void Animate();

    // The grid of the pass to come: the screen, or as much of 80 x 25 as it holds.
    TPoint Grid() const;

  private:
    bool wholeScreen_;
};
