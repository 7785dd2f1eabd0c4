/*
 * Checks the conversions around code page 437: bytes to Unicode and back, to plain ASCII, to line
 * drawing letters, and code points to and from UTF-8. The tests share no state and need no screen
 * or program, since each calls free functions and compares the results. A round trip proves only
 * that the two directions agree with each other, so tables of fixed pairs tie them to the real
 * page. In the same way the UTF-8 decoder is fed the encoder's output, while the encoder is
 * checked against literal bytes.
 */
#include "platform/core/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

namespace {

TEST(Cp437Test, EveryCodeComesBackFromItsCodePoint) {
    // The counter is an int because a uint8_t would wrap from 255 to 0 and never end the loop.
    for (int c = 1; c < 256; ++c) {
        const auto ch = static_cast<uint8_t>(c);
        uint8_t back = 0;
        ASSERT_TRUE(UnicodeToCp437(Cp437ToUnicode(ch), back)) << "code " << c;
        EXPECT_EQ(back, ch) << "code " << c;
    }
    // Code 0 is drawn as a blank, which reads back as the blank.
    uint8_t back = 0;
    EXPECT_EQ(Cp437ToUnicode(0), U' ');
    ASSERT_TRUE(UnicodeToCp437(Cp437ToUnicode(0), back));
    EXPECT_EQ(back, ' ');
}

// Code 0 stays out of the loop: it shares U+0020 with code 0x20, so the insert of the second would
// fail. The ranges ruled out are those below 0x20 and 0x7F to 0x9F, which a terminal could take as
// controls.
TEST(Cp437Test, CodePointsAreDistinctAndNeverControlCharacters) {
    std::set<char32_t> seen;
    for (int c = 1; c < 256; ++c) {
        const char32_t cp = Cp437ToUnicode(static_cast<uint8_t>(c));
        EXPECT_TRUE(seen.insert(cp).second) << "code " << c;
        EXPECT_GE(cp, U' ') << "code " << c;
        EXPECT_FALSE(cp >= 0x7F && cp < 0xA0) << "code " << c;
    }
}

TEST(Cp437Test, KnownCharacters) {
    const struct {
        uint8_t Ch;
        char32_t Cp;
    } cases[] = {
        {0x01, U'\u263A'}, {0x02, U'\u263B'}, {0x0F, U'\u263C'}, {0x10, U'\u25BA'},
        {0x1F, U'\u25BC'}, {'A', U'A'},       {'~', U'~'},       {0x7F, U'\u2302'},
        {0x80, U'\u00C7'}, {0x81, U'\u00FC'}, {0x82, U'\u00E9'}, {0x9E, U'\u20A7'},
        {0xB0, U'\u2591'}, {0xB1, U'\u2592'}, {0xB2, U'\u2593'}, {0xB3, U'\u2502'},
        {0xC4, U'\u2500'}, {0xC9, U'\u2554'}, {0xCD, U'\u2550'}, {0xDA, U'\u250C'},
        {0xDB, U'\u2588'}, {0xE1, U'\u00DF'}, {0xE3, U'\u03C0'}, {0xF9, U'\u2219'},
        {0xFA, U'\u00B7'}, {0xFE, U'\u25A0'}, {0xFF, U'\u00A0'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << int{c.Ch});
        EXPECT_EQ(Cp437ToUnicode(c.Ch), c.Cp);
    }
}

TEST(Cp437Test, ReadingRefusesWhatThePageLacks) {
    // On success ch receives the code; the loop leaves 0x7E in it, which is why the marker 0x55 is
    // set again before the refusals.
    uint8_t ch = 0x55;
    for (char32_t cp = 0x20; cp <= 0x7E; ++cp) {
        ASSERT_TRUE(UnicodeToCp437(cp, ch));
        EXPECT_EQ(ch, cp);
    }
    ch = 0x55;
    // Two of these look like codes of the page but are not its characters: byte 0x7F stands for
    // U+2302, and byte 0 for the blank. A refusal must leave ch as it was.
    for (char32_t cp : {U'\u20AC', U'\u00C0', U'\u4E00', char32_t{0x1F600}, char32_t{0x7F},
                        char32_t{0x0A}, char32_t{0}}) {
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<uint32_t>(cp));
        EXPECT_FALSE(UnicodeToCp437(cp, ch));
        EXPECT_EQ(ch, 0x55);
    }
    // Reading is many to one here: U+03B2 gives 0xE1, yet 0xE1 converts back to U+00DF.
    ASSERT_TRUE(UnicodeToCp437(U'\u03B2', ch));  // beta looks like the sharp s
    EXPECT_EQ(ch, 0xE1);
}

TEST(Cp437Test, AsciiStandInsArePrintableAndKeepTheShape) {
    for (int c = 0; c < 256; ++c) {
        const char a = Cp437ToAscii(static_cast<uint8_t>(c));
        EXPECT_TRUE(a >= 0x20 && a <= 0x7E) << "code " << c;
        if (c >= 0x20 && c < 0x7F) {
            EXPECT_EQ(a, c);
        }
    }
    const struct {
        uint8_t Ch;
        char Ascii;
    } cases[] = {
        {0x00, ' '}, {0xC4, '-'}, {0xCD, '-'}, {0xB3, '|'}, {0xBA, '|'}, {0xDA, '+'},
        {0xBC, '+'}, {0xC5, '+'}, {0xCE, '+'}, {0xB0, '#'}, {0xB1, '#'}, {0xB2, '#'},
        {0xDB, '#'}, {0xFA, '.'}, {0x10, '>'}, {0x11, '<'}, {0x18, '^'}, {0x19, 'v'},
        {0x1A, '>'}, {0x1B, '<'}, {0x1E, '^'}, {0x1F, 'v'}, {0x80, 'C'}, {0x81, 'u'},
        {0x82, 'e'}, {0x8E, 'A'}, {0x99, 'O'}, {0xA4, 'n'}, {0xA5, 'N'}, {0xFF, ' '},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << int{c.Ch});
        EXPECT_EQ(Cp437ToAscii(c.Ch), c.Ascii);
    }
}

TEST(Cp437Test, LineDrawingLetters) {
    // Single, double and mixed lines share a letter by shape, so 0xDA, 0xC9 and 0xD5 all give 'l'.
    // A result of 0 means the character has no letter and must be shown another way.
    const struct {
        uint8_t Ch;
        char Acs;
    } cases[] = {
        {0xC4, 'q'}, {0xCD, 'q'}, {0xB3, 'x'}, {0xBA, 'x'}, {0xDA, 'l'}, {0xC9, 'l'}, {0xBF, 'k'},
        {0xBB, 'k'}, {0xC0, 'm'}, {0xC8, 'm'}, {0xD9, 'j'}, {0xBC, 'j'}, {0xC3, 't'}, {0xCC, 't'},
        {0xB4, 'u'}, {0xB9, 'u'}, {0xC1, 'v'}, {0xCA, 'v'}, {0xC2, 'w'}, {0xCB, 'w'}, {0xC5, 'n'},
        {0xCE, 'n'}, {0xD5, 'l'}, {0xB7, 'k'}, {0xB0, 'a'}, {0xB1, 'a'}, {0xB2, 'a'}, {0xDB, 'a'},
        {0xFA, '~'}, {0xF9, '~'}, {'A', 0},    {' ', 0},    {0x00, 0},   {0x82, 0},   {0xE0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << int{c.Ch});
        EXPECT_EQ(Cp437ToAcs(c.Ch), c.Acs);
    }
}

TEST(Cp437Test, EveryBoxDrawingCharacterHasALineDrawingLetter) {
    for (int c = 0xB3; c <= 0xDA; ++c) {
        EXPECT_NE(Cp437ToAcs(static_cast<uint8_t>(c)), 0) << "code " << c;
    }
}

// Each length of the encoding at both of its ends.
TEST(Cp437Test, EncodeUtf8GivesTheBytesOfEachLength) {
    // The first row gives its length explicitly, since a string_view made from the bare literal
    // would stop at the NUL and be empty.
    const struct {
        char32_t cp;
        std::string_view bytes;
    } cases[] = {
        {U'\0', std::string_view("\0", 1)},
        {0x7F, "\x7f"},
        {0x80, "\xc2\x80"},
        {0x7FF, "\xdf\xbf"},
        {0x800, "\xe0\xa0\x80"},
        {0x2591, "\xe2\x96\x91"},
        {0xFFFF, "\xef\xbf\xbf"},
        {0x10000, "\xf0\x90\x80\x80"},
        {0x10FFFF, "\xf4\x8f\xbf\xbf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<uint32_t>(c.cp));
        char out[4] = {};
        // The encoder writes no terminator, so only the returned length bounds the bytes. U+2591,
        // for example, splits into 0010, 010110 and 010001, giving e2 96 91.
        const std::size_t length = EncodeUtf8(c.cp, out);
        EXPECT_EQ(std::string_view(out, length), c.bytes);
    }
}

TEST(Cp437Test, DecodeUtf8ReadsEncodedRefusesIllFormed) {
    for (const char32_t cp : {char32_t{0}, char32_t{0x41}, char32_t{0x7FF}, char32_t{0x800},
                              char32_t{0xFFFD}, char32_t{0x10000}, char32_t{0x10FFFF}}) {
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<uint32_t>(cp));
        // Room for the longest encoding, four bytes, and the 'x' after it, which shows that
        // decoding stops at the character's own end.
        char bytes[5] = {};
        const std::size_t length = EncodeUtf8(cp, bytes);
        bytes[length] = 'x';
        const TUtf8Char read = DecodeUtf8(std::string_view(bytes, length + 1));
        EXPECT_EQ(read.Kind, TUtf8Char::TKind::Whole);
        EXPECT_EQ(read.Length, length);
        EXPECT_EQ(read.Code, cp);
    }
    using TKind = TUtf8Char::TKind;
    // What is not a character, and how much of it a stream drops before it decodes anew; what
    // may still become one, and waits.
    const struct {
        const char* Name;
        std::string_view Bytes;
        TKind Kind;
        // Zero for Incomplete, as nothing may be dropped while more bytes can come. For IllFormed,
        // a byte that breaks a sequence is not counted: e2 96 'A' drops 2 and keeps the 'A'. A bad
        // value is seen only once its sequence is complete, so e0 80 waits but e0 80 af drops 3;
        // c0 can lead nothing and drops alone.
        std::size_t Length;
    } refused[] = {
        {"nothing", "", TKind::Incomplete, 0},
        {"a continuation byte", "\x80", TKind::IllFormed, 1},
        {"a lead byte cut short", "\xe2\x96", TKind::Incomplete, 0},
        {"a lead byte alone", "\xf0", TKind::Incomplete, 0},
        {"a lead byte before ASCII",
         "\xc3"
         "A",
         TKind::IllFormed, 1},
        {"three bytes broken at the third",
         "\xe2\x96"
         "A",
         TKind::IllFormed, 2},
        {"an overlong slash", "\xc0\xaf", TKind::IllFormed, 1},
        {"an overlong three bytes", "\xe0\x80\xaf", TKind::IllFormed, 3},
        {"an overlong three bytes cut short", "\xe0\x80", TKind::Incomplete, 0},
        {"a surrogate", "\xed\xa0\x80", TKind::IllFormed, 3},
        {"past the end of Unicode", "\xf4\x90\x80\x80", TKind::IllFormed, 4},
        {"no lead byte at all", "\xff", TKind::IllFormed, 1},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.Name);
        const TUtf8Char read = DecodeUtf8(c.Bytes);
        EXPECT_EQ(read.Kind, c.Kind);
        EXPECT_EQ(read.Length, c.Length);
    }
}

}  // namespace
