// A palette: a counted sequence of bytes mapping a view's colour index n (from 1) to an index
// of its owner's palette, or, at the application, to a screen attribute.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// The attribute shown for a colour index that a palette cannot resolve.
inline constexpr uint8_t errorAttr = 0xCF;

class TPalette {
  public:
    constexpr TPalette() = default;
    template <std::size_t N>
    constexpr TPalette(const uint8_t (&entries)[N]) : entries_(entries, N) {}
    constexpr explicit TPalette(std::span<const uint8_t> entries) : entries_(entries) {}

    constexpr std::size_t Size() const { return entries_.size(); }
    // Entry n, counted from 1; 0 for an index outside the palette.
    constexpr uint8_t operator[](std::size_t n) const {
        return n >= 1 && n <= entries_.size() ? entries_[n - 1] : 0;
    }

  private:
    std::span<const uint8_t> entries_;
};

// N entries counting up from first: the palette of a view whose colour indices map one to one
// onto a run of its owner's entries.
template <std::size_t N>
constexpr std::array<uint8_t, N> PaletteRun(uint8_t first) {
    std::array<uint8_t, N> entries{};
    for (std::size_t i = 0; i < N; ++i) entries[i] = static_cast<uint8_t>(first + i);
    return entries;
}
