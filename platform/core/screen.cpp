#include "platform/core/screen.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

namespace {

// A cell's two bytes as one number, compared in one step.
static_assert(sizeof(TScreenCell) == 2);
uint16_t Bits(const TScreenCell& cell) {
    uint16_t bits = 0;
    std::memcpy(&bits, &cell, sizeof bits);
    return bits;
}

}  // namespace

TPoint TScreen::Fitted(int width, int height) {
    width = std::clamp(width, 0, TDrawBuffer::maxWidth);
    height = std::max(height, 0);
    if (width > 0 &&
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) > maxCells) {
        height = static_cast<int>(maxCells / static_cast<std::size_t>(width));
    }
    return {width, height};
}

std::size_t TScreen::BytesFor(TPoint size) {
    const auto width = static_cast<std::size_t>(std::max(size.X, 0));
    const auto height = static_cast<std::size_t>(std::max(size.Y, 0));
    // A row: its cells, its words of change bits, its span and its place in the list of
    // touched rows (kept by the screen and by the writer that reads it).
    const std::size_t row = width * sizeof(TScreenCell) + (width + 63) / 64 * sizeof(uint64_t) +
                            sizeof(TSpan) + 2 * sizeof(int);
    return row * height;
}

TScreen::TScreen(int width, int height) {
    Resize(width, height);
    TouchAll();
}

void TScreen::Resize(int requestedWidth, int requestedHeight) {
    const auto [width, height] = Fitted(requestedWidth, requestedHeight);
    if (width == width_ && height == height_) return;
    std::vector<TScreenCell> cells(static_cast<std::size_t>(width) *
                                   static_cast<std::size_t>(height));
    const int keepW = std::min(width, width_);
    const int keepH = std::min(height, height_);
    for (int y = 0; y < keepH; ++y) {
        const auto from = cells_.begin() + static_cast<std::ptrdiff_t>(Index(0, y));
        std::copy(from, from + keepW, cells.begin() + static_cast<std::ptrdiff_t>(y) * width);
    }
    cells_ = std::move(cells);
    width_ = width;
    height_ = height;
    CursorPos.X = std::min(CursorPos.X, std::max(width_ - 1, 0));
    CursorPos.Y = std::min(CursorPos.Y, std::max(height_ - 1, 0));
    TouchAll();
}

void TScreen::Put(int x, int y, const TScreenCell* cells, int count) {
    if (count <= 0) return;
    TScreenCell* row = &cells_[Index(x, y)];
    // What is the same at both ends is no change: a view drawn again as it was costs the
    // comparison alone.
    int first = 0;
    while (first < count && row[first] == cells[first]) ++first;
    if (first == count) return;
    int last = count - 1;
    while (row[last] == cells[last]) --last;
    // A word of bits at a time: the cells that differ make a mask, the new ones in it are
    // counted, and the cells are copied whole, the same ones with them.
    const std::size_t rowBits = BitIndex(x, y);
    for (int i = first; i <= last;) {
        const std::size_t b = rowBits + static_cast<std::size_t>(i);
        const auto shift = static_cast<unsigned>(b % 64);
        const int n = std::min(64 - static_cast<int>(shift), last + 1 - i);
        uint64_t mask = 0;
        for (int k = 0; k < n; ++k) {
            mask |= static_cast<uint64_t>(Bits(row[i + k]) != Bits(cells[i + k]))
                    << (shift + static_cast<unsigned>(k));
        }
        uint64_t& word = changed_[b / 64];
        changedCount_ += static_cast<std::size_t>(std::popcount(mask & ~word));
        word |= mask;
        i += n;
    }
    std::copy(cells + first, cells + last + 1, row + first);
    Touch(y, x + first, x + last + 1);
}

void TScreen::Touch(int y, int from, int to) {
    TSpan& span = touched_[static_cast<std::size_t>(y)];
    const auto a = static_cast<uint16_t>(from);
    const auto b = static_cast<uint16_t>(to);
    if (span.Empty()) {
        touchedRows_.push_back(y);
        span = {a, b};
        return;
    }
    span.From = std::min(span.From, a);
    span.To = std::max(span.To, b);
}

void TScreen::Set(int x, int y, TScreenCell cell) {
    TScreenCell& old = cells_[Index(x, y)];
    if (old == cell) return;
    old = cell;
    const std::size_t b = BitIndex(x, y);
    uint64_t& word = changed_[b / 64];
    const uint64_t bit = uint64_t{1} << (b % 64);
    if ((word & bit) == 0) {
        word |= bit;
        ++changedCount_;
    }
    Touch(y, x, x + 1);
}

int TScreen::NextChanged(int x, int y, int to) const {
    // A word of bits at a time: a row of unchanged cells costs a sixty-fourth of a look each.
    const std::size_t rowStart = BitIndex(0, y);
    const std::size_t end = rowStart + static_cast<std::size_t>(to);
    for (std::size_t b = rowStart + static_cast<std::size_t>(x); b < end; b = (b / 64 + 1) * 64) {
        const uint64_t word = changed_[b / 64] >> (b % 64);
        if (word != 0) {
            const std::size_t found = b + static_cast<std::size_t>(std::countr_zero(word));
            return static_cast<int>(std::min(found, end) - rowStart);
        }
    }
    return to;
}

void TScreen::TouchAll() {
    const auto width = static_cast<std::size_t>(width_);
    rowWords_ = (width + 63) / 64;
    changed_.assign(rowWords_ * static_cast<std::size_t>(height_), 0);
    for (std::size_t y = 0; y < static_cast<std::size_t>(height_); ++y) {
        uint64_t* row = &changed_[y * rowWords_];
        std::fill(row, row + width / 64, ~uint64_t{0});
        if (width % 64 != 0) row[width / 64] = (uint64_t{1} << (width % 64)) - 1;
    }
    changedCount_ = width * static_cast<std::size_t>(height_);
    touched_.assign(static_cast<std::size_t>(height_), TSpan{0, static_cast<uint16_t>(width_)});
    touchedRows_.clear();
    if (width_ == 0) return;
    for (int y = 0; y < height_; ++y) touchedRows_.push_back(y);
}

void TScreen::ConsumeChanges() {
    for (const int y : touchedRows_) {
        TSpan& span = touched_[static_cast<std::size_t>(y)];
        // Every bit outside the span is clear already: whole words are cleared.
        const std::size_t from = BitIndex(span.From, y) / 64;
        const std::size_t to = (BitIndex(span.To, y) + 63) / 64;
        std::fill(changed_.begin() + static_cast<std::ptrdiff_t>(from),
                  changed_.begin() + static_cast<std::ptrdiff_t>(to), 0);
        span = {};
    }
    touchedRows_.clear();
    changedCount_ = 0;
}
