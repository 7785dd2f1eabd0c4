// Every sequence the output unit composes, byte for byte, for an xterm and for terminals of
// other kinds: what takes the terminal and gives it back, what ends a cut frame, the cursor's
// moves, erasing and the attributes.
#include "platform/terminal/terminal_output.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/support/readable_bytes.h"

namespace {

TTerminalInfo Xterm() {
    // Handed out by value, so the helpers below can change their copy without touching another
    // case.
    return TTerminalInfo::BuiltIn("xterm");
}

// An xterm's description without the alternate screen (the Linux console's case).
TTerminalInfo NoAlternateScreen(bool withClear) {
    // An empty string stands for something the terminal lacks. With no ExitCa, giving back ends at
    // the erase, without the second attribute reset that follows \x1b[?1049l; with Clear gone as
    // well, the erase becomes \x1b[H\x1b[J.
    TTerminalInfo info = Xterm();
    info.EnterCa.clear();
    info.ExitCa.clear();
    if (!withClear) info.Clear.clear();
    return info;
}

// A terminal that takes no ESC [ sequences of ours: only its own strings are sent.
TTerminalInfo OwnStrings() {
    TTerminalInfo info;
    info.Ansi = false;
    // The tagged strings are markers, not real sequences: the expected bytes show by them which
    // field was sent and in what order.
    info.EnterCa = "<ca>";
    info.ExitCa = "</ca>";
    info.InitAcs = "<acs-init>";
    info.EnterAcs = "<acs>";
    info.ExitAcs = "</acs>";
    info.EnterAm = "<am>";
    info.ExitAm = "</am>";
    info.HideCursor = "<hide>";
    info.ShowCursor = "<show>";
    info.AttributesOff = "<off>";
    info.Clear = "<clear>";
    // In terminfo's notation %i adds one to both parameters, and the row comes first. Column 9,
    // row 4 therefore turns into \x1b[5;10H.
    info.CursorAddress = "\x1b[%i%p1%d;%p2%dH";
    // There is deliberately no counted form beside this one, so three to the right can only be
    // RRR.
    info.CursorRight = "R";
    info.CursorLeft = "L";
    // Both forms are given so that length decides: one up is three bytes this way and four with a
    // count, two up are six against four. No string moves down, which leaves that move empty.
    info.CursorUp = "\x1b[A";
    info.CursorUpBy = "\x1b[%p1%dA";
    return info;
}

// xterm's own description, whose alternate screen pushes the window's title and pops it.
TTerminalInfo TitlePushing() {
    TTerminalInfo info = Xterm();
    // The push and its pop have to stay paired: a second push before the one pop would leave an
    // entry on the terminal's title stack.
    info.EnterCa = "\x1b[?1049h\x1b[22;0;0t";
    info.ExitCa = "\x1b[?1049l\x1b[23;0;0t";
    return info;
}

// Even with no mode asked for, setup enters the alternate screen, turns auto-wrap off and hides
// the cursor, since those come from the description and not from these flags.
constexpr TTakenModes noModes{};
constexpr TTakenModes allModes{true, true, true, true};

// Compose is a function so that the sequence is built inside the loop, under the trace that names
// its case.
struct TOutputCase {
    const char* Name;
    std::function<std::string()> Compose;
    std::string Bytes;
};

// Giving back starts with \x18, which cancels a sequence cut halfway, then undoes the modes last
// to first. The erase must come before \x1b[?1049l, or it would wipe the main screen instead of
// the alternate one.
TEST(TerminalOutputTest, TakingAndGivingBack) {
    // A \x escape takes in every hex digit after it, so text starting with 0-9 or a-f right behind
    // one needs a literal of its own.
    const TOutputCase cases[] = {
        {"xterm, nothing asked", [] { return SetupSequence(Xterm(), noModes); },
         "\x1b[?1049h\x1b[?7l\x1b[?25l"},
        {"xterm, every mode, the user's Meta saved first",
         [] { return SetupSequence(Xterm(), allModes); },
         "\x1b[?1049h\x1b[?7l\x1b[?25l\x1b[?2004h\x1b[?1000h\x1b[?1003h\x1b[?1006h"
         "\x1b[?1036;1039s\x1b[?1036;1039h"},
        {"xterm taken again after a stop it never saw: nothing saved over the user's",
         [] { return SetupSequence(Xterm(), allModes, false); },
         "\x1b[?1049h\x1b[?7l\x1b[?25l\x1b[?2004h\x1b[?1000h\x1b[?1003h\x1b[?1006h"
         "\x1b[?1036;1039h"},
        {"xterm that pushes its title: the push when taken",
         [] { return SetupSequence(TitlePushing(), noModes); },
         "\x1b[?1049h\x1b[22;0;0t\x1b[?7l\x1b[?25l"},
        {"and not again when taken back after a stop it never saw, as one pop ends it",
         [] { return SetupSequence(TitlePushing(), noModes, false); },
         "\x1b[?1049h\x1b[?7l\x1b[?25l"},
        {"own strings: no bracketed paste, an ESC [ mode it would show as text",
         [] {
             // Paste is asked for here, so its absence from the bytes is due to the description
             // and not to the flag.
             TTakenModes modes;
             modes.PasteAndWrap = true;
             return SetupSequence(OwnStrings(), modes);
         },
         "<ca><acs-init></am><hide>"},
        {"xterm given back, nothing asked", [] { return GiveBackSequence(Xterm(), noModes); },
         "\x18\x1b[0m\x1b(B\x1b[?7h\x1b[?25h\x1b[H\x1b[2J\x1b[?1049l\x1b[0m"},
        {"xterm given back, every mode, in the reverse order",
         [] { return GiveBackSequence(Xterm(), allModes); },
         "\x18\x1b[0m\x1b[?1036;1039r\x1b[?1006l\x1b[?1003l\x1b[?1000l\x1b[?2004l\x1b(B"
         "\x1b[?7h\x1b[0 q\x1b[?25h\x1b[H\x1b[2J\x1b[?1049l\x1b[0m"},
        {"no alternate screen: the terminal's own clear",
         [] { return GiveBackSequence(NoAlternateScreen(true), noModes); },
         "\x18\x1b[0m\x1b(B\x1b[?7h\x1b[?25h\x1b[H\x1b[2J"},
        {"no alternate screen and no clear of its own",
         [] { return GiveBackSequence(NoAlternateScreen(false), noModes); },
         "\x18\x1b[0m\x1b(B\x1b[?7h\x1b[?25h\x1b[H\x1b[J"},
        {"own strings given back", [] { return GiveBackSequence(OwnStrings(), allModes); },
         "\x18<off>\x1b[?1036;1039r\x1b[?1006l\x1b[?1003l\x1b[?1000l</acs><am>\x1b[0 q<show>"
         "<clear></ca><off>"},
        {"a cut frame ended, xterm", [] { return CutSequence(Xterm()); }, "\x18\x1b[0m\x1b(B"},
        {"a cut frame ended, own strings", [] { return CutSequence(OwnStrings()); },
         "\x18<off></acs>"},
    };
    // A failed case does not stop the loop, so one run reports every sequence that differs.
    for (const TOutputCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Readable(c.Compose()), Readable(c.Bytes));
    }
}

// A push is removed wherever it stands, but only when whole: 22 must be followed by its end or by
// further parameters. Hence 220 stays, as do the pop, 23, and a push without its final t.
TEST(TerminalOutputTest, TitlePushLeftOut) {
    const struct {
        const char* Name;
        std::string EnterCa, Kept;
    } cases[] = {
        {"xterm's push of both titles", "\x1b[?1049h\x1b[22;0;0t", "\x1b[?1049h"},
        {"the push before the screen", "\x1b[22;0t\x1b[?1049h", "\x1b[?1049h"},
        {"the bare push", "\x1b[22t\x1b[?1049h", "\x1b[?1049h"},
        {"no push", "\x1b[?1049h", "\x1b[?1049h"},
        {"another window operation", "\x1b[220t\x1b[23;0;0t", "\x1b[220t\x1b[23;0;0t"},
        {"a push cut short", "\x1b[?1049h\x1b[22;0", "\x1b[?1049h\x1b[22;0"},
        {"own strings", "<ca>", "<ca>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Readable(WithoutTitlePush(c.EnterCa)), Readable(c.Kept));
    }
}

// Positions go in as column, row from zero and come out as row, column from one. A relative move
// takes the shortest form, and a tie goes to the counted one: three left are three backspaces
// against four bytes, four left are four either way. A line feed can stand for one down because
// raw mode has output processing off, so the column is kept. An empty result means the terminal
// has no such move or erase.
TEST(TerminalOutputTest, CursorEraseAndAttributes) {
    const TOutputCase cases[] = {
        {"home, the 1s left out", [] { return CursorTo(Xterm(), 0, 0); }, "\x1b[H"},
        {"a row alone", [] { return CursorTo(Xterm(), 0, 4); }, "\x1b[5H"},
        {"a column of the first row", [] { return CursorTo(Xterm(), 9, 0); }, "\x1b[1;10H"},
        {"row and column", [] { return CursorTo(Xterm(), 9, 4); }, "\x1b[5;10H"},
        {"own strings: the address, row first", [] { return CursorTo(OwnStrings(), 9, 4); },
         "\x1b[5;10H"},
        {"one up", [] { return CursorBy(Xterm(), 1, 'A'); }, "\x1b[A"},
        {"five right", [] { return CursorBy(Xterm(), 5, 'C'); }, "\x1b[5C"},
        {"one down is a line feed", [] { return CursorBy(Xterm(), 1, 'B'); }, "\n"},
        {"two down", [] { return CursorBy(Xterm(), 2, 'B'); }, "\x1b[2B"},
        {"one left is a backspace", [] { return CursorBy(Xterm(), 1, 'D'); }, "\b"},
        {"three left, shorter as backspaces", [] { return CursorBy(Xterm(), 3, 'D'); }, "\b\b\b"},
        {"four left, as long either way", [] { return CursorBy(Xterm(), 4, 'D'); }, "\x1b[4D"},
        {"own strings: right with no count form", [] { return CursorBy(OwnStrings(), 3, 'C'); },
         "RRR"},
        {"own strings: up once, the shorter single string",
         [] { return CursorBy(OwnStrings(), 1, 'A'); }, "\x1b[A"},
        {"own strings: up by a count, shorter", [] { return CursorBy(OwnStrings(), 2, 'A'); },
         "\x1b[2A"},
        {"own strings: no way down", [] { return CursorBy(OwnStrings(), 2, 'B'); }, ""},
        {"erase one", [] { return EraseChars(Xterm(), 1); }, "\x1b[X"},
        {"erase twelve", [] { return EraseChars(Xterm(), 12); }, "\x1b[12X"},
        {"no erase of its own", [] { return EraseChars(OwnStrings(), 12); }, ""},
        {"attributes",
         [] {
             // The x already there shows that the sequence is added behind earlier output and does
             // not replace it.
             std::string out = "x";
             AppendAttributes(out, "0;1;31");
             return out;
         },
         "x\x1b[0;1;31m"},
        {"cursor shape",
         [] {
             std::string out;
             AppendCursorShape(out, 3);
             return out;
         },
         "\x1b[3 q"},
    };
    for (const TOutputCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Readable(c.Compose()), Readable(c.Bytes));
    }
}

}  // namespace
