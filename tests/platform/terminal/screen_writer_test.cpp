#include "platform/terminal/screen_writer.h"

#include <gtest/gtest.h>

#include "platform/core/attributes.h"
#include "platform/terminal/terminal_output.h"
#include "tests/support/readable_bytes.h"

namespace {

// An xterm with 256 colours, as terminfo describes it.
TTerminalInfo Xterm() {
    TTerminalInfo info = TTerminalInfo::BuiltIn("xterm-256color");
    info.CursorShape = false;
    return info;
}

// The xterm without its erase sequences, so that every cell is written and a frame ends with
// the cursor at the margin, where its place is unknown: the moves from there are the test.
TTerminalInfo WritesEveryCell() {
    TTerminalInfo info = Xterm();
    info.Clear.clear();
    info.EraseLine.clear();
    info.EraseChars.clear();
    return info;
}

// A VT100: no colours, no cursor visibility, line drawing through SO/SI.
TTerminalInfo Vt100() {
    TTerminalInfo info;
    info.Name = "vt100";
    info.EnterAm = "\x1b[?7h";
    info.ExitAm = "\x1b[?7l";
    info.EnterAcs = "\x0e";
    info.ExitAcs = "\x0f";
    info.AcsChars = "``aaffggjjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
    return info;
}

struct TCell {
    int X, Y;
    uint8_t Char;
    uint8_t Attr = 0x07;
};

void Put(TScreen& screen, const std::vector<TCell>& cells) {
    for (const TCell& c : cells) screen.Set(c.X, c.Y, {c.Char, c.Attr});
}

std::string Frame(TScreenWriter& writer, TScreen& screen) {
    std::string out;
    writer.Frame(screen, out);
    return out;
}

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
                 "\x1b[2H"   // the cursor stopped at the margin: placed anew
                 "\x1b[K");  // a blank row erased
    EXPECT_BYTES(Frame(writer, screen), "");

    Put(screen, {{2, 1, 'X'}});
    EXPECT_BYTES(Frame(writer, screen),
                 "  "   // the erase left the cursor at the row's start: two blanks again
                 "X");  // same attribute: no SGR
    EXPECT_BYTES(Frame(writer, screen), "");
}

struct TMoveCase {
    const char* Name;
    std::vector<TCell> Before;  // drawn in the first frame
    std::vector<TCell> After;   // the changes
    std::string Expected;
};

TEST(ScreenWriterTest, PicksTheCheapestCursorMove) {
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
        TScreenWriter writer(WritesEveryCell(), true, smCO80, 20, 5);
        Frame(writer, screen);
        Put(screen, c.After);
        EXPECT_BYTES(Frame(writer, screen), c.Expected);
    }
}

TEST(ScreenWriterTest, SendsAnAttributeOnlyWhereItChanges) {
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
        Frame(writer, screen);
        Put(screen, {{0, 0, 'A', c.Attr}, {1, 0, 'B', c.Attr}});
        EXPECT_BYTES(Frame(writer, screen), "\x1b[H" + c.Sgr + "AB");
    }
}

TEST(ScreenWriterTest, EightColoursShowBrightForegroundsInBold) {
    TTerminalInfo info = Xterm();
    info.Colors = 8;
    TScreen screen(3, 1);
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
    const std::vector<TCell> cells = {
        {0, 0, 'A', 0x07}, {1, 0, 'B', 0x0F}, {2, 0, 'C', 0x70},
        {3, 0, 'D', 0x01}, {4, 0, 'E', 0x09}, {5, 0, 'F', 0x1F},
    };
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
        TScreenWriter writer(Xterm(), true, smBW80, 6, 1);
        EXPECT_BYTES(Frame(writer, screen), "\x1b[?25l" + body);
    }
}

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
        info.ExitAm.clear();
        TScreen screen(3, 2);
        TScreenWriter writer(info, true, smCO80, 3, 2);
        Frame(writer, screen);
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
        Put(screen, {{2, 1, 'Z'}});
        EXPECT_BYTES(Frame(writer, screen), "");
    }
}

TEST(ScreenWriterTest, CharactersAsUnicodeOrLineDrawingOrAscii) {
    const std::vector<TCell> cells = {
        {0, 0, 0xDA}, {1, 0, 0xC4}, {2, 0, 0xFA}, {3, 0, 'A'}, {4, 0, 0x82}, {5, 0, 0x10},
    };
    struct TCase {
        const char* Name;
        bool Utf8;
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
        info.EnterAcs = c.EnterAcs;
        info.AcsChars = c.AcsChars;
        TScreen screen(6, 1);
        Put(screen, cells);
        TScreenWriter writer(info, c.Utf8, smCO80, 6, 1);
        EXPECT_BYTES(Frame(writer, screen), "\x1b[?25l\x1b[H\x1b[0;37;40m" + c.Text);
    }
}

TEST(ScreenWriterTest, PutsTheCursorWhereTheScreenSays) {
    TTerminalInfo info = WritesEveryCell();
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

    Put(screen, {{0, 0, 'A'}});
    EXPECT_BYTES(Frame(writer, screen),
                 "\x1b[?25l"  // hidden while drawing
                 "\x1b[H"
                 "A"
                 "\n\x1b[3C"  // back: down one, three right
                 "\x1b[?25h");

    screen.CursorBlock = true;
    EXPECT_BYTES(Frame(writer, screen), "\x1b[1 q");  // a block; it is shown already

    screen.CursorVisible = false;
    EXPECT_BYTES(Frame(writer, screen), "\x1b[?25l");
}

TEST(ScreenWriterTest, PlacesTheCursorTheShortestWay) {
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
        TScreenWriter writer(WritesEveryCell(), true, smCO80, 20, 3);
        Frame(writer, screen);
        Put(screen, {{8, 1, 'x'}});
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
    writer.Invalidate();
    EXPECT_BYTES(Frame(writer, screen), first);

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
TEST(ScreenWriterTest, ShowsExactlyWhenAFrameSendsNothing) {
    TTerminalInfo info = Xterm();
    info.CursorShape = true;
    TScreen screen(6, 3);
    TScreenWriter writer(info, true, smCO80, 6, 3);
    struct TCase {
        const char* Name;
        void (*Change)(TScreen&, TScreenWriter&);
    } cases[] = {
        {"nothing sent yet", [](TScreen&, TScreenWriter&) {}},
        {"nothing changed", [](TScreen&, TScreenWriter&) {}},
        {"a character",
         [](TScreen& s, TScreenWriter&) {
             s.Set(2, 1, {'x', 0x07});
         }},
        {"an attribute",
         [](TScreen& s, TScreenWriter&) {
             s.Set(2, 1, {'x', 0x1E});
         }},
        {"a cell changed and changed back",
         [](TScreen& s, TScreenWriter&) {
             s.Set(0, 0, {'y', 0x07});
             s.Set(0, 0, {' ', 0x07});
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
        const bool shows = writer.Shows(screen);
        EXPECT_EQ(shows, Frame(writer, screen).empty());
        EXPECT_TRUE(writer.Shows(screen)) << "after the frame";
    }
}

}  // namespace

namespace {

// A screen of letters, shown: every later frame changes what the terminal already shows.
struct TShownLetters {
    explicit TShownLetters(const TTerminalInfo& info, int videoMode = smCO80, int width = 20,
                           int height = 3)
        : Screen(width, height), Writer(info, true, videoMode, width, height) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) Screen.Set(x, y, {static_cast<uint8_t>('a' + x)});
        }
        Frame(Writer, Screen);
    }
    void Blank(int y, int from, int to, uint8_t attr = 0x07) {
        for (int x = from; x < to; ++x) Screen.Set(x, y, {' ', attr});
    }

    TScreen Screen;
    TScreenWriter Writer;
};

TEST(ScreenWriterEraseTest, ErasesBlankRunsWhereShorter) {
    TTerminalInfo noBce = Xterm();
    noBce.BackColorErase = false;
    struct TCase {
        const char* Name;
        TTerminalInfo Info;
        int VideoMode;
        int From, To;
        uint8_t Attr;
        std::string Expected;
    } cases[] = {
        {"to the end of the line", Xterm(), smCO80, 5, 20, 0x07, "\x1b[2;6H\x1b[K"},
        {"a run in the middle, by count", Xterm(), smCO80, 2, 16, 0x07, "\x1b[2;3H\x1b[14X"},
        {"a short run is written", Xterm(), smCO80, 2, 5, 0x07, "\x1b[2;3H   "},
        {"a blank in another background, erased in it", Xterm(), smCO80, 5, 20, 0x17,
         "\x1b[2;6H\x1b[44m\x1b[K"},
        {"no erase where it would take the terminal's own background", noBce, smCO80, 12, 20, 0x07,
         "\x1b[2;13H        "},
        {"the terminal's own background needs no colour erase", noBce, smMono, 12, 20, 0x07,
         "\x1b[2;13H\x1b[K"},
        {"an underlined blank is written, as an erase shows no underline", Xterm(), smMono, 12, 20,
         0x01, "\x1b[2;13H\x1b[4m        "},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TShownLetters shown(c.Info, c.VideoMode);
        shown.Blank(1, c.From, c.To, c.Attr);
        EXPECT_BYTES(Frame(shown.Writer, shown.Screen), c.Expected);
        EXPECT_BYTES(Frame(shown.Writer, shown.Screen), "");
        // The terminal now shows the blanks: writing them again sends nothing.
        shown.Blank(1, c.From, c.To, c.Attr);
        EXPECT_BYTES(Frame(shown.Writer, shown.Screen), "");
    }
}

TEST(ScreenWriterEraseTest, ABlankNeedsNoForegroundColour) {
    TScreen screen(20, 3);
    TScreenWriter writer(Xterm(), true, smCO80, 20, 3);
    Frame(writer, screen);
    Put(screen, {{4, 1, 0xFA, 0x0C}});  // a light red dot
    EXPECT_BYTES(Frame(writer, screen), "\n\x1b[4C\x1b[91m\xc2\xb7");
    Put(screen, {{4, 1, ' ', 0x07}});  // blanked in light grey on black
    EXPECT_BYTES(Frame(writer, screen), "\b ");
    // The next dot of the same red needs no colour either.
    Put(screen, {{9, 1, 0xFA, 0x0C}});
    EXPECT_BYTES(Frame(writer, screen), "\x1b[4C\xc2\xb7");
}

TEST(ScreenWriterEraseTest, ClearsAScreenThatIsMostlyOneBlank) {
    TScreen screen(20, 5);
    Put(screen, {{3, 2, 0xFA, 0x0E}});
    TScreenWriter writer(Xterm(), true, smCO80, 20, 5);
    const std::string first =
        "\x1b[?25l"
        "\x1b[0;37;40m"      // the blank's colours
        "\x1b[H\x1b[2J"      // the whole screen in them
        "\x1b[3;4H"          // then only what is not blank
        "\x1b[93m\xc2\xb7";  // a yellow dot
    EXPECT_BYTES(Frame(writer, screen), first);
    {
        SCOPED_TRACE("a repaint clears again");
        writer.Invalidate();
        EXPECT_BYTES(Frame(writer, screen), first);
    }
    {
        SCOPED_TRACE("the same picture written again over the whole screen sends nothing");
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 20; ++x) {
                const TScreenCell cell = screen.At(x, y);
                screen.Set(x, y, cell);
            }
        }
        EXPECT_BYTES(Frame(writer, screen), "");
    }
    {
        SCOPED_TRACE("a new picture over the whole screen: cleared where it is mostly blank");
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 20; ++x) screen.Set(x, y, {' ', 0x17});
        }
        Put(screen, {{0, 0, 'A', 0x17}});
        EXPECT_BYTES(Frame(writer, screen), "\x1b[37;44m\x1b[H\x1b[2JA");
    }
}

// What a frame costs beyond its bytes: the cells looked at are those that changed since the
// last frame, however large the screen.
TEST(ScreenWriterTouchTest, ComparesOnlyCellsWrittenSinceAFrame) {
    TScreen screen(1000, 300);
    TScreenWriter writer(Xterm(), true, smCO80, 1000, 300);
    Frame(writer, screen);
    struct TCase {
        const char* Name;
        std::vector<TCell> Cells;
        std::size_t Compared;
        std::string Expected;
    } cases[] = {
        {"nothing written", {}, 0, ""},
        {"one cell changed", {{700, 250, 'x'}}, 1, "\x1b[251;701Hx"},
        {"one cell written as it was", {{700, 250, 'x'}}, 0, ""},
        {"two cells of one row: the span between them",
         {{10, 3, 'p'}, {14, 3, 'q'}},
         5,
         "\x1b[4;11Hp   q"},
        {"cells of two rows far apart",
         {{1, 1, 'r'}, {998, 298, 's'}},
         2,
         "\x1b[2;2Hr\x1b[299;999Hs"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Put(screen, c.Cells);
        EXPECT_EQ(screen.TouchedRows().empty(), c.Compared == 0);
        EXPECT_BYTES(Frame(writer, screen), c.Expected);
        EXPECT_EQ(writer.Compared(), c.Compared);
        EXPECT_TRUE(screen.TouchedRows().empty()) << "the frame took what changed";
        EXPECT_TRUE(writer.Shows(screen));
        EXPECT_BYTES(Frame(writer, screen), "");
        EXPECT_EQ(writer.Compared(), 0u) << "nothing left to look at";
    }
}

// A large frame goes to the sink in pieces on the way, so that its text never takes much more
// room than a piece; the pieces and the rest are the frame's bytes, in order.
TEST(ScreenWriterTouchTest, ALargeFrameGoesOutInPieces) {
    auto letters = [](TScreen& screen, uint8_t first) {
        for (int y = 0; y < screen.Height(); ++y) {
            for (int x = 0; x < screen.Width(); ++x) {
                screen.Set(x, y, {static_cast<uint8_t>(first + (x + y) % 26), 0x1E});
            }
        }
    };
    TScreen whole(400, 120), pieced(400, 120);
    TScreenWriter wholeWriter(Xterm(), true, smCO80, 400, 120);
    TScreenWriter piecedWriter(Xterm(), true, smCO80, 400, 120);
    for (const uint8_t first : {uint8_t{'a'}, uint8_t{'A'}}) {
        SCOPED_TRACE(first == 'a' ? "the first frame" : "every cell changed");
        letters(whole, first);
        letters(pieced, first);
        const std::string expected = Frame(wholeWriter, whole);
        ASSERT_GT(expected.size(), 2 * TScreenWriter::pieceBytes);
        std::vector<std::size_t> sizes;
        std::string sent;
        const TScreenWriter::TSink sink = [&](std::string& piece) {
            sizes.push_back(piece.size());
            sent += piece;
        };
        std::string rest;
        piecedWriter.Frame(pieced, rest, sink);
        EXPECT_GE(sizes.size(), 2u);
        for (const std::size_t size : sizes) {
            EXPECT_GE(size, TScreenWriter::pieceBytes);
            EXPECT_LT(size, TScreenWriter::pieceBytes + 64);
        }
        EXPECT_LT(rest.size(), TScreenWriter::pieceBytes);
        EXPECT_EQ(sent + rest, expected);
    }
}

// A frame that is not asked for leaves what was written for the next one.
TEST(ScreenWriterTouchTest, AFrameLeftOutIsMadeUpByTheNext) {
    TScreen screen(40, 10);
    TScreenWriter writer(Xterm(), true, smCO80, 40, 10);
    Frame(writer, screen);
    Put(screen, {{5, 2, 'a'}});
    EXPECT_FALSE(writer.Shows(screen));
    Put(screen, {{6, 2, 'b'}, {30, 8, 'c'}});
    EXPECT_BYTES(Frame(writer, screen), "\x1b[3;6Hab\x1b[9;31Hc");
    EXPECT_EQ(writer.Compared(), 3u);
}

// Terminals that are not ANSI-like get their own entry's strings and no ESC [ at all.
TEST(ScreenWriterEntryTest, AVt52IsDrivenWithItsOwnStrings) {
    const TTerminalInfo info = TTerminalInfo::Load("vt52", -1);
    ASSERT_TRUE(info.Known);
    EXPECT_FALSE(info.Ansi);
    TScreen screen(20, 5);
    Put(screen, {{0, 0, 'a'}, {1, 0, 'b'}});
    TScreenWriter writer(info, false, smMono, 20, 5);
    EXPECT_BYTES(Frame(writer, screen),
                 "\x1bH\x1bJ"  // its clear
                 "ab");
    Put(screen, {{10, 3, 'X'}});
    EXPECT_BYTES(Frame(writer, screen), "\x1bY#*X");  // ESC Y, row and column plus 32
    Put(screen, {{11, 4, 'Y'}});
    EXPECT_BYTES(Frame(writer, screen),
                 "\x1b"
                 "BY");  // one down: ESC B
    Put(screen, {{0, 4, 'Z'}});
    EXPECT_BYTES(Frame(writer, screen), "\rZ");
    for (int x = 0; x < 20; ++x) Put(screen, {{x, 3, 'q'}});
    Frame(writer, screen);
    for (int x = 5; x < 20; ++x) Put(screen, {{x, 3, ' '}});
    EXPECT_BYTES(Frame(writer, screen), "\x1bY#%\x1bK");  // erased to the end: ESC K
}

// Taking the terminal and giving it back: a VT52 has no alternate screen, no cursor
// visibility and no bracketed paste, so it gets nothing at start, and at the end its graphics
// set left (ESC G) and its own clear; an xterm keeps its ESC [ modes.
TEST(ScreenWriterEntryTest, TakenAndGivenBackInTheEntrysWords) {
    TTakenModes modes;
    modes.PasteAndWrap = true;
    const TTerminalInfo vt52 = TTerminalInfo::Load("vt52", -1);
    EXPECT_BYTES(SetupSequence(vt52, modes), "");
    EXPECT_BYTES(GiveBackSequence(vt52, modes), "\x18\x1bG\x1bH\x1bJ");
    EXPECT_BYTES(CutSequence(vt52), "\x18\x1bG");
    const TTerminalInfo xterm = TTerminalInfo::Load("xterm-256color", -1);
    ASSERT_TRUE(xterm.Ansi);
    EXPECT_NE(SetupSequence(xterm, modes).find("\x1b[?2004h"), std::string::npos);
    EXPECT_NE(GiveBackSequence(xterm, modes).find("\x1b[?2004l"), std::string::npos);
}

TEST(ScreenWriterEntryTest, AttributesFromTheEntry) {
    const TTerminalInfo info = TTerminalInfo::Load("hp2621", -1);
    ASSERT_TRUE(info.Known);
    EXPECT_FALSE(info.Ansi);
    TScreen screen(20, 2);
    Put(screen, {{0, 0, 'a', 0x01}, {1, 0, 'b', 0x07}});
    TScreenWriter writer(info, false, smMono, 20, 2);
    EXPECT_BYTES(Frame(writer, screen),
                 "\x1b&d@"     // attributes off
                 "\x1bH\x1bJ"  // its clear
                 "\x1b&dD"     // underlined
                 "a"
                 "\x1b&d@"  // off
                 "b");
}

}  // namespace
