#include "platform/terminal/console_font.h"

#include <pty.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/core/attributes.h"
#include "platform/core/cp437.h"
#include "platform/terminal/cell_encoding.h"
#include "platform/terminal/screen_writer.h"

namespace {

std::string Utf8(char32_t cp) {
    char bytes[4];
    return std::string(bytes, EncodeUtf8(cp, bytes));
}

// What Debian's Lat15-Fixed16 maps among the characters the screens draw: the box lines
// (double ones drawn with the single glyphs), the shades, the full block and the small
// square, the middle dot, but no half block and no dark shade.
TConsoleFont Lat15Like() {
    return TConsoleFont({U'─', U'│', U'┌', U'┐', U'└', U'┘', U'═', U'║', U'╔', U'╗', U'╚', U'╝',
                         U'░', U'▒', U'█', U'■', U'·', U'→', U'←'});
}

// Code page 437's number of a Unicode character.
uint8_t Pc(char32_t cp) {
    uint8_t ch = 0;
    EXPECT_TRUE(UnicodeToCp437(cp, ch)) << "U+" << std::hex << static_cast<uint32_t>(cp);
    return ch;
}

struct TShownCase {
    const char* What;
    TConsoleFont Font;
    char32_t Wanted;
    char32_t Expected;
};

class ConsoleFontShownTest : public testing::TestWithParam<TShownCase> {};

TEST_P(ConsoleFontShownTest, DrawsTheNearestTheFontHas) {
    const TShownCase& c = GetParam();
    SCOPED_TRACE(c.What);
    EXPECT_EQ(Utf8(c.Font.Shown(Pc(c.Wanted))), Utf8(c.Expected));
}

INSTANTIATE_TEST_SUITE_P(
    , ConsoleFontShownTest,
    testing::Values(
        TShownCase{"the shadow's upper half block: the full block", Lat15Like(), U'▀', U'█'},
        TShownCase{"the shadow's lower half block: the full block", Lat15Like(), U'▄', U'█'},
        TShownCase{"a left half block", Lat15Like(), U'▌', U'█'},
        TShownCase{"the dark shade: the medium one", Lat15Like(), U'▓', U'▒'},
        TShownCase{"a character the font has stays", Lat15Like(), U'░', U'░'},
        TShownCase{"a double line the font maps stays", Lat15Like(), U'╔', U'╔'},
        TShownCase{"the pointer right: an arrow", Lat15Like(), U'►', U'→'},
        TShownCase{"nothing in the table the font has: ASCII", Lat15Like(), U'√', U'v'},
        TShownCase{"a double corner without one: the single", TConsoleFont({U'┐'}), U'╗', U'┐'},
        TShownCase{"a mixed tee: the single", TConsoleFont({U'┬'}), U'╤', U'┬'},
        TShownCase{"the second stand-in when the first is missing", TConsoleFont({U'░'}), U'▒',
                   U'░'},
        TShownCase{"the full block without it: the dark shade", TConsoleFont({U'▓', U'■'}), U'█',
                   U'▓'},
        TShownCase{"the middle dot: the bullet operator", TConsoleFont({U'∙'}), U'·', U'∙'},
        TShownCase{"a half block in an empty map: ASCII", TConsoleFont({}), U'▀', U'#'},
        TShownCase{"a corner in an empty map: ASCII", TConsoleFont({}), U'╔', U'+'},
        TShownCase{"a letter in an empty map: itself", TConsoleFont({}), U'A', U'A'}));

TEST(ConsoleFontTest, EveryCharacterShowsInAnyFont) {
    // Whatever the font, what is drawn is in it or is ASCII, which the console always shows.
    for (const TConsoleFont& font : {TConsoleFont({}), Lat15Like(), TConsoleFont({U'█'})}) {
        for (int i = 0; i < 256; ++i) {
            const auto ch = static_cast<uint8_t>(i);
            const char32_t shown = font.Shown(ch);
            EXPECT_TRUE(font.Shows(shown)) << "code page 437 character " << i;
            if (font.Shows(Cp437ToUnicode(ch))) {
                EXPECT_EQ(shown, Cp437ToUnicode(ch)) << i;
            }
        }
    }
}

TEST(ConsoleFontTest, TheTableIsOfCodePageCharacters) {
    // An entry for a character the screens cannot draw, given twice, or naming itself, is a
    // mistake of the table.
    std::set<char32_t> seen;
    for (const TStandIns& entry : StandIns()) {
        uint8_t ch = 0;
        EXPECT_TRUE(UnicodeToCp437(entry.Wanted, ch)) << Utf8(entry.Wanted);
        EXPECT_TRUE(seen.insert(entry.Wanted).second) << Utf8(entry.Wanted) << " twice";
        EXPECT_NE(entry.Instead[0], 0U) << Utf8(entry.Wanted) << " has no stand-in";
        for (const char32_t instead : entry.Instead) {
            EXPECT_NE(instead, entry.Wanted) << Utf8(entry.Wanted);
        }
    }
}

TEST(ConsoleFontTest, RepeatsAndOrderOfTheMapDoNotMatter) {
    EXPECT_EQ(TConsoleFont({U'█', U'░', U'█'}), TConsoleFont({U'░', U'█'}));
    EXPECT_FALSE(TConsoleFont({U'░'}) == TConsoleFont({U'░', U'█'}));
}

TEST(ConsoleFontTest, APseudoTerminalHasNoConsoleFont) {
    // Only a virtual console answers GIO_UNIMAP; every other terminal keeps every character.
    int master = -1;
    int slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    EXPECT_FALSE(ReadConsoleFont(slave).has_value());
    EXPECT_FALSE(ReadConsoleFont(master).has_value());
    close(master);
    close(slave);
}

TEST(ConsoleFontTest, TheEncodingDrawsTheStandIns) {
    const TTerminalInfo info = TTerminalInfo::BuiltIn("xterm-256color");
    const TConsoleFont font = Lat15Like();
    const TCellEncoding console(info, true, smCO80, &font);
    const TCellEncoding other(info, true, smCO80);
    auto bytes = [](const TCellGlyph& g) { return std::string(g.Bytes.data(), g.Length); };
    EXPECT_EQ(bytes(console.Glyph(0xDF)), Utf8(U'█'));
    EXPECT_EQ(bytes(other.Glyph(0xDF)), Utf8(U'▀'));
    EXPECT_EQ(bytes(console.Glyph(0xB0)), Utf8(U'░'));
    // Without UTF-8 the terminal's line drawing or ASCII serve, as before.
    const TCellEncoding latin1(info, false, smCO80, &font);
    EXPECT_EQ(latin1.Glyph(0xDF).Length, 1);
}

TEST(ConsoleFontTest, TheWriterRedrawsWithANewFont) {
    const TTerminalInfo info = TTerminalInfo::BuiltIn("xterm-256color");
    TScreen screen(4, 1);
    screen.Set(0, 0, {0xDF, 0x70});
    screen.Set(1, 0, {'x', 0x70});
    TScreenWriter writer(info, true, smCO80, 4, 1);
    std::string out;
    writer.Frame(screen, out);
    EXPECT_NE(out.find(Utf8(U'▀')), std::string::npos);

    // The same font again changes nothing; another one redraws every cell with its glyphs.
    writer.SetFont(std::nullopt);
    EXPECT_TRUE(writer.Shows(screen));
    writer.SetFont(Lat15Like());
    EXPECT_FALSE(writer.Shows(screen));
    out.clear();
    writer.Frame(screen, out);
    EXPECT_EQ(out.find(Utf8(U'▀')), std::string::npos);
    EXPECT_NE(out.find(Utf8(U'█')), std::string::npos);
    EXPECT_NE(out.find('x'), std::string::npos) << "every cell is drawn again";
    writer.SetFont(Lat15Like());
    EXPECT_TRUE(writer.Shows(screen));
}

}  // namespace
