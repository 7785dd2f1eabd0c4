/*
 * Checks that a screen keeps its cells through a change of size and that a write touches only its
 * own cells. The resize test fills the screen through Put, so a fault in Put can fail both tests.
 */
#include "platform/core/screen.h"

#include <gtest/gtest.h>

namespace {

void Fill(TScreen& screen, uint8_t ch, uint8_t attr) {
    const TScreenCell cell{ch, attr};
    for (int y = 0; y < screen.Height(); ++y)
        for (int x = 0; x < screen.Width(); ++x) screen.Put(x, y, &cell, 1);
}

TEST(ScreenTest, ResizeKeepsTheCellsThatFitAndBlanksTheNewOnes) {
    struct TCase {
        const char* Name;
        int Width, Height;
    };
    // The last case changes the two sides in opposite directions. Copying the cells as one flat
    // run would put x in columns 8 to 14 of its single row, where blanks are expected.
    const TCase cases[] = {
        {"wider and taller", 12, 6},
        {"narrower and shorter", 3, 2},
        {"wider, shorter", 15, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TScreen screen(8, 4);
        Fill(screen, 'x', 0x1E);
        screen.Resize(c.Width, c.Height);
        ASSERT_EQ(screen.Size(), (TPoint{c.Width, c.Height}));
        for (int y = 0; y < c.Height; ++y) {
            for (int x = 0; x < c.Width; ++x) {
                const bool old = x < 8 && y < 4;
                const TScreenCell expected = old ? TScreenCell{'x', 0x1E} : TScreenCell{};
                ASSERT_EQ(screen.At(x, y), expected) << "at " << x << "," << y;
            }
        }
    }
}

// The write covers columns 4 to 6 of row 2; the cells just before and after it and one in the row
// above must stay blank.
TEST(ScreenTest, PutWritesItsCellsAndNoOthers) {
    TScreen screen(10, 5);
    const TScreenCell cells[3] = {{'a', 0x07}, {'b', 0x70}, {'c', 0x07}};
    screen.Put(4, 2, cells, 3);
    EXPECT_EQ(screen.At(5, 2), (TScreenCell{'b', 0x70}));
    EXPECT_EQ(screen.Row(2)[6].Char, 'c');
    EXPECT_EQ(screen.At(3, 2), TScreenCell{});
    EXPECT_EQ(screen.At(7, 2), TScreenCell{});
    EXPECT_EQ(screen.At(4, 1), TScreenCell{});
}

}  // namespace
