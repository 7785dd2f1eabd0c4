/*
 * Compares, byte for byte, what a screen writer sends to a terminal when a screen has changed. A
 * writer remembers the cells, attribute and cursor it has already sent, so a test usually draws a
 * first frame to bring the two into step, changes the screen, and checks the frame that follows.
 * The expected bytes therefore depend on the order of the frames and on where the one before left
 * the cursor. Terminal descriptions are altered field by field to reach the ways of drawing that a
 * plain xterm does not need.
 */
#include "platform/drivers/screen_writer.h"

#include <gtest/gtest.h>

#include "platform/core/attributes.h"
#include "tests/platform/drivers/decoder_test_util.h"

namespace {

// An xterm with 256 colours, as terminfo describes it.
TTerminalInfo Xterm() {
    TTerminalInfo info = TTerminalInfo::BuiltIn("xterm-256color");
    // Leaves the shape sequence out of the expected bytes. The tests that look at the shape turn
    // it on again.
    info.CursorShape = false;
    return info;
}

// A VT100: no colours, no cursor visibility, line drawing through SO/SI.
TTerminalInfo Vt100() {
    // Fields not set here keep their defaults, so a frame for this terminal has no bytes that hide
    // or show the cursor.
    TTerminalInfo info;
    info.Name = "vt100";
    info.EnterAm = "\x1b[?7h";
    info.ExitAm = "\x1b[?7l";
    info.EnterAcs = "\x0e";
    info.ExitAcs = "\x0f";
    // Pairs of characters: the VT100 name of a line-drawing glyph, then the byte that draws it on
    // this terminal. Here both are the same.
    info.AcsChars = "``aaffggjjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
    return info;
}

// One cell to set, counted from 0. Attr is a PC attribute: the low four bits are the foreground,
// the high four the background. The default 0x07, light grey on black, is also what untouched
// cells of a new screen have, so a cell without an attribute of its own needs no colour change.
struct TCell {
    int X, Y;
    uint8_t Char;
    uint8_t Attr = 0x07;
};

// Changes the screen only. Nothing is sent until the next frame.
void Put(TScreen& screen, const std::vector<TCell>& cells) {
    for (const TCell& c : cells) screen.At(c.X, c.Y) = {c.Char, c.Attr};
}

// Returns just the bytes of this frame. A caller that ignores the result still moves the writer
// on, which is how the tests get past the full first drawing.
std::string Frame(TScreenWriter& writer, TScreen& screen) {
    std::string out;
    writer.Frame(screen, out);
    return out;
}

// A macro and not a function, so that a failure is reported at the line of the test that used it.
#define EXPECT_BYTES(actual, expected) EXPECT_EQ(Readable(actual), Readable(expected))

TEST(ScreenWriterTest, FirstFrameDrawsEveryCellThenOnlyChanges) {
    TScreen screen(4, 2);
    Put(screen, {{0, 0, 'a', 0x1E}, {1, 0, 'b', 0x1E}});
    TScreenWriter writer(Xterm(), true, smCO80, 4, 2);
    EXPECT_BYTES(Frame(writer, screen),
                 "\x1b[?25l"      // the cursor hidden while drawing
                 "\x1b[H"         // top left
                 "\x1b[0;93;44m"  // yellow on blue, from a clean slate
                 "ab"
                 "\x1b[37;40m"  // light grey on black: both colours change
                 "  "
                 "\x1b[2H"  // the cursor stopped at the margin: placed anew
                 "    ");
    // The screen is the same as at the last frame, so not even a cursor sequence may be sent.
    EXPECT_BYTES(Frame(writer, screen), "");

    // Cells count from 0 with the column first, the terminal from 1 with the row first: {2, 1} is
    // placed by ESC [ 2 ; 3 H.
    Put(screen, {{2, 1, 'X'}});
    EXPECT_BYTES(Frame(writer, screen),
                 "\x1b[2;3H"  // straight to the cell
                 "X");        // same attribute: no SGR
    EXPECT_BYTES(Frame(writer, screen), "");
}

struct TMoveCase {
    const char* Name;
    std::vector<TCell> Before;  // drawn in the first frame
    std::vector<TCell> After;   // the changes
    std::string Expected;
};

TEST(ScreenWriterTest, PicksTheCheapestCursorMove) {
    // The cost is counted in bytes. After the 'a' in column 0 the cursor stands in column 1, and
    // column 10 is nine cells on: ESC [ 9 C takes 4 bytes, nine blanks take 9, and ESC [ 2 ; 11 H
    // takes 7.
    const TMoveCase cases[] = {
        {"writes one unchanged cell again instead of moving over it",
         {},
         {{1, 1, 'a'}, {3, 1, 'b'}},
         "\x1b[2;2H"
         "a"
         " "  // the cell between, one byte against three of ESC [ C
         "b"},
        {"moves forward over many cells",
         {},
         {{0, 1, 'a'}, {10, 1, 'b'}},
         "\x1b[2H"
         "a"
         "\x1b[9C"  // nine cells right
         "b"},
        {"moves over a cell of another attribute",
         {{2, 1, ' ', 0x70}},
         {{1, 1, 'a'}, {3, 1, 'b'}},
         "\x1b[2;2H"
         "a"
         "\x1b[C"  // writing the cell again would need two attribute changes
         "b"},
        {"goes to the next row's start",
         {},
         {{3, 1, 'a'}, {0, 2, 'b'}},
         "\x1b[2;4H"
         "a"
         "\n\r"  // line feed (no output processing) and carriage return
         "b"},
        {"goes down and back",
         {},
         {{5, 1, 'a'}, {5, 3, 'b'}},
         "\x1b[2;6H"
         "a"
         "\x1b[2B"  // two rows down
         "\b"       // one back
         "b"},
        {"jumps far",
         {},
         {{1, 0, 'a'}, {15, 4, 'b'}},
         "\x1b[1;2H"
         "a"
         "\x1b[5;16H"  // shorter than ESC [ 4 B ESC [ 13 C
         "b"},
    };
    for (const TMoveCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TScreen screen(20, 5);
        Put(screen, c.Before);
        TScreenWriter writer(Xterm(), true, smCO80, 20, 5);
        // This frame leaves the cursor hidden and at the right margin, where its column cannot be
        // relied on. That is why the expected bytes begin with an absolute position and have no
        // sequence for hiding.
        Frame(writer, screen);
        Put(screen, c.After);
        EXPECT_BYTES(Frame(writer, screen), c.Expected);
    }
}

TEST(ScreenWriterTest, SendsAnAttributeOnlyWhereItChanges) {
    // The PC has blue in bit 0 and red in bit 2, ANSI the other way round, so the two bits change
    // places: PC 6 (110) becomes ANSI 3 (011), sent as 33. Bright colours count from 90 and 100
    // instead of 30 and 40: 0xC0 has background 12, bright red, which gives 101, and foreground 0,
    // which gives 30.
    struct TCase {
        const char* Name;
        uint8_t Attr;
        std::string Sgr;
    } cases[] = {
        {"white on blue", 0x1F, "\x1b[97;44m"},
        {"black on grey", 0x70, "\x1b[30;47m"},
        {"yellow: only the foreground", 0x0E, "\x1b[93m"},
        {"red background: only the background", 0x47, "\x1b[41m"},
        {"bit 7 is a bright background", 0xC0, "\x1b[30;101m"},
        {"PC blue is ANSI blue", 0x01, "\x1b[34m"},
        {"PC red is ANSI red", 0x04, "\x1b[31m"},
        {"PC brown is ANSI yellow", 0x06, "\x1b[33m"},
        {"PC cyan is ANSI cyan", 0x03, "\x1b[36m"},
        {"dark grey", 0x08, "\x1b[90m"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TScreen screen(3, 1);
        TScreenWriter writer(Xterm(), true, smCO80, 3, 1);
        // Leaves the terminal at 0x07, so a half of the attribute that stays 7 or 0 is not sent
        // again. 0x0E on black needs the foreground alone.
        Frame(writer, screen);
        // Two cells share the attribute, and the sequence may appear only once, before the first.
        Put(screen, {{0, 0, 'A', c.Attr}, {1, 0, 'B', c.Attr}});
        EXPECT_BYTES(Frame(writer, screen), "\x1b[H" + c.Sgr + "AB");
    }
}

TEST(ScreenWriterTest, EightColoursShowBrightForegroundsInBold) {
    TTerminalInfo info = Xterm();
    // With eight colours the codes from 90 and from 100 are not to be used. Bright foregrounds
    // need another way, and bright backgrounds lose their brightness.
    info.Colors = 8;
    TScreen screen(3, 1);
    // 0xF6 is foreground 6 on background 15. The background falls back to 7, and the foreground is
    // the same as that of the cell before, so 47 is sent alone.
    Put(screen, {{0, 0, 'A', 0x0E}, {1, 0, 'B', 0x06}, {2, 0, 'C', 0xF6}});
    TScreenWriter writer(info, true, smCO80, 3, 1);
    EXPECT_BYTES(Frame(writer, screen),
                 "\x1b[?25l"
                 "\x1b[H"
                 "\x1b[0;1;33;40m"  // bold yellow on black
                 "A"
                 "\x1b[0;33;40m"  // bold off takes a reset
                 "B"
                 "\x1b[47m"  // no bright backgrounds: plain grey
                 "C");
}

TEST(ScreenWriterTest, MonochromeUsesBoldUnderlineAndReverse) {
    // The order of the cells matters, since each attribute is reached from the one before. Adding
    // bold to normal or to underline takes one code, but dropping bold, underline or reverse
    // starts with a reset.
    const std::vector<TCell> cells = {
        {0, 0, 'A', 0x07}, {1, 0, 'B', 0x0F}, {2, 0, 'C', 0x70},
        {3, 0, 'D', 0x01}, {4, 0, 'E', 0x09}, {5, 0, 'F', 0x1F},
    };
    // Shared by both blocks below. The hiding of the cursor is left out because only one of the
    // two terminals can do it.
    const std::string body =
        "\x1b[H"
        "\x1b[0m"  // normal
        "A"
        "\x1b[1m"  // bright: bold
        "B"
        "\x1b[0;7m"  // dark on light: reverse
        "C"
        "\x1b[0;4m"  // blue on black: underlined
        "D"
        "\x1b[1m"  // bright blue: bold as well
        "E"
        "\x1b[0;1m"  // white on blue: light on dark, bold
        "F";
    {
        SCOPED_TRACE("a terminal without colours");
        TScreen screen(6, 1);
        Put(screen, cells);
        TScreenWriter writer(Vt100(), false, smMono, 6, 1);
        EXPECT_BYTES(Frame(writer, screen), body);
    }
    {
        SCOPED_TRACE("colours turned off");
        TScreen screen(6, 1);
        Put(screen, cells);
        // The terminal has colours, but the black-and-white mode overrides them and gives the same
        // bytes as a terminal without.
        TScreenWriter writer(Xterm(), true, smBW80, 6, 1);
        EXPECT_BYTES(Frame(writer, screen), "\x1b[?25l" + body);
    }
}

// Writing the last cell of the last row makes a terminal that wraps at once scroll its whole
// picture up by a row. Whether the cell may be written depends on ExitAm, which turns wrapping
// off, and on LateWrap, which puts the wrap off until another character follows.
TEST(ScreenWriterTest, TheBottomRightCellNeverScrolls) {
    {
        SCOPED_TRACE("auto margins can be turned off: the cell is written");
        TScreen screen(3, 2);
        TScreenWriter writer(Xterm(), true, smCO80, 3, 2);
        Frame(writer, screen);
        Put(screen, {{2, 1, 'Z'}});
        EXPECT_BYTES(Frame(writer, screen), "\x1b[2;3HZ");
    }
    {
        SCOPED_TRACE("auto margins stay on but wrap late: the cell is written");
        TTerminalInfo info = Xterm();
        // An empty string means that the terminal has no way to turn wrapping off.
        info.ExitAm.clear();
        TScreen screen(3, 2);
        TScreenWriter writer(info, true, smCO80, 3, 2);
        Frame(writer, screen);
        // The corner is listed first but is drawn last, because a frame goes through the screen
        // from the top. After the 'A' the cursor is at {1, 0}, so one down and one right reach {2,
        // 1} in 4 bytes instead of 6.
        Put(screen, {{2, 1, 'Z'}, {0, 0, 'A'}});
        EXPECT_BYTES(Frame(writer, screen),
                     "\x1b[H"
                     "A"
                     "\n\x1b[C"  // down, right
                     "Z");
    }
    {
        SCOPED_TRACE("auto margins stay on and wrap at once: the cell is left alone");
        TTerminalInfo info = Xterm();
        info.ExitAm.clear();
        info.LateWrap = false;
        TScreen screen(3, 2);
        TScreenWriter writer(info, true, smCO80, 3, 2);
        EXPECT_BYTES(Frame(writer, screen),
                     "\x1b[?25l"
                     "\x1b[H"
                     "\x1b[0;37;40m"
                     "   "
                     "\x1b[2H"
                     "  ");  // two of three
        // The change is in the corner alone, and as that cell is not written, the frame is empty
        // and has no cursor move either.
        Put(screen, {{2, 1, 'Z'}});
        EXPECT_BYTES(Frame(writer, screen), "");
    }
}

TEST(ScreenWriterTest, CharactersAsUnicodeOrLineDrawingOrAscii) {
    // Bytes of the PC character set, one for each way a character can be shown: three that the
    // line-drawing set may have, a plain letter, an accented one, and a control code that has a
    // glyph on the PC.
    const std::vector<TCell> cells = {
        {0, 0, 0xDA}, {1, 0, 0xC4}, {2, 0, 0xFA}, {3, 0, 'A'}, {4, 0, 0x82}, {5, 0, 0x10},
    };
    struct TCase {
        const char* Name;
        bool Utf8;
        // AcsChars is read in pairs. In "lZqY" the corner l is drawn by Z and the line q by Y.
        // There is no pair for ~, so the middle dot becomes an ASCII full stop.
        std::string EnterAcs, AcsChars;
        std::string Text;
    } cases[] = {
        {"UTF-8", true, "\x1b(0", "lqqxx~",
         "\u250c"  // corner
         "\u2500"  // line
         "\u00b7"  // middle dot
         "A"
         "\u00e9"    // e acute
         "\u25ba"},  // the PC's glyph for 10h
        {"line drawing", false, "\x1b(0", "llqq~~",
         "\x1b(0"  // into the line-drawing set
         "lq~"
         "\x1b(B"  // out of it
         "Ae>"},
        {"line drawing with other letters", false, "\x1b(0", "lZqY",
         "\x1b(0ZY\x1b(B"
         ".Ae>"},  // no bullet in this set: ASCII
        {"ASCII only", false, "", "", "+-.Ae>"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTerminalInfo info = Xterm();
        // ExitAcs stays as the xterm description gives it, hence the ESC ( B after a run of line
        // drawing. The set is entered once for the run, not for each character. With UTF-8 it is
        // not entered at all, although the terminal has it.
        info.EnterAcs = c.EnterAcs;
        info.AcsChars = c.AcsChars;
        TScreen screen(6, 1);
        Put(screen, cells);
        TScreenWriter writer(info, c.Utf8, smCO80, 6, 1);
        EXPECT_BYTES(Frame(writer, screen), "\x1b[?25l\x1b[H\x1b[0;37;40m" + c.Text);
    }
}

TEST(ScreenWriterTest, PutsTheCursorWhereTheScreenSays) {
    TTerminalInfo info = Xterm();
    // Only with this does a frame send the shape sequences expected below.
    info.CursorShape = true;
    TScreen screen(10, 3);
    TScreenWriter writer(info, true, smCO80, 10, 3);
    Frame(writer, screen);

    screen.CursorVisible = true;
    screen.CursorPos = {4, 1};
    EXPECT_BYTES(Frame(writer, screen),
                 "\x1b[2;5H"    // to the cursor's cell
                 "\x1b[3 q"     // an underline
                 "\x1b[?25h");  // shown
    EXPECT_BYTES(Frame(writer, screen), "");

    // Drawing moves the cursor away, so it is hidden first and put back afterwards. From {1, 0},
    // after the 'A', to {4, 1} is one down and three right. The shape has not changed and is not
    // sent again.
    Put(screen, {{0, 0, 'A'}});
    EXPECT_BYTES(Frame(writer, screen),
                 "\x1b[?25l"  // hidden while drawing
                 "\x1b[H"
                 "A"
                 "\n\x1b[3C"  // back: down one, three right
                 "\x1b[?25h");

    screen.CursorBlock = true;
    EXPECT_BYTES(Frame(writer, screen), "\x1b[1 q");  // a block; it is shown already

    // Hiding needs no move and no shape.
    screen.CursorVisible = false;
    EXPECT_BYTES(Frame(writer, screen), "\x1b[?25l");
}

TEST(ScreenWriterTest, PlacesTheCursorTheShortestWay) {
    // The 'x' is drawn in column 8, so each move starts from column 9 of row 1. Two backspaces
    // take 2 bytes against 4 for ESC [ 2 D. For seven columns ESC [ 7 D still takes 4, and the
    // backspaces would take 7.
    struct TCase {
        const char* Name;
        TPoint Where;
        std::string Move;
    } cases[] = {
        {"two back", {7, 1}, "\b\b"},         {"seven back", {2, 1}, "\x1b[7D"},
        {"to the row's start", {0, 1}, "\r"}, {"one up", {9, 0}, "\x1b[A"},
        {"where it is", {9, 1}, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TScreen screen(20, 3);
        TScreenWriter writer(Xterm(), true, smCO80, 20, 3);
        Frame(writer, screen);
        Put(screen, {{8, 1, 'x'}});
        // The first frame left the cursor hidden, so the frame below shows it at the end without
        // hiding it first.
        screen.CursorVisible = true;
        screen.CursorPos = c.Where;
        EXPECT_BYTES(Frame(writer, screen), "\x1b[2;9Hx" + c.Move + "\x1b[?25h");
    }
}

TEST(ScreenWriterTest, RedrawsEverythingAfterInvalidateOrResize) {
    TScreen screen(3, 1);
    Put(screen, {{1, 0, 'q'}});
    TScreenWriter writer(Xterm(), true, smCO80, 3, 1);
    const std::string first = Frame(writer, screen);
    // Makes the writer forget what it has sent. The next frame is a first frame again, with the
    // cursor hidden and the attribute set from a reset.
    writer.Invalidate();
    EXPECT_BYTES(Frame(writer, screen), first);

    // The 'q' in column 1 survives the change of size. The writer finds the new size by itself,
    // without a call to Invalidate.
    screen.Resize(2, 2);
    EXPECT_BYTES(Frame(writer, screen),
                 "\x1b[?25l"
                 "\x1b[H"
                 "\x1b[0;37;40m"
                 " q"
                 "\x1b[2H"
                 "  ");
}

// Whether the terminal shows the screen already is what decides a sleep of the screensaver's
// loop: it must say so exactly when a frame would send nothing.
TEST(ScreenWriterTest, ShowsTheScreenExactlyWhenAFrameWouldSendNothing) {
    TTerminalInfo info = Xterm();
    info.CursorShape = true;
    TScreen screen(6, 3);
    TScreenWriter writer(info, true, smCO80, 6, 3);
    // The cases run in this order on one screen and one writer, and each starts from what the
    // earlier ones left. The move and the shape need the cursor shown before them, so a case can't
    // be moved or taken out alone.
    struct TCase {
        const char* Name;
        void (*Change)(TScreen&, TScreenWriter&);
    } cases[] = {
        {"nothing sent yet", [](TScreen&, TScreenWriter&) {}},
        {"nothing changed", [](TScreen&, TScreenWriter&) {}},
        {"a character", [](TScreen& s, TScreenWriter&) { s.At(2, 1).Char = 'x'; }},
        {"an attribute", [](TScreen& s, TScreenWriter&) { s.At(2, 1).Attr = 0x1E; }},
        {"a cell changed and changed back",
         [](TScreen& s, TScreenWriter&) {
             // The cell ends as the blank it was before, so what counts is what it holds at the
             // frame, not that it was written to.
             s.At(0, 0).Char = 'y';
             s.At(0, 0).Char = ' ';
         }},
        {"the cursor shown", [](TScreen& s, TScreenWriter&) { s.CursorVisible = true; }},
        {"the cursor moved",
         [](TScreen& s, TScreenWriter&) {
             s.CursorPos = {4, 2};
         }},
        {"the cursor's shape", [](TScreen& s, TScreenWriter&) { s.CursorBlock = true; }},
        {"the cursor hidden", [](TScreen& s, TScreenWriter&) { s.CursorVisible = false; }},
        {"a repaint asked for", [](TScreen&, TScreenWriter& w) { w.Invalidate(); }},
        {"a new size", [](TScreen& s, TScreenWriter&) { s.Resize(7, 3); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Change(screen, writer);
        // Asked before the frame, because the frame brings the writer up to date and would change
        // the answer. The frame itself then tells which answer was right, so the table needs no
        // expected values.
        const bool shows = writer.Shows(screen);
        EXPECT_EQ(shows, Frame(writer, screen).empty());
        EXPECT_TRUE(writer.Shows(screen)) << "after the frame";
    }
}

}  // namespace
