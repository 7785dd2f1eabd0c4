#include "platform/core/screen.h"

#include <algorithm>
#include <utility>

TScreen::TScreen(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      cells_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)) {}

void TScreen::Resize(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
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
}

void TScreen::Put(int x, int y, const TScreenCell* cells, int count) {
    if (count <= 0) return;
    std::copy(cells, cells + count, cells_.begin() + static_cast<std::ptrdiff_t>(Index(x, y)));
}
