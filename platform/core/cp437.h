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
// What DecodeUtf8 found at the start of a text.
struct TUtf8Char {
    enum class TKind {
        Whole,       // a well-formed character: Code, and Length its bytes
        IllFormed,   // none: Length bytes (at least 1) are no character and may be dropped
        Incomplete,  // the text ends inside a character that may still be whole; Length 0
    };
    TKind Kind = TKind::Incomplete;
    char32_t Code = 0;
    std::size_t Length = 0;
};
// The UTF-8 character that text starts with. Ill-formed: a stray continuation byte or no lead
// byte at all (1 byte), a character broken off by a byte that does not continue it (the bytes
// before that one), an overlong form, a surrogate or past 0x10FFFF (the whole sequence). An
// empty text is incomplete. A reader of a whole text takes an incomplete end as ill-formed; a
// reader of a stream waits for the rest.
TUtf8Char DecodeUtf8(std::string_view text);
// A plain-ASCII stand-in for a code page 437 character, for terminals without UTF-8.
char Cp437ToAscii(uint8_t ch);
// The VT100 line-drawing character (as used with the terminal's alternate character set) for
// a code page 437 box-drawing, block or shade character, or 0 when it has none.
char Cp437ToAcs(uint8_t ch);
