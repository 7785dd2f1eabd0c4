/*
 * Drives the screensaver with queued random numbers and simulated time, then looks at the cells it
 * left. A test inserts the saver, which blanks the screen, queues its input and calls Animate,
 * which comes back only when a key, the mouse or the end of the input stops it; whatever is to
 * happen meanwhile must therefore be queued first. Short runs check exact draws and cells. Long
 * ones check which bounds were asked for and where the dots lie, on screens of several sizes.
 */
#include "saver/screen_saver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "tests/saver/saver_host.h"
#include "tests/support/harness.h"

namespace {

constexpr uint8_t blankAttr = TSaverHost::AttrOfEntry(64);

// Holds one harness, host and saver for a screen size that derived fixtures choose. The harness is
// declared before the application because the application is built on its driver.
class ScreenSaverTest : public ::testing::Test {
  protected:
    explicit ScreenSaverTest(int width = 80, int height = 25) : h(width, height), app(h.Driver) {}

    // Inserts the saver as the application shows it; random numbers are recorded from here on.
    TScreenSaver* Show() {
        saver = new TScreenSaver;
        app.Insert(saver);
        // Switched on after the insertion, so that the first recorded bound belongs to the first
        // pass of Animate.
        h.Services.RecordRandomBounds(true);
        return saver;
    }
    // Marks a cell so that a later write to it shows.
    void Mark(int x, int y) { h.Driver.Screen().Set(x, y, TScreenCell{'X', 0x1E}); }

    THarness h;
    TSaverHost app;
    TScreenSaver* saver = nullptr;
};

TEST_F(ScreenSaverTest, CoversAllAndReseedsAtEachShowing) {
    // The count before the first showing is the base, so calls made while the application started
    // do not matter.
    const int seeds = h.Services.RandomizeCalls();
    Show();
    EXPECT_EQ(saver->GetBounds(), TRect(0, 0, 80, 25));
    EXPECT_EQ(h.Services.RandomizeCalls(), seeds + 1);
    // The first saver is removed so that the second showing is a new insertion, which must reseed
    // again.
    delete saver;
    Show();
    EXPECT_EQ(h.Services.RandomizeCalls(), seeds + 2);
}

TEST_F(ScreenSaverTest, InsertionBlanksTheWholeScreenInEntry64) {
    Show();
    for (int y = 0; y < 25; ++y) {
        EXPECT_EQ(h.Driver.RowText(y), std::string(80, ' ')) << y;
        // ASSERT ends the test at the first wrong cell, where EXPECT could report up to 2000 of
        // them.
        for (int x = 0; x < 80; ++x) ASSERT_EQ(h.Driver.AttrAt(x, y), blankAttr) << x << "," << y;
    }
}

TEST_F(ScreenSaverTest, TakesRandomNumbersInTheOrderXYRXYC) {
    Show();
    // Pass 1 blanks (10, 5) and draws no dot; pass 2 blanks (20, 3) and draws a dot of colour
    // 5 at (30, 4). The passes after take the fixed generator's numbers until the key, which
    // comes with the first sleep after the first frame's, a frame's time later.
    h.Services.QueueRandom({10, 5, 7, 20, 3, 0, 30, 4, 4});
    Mark(10, 5);
    Mark(20, 3);
    // Only the drawn cell may be blanked: this neighbour of (10, 5) has to keep its mark.
    Mark(11, 5);
    h.Driver.Advance(4);
    h.Driver.Key(KeyOfChar('a'));
    h.Services.RecordWaits(true);
    saver->Animate();

    const std::deque<uint32_t>& bounds = h.Services.RandomBounds();
    // A pass asks for x, y and a chance out of 30; only a chance of 0 goes on to x, y and a colour
    // out of 9. The first pass draws 7 and stops after three numbers, the second draws 0 and takes
    // six. Only this beginning is compared, since later passes depend on the generator.
    const std::deque<uint32_t> firstTwo{80, 25, 30, 80, 25, 30, 80, 25, 9};
    ASSERT_GE(bounds.size(), firstTwo.size());
    EXPECT_TRUE(std::equal(firstTwo.begin(), firstTwo.end(), bounds.begin()));
    const std::deque<uint32_t>& waits = h.Services.Waits();
    // Without a minimum, the check of the waits below would pass on an empty list.
    ASSERT_GE(waits.size(), 2u);
    EXPECT_TRUE(std::all_of(waits.begin(), waits.end(), [](uint32_t us) { return us == 2000; }));
    EXPECT_EQ(h.Driver.CharAt(10, 5), ' ');
    EXPECT_EQ(h.Driver.AttrAt(10, 5), blankAttr);
    EXPECT_EQ(h.Driver.CharAt(20, 3), ' ');
    EXPECT_EQ(h.Driver.CharAt(11, 5), 'X');
    EXPECT_EQ(h.Driver.CharAt(30, 4), 0xFA);
    // Colour 4 is the fifth entry counted from 64, that is 68, whose attribute in the host's
    // palette is 45h.
    EXPECT_EQ(h.Driver.AttrAt(30, 4), TSaverHost::AttrOfEntry(68));
}

TEST_F(ScreenSaverTest, EachDotColourComesFromItsOwnEntry) {
    Show();
    // Each pass blanks the far corner (79, 24), out of the way of the dots, and its chance of 0
    // forces a dot of colour c at (c, 1). The nine passes, at 2 ms each, fill the 18 ms before the
    // key.
    for (uint32_t c = 0; c < 9; ++c) h.Services.QueueRandom({79, 24, 0, c, 1, c});
    h.Driver.Advance(18);
    h.Driver.Key(kbEnter);
    saver->Animate();
    for (int c = 0; c < 9; ++c) {
        SCOPED_TRACE(c);
        // Colour 0 uses entry 64, the same as the blanks, so there only the character tells the
        // dot from an empty cell.
        EXPECT_EQ(h.Driver.CharAt(c, 1), 0xFA);
        EXPECT_EQ(h.Driver.AttrAt(c, 1), TSaverHost::AttrOfEntry(64 + c));
    }
}

TEST_F(ScreenSaverTest, ADotOnTheCellJustBlankedStays) {
    Show();
    // The pass blanks (10, 5) and then puts a dot of colour 8 on it. Were the dot drawn first, the
    // cell would end up blank.
    h.Services.QueueRandom({10, 5, 0, 10, 5, 8});
    h.Driver.Advance(2);
    h.Driver.Key(kbEnter);
    saver->Animate();
    EXPECT_EQ(h.Driver.CharAt(10, 5), 0xFA);
    EXPECT_EQ(h.Driver.AttrAt(10, 5), TSaverHost::AttrOfEntry(72));
}

TEST(ScreenSaverInputTest, AnyKeyOrMouseEndsItAndIsTaken) {
    // Key chooses which of the two fields below it counts: Code for a key, What for a mouse event.
    // The other is 0.
    const struct {
        const char* Name;
        bool Key;
        TKeyCode Code;
        uint16_t What;
    } cases[] = {
        {"a letter", true, KeyOfChar('q'), 0},
        {"Alt-X", true, kbAltX, 0},
        {"Esc", true, kbEsc, 0},
        {"mouse movement", false, 0, evMouseMove},
        {"button pressed", false, 0, evMouseDown},
        {"button released", false, 0, evMouseUp},
        {"button held down", false, 0, evMouseAuto},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        THarness h;
        TSaverHost app(h.Driver);
        auto* saver = new TScreenSaver;
        app.Insert(saver);
        h.Driver.Advance(10);
        if (c.Key)
            h.Driver.Key(c.Code);
        else
            h.Driver.Mouse(c.What, {40, 12});
        h.Driver.Advance(1000);
        saver->Animate();
        // The input comes at 10 ms with another second queued behind it, so a clock still at
        // 10,000 us shows that the saver stopped at once.
        EXPECT_EQ(h.Services.NowUs(), 10000);
        TEvent event;
        // Nothing may be left to read: the event that ends the saver must not also act on the
        // program beneath.
        EXPECT_FALSE(h.Driver.GetKeyEvent(event));
        EXPECT_FALSE(h.Driver.GetMouseEvent(event));
        EXPECT_FALSE(h.Driver.InputClosed());
    }
}

TEST(ScreenSaverInputTest, WithoutAMouseOnlyAKeyEndsIt) {
    THarness h(80, 25, smCO80, false);
    TSaverHost app(h.Driver);
    auto* saver = new TScreenSaver;
    app.Insert(saver);
    h.Driver.Advance(10);
    h.Driver.Mouse(evMouseMove, {40, 12});
    h.Driver.Advance(10);
    h.Driver.Key(kbEnter);
    h.Driver.Advance(1000);
    saver->Animate();
    // The mouse moves at 10 ms and the key comes at 20 ms; stopping at the first would leave the
    // clock at 10,000.
    EXPECT_EQ(h.Services.NowUs(), 20000);
    delete saver;
}

TEST_F(ScreenSaverTest, EndsWhenTheInputIsGone) {
    Show();
    h.Driver.Advance(20);
    saver->Animate();
    EXPECT_TRUE(h.Driver.InputClosed());
    // The sleep that reached the end of the script was the last: the input ended there.
    EXPECT_EQ(h.Services.NowUs(), 20000);
}

TEST_F(ScreenSaverTest, FollowsAResizeOfTheScreen) {
    Show();
    h.Driver.Advance(2);
    h.Driver.ResizeTo(100, 30);
    h.Driver.Advance(2);
    h.Driver.Key(kbEnter);
    saver->Animate();
    EXPECT_EQ(saver->GetBounds(), TRect(0, 0, 100, 30));
    // Row 29 and column 99 did not exist on the 80 x 25 screen, so blanks there show that the
    // saver covered the new area. No dot can fall on that row, as this saver's grid ends at 25
    // rows.
    EXPECT_EQ(h.Driver.RowText(29), std::string(100, ' '));
    EXPECT_EQ(h.Driver.AttrAt(99, 29), blankAttr);
}

class SmallScreenSaverTest : public ScreenSaverTest {
  protected:
    SmallScreenSaverTest() : ScreenSaverTest(40, 10) {}
};

TEST_F(SmallScreenSaverTest, TheGridIsTheScreen) {
    Show();
    EXPECT_EQ(saver->GetBounds(), TRect(0, 0, 40, 10));
    // Two passes that both draw a dot: the first blanks the bottom-right cell and puts a dot of
    // colour 1 there, the second does the same at the top left with colour 2.
    h.Services.QueueRandom({39, 9, 0, 39, 9, 1, 0, 0, 0, 0, 0, 2});
    h.Driver.Advance(4);
    h.Driver.Key(kbEnter);
    saver->Animate();
    // Every draw fell on the screen: the bottom-right cell and the top-left one, and those of
    // the passes after, from the fixed generator, until the key.
    const std::deque<uint32_t>& bounds = h.Services.RandomBounds();
    const std::deque<uint32_t> firstTwo{40, 10, 30, 40, 10, 9, 40, 10, 30, 40, 10, 9};
    ASSERT_GE(bounds.size(), firstTwo.size());
    EXPECT_TRUE(std::equal(firstTwo.begin(), firstTwo.end(), bounds.begin()));
    // Draws come in threes, x and y followed by either the chance or the colour, so each index
    // divisible by 3 is a width and the next one a height.
    for (std::size_t i = 0; i < bounds.size(); i += 3) {
        EXPECT_EQ(bounds[i], 40u) << i;
        if (i + 1 < bounds.size()) {
            EXPECT_EQ(bounds[i + 1], 10u) << i;
        }
    }
    EXPECT_EQ(h.Driver.CharAt(39, 9), 0xFA);
    EXPECT_EQ(h.Driver.CharAt(0, 0), 0xFA);
}

// The dots of many passes: every one on the grid, and the grid filled as far as its corner.
struct TGridCase {
    const char* Name;
    int Width, Height;
    // Goes to the saver's constructor. With false the grid is at most 80 x 25, each side limited
    // separately, so 50 x 40 gives 50 x 25; with true it is the whole screen.
    bool WholeScreen;
    TPoint Grid;
};

class SaverGridTest : public ::testing::TestWithParam<TGridCase> {};

TEST_P(SaverGridTest, Dots) {
    const TGridCase& c = GetParam();
    THarness h(c.Width, c.Height);
    TSaverHost app(h.Driver);
    auto* saver = new TScreenSaver(c.WholeScreen);
    app.Insert(saver);
    EXPECT_EQ(saver->Grid(), c.Grid);
    h.Services.RecordRandomBounds(true);
    // Forty seconds: about 670 dots, enough to reach the far corner of a 200 x 60 grid.
    h.Driver.Advance(40000);
    h.Driver.Key(kbEnter);
    saver->Animate();
    // As a set, the thousands of recorded bounds shrink to the distinct ones, so a single draw
    // with a wrong bound adds a member and fails the comparison.
    std::set<uint32_t> bounds(h.Services.RandomBounds().begin(), h.Services.RandomBounds().end());
    std::set<uint32_t> expected{static_cast<uint32_t>(c.Grid.X), static_cast<uint32_t>(c.Grid.Y),
                                TScreenSaver::dotChance, TScreenSaver::dotColors};
    EXPECT_EQ(bounds, expected);
    int dots = 0, farDots = 0;
    for (int y = 0; y < c.Height; ++y) {
        for (int x = 0; x < c.Width; ++x) {
            if (h.Driver.CharAt(x, y) != TScreenSaver::dotChar) continue;
            ++dots;
            EXPECT_TRUE(x < c.Grid.X && y < c.Grid.Y) << x << "," << y;
            // Doubling the coordinate avoids halving an odd side: with 25 rows, y = 12 gives 24
            // and is out, y = 13 gives 26 and counts.
            if (2 * x >= c.Grid.X && 2 * y >= c.Grid.Y) ++farDots;
        }
    }
    // Later passes blank earlier dots, so a grid as small as 12 x 4 may hold none at the moment
    // the key comes.
    if (c.Grid.X * c.Grid.Y >= 100) {
        EXPECT_GT(dots, 0);
        EXPECT_GT(farDots, 0) << "the bottom-right quarter of the grid stayed dark";
    }
    delete saver;
}

const TGridCase gridCases[] = {
    {"Usual", 80, 25, false, {80, 25}},
    {"LargeKeepsTheTopLeft", 200, 60, false, {80, 25}},
    {"NarrowKeepsItsHeight", 50, 40, false, {50, 25}},
    {"Small", 12, 4, false, {12, 4}},
    {"WholeLarge", 200, 60, true, {200, 60}},
    {"WholeUsual", 80, 25, true, {80, 25}},
    {"WholeSmall", 12, 4, true, {12, 4}},
    {"WholeOneCell", 1, 1, true, {1, 1}},
};

INSTANTIATE_TEST_SUITE_P(Sizes, SaverGridTest, ::testing::ValuesIn(gridCases),
                         [](const auto& param) { return std::string(param.param.Name); });

// The whole-screen grid follows a resize, larger and then smaller.
TEST(SaverResizeTest, GridFollows) {
    THarness h(80, 25);
    TSaverHost app(h.Driver);
    auto* saver = new TScreenSaver(true);
    app.Insert(saver);
    h.Services.RecordRandomBounds(true);
    h.Driver.Advance(10);
    h.Driver.ResizeTo(200, 60);
    h.Driver.Advance(40000);
    h.Driver.ResizeTo(33, 8);
    h.Driver.Advance(10);
    h.Driver.Key(kbEnter);
    saver->Animate();
    const std::deque<uint32_t>& bounds = h.Services.RandomBounds();
    ASSERT_GE(bounds.size(), 3u);
    EXPECT_EQ(bounds[0], 80u);
    EXPECT_EQ(bounds[1], 25u);
    EXPECT_NE(std::find(bounds.begin(), bounds.end(), 200u), bounds.end());
    // The last pass, after the shrink, on the smaller grid (no side of which is a bound of
    // the other draws).
    std::vector<uint32_t> xy;
    // With the chance and colour bounds left out, widths and heights alternate, and the last two
    // belong to the last position drawn.
    for (uint32_t b : bounds) {
        if (b != TScreenSaver::dotChance && b != TScreenSaver::dotColors) xy.push_back(b);
    }
    ASSERT_GE(xy.size(), 2u);
    EXPECT_EQ(xy[xy.size() - 2], 33u);
    EXPECT_EQ(xy.back(), 8u);
    EXPECT_EQ(saver->GetBounds(), TRect(0, 0, 33, 8));
    delete saver;
}

class LargeScreenSaverTest : public ScreenSaverTest {
  protected:
    LargeScreenSaverTest() : ScreenSaverTest(132, 50) {}
};

TEST_F(LargeScreenSaverTest, BlanksAllButDrawsInTheTopLeftGrid) {
    Show();
    EXPECT_EQ(saver->GetBounds(), TRect(0, 0, 132, 50));
    EXPECT_EQ(h.Driver.AttrAt(131, 49), blankAttr);
    // At 2 ms a pass this is about 1000 passes, and one in 30 draws a dot: some 33 dots, enough to
    // show where they fall.
    h.Driver.Advance(2000);
    h.Driver.Key(kbEnter);
    saver->Animate();
    int dots = 0;
    for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 132; ++x) {
            if (h.Driver.CharAt(x, y) != 0xFA) continue;
            ++dots;
            EXPECT_TRUE(x < 80 && y < 25) << x << "," << y;
        }
    }
    // Keeps the position check above from passing merely because no dot was found.
    EXPECT_GT(dots, 0);
}

}  // namespace
