#include "saver/screen_saver.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "tests/saver/saver_host.h"
#include "tests/support/harness.h"

namespace {

constexpr uint8_t blankAttr = TSaverHost::AttrOfEntry(64);

class ScreenSaverTest : public ::testing::Test {
  protected:
    explicit ScreenSaverTest(int width = 80, int height = 25) : h(width, height), app(h.Driver) {}

    // Inserts the saver as the application shows it; random numbers are recorded from here on.
    TScreenSaver* Show() {
        saver = new TScreenSaver;
        app.Insert(saver);
        h.Services.RecordRandomBounds(true);
        return saver;
    }
    // Marks a cell so that a later write to it shows.
    void Mark(int x, int y) { h.Driver.Screen().At(x, y) = TScreenCell{'X', 0x1E}; }

    THarness h;
    TSaverHost app;
    TScreenSaver* saver = nullptr;
};

TEST_F(ScreenSaverTest, CoversTheApplicationAndReseedsAtEachShowing) {
    const int seeds = h.Services.RandomizeCalls();
    Show();
    EXPECT_EQ(saver->GetBounds(), TRect(0, 0, 80, 25));
    EXPECT_EQ(h.Services.RandomizeCalls(), seeds + 1);
    delete saver;
    Show();
    EXPECT_EQ(h.Services.RandomizeCalls(), seeds + 2);
}

TEST_F(ScreenSaverTest, InsertionBlanksTheWholeScreenInEntry64) {
    Show();
    for (int y = 0; y < 25; ++y) {
        EXPECT_EQ(h.Driver.RowText(y), std::string(80, ' ')) << y;
        for (int x = 0; x < 80; ++x) ASSERT_EQ(h.Driver.AttrAt(x, y), blankAttr) << x << "," << y;
    }
}

TEST_F(ScreenSaverTest, TakesRandomNumbersInTheOrderXYRXYC) {
    Show();
    // Pass 1 blanks (10, 5) and draws no dot; pass 2 blanks (20, 3) and draws a dot of colour
    // 5 at (30, 4); the key ends pass 3 before it draws.
    h.Services.QueueRandom({10, 5, 7, 20, 3, 0, 30, 4, 4});
    Mark(10, 5);
    Mark(20, 3);
    Mark(11, 5);
    h.Driver.Advance(4);
    h.Driver.Key(KeyOfChar('a'));
    h.Services.RecordWaits(true);
    saver->Animate();

    EXPECT_EQ(h.Services.RandomBounds(), (std::deque<uint32_t>{80, 25, 30, 80, 25, 30, 80, 25, 9}));
    EXPECT_EQ(h.Services.Waits(), (std::deque<uint32_t>{2000, 2000}));
    EXPECT_EQ(h.Driver.CharAt(10, 5), ' ');
    EXPECT_EQ(h.Driver.AttrAt(10, 5), blankAttr);
    EXPECT_EQ(h.Driver.CharAt(20, 3), ' ');
    EXPECT_EQ(h.Driver.CharAt(11, 5), 'X');
    EXPECT_EQ(h.Driver.CharAt(30, 4), 0xFA);
    EXPECT_EQ(h.Driver.AttrAt(30, 4), TSaverHost::AttrOfEntry(68));
}

TEST_F(ScreenSaverTest, EachDotColourComesFromItsOwnEntry) {
    Show();
    for (uint32_t c = 0; c < 9; ++c) h.Services.QueueRandom({79, 24, 0, c, 1, c});
    h.Driver.Advance(18);
    h.Driver.Key(kbEnter);
    saver->Animate();
    for (int c = 0; c < 9; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(h.Driver.CharAt(c, 1), 0xFA);
        EXPECT_EQ(h.Driver.AttrAt(c, 1), TSaverHost::AttrOfEntry(64 + c));
    }
}

TEST_F(ScreenSaverTest, ADotOnTheCellJustBlankedStays) {
    Show();
    h.Services.QueueRandom({10, 5, 0, 10, 5, 8});
    h.Driver.Advance(2);
    h.Driver.Key(kbEnter);
    saver->Animate();
    EXPECT_EQ(h.Driver.CharAt(10, 5), 0xFA);
    EXPECT_EQ(h.Driver.AttrAt(10, 5), TSaverHost::AttrOfEntry(72));
}

TEST(ScreenSaverInputTest, AnyKeyOrMouseEventEndsItAndIsTakenAway) {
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
        EXPECT_EQ(h.Services.NowUs(), 10000);
        TEvent event;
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
    EXPECT_EQ(h.Services.NowUs(), 20000);
    delete saver;
}

TEST_F(ScreenSaverTest, EndsWhenTheInputIsGone) {
    Show();
    h.Driver.Advance(20);
    saver->Animate();
    EXPECT_TRUE(h.Driver.InputClosed());
    // The wait that ran past the end of the script was the last.
    EXPECT_EQ(h.Services.NowUs(), 22000);
}

TEST_F(ScreenSaverTest, FollowsAResizeOfTheScreen) {
    Show();
    h.Driver.Advance(2);
    h.Driver.ResizeTo(100, 30);
    h.Driver.Advance(2);
    h.Driver.Key(kbEnter);
    saver->Animate();
    EXPECT_EQ(saver->GetBounds(), TRect(0, 0, 100, 30));
    EXPECT_EQ(h.Driver.RowText(29), std::string(100, ' '));
    EXPECT_EQ(h.Driver.AttrAt(99, 29), blankAttr);
}

class SmallScreenSaverTest : public ScreenSaverTest {
  protected:
    SmallScreenSaverTest() : ScreenSaverTest(40, 10) {}
};

TEST_F(SmallScreenSaverTest, WritesNothingOutsideTheScreen) {
    Show();
    EXPECT_EQ(saver->GetBounds(), TRect(0, 0, 40, 10));
    const std::string before = h.Screen();
    h.Services.QueueRandom({79, 24, 0, 50, 20, 3, 39, 24, 0, 39, 9, 1});
    h.Driver.Advance(4);
    h.Driver.Key(kbEnter);
    saver->Animate();
    // Only the dot at (39, 9) fell on the screen.
    EXPECT_EQ(h.Driver.CharAt(39, 9), 0xFA);
    h.Driver.Screen().At(39, 9).Char = ' ';
    EXPECT_EQ(h.Screen(), before);
}

class LargeScreenSaverTest : public ScreenSaverTest {
  protected:
    LargeScreenSaverTest() : ScreenSaverTest(132, 50) {}
};

TEST_F(LargeScreenSaverTest, BlanksTheWholeScreenButDrawsOnlyInTheTopLeftGrid) {
    Show();
    EXPECT_EQ(saver->GetBounds(), TRect(0, 0, 132, 50));
    EXPECT_EQ(h.Driver.AttrAt(131, 49), blankAttr);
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
    EXPECT_GT(dots, 0);
}

}  // namespace
