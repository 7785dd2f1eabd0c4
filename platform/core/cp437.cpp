/*
 * Translates code page 437 bytes to Unicode, ASCII and VT100 letters through constant tables, and
 * Unicode back to bytes through a sorted table derived from the forward one. The UTF-8 pair stands
 * apart: it turns code points into bytes and back and knows nothing of the code page, so a caller
 * reading text decodes first and then looks the code point up. All tables are fixed at compile
 * time and nothing here is modified at run time, so the calls need no order.
 */
#include "platform/core/cp437.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace {

// clang-format off
// Code 0 shows as a blank; 1 to 31 and 127 are the PC's glyphs, not control characters.
constexpr char32_t lowGlyphs[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};
// Code 0x7F lies between the two tables, so each lookup handles it on its own.
constexpr char32_t house = 0x2302;

constexpr char32_t highGlyphs[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Stand-ins for terminals that show only ASCII: lines become + - |, shades and blocks #,
// accented letters their base letter, arrows < > ^ v.
constexpr std::string_view lowAscii = " oo*****#o#oo***><|!PS-|^v><L-^v";
// One row for each sixteen codes from 0x80, in step with highGlyphs: 0xC4 is row 4, column 4, a
// "-".
constexpr std::string_view highAscii =
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--//!<>"
    "###|++++++|+++++"
    "++++-++++++++-++"
    "+++++++++++#####"
    "aBGpSsutFTOd8fen"
    "=+><()/~o..vn2# ";
// clang-format on
static_assert(lowAscii.size() == 32 && highAscii.size() == 128);

// Characters that have the same shape under another code point, accepted when reading.
constexpr std::pair<char32_t, uint8_t> aliases[] = {
    {0x03B2, 0xE1},  // Greek beta, drawn with the sharp s
    {0x2126, 0xEA},  // the Ohm sign, drawn with Omega
    {0x2211, 0xE4},  // the n-ary sum, drawn with Sigma
    {0x03BC, 0xE6},  // Greek mu, drawn with the micro sign
};

// Covers every byte value, and is constexpr so that MakeReverse can call it while compiling.
constexpr char32_t UnicodeOf(uint8_t ch) {
    if (ch < 0x20) return lowGlyphs[ch];
    if (ch < 0x7F) return ch;
    if (ch == 0x7F) return house;
    return highGlyphs[ch - 0x80];
}

using TReverseEntry = std::pair<char32_t, uint8_t>;

// Inverts UnicodeOf by listing all 256 codes with their glyphs, then adding the aliases, so a
// change to a glyph table reaches the reverse direction by itself.
constexpr std::array<TReverseEntry, 256 + std::size(aliases)> MakeReverse() {
    std::array<TReverseEntry, 256 + std::size(aliases)> r{};
    // The counter is an int because a uint8_t would wrap to 0 and never reach 256.
    for (int c = 0; c < 256; ++c) {
        r[static_cast<std::size_t>(c)] = {UnicodeOf(static_cast<uint8_t>(c)),
                                          static_cast<uint8_t>(c)};
    }
    std::size_t i = 256;
    for (const auto& a : aliases) r[i++] = a;
    // Pairs sort by code point, then by byte; the binary search in UnicodeToCp437 depends on this
    // order.
    std::sort(r.begin(), r.end());
    return r;
}

// clang-format off
// Single lines, double lines and the mixed corners and tees, each with its VT100 letter.
constexpr std::pair<uint8_t, char> acsTable[] = {
    {0xC4, 'q'}, {0xCD, 'q'},
    {0xB3, 'x'}, {0xBA, 'x'},
    {0xDA, 'l'}, {0xC9, 'l'}, {0xD5, 'l'}, {0xD6, 'l'},
    {0xBF, 'k'}, {0xBB, 'k'}, {0xB7, 'k'}, {0xB8, 'k'},
    {0xC0, 'm'}, {0xC8, 'm'}, {0xD3, 'm'}, {0xD4, 'm'},
    {0xD9, 'j'}, {0xBC, 'j'}, {0xBD, 'j'}, {0xBE, 'j'},
    {0xC3, 't'}, {0xCC, 't'}, {0xC6, 't'}, {0xC7, 't'},
    {0xB4, 'u'}, {0xB9, 'u'}, {0xB5, 'u'}, {0xB6, 'u'},
    {0xC1, 'v'}, {0xCA, 'v'}, {0xCF, 'v'}, {0xD0, 'v'},
    {0xC2, 'w'}, {0xCB, 'w'}, {0xD1, 'w'}, {0xD2, 'w'},
    {0xC5, 'n'}, {0xCE, 'n'}, {0xD7, 'n'}, {0xD8, 'n'},
    {0xB0, 'a'}, {0xB1, 'a'}, {0xB2, 'a'},
    {0xDB, 'a'}, {0xDC, 'a'}, {0xDD, 'a'}, {0xDE, 'a'}, {0xDF, 'a'},
    {0xFA, '~'}, {0xF9, '~'}, {0x07, '~'},
    {0x04, '`'},  // diamond
    {0xF8, 'f'},  // degree
    {0xF1, 'g'},  // plus or minus
    {0xF3, 'y'},  // less or equal
    {0xF2, 'z'},  // greater or equal
    {0xE3, '{'},  // pi
    {0x9C, '}'},  // pound sterling
};
// clang-format on

}  // namespace

char32_t Cp437ToUnicode(uint8_t ch) {
    return UnicodeOf(ch);
}

// Leaves ch untouched when it returns false. Control characters, 0x7F among them, are not found:
// codes 1 to 31 and 127 are reached only through their glyphs, as 0x2302 gives 0x7F.
bool UnicodeToCp437(char32_t cp, uint8_t& ch) {
    // More than a shortcut: codes 0 and 0x20 both show as a space, and the table search would find
    // the lower one, turning a space into 0.
    if (cp >= 0x20 && cp <= 0x7E) {
        ch = static_cast<uint8_t>(cp);
        return true;
    }
    static constexpr auto reverse = MakeReverse();
    // Byte 0 sorts no later than any real entry for cp, so the search lands on the first one:
    // 0x03BC finds the alias for 0xE6.
    const auto* const it = std::lower_bound(reverse.begin(), reverse.end(), TReverseEntry{cp, 0});
    // For a missing code point the search stops at the next larger one, hence the comparison.
    if (it == reverse.end() || it->first != cp) return false;
    ch = it->second;
    return true;
}

char Cp437ToAscii(uint8_t ch) {
    if (ch < 0x20) return lowAscii[ch];
    if (ch < 0x7F) return static_cast<char>(ch);
    if (ch == 0x7F) return '^';
    return highAscii[ch - 0x80];
}

// A linear search; the 0 for no match is free for that use because no table entry has it as its
// letter.
char Cp437ToAcs(uint8_t ch) {
    for (const auto& [code, letter] : acsTable) {
        if (code == ch) return letter;
    }
    return 0;
}

// Tests the ranges in ascending order, which gives the shortest form, and adds no terminating
// null. For example, 0x2500 takes three bytes: E2 94 80.
std::size_t EncodeUtf8(char32_t cp, char* out) {
    auto byte = [](char32_t value) { return static_cast<char>(value); };
    if (cp < 0x80) {
        out[0] = byte(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = byte(0xC0 | (cp >> 6));
        out[1] = byte(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = byte(0xE0 | (cp >> 12));
        out[1] = byte(0x80 | ((cp >> 6) & 0x3F));
        out[2] = byte(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = byte(0xF0 | (cp >> 18));
    out[1] = byte(0x80 | ((cp >> 12) & 0x3F));
    out[2] = byte(0x80 | ((cp >> 6) & 0x3F));
    out[3] = byte(0x80 | (cp & 0x3F));
    return 4;
}

// Takes the length from the lead byte, gathers six bits from each continuation byte, and checks
// the value only once the sequence is complete.
TUtf8Char DecodeUtf8(std::string_view text) {
    using TKind = TUtf8Char::TKind;
    if (text.empty()) return {};
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) return {TKind::Whole, lead, 1};
    std::size_t length = 0;
    // C0 and C1 could only begin overlong forms, and F5 upwards only values past 0x10FFFF, so they
    // fall through to ill-formed along with stray continuation bytes.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
    } else {
        return {TKind::IllFormed, 0, 1};
    }
    // Drops the length marker from the lead byte: the mask is 0x1F, 0x0F or 0x07 for 2, 3 or 4
    // bytes.
    char32_t value = lead & (0x7Fu >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= text.size()) return {};
        const auto next = static_cast<unsigned char>(text[i]);
        // The length stops short of the offending byte, which may itself start a character: E2 41
        // drops one byte, and the next call reads "A".
        if ((next & 0xC0) != 0x80) return {TKind::IllFormed, 0, i};
        value = value << 6 | (next & 0x3Fu);
    }
    // The smallest value that needs each length, indexed by length. E0 80 80 decodes to 0, below
    // 0x800, and is refused as overlong.
    constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < least[length] || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) {
        return {TKind::IllFormed, 0, length};
    }
    return {TKind::Whole, value, length};
}
