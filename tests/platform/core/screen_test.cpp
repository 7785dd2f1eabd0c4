/*
 * Checks a grid of cells that also records what changed: resizing keeps what fits, a write stays
 * within its own cells, huge sizes are cut, and the two ways of writing a cell leave the same
 * records. The tests write through Put or Set and read back through At, Row and the change
 * queries. The last test gives two screens the same writes and compares them at intervals, so a
 * difference shows up near the write that caused it.
 */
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
                // The loop covers the new size, so a cell keeps its x if it also lay in the old 8
                // by 4. At 15 by 1 that is the first eight cells of the single row.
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
    // The neighbours on both sides and the cell above are still blank, so the run of three neither
    // spread nor reached the row before.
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
    // 65535 columns leave room for 61 rows, which is 3,997,635 cells; a 62nd row would make
    // 4,063,170. 2000 by 2000 is held whole, while 4001 by 1000 loses one row. A width of 70000 is
    // cut to 65535, negative sides become 0, and a width of 0 leaves the height as given.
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
        // After the resize each cell counts as changed, those kept from 80 by 25 included.
        EXPECT_EQ(screen.ChangedCount(),
                  static_cast<std::size_t>(c.Held.X) * static_cast<std::size_t>(c.Held.Y));
        // The far corner must take a write, which shows that the cut size is really backed by
        // cells. An empty grid has no corner, hence the condition.
        if (c.Held.X > 0 && c.Held.Y > 0) {
            screen.Set(c.Held.X - 1, c.Held.Y - 1, TScreenCell{'z', 0x1F});
            EXPECT_EQ(screen.At(c.Held.X - 1, c.Held.Y - 1).Char, 'z');
        }
    }
}

// Set is Put's short way for one cell: the same cells, the same marks of what changed, the
// same spans and rows, for cells written new, written back and written as they were.
TEST(ScreenTest, SetMarksWhatPutMarks) {
    TScreen set(70, 4), put(70, 4);
    // A fixed seed gives the same 600 writes on each run, and unsigned arithmetic wraps by
    // definition. With 280 cells, two characters and two attributes, cells are hit repeatedly with
    // new, earlier and unchanged values.
    uint32_t random = 12345;
    for (int i = 0; i < 600; ++i) {
        random = random * 1103515245u + 12345u;
        const int x = static_cast<int>(random >> 8) % 70;
        const int y = static_cast<int>(random >> 20) % 4;
        const TScreenCell cell{(random >> 28) % 2 == 0 ? uint8_t{' '} : uint8_t{'*'},
                               static_cast<uint8_t>((random >> 30) % 2 + 7)};
        set.Set(x, y, cell);
        put.Put(x, y, &cell, 1);
        if (i % 150 == 149) {
            SCOPED_TRACE("write " + std::to_string(i));
            ASSERT_EQ(set.ChangedCount(), put.ChangedCount());
            ASSERT_EQ(set.TouchedRows(), put.TouchedRows());
            for (int r = 0; r < 4; ++r) {
                ASSERT_EQ(set.Touched(r).From, put.Touched(r).From);
                ASSERT_EQ(set.Touched(r).To, put.Touched(r).To);
                for (int c = 0; c < 70; ++c) {
                    ASSERT_EQ(set.At(c, r), put.At(c, r));
                    ASSERT_EQ(set.Changed(c, r), put.Changed(c, r));
                }
            }
            // Both screens consume their changes at the same point, so the last 300 writes go over
            // cells that already have contents.
            if (i == 299) {
                set.ConsumeChanges();
                put.ConsumeChanges();
            }
        }
    }
    // Two screens that recorded nothing would also agree in the comparisons above; this rules that
    // out.
    EXPECT_GT(set.ChangedCount(), 0u);
}

}  // namespace
