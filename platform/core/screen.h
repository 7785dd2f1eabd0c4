// The screen as a buffer of cells (code page 437 character and attribute) of the terminal's
// size, with the cursor; views draw into it and a driver shows it.
#pragma once

#include <vector>

#include "platform/core/draw_buffer.h"
#include "platform/core/geometry.h"

class TScreen {
  public:
    TScreen(int width = 80, int height = 25);

    int Width() const { return width_; }
    int Height() const { return height_; }
    TPoint Size() const { return {width_, height_}; }
    // Resizes, keeping what fits; new cells are blank.
    void Resize(int width, int height);

    TScreenCell& At(int x, int y) { return cells_[Index(x, y)]; }
    const TScreenCell& At(int x, int y) const { return cells_[Index(x, y)]; }
    // Writes count cells at (x, y); the caller has clipped them to the screen.
    void Put(int x, int y, const TScreenCell* cells, int count);
    const TScreenCell* Row(int y) const { return &cells_[Index(0, y)]; }

    // The text cursor, in screen coordinates.
    TPoint CursorPos{0, 0};
    bool CursorVisible = false;
    bool CursorBlock = false;  // a block instead of an underline

  private:
    std::size_t Index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(x);
    }

    int width_;
    int height_;
    std::vector<TScreenCell> cells_;
};
