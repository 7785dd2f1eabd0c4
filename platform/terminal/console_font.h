// The Linux console's font: which characters the one loaded can show, from its Unicode map,
// and for those it cannot, the character drawn instead. A console font holds 256 or 512
// glyphs; a character outside its map shows as the font's replacement glyph (often a diamond),
// so each code page 437 character the screens use goes out as the nearest one the font has.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

class TConsoleFont {
  public:
    // The characters of a font's Unicode map, in any order, repeats allowed.
    explicit TConsoleFont(std::vector<char32_t> mapped);

    // Whether the font shows cp as itself. ASCII always shows: the console draws a character
    // below 128 from the glyph of its own number when the map lacks it.
    bool Shows(char32_t cp) const;
    // What to draw for the code page 437 character ch: its own Unicode character where the
    // font has it, else the first of its stand-ins (StandIns) that the font has, else its
    // ASCII stand-in.
    char32_t Shown(uint8_t ch) const;

    friend bool operator==(const TConsoleFont&, const TConsoleFont&) = default;

  private:
    std::vector<char32_t> mapped_;  // sorted, no repeats
};

// The characters to try, in order, for one the font lacks; none beyond the list's end.
struct TStandIns {
    char32_t Wanted;
    char32_t Instead[3];
};
// The whole table, for the documentation and its tests.
const std::vector<TStandIns>& StandIns();

// The font loaded on the virtual console that fd is, read with GIO_UNIMAP (which needs no
// privilege); nothing when fd is no virtual console or the map cannot be read.
std::optional<TConsoleFont> ReadConsoleFont(int fd);
