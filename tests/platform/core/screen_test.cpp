#include "platform/core/screen.h"

#include <gtest/gtest.h>

namespace {

void Fill(TScreen& screen, uint8_t ch, uint8_t attr) {
    const TScreenCell cell{ch, attr};
    for (int y = 0; y < screen.Height(); ++y)
        for (int x = 0; x < screen.Width(); ++x) screen.Put(x, y, &cell, 1);
}

TEST(ScreenTest, ResizeKeepsTheCellsThatFitAndBlanksTheNewOnes) {
    struct Case {
        const char* name;
        int width, height;
    };
    const Case cases[] = {
        {"wider and taller", 12, 6},
        {"narrower and shorter", 3, 2},
        {"wider, shorter", 15, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TScreen screen(8, 4);
        Fill(screen, 'x', 0x1E);
        screen.Resize(c.width, c.height);
        ASSERT_EQ(screen.Size(), (TPoint{c.width, c.height}));
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const bool old = x < 8 && y < 4;
                const TScreenCell expected = old ? TScreenCell{'x', 0x1E} : TScreenCell{};
                ASSERT_EQ(screen.At(x, y), expected) << "at " << x << "," << y;
            }
        }
    }
}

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
