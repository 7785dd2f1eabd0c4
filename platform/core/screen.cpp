#include "platform/core/screen.h"

#include <algorithm>
#include <utility>

TScreen::TScreen(int width, int height) {
    Resize(width, height);
    TouchAll();
}

void TScreen::Resize(int width, int height) {
    width = std::clamp(width, 0, TDrawBuffer::maxWidth);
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
    TouchAll();
}

void TScreen::Put(int x, int y, const TScreenCell* cells, int count) {
    if (count <= 0) return;
    std::copy(cells, cells + count, cells_.begin() + static_cast<std::ptrdiff_t>(Index(x, y)));
    Touch(x, y, count);
}

void TScreen::Touch(int x, int y, int count) {
    TSpan& span = touched_[static_cast<std::size_t>(y)];
    const auto from = static_cast<uint16_t>(x);
    const auto to = static_cast<uint16_t>(x + count);
    if (span.Empty()) {
        touchedRows_.push_back(y);
        span = {from, to};
        return;
    }
    span.From = std::min(span.From, from);
    span.To = std::max(span.To, to);
}

void TScreen::TouchAll() {
    touched_.assign(static_cast<std::size_t>(height_), TSpan{0, static_cast<uint16_t>(width_)});
    touchedRows_.clear();
    if (width_ == 0) return;
    for (int y = 0; y < height_; ++y) touchedRows_.push_back(y);
}

void TScreen::Untouch() {
    for (const int y : touchedRows_) touched_[static_cast<std::size_t>(y)] = {};
    touchedRows_.clear();
}
