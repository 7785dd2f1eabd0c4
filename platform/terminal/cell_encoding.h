// How a cell of the screen is said to a terminal: its attribute as a style (colours, or bold,
// underline and reverse without them) and its code page 437 character as a glyph (UTF-8, the
// line-drawing set or ASCII), each worked out once for all 256 values. Pure: nothing is sent.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/terminal/console_font.h"
#include "platform/terminal/terminal_info.h"

// The look of an attribute on the terminal.
struct TCellStyle {
    int Fore = -1;  // SGR colour parameters; -1 none
    int Back = -1;
    bool Bold = false, Underline = false, Reverse = false;
    friend bool operator==(const TCellStyle&, const TCellStyle&) = default;
};

// The bytes of a character and whether it needs the line-drawing set.
struct TCellGlyph {
    std::array<char, 4> Bytes{};
    uint8_t Length = 0;
    bool Acs = false;
};

class TCellEncoding {
  public:
    // videoMode: smCO80 draws colours (16 with 16 colours or more, else 8 with bold for the
    // bright ones); smBW80 and smMono draw with bold, underline and reverse. utf8: characters
    // as their Unicode equivalents, otherwise line drawing or ASCII. font: the console's,
    // whose missing characters are drawn as the nearest it has (nullptr: any terminal's,
    // which shows them all).
    TCellEncoding(const TTerminalInfo& info, bool utf8, int videoMode,
                  const TConsoleFont* font = nullptr);

    const TCellStyle& Style(uint8_t attr) const { return styles_[attr]; }
    const TCellGlyph& Glyph(uint8_t ch) const { return glyphs_[ch]; }
    // The character shows as nothing but its background.
    bool Blank(uint8_t ch) const { return blank_[ch]; }
    // A blank in attr is one an erase can make: nothing but the background shows, and the
    // terminal erases in the current background or the style has the terminal's own.
    bool Erasable(uint8_t attr) const { return erasable_[attr]; }

  private:
    TCellStyle StyleOf(uint8_t attr, int videoMode, int colors) const;
    TCellGlyph GlyphOf(uint8_t ch, bool utf8, const TConsoleFont* font) const;

    std::array<char, 128> acsMap_{};  // VT100 line-drawing character -> terminal's
    std::array<TCellGlyph, 256> glyphs_{};
    std::array<TCellStyle, 256> styles_{};
    std::array<bool, 256> blank_{};
    std::array<bool, 256> erasable_{};
};

// Appends what takes the terminal from style from (nullptr: unknown) to style to, in the
// terminal's own words where it has no ANSI colours; from is not to.
void AppendStyleChange(const TTerminalInfo& info, const TCellStyle* from, const TCellStyle& to,
                       std::string& out);
