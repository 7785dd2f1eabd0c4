// Code page 437, the PC character set the views draw in, and its Unicode equivalents.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The Unicode code point of a code page 437 character; codes 1 to 31 and 127 are the PC's
// glyphs for them (smileys, arrows, the house), 0 is a blank.
char32_t Cp437ToUnicode(uint8_t ch);
// The code page 437 character of a code point; false when the code page has none.
bool UnicodeToCp437(char32_t cp, uint8_t& ch);
// Writes the UTF-8 form of a code point (up to 0x10FFFF) to out, which has room for 4 bytes;
// returns how many it took.
std::size_t EncodeUtf8(char32_t cp, char* out);
// The code point of the UTF-8 character that text starts with, and its length in bytes; 0
// when text starts with none that is well formed (cut short, overlong, a surrogate, past
// 0x10FFFF, or no lead byte at all).
std::size_t DecodeUtf8(std::string_view text, char32_t& cp);
// A plain-ASCII stand-in for a code page 437 character, for terminals without UTF-8.
char Cp437ToAscii(uint8_t ch);
// The VT100 line-drawing character (as used with the terminal's alternate character set) for
// a code page 437 box-drawing, block or shade character, or 0 when it has none.
char Cp437ToAcs(uint8_t ch);
