/*
 * Checks a clock view by setting the harness's time, calling Poll by hand and reading back both
 * the stored time and the cells on the screen. A subclass counts the draws, so the tests can tell
 * a poll that redraws from one that leaves the screen alone. MakeClock puts the view on the
 * desktop and then clears the count, which therefore covers only what a test does afterwards.
 */
#include "displays/clock_display.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/displays/display_host.h"
#include "tests/support/harness.h"

namespace {

class TCountingClock : public TClockDisplay {
  public:
    using TClockDisplay::TClockDisplay;
    void Draw() override {
        ++Draws;
        TClockDisplay::Draw();
    }
    int Draws = 0;
};

// A clock whose text is longer than the field that holds it.
class TLongClock : public TCountingClock {
  public:
    using TCountingClock::TCountingClock;
    // Twelve characters, to overrun both the ten that the stored text keeps and the nine cells of
    // the view.
    std::string TimeToText(uint16_t, uint16_t, uint16_t) override { return "0123456789AB"; }
};

// The clock stands over the desktop, whose pattern differs from the clock's blanks.
class ClockDisplayTest : public ::testing::Test {
  protected:
    static constexpr int clockX = 10, clockY = 5;

    template <class Clock = TCountingClock>
    Clock* MakeClock(int width = 9) {
        auto* clock = new Clock(TRect(clockX, clockY, clockX + width, clockY + 1));
        app.Insert(clock);
        // Inserting the clock has already drawn its blanks, and that draw must not count.
        clock->Draws = 0;
        return clock;
    }
    std::string Shown(int width = 9) const { return h.Driver.TextAt(clockX, clockY, width); }

    // The harness comes first because app is built on its driver and must be destroyed before it.
    THarness h;
    TDisplayHost app{h.Driver};
};

TEST_F(ClockDisplayTest, ShowsBlanksInColourTwoUntilTheFirstPoll) {
    MakeClock();
    EXPECT_EQ(Shown(), std::string(9, ' '));
    for (int x = clockX; x < clockX + 9; ++x) EXPECT_EQ(h.Driver.AttrAt(x, clockY), 0x70) << x;
    EXPECT_EQ(h.Driver.TextAt(clockX + 9, clockY, 1), "░");
}

TEST_F(ClockDisplayTest, FirstPollStoresAndDrawsFromTheLeft) {
    h.Services.SetTimeOfDay(7, 5, 9, 42);
    TCountingClock* clock = MakeClock();
    clock->Poll();
    EXPECT_EQ(clock->Draws, 1);
    EXPECT_EQ(clock->TimeText, "07:05:09");
    EXPECT_EQ(Shown(), "07:05:09 ");
    EXPECT_EQ(h.Driver.AttrAt(clockX + 8, clockY), 0x70);
    EXPECT_EQ(clock->ShownTime.Hour, 7);
    EXPECT_EQ(clock->ShownTime.Minute, 5);
    EXPECT_EQ(clock->ShownTime.Second, 9);
    // The hundredths are never written.
    EXPECT_EQ(clock->ShownTime.Hundredths, 0xFFFF);
}

// Only the seconds are compared. From 10:30:15, a poll 60000 ms later finds 15 again and leaves
// the old minute on the screen; 61000 ms later it finds 16 and draws 10:31:16.
TEST_F(ClockDisplayTest, RedrawsOnlyWhenTheSecondChanges) {
    const struct {
        const char* Name;
        int Minute, Second, Hundredths;
        int64_t LaterMs;
        bool Redraws;
        const char* Shown;
    } cases[] = {
        {"same second", 30, 15, 10, 800, false, "10:30:15 "},
        {"next second", 30, 15, 90, 100, true, "10:30:16 "},
        {"59 to 0", 30, 59, 50, 500, true, "10:31:00 "},
        {"a whole minute later", 30, 15, 0, 60000, false, "10:30:15 "},
        {"two whole minutes later", 30, 15, 0, 120000, false, "10:30:15 "},
        {"a minute and a second later", 30, 15, 0, 61000, true, "10:31:16 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        h.Services.SetTimeOfDay(10, c.Minute, c.Second, c.Hundredths);
        auto* clock = MakeClock();
        clock->Poll();
        h.Services.Advance(c.LaterMs);
        clock->Poll();
        EXPECT_EQ(clock->Draws, c.Redraws ? 2 : 1);
        EXPECT_EQ(Shown(), c.Shown);
        // The next case puts its clock on the same cells, so this one has to go first.
        delete clock;
    }
}

TEST_F(ClockDisplayTest, PollUsesTheDerivedTextOfTenChars) {
    auto* clock = MakeClock<TLongClock>();
    clock->Poll();
    EXPECT_EQ(clock->TimeText, "0123456789");
    EXPECT_EQ(Shown(), "012345678");
    // The cell to the right still has the desktop's pattern: the long text was cut at the view's
    // edge.
    EXPECT_EQ(h.Driver.TextAt(clockX + 9, clockY, 1), "░");
}

// Poll stores the new time itself, whether or not the view can be seen.
TEST_F(ClockDisplayTest, ACoveredClockStoresButDrawsNothing) {
    TCountingClock* clock = MakeClock();
    app.Insert(new TView(TRect(clockX, clockY, clockX + 9, clockY + 1)));
    h.Services.SetTimeOfDay(8, 0, 1);
    clock->Poll();
    EXPECT_EQ(clock->Draws, 0);
    EXPECT_EQ(clock->ShownTime.Second, 1);
    EXPECT_EQ(clock->TimeText, "08:00:01");
}

TEST_F(ClockDisplayTest, AClockOfWidthZeroWritesNothing) {
    TCountingClock* clock = MakeClock(0);
    const std::string before = h.Driver.RowText(clockY) + h.Driver.RowAttrs(clockY);
    clock->Poll();
    // Draw is called directly as well, in case Poll passes over a view with no cells.
    clock->Draw();
    EXPECT_EQ(h.Driver.RowText(clockY) + h.Driver.RowAttrs(clockY), before);
}

}  // namespace
