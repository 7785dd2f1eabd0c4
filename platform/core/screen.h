// The screen as a buffer of cells (code page 437 character and attribute) of the terminal's
// size, with the cursor; views draw into it and a driver shows it. It remembers which cells
// were written since the driver last took them, one span a row, so that showing a frame costs
// what changed rather than what the screen holds.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/draw_buffer.h"
#include "platform/core/geometry.h"

class TScreen {
  public:
    TScreen(int width = 80, int height = 25);

    int Width() const { return width_; }
    int Height() const { return height_; }
    TPoint Size() const { return {width_, height_}; }
    // Resizes, keeping what fits; new cells are blank. Every cell counts as written.
    void Resize(int width, int height);

    // The cell, counted as written: whoever asks for it may change it.
    TScreenCell& At(int x, int y) {
        Touch(x, y, 1);
        return cells_[Index(x, y)];
    }
    const TScreenCell& At(int x, int y) const { return cells_[Index(x, y)]; }
    // Writes count cells at (x, y); the caller has clipped them to the screen.
    void Put(int x, int y, const TScreenCell* cells, int count);
    const TScreenCell* Row(int y) const { return &cells_[Index(0, y)]; }

    // The columns from From up to (not including) To of a row written since Untouch; empty
    // (From == To) for a row nobody wrote. A row's span covers every cell written in it, and
    // may cover some that were not.
    struct TSpan {
        uint16_t From = 0, To = 0;
        bool Empty() const { return From >= To; }
    };
    TSpan Touched(int y) const { return touched_[static_cast<std::size_t>(y)]; }
    // The rows with a span, in the order they were first written.
    const std::vector<int>& TouchedRows() const { return touchedRows_; }
    // Forgets what was written: the driver has taken it.
    void Untouch();

    // The text cursor, in screen coordinates.
    TPoint CursorPos{0, 0};
    bool CursorVisible = false;
    bool CursorBlock = false;  // a block instead of an underline

  private:
    std::size_t Index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(x);
    }
    void Touch(int x, int y, int count);
    void TouchAll();

    int width_ = 0;
    int height_ = 0;
    // A character and an attribute, two bytes: all a cell of code page 437 needs.
    std::vector<TScreenCell> cells_;
    // Per row rather than per cell: eight bytes a row whatever the width.
    std::vector<TSpan> touched_;
    std::vector<int> touchedRows_;
};
