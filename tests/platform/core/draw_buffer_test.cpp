/*
 * Checks how a row of screen cells is filled from characters, strings, marked strings and ready
 * cells, and how writes that run past either end are cut. Each test starts with a new buffer of
 * blanks in attribute 0x07, so a cell that still compares as blank shows that nothing visible was
 * written there. Results are read back as text and attribute strings or cell by cell, which
 * catches a stray write next to the intended one as well as a wrong value.
 */
#include "platform/core/draw_buffer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int width = TDrawBuffer::maxWidth;

class DrawBufferTest : public ::testing::Test {
  protected:
    // The characters of cells from to to (exclusive), as text.
    std::string Text(int from, int to) const {
        std::string s;
        for (int i = from; i < to; ++i) s += static_cast<char>(b[i].Char);
        return s;
    }
    std::string Attrs(int from, int to) const {
        std::string s;
        for (int i = from; i < to; ++i) s += static_cast<char>(b[i].Attr);
        return s;
    }

    TDrawBuffer b;
};

TEST_F(DrawBufferTest, StartsBlankInLightGrey) {
    EXPECT_EQ(b[0], (TScreenCell{' ', 0x07}));
    EXPECT_EQ(b[width - 1], (TScreenCell{' ', 0x07}));
}

TEST_F(DrawBufferTest, MoveCharZeroKeepsCharOrAttribute) {
    b.MoveChar(0, 'x', 0x1E, 6);
    // A zero character leaves the x in cells 1 and 2 and changes just their attribute to 0x70. The
    // next call does the reverse: cells 3 and 4 turn to y and keep 0x1E.
    b.MoveChar(1, 0, 0x70, 2);
    b.MoveChar(3, 'y', 0, 2);
    EXPECT_EQ(Text(0, 7), "xxxyyx ");
    EXPECT_EQ(Attrs(0, 7), "\x1E\x70\x70\x1E\x1E\x1E\x07");
}

TEST_F(DrawBufferTest, WritesAreClippedToTheBuffer) {
    // EndWritten is exclusive, and equal bounds mean that no cell is written. Indent -2 with count
    // 5 covers cells -2 to 2, so 0 to 2 remain. With the huge count, indent plus count is more
    // than an int holds, so the clipping must not rest on that sum.
    const struct {
        const char* Name;
        int Indent;
        int Count;
        int FirstWritten, EndWritten;
    } cases[] = {
        {"runs off the end", width - 3, 10, width - 3, width},
        {"starts before the start", -2, 5, 0, 3},
        {"wholly before", -10, 5, 0, 0},
        {"wholly after", width, 5, 0, 0},
        {"huge count", 5, 0x7FFFFFFF, 5, width},
        {"negative count", 5, -3, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TDrawBuffer buf;
        buf.MoveChar(c.Indent, '#', 0x4F, c.Count);
        for (int i = 0; i < width; ++i) {
            const bool inside = i >= c.FirstWritten && i < c.EndWritten;
            ASSERT_EQ(buf[i].Char, inside ? '#' : ' ') << "cell " << i;
        }
    }
}

TEST_F(DrawBufferTest, MoveStrReturnsTheCellsItWrote) {
    EXPECT_EQ(b.MoveStr(2, "abc", 0x1F), 3);
    EXPECT_EQ(Text(0, 6), "  abc ");
    EXPECT_EQ(Attrs(1, 6), "\x07\x1F\x1F\x1F\x07");
    EXPECT_EQ(b.MoveStr(3, "ZZ", 0), 2);
    EXPECT_EQ(Attrs(1, 6), "\x07\x1F\x1F\x1F\x07");  // attribute 0 keeps them
    EXPECT_EQ(b.MoveStr(width - 2, "end!", 0x70), 2);
    EXPECT_EQ(Text(width - 2, width), "en");
    // Two of the three characters fall before cell 0, so the result is 1: it counts cells written,
    // not characters given.
    EXPECT_EQ(b.MoveStr(-2, "xyz", 0x70), 1);
    EXPECT_EQ(Text(0, 1), "z");
    EXPECT_EQ(b.MoveStr(0, "", 0x70), 0);
}

TEST_F(DrawBufferTest, MoveCStrDrawsMarkedPartsHigh) {
    const struct {
        const char* Name;
        const char* Text;
        const char* Shown;
        const char* Attrs;  // n normal, h highlighted
    } cases[] = {
        {"hot letter first", "~F~ile", "File", "hnnn"},
        {"hot letter inside", "E~x~it", "Exit", "nhnn"},
        {"hot part to the end", "Alt-~X", "Alt-X", "nnnnh"},
        {"several parts", "~A~b~C~", "AbC", "hnh"},
        {"no marks", "Plain", "Plain", "nnnnn"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TDrawBuffer buf;
        // The low byte 0x70 colours normal text and the high byte 0x4E the marked parts; a tilde
        // switches between them and takes no cell. Starting at cell 1 leaves a blank on either
        // side to show an overrun.
        const int n = buf.MoveCStr(1, c.Text, 0x4E70);
        const std::string shown = c.Shown;
        EXPECT_EQ(n, static_cast<int>(shown.size()));
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(buf[1 + i].Char, static_cast<uint8_t>(shown[static_cast<std::size_t>(i)]));
            EXPECT_EQ(buf[1 + i].Attr, c.Attrs[i] == 'h' ? 0x4E : 0x70) << "cell " << i;
        }
        EXPECT_EQ(buf[0], TScreenCell{});
        EXPECT_EQ(buf[1 + n], TScreenCell{});
    }
}

TEST_F(DrawBufferTest, MoveCStrStopsAtTheEnd) {
    EXPECT_EQ(b.MoveCStr(width - 2, "a~bc~d", 0x0102), 2);
    EXPECT_EQ(Text(width - 2, width), "ab");
    EXPECT_EQ(b[width - 1].Attr, 0x01);
}

TEST_F(DrawBufferTest, MoveBufCopiesCellsAndClips) {
    const TScreenCell cells[] = {{'a', 1}, {'b', 2}, {'c', 3}};
    b.MoveBuf(4, cells, 3);
    EXPECT_EQ(b[4], cells[0]);
    EXPECT_EQ(b[6], cells[2]);
    EXPECT_EQ(b[7], TScreenCell{});
    b.MoveBuf(width - 1, cells, 3);
    EXPECT_EQ(b[width - 1], cells[0]);
    // Source cell 0 would land at -1 and is dropped, so cell 0 gets the b.
    b.MoveBuf(-1, cells, 3);
    EXPECT_EQ(b[0], cells[1]);
    EXPECT_EQ(b[1], cells[2]);
}

TEST_F(DrawBufferTest, PutCharChangesOneCell) {
    b.PutChar(3, 'Q');
    b.PutChar(-1, 'X');
    b.PutChar(width, 'X');
    EXPECT_EQ(b[3], (TScreenCell{'Q', 0x07}));
    EXPECT_EQ(Text(0, 3) + Text(4, width), std::string(width - 1, ' '));
    EXPECT_EQ(Attrs(0, width), std::string(width, '\x07'));
}

}  // namespace
