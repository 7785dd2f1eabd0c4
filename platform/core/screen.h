// The screen as a buffer of cells (code page 437 character and attribute) of the terminal's
// size, with the cursor; views draw into it and a driver shows it. It remembers which cells
// changed since the driver last took them, a bit a cell and one span a row, so that showing a
// frame costs what changed rather than what the screen holds, and the driver needs no copy
// of the screen to tell what changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/draw_buffer.h"
#include "platform/core/geometry.h"

class TScreen {
  public:
    // The most cells a screen holds: 2000 x 2000, the largest size a name may give, some
    // megabytes. The kernel's window size is only two numbers that whoever holds the terminal
    // sets, up to 65535 a side, and every cell of 65535 x 65535 would take gigabytes and
    // seconds a frame. A window of more cells is drawn in its top rows, as many as fit at its
    // width (so that a window 65535 wide and one high is drawn whole); the rest of it stays
    // blank.
    static constexpr std::size_t maxCells = std::size_t{2000} * 2000;
    // The part of a window of this size that a screen holds.
    static TPoint Fitted(int width, int height);
    // About what a screen of this size takes of the heap, with its row lists and change bits:
    // what a resize must be able to find before it asks for it.
    static std::size_t BytesFor(TPoint size);

    TScreen(int width = 80, int height = 25);

    int Width() const { return width_; }
    int Height() const { return height_; }
    TPoint Size() const { return {width_, height_}; }
    // Resizes to the part of a window of this size it holds (Fitted), keeping what fits; new
    // cells are blank. Every cell counts as changed.
    void Resize(int width, int height);

    const TScreenCell& At(int x, int y) const { return cells_[Index(x, y)]; }
    // Writes count cells at (x, y); the caller has clipped them to the screen. A cell written
    // as it was is no change.
    void Put(int x, int y, const TScreenCell* cells, int count);
    // Put for one cell, the short way (the screensaver writes one at a time).
    void Set(int x, int y, TScreenCell cell);
    const TScreenCell* Row(int y) const { return &cells_[Index(0, y)]; }

    // The columns from From up to (not including) To of a row that changed since ConsumeChanges;
    // empty (From == To) for a row that did not. A row's span covers every cell that changed
    // in it, and may cover some that did not: Changed tells them apart.
    struct TSpan {
        uint16_t From = 0, To = 0;
        bool Empty() const { return From >= To; }
    };
    TSpan Touched(int y) const { return touched_[static_cast<std::size_t>(y)]; }
    // The rows with a span, in the order they first changed.
    const std::vector<int>& TouchedRows() const { return touchedRows_; }
    // Whether the cell was written with something else since ConsumeChanges, even if it was written
    // back since: what the terminal showed of it is not kept.
    bool Changed(int x, int y) const {
        const std::size_t i = BitIndex(x, y);
        return (changed_[i / 64] >> (i % 64) & 1) != 0;
    }
    // The first cell of row y from x up to to that changed since ConsumeChanges; to where none did.
    int NextChanged(int x, int y, int to) const;
    // The cells that changed since ConsumeChanges.
    std::size_t ChangedCount() const { return changedCount_; }
    // Takes what changed and forgets it: the driver has sent it (or shown it, in a test).
    void ConsumeChanges();

    // The text cursor, in screen coordinates.
    TPoint CursorPos{0, 0};
    bool CursorVisible = false;
    bool CursorBlock = false;  // a block instead of an underline

  private:
    std::size_t Index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(x);
    }
    // Rows of bits start on a word, so that a row's bits are cleared a word at a time.
    std::size_t BitIndex(int x, int y) const {
        return static_cast<std::size_t>(y) * rowWords_ * 64 + static_cast<std::size_t>(x);
    }
    void TouchAll();
    // Widens row y's span to hold the cells from up to to.
    void Touch(int y, int from, int to);

    int width_ = 0;
    int height_ = 0;
    // A character and an attribute, two bytes: all a cell of code page 437 needs.
    std::vector<TScreenCell> cells_;
    // A bit a cell: an eighth of a byte beside the cell's two.
    std::vector<uint64_t> changed_;
    std::size_t rowWords_ = 0;
    std::size_t changedCount_ = 0;
    // Per row: eight bytes a row whatever the width.
    std::vector<TSpan> touched_;
    std::vector<int> touchedRows_;
};
