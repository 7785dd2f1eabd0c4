#include "platform/core/screen.h"

#include <gtest/gtest.h>

#include <string>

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

// A window of more cells than a screen holds keeps its width and as many rows as fit; one
// side alone, however long, is no reason to cut.
TEST(ScreenTest, AHugeWindowKeepsTheRowsThatFit) {
    struct TCase {
        TPoint Window, Held;
    };
    const TCase cases[] = {
        {{65535, 65535}, {65535, 61}}, {{65535, 1}, {65535, 1}},     {{1, 65535}, {1, 65535}},
        {{2000, 2000}, {2000, 2000}},  {{2000, 2001}, {2000, 2000}}, {{4001, 1000}, {4001, 999}},
        {{70000, 3}, {65535, 3}},      {{0, 65535}, {0, 65535}},     {{-4, -4}, {0, 0}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Window.X) + " x " + std::to_string(c.Window.Y));
        EXPECT_EQ(TScreen::Fitted(c.Window.X, c.Window.Y), c.Held);
        TScreen screen(80, 25);
        screen.Resize(c.Window.X, c.Window.Y);
        EXPECT_EQ(screen.Size(), c.Held);
        EXPECT_EQ(screen.ChangedCount(),
                  static_cast<std::size_t>(c.Held.X) * static_cast<std::size_t>(c.Held.Y));
        if (c.Held.X > 0 && c.Held.Y > 0) {
            screen.Set(c.Held.X - 1, c.Held.Y - 1, TScreenCell{'z', 0x1F});
            EXPECT_EQ(screen.At(c.Held.X - 1, c.Held.Y - 1).Char, 'z');
        }
    }
}

}  // namespace
