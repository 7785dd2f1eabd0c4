/*
 * Plays scripts of time steps, keys, mouse events, resizes and callbacks through a headless driver
 * on a fake clock, then checks what a wait leaves behind: the time, the queued events, the flush
 * count and whether the input has closed. Script steps are added first and take effect inside a
 * wait, which moves the clock and stops once input is queued. A test therefore drains the events
 * between waits to let the script go on. The paced tests enter through the runtime's MicroWait
 * instead of the driver's Wait, so frame pacing decides when time passes and when a frame is
 * flushed.
 */
#include "platform/testing/headless_driver.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/keys.h"
#include "platform/drivers/frame_pacer.h"
#include "platform/runtime/wait_server.h"

namespace {

class HeadlessDriverTest : public ::testing::Test {
  protected:
    // Whole milliseconds, rounded down: 2500 us reads as 2.
    int64_t NowMs() const { return services.NowUs() / 1000; }
    // Pops every queued event, as the program's fetch does; the end of the input is none.
    std::vector<TEvent> Drain() {
        std::vector<TEvent> events;
        TEvent e;
        // The mouse is asked first, so queued mouse events come out before queued keys. An
        // evInputEnd is taken off the queue too, but it ends the loop and is not returned.
        while ((driver.GetMouseEvent(e) || driver.GetKeyEvent(e)) && e.What != evInputEnd)
            events.push_back(e);
        return events;
    }

    // Declared before the driver, which is built on it: members are built in this order and
    // destroyed in reverse, so the clock outlives the driver.
    TFakeServices services;
    THeadlessDriver driver{services, 20, 4};
};

// How far one wait carries the clock, for scripts that hold only time steps.
TEST_F(HeadlessDriverTest, WaitSpendsItsBudgetOnTimeSteps) {
    struct TCase {
        const char* Name;
        std::vector<int64_t> Advances;
        int64_t TimeoutMs;
        int64_t NowMs;
        bool ScriptDone;
        bool Closed;
    };
    // A script that ends exactly on the budget is done but not closed: 300 + 300 + 400 uses up the
    // 1000 ms before the wait can find the end. With 300 ms alone the wait still has 700 ms left,
    // meets the end and closes the input. In the 300, 300, 900 case the last step gives 400 ms and
    // keeps 500.
    const TCase cases[] = {
        {"one step longer than the wait is cut", {1500}, 1000, 1000, false, false},
        {"several steps add up to exactly the wait", {300, 300, 400}, 1000, 1000, true, false},
        {"steps beyond the budget stay", {300, 300, 900}, 1000, 1000, false, false},
        {"a script shorter than the wait ends the input", {300}, 1000, 300, true, true},
        {"no limit plays every step and ends the input", {300, 5000}, -1, 5300, true, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TFakeServices fake;
        THeadlessDriver d(fake);
        for (int64_t ms : c.Advances) d.Advance(ms);
        d.Wait(c.TimeoutMs);
        EXPECT_EQ(fake.NowUs(), c.NowMs * 1000);
        EXPECT_EQ(d.ScriptDone(), c.ScriptDone);
        EXPECT_EQ(d.InputClosed(), c.Closed);
    }
}

// The 2500 ms step is spent as 1000, 1000 and 500. The third wait then reaches the key and returns
// with half its budget unused, so the clock reads 2500 and not 3000.
TEST_F(HeadlessDriverTest, PartlyUsedAdvanceGoesOnAtTheNextWait) {
    driver.Advance(2500);
    driver.Key(kbEnter);
    driver.Wait(1000);
    driver.Wait(1000);
    EXPECT_EQ(NowMs(), 2000);
    EXPECT_TRUE(Drain().empty());
    driver.Wait(1000);
    EXPECT_EQ(NowMs(), 2500);
    const std::vector<TEvent> events = Drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].KeyDown.KeyCode, kbEnter);
    EXPECT_FALSE(driver.InputClosed());
}

TEST_F(HeadlessDriverTest, InputStopsThePlayWhileQueued) {
    driver.Key(kbAltX);
    driver.Advance(500);
    driver.Wait(1000);
    EXPECT_EQ(NowMs(), 0);
    // Nothing taken yet: a second wait must not pass time.
    driver.Wait(1000);
    EXPECT_EQ(NowMs(), 0);
    // A wait that returns at once because input is queued is counted all the same.
    EXPECT_EQ(driver.Waits(), 2);
    ASSERT_EQ(Drain().size(), 1u);
    driver.Wait(1000);
    EXPECT_EQ(NowMs(), 500);
}

// The key splits the script over two waits. The first runs up to the key at 200 ms; "after key"
// runs only once the key is drained, still at 200, and the last 100 ms bring "end" to 300.
TEST_F(HeadlessDriverTest, ThenRunsInScriptOrderAtItsTime) {
    std::vector<std::string> log;
    // Makes a callback that logs its name with the time at which it runs, not the time at which it
    // was added to the script.
    auto note = [&](const char* what) {
        return [&log, this, what] {
            log.push_back(std::string(what) + "@" + std::to_string(NowMs()));
        };
    };
    driver.Then(note("start"));
    driver.Advance(200);
    driver.Then(note("before key"));
    driver.Type("a");
    driver.Then(note("after key"));
    driver.Advance(100);
    driver.Then(note("end"));

    driver.Wait(1000);
    EXPECT_EQ(log, (std::vector<std::string>{"start@0", "before key@200"}));
    Drain();
    driver.Wait(1000);
    EXPECT_EQ(log,
              (std::vector<std::string>{"start@0", "before key@200", "after key@200", "end@300"}));
    EXPECT_TRUE(driver.InputClosed());
}

// The callback is the script's last step when it runs, yet the key it adds must be played by the
// same wait. Checking for the end before running the callback would close the input too early.
TEST_F(HeadlessDriverTest, ThenMayExtendTheScript) {
    driver.Then([this] { driver.Key(kbEsc); });
    driver.Wait(1000);
    EXPECT_FALSE(driver.InputClosed());
    const std::vector<TEvent> events = Drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].KeyDown.KeyCode, kbEsc);
}

TEST_F(HeadlessDriverTest, ScriptEndClosesInputOnceQueueEmpty) {
    driver.Type("q");
    driver.Wait(1000);
    EXPECT_FALSE(driver.InputClosed());
    // With a key still queued the wait returns and the script's end is not reached yet.
    driver.Wait(1000);
    EXPECT_FALSE(driver.InputClosed());
    Drain();
    driver.Wait(1000);
    EXPECT_TRUE(driver.InputClosed());
    EXPECT_EQ(NowMs(), 0);
}

// Closing the input is a step in the script's order: the 100 ms before it are played, while the
// key after it stays unplayed. That is why the input is closed and the script is still not done.
TEST_F(HeadlessDriverTest, CloseEndsTheInputBeforeTheRest) {
    driver.Advance(100);
    driver.CloseInput();
    driver.Type("z");
    driver.Wait(1000);
    EXPECT_TRUE(driver.InputClosed());
    EXPECT_FALSE(driver.ScriptDone());
    EXPECT_EQ(NowMs(), 100);
    EXPECT_TRUE(Drain().empty());
}

// A new driver takes over as the wait server and its destructor gives the place back to the one
// before, so drivers have to be destroyed in the reverse order of their creation.
TEST_F(HeadlessDriverTest, ServesTheRuntimesWaitWhileItLives) {
    EXPECT_EQ(WaitServer(), &driver);
    {
        TFakeServices other;
        THeadlessDriver inner(other);
        EXPECT_EQ(WaitServer(), &inner);
    }
    EXPECT_EQ(WaitServer(), &driver);
}

// What the paced wait compares with: the screen as the last flush left it.
TEST_F(HeadlessDriverTest, ShowsWhatTheLastFlushShowed) {
    struct TCase {
        const char* Name;
        // A plain function pointer, so the lambdas in the table can capture nothing and work only
        // on the driver passed in.
        void (*Change)(THeadlessDriver&);
        bool Shows;
    };
    const TCase cases[] = {
        {"nothing changed", [](THeadlessDriver&) {}, true},
        {"a cell written with what it held", [](THeadlessDriver& d) { d.Screen().Set(3, 2, {}); },
         true},
        {"a cell changed",
         [](THeadlessDriver& d) {
             d.Screen().Set(3, 2, {'x', 0x07});
         },
         false},
        // As the terminal driver's writer: what the terminal showed of it is not kept.
        {"a cell changed and written back",
         [](THeadlessDriver& d) {
             d.Screen().Set(3, 2, {'x', 0x07});
             d.Screen().Set(3, 2, {});
         },
         false},
        {"the cursor shown", [](THeadlessDriver& d) { d.Screen().CursorVisible = true; }, false},
        {"a hidden cursor moved",
         [](THeadlessDriver& d) {
             // The cursor is hidden at this point, so its position makes no visible difference and
             // must not count as a change.
             d.Screen().CursorPos = {4, 1};
         },
         true},
        {"a repaint asked for", [](THeadlessDriver& d) { d.Repaint(); }, false},
        {"another size", [](THeadlessDriver& d) { d.Screen().Resize(21, 4); }, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TFakeServices fake;
        THeadlessDriver d(fake, 20, 4);
        EXPECT_FALSE(d.Shows()) << "nothing was shown yet";
        d.Flush();
        c.Change(d);
        EXPECT_EQ(d.Shows(), c.Shows);
        // A further flush must bring the driver up to date after each kind of change, the repaint
        // and the new size included.
        d.Flush();
        EXPECT_TRUE(d.Shows());
    }
}

// The runtime's wait as the terminal driver serves it, through the same pacer: a loop that
// polls for itself runs ahead of its time while nothing changes, and the script plays where a
// terminal would sleep on its input.
class HeadlessPacedWaitTest : public HeadlessDriverTest {
  protected:
    static constexpr uint32_t passUs = 2000;

    // One pass of a loop that draws: a cell changed when change is set, then its wait.
    void Pass(bool change) {
        // Counting up first makes each cell differ from the one before. The byte may wrap past
        // 255, as only the difference from the last pass matters.
        if (change) driver.Screen().Set(0, 0, {++drawn_, 0x07});
        // Goes to the driver as the current wait server, which may hold the time back and play it
        // in a later pass.
        services.MicroWait(passUs);
    }

  private:
    uint8_t drawn_ = 'a';
};

TEST_F(HeadlessPacedWaitTest, NothingToShowRunsAhead) {
    driver.Advance(5000);
    driver.Flush();
    // The passes add up to exactly renderAheadUs only if it is a multiple of passUs, and the clock
    // check after the last pass relies on that.
    const int passesAhead = static_cast<int>(TFramePacer::renderAheadUs / passUs);
    for (int pass = 1; pass < passesAhead; ++pass) Pass(false);
    EXPECT_EQ(services.NowUs(), 0) << "the script played with nothing to show";
    EXPECT_EQ(driver.Flushes(), 1);
    // This pass uses up the allowance: all the time held back is played at once, and the second
    // flush comes with it.
    Pass(false);
    EXPECT_EQ(services.NowUs(), TFramePacer::renderAheadUs);
    EXPECT_EQ(driver.Flushes(), 2);
}

TEST_F(HeadlessPacedWaitTest, ChangesAreShownAtMostOnceAFrame) {
    driver.Advance(5000);
    driver.Flush();
    std::vector<int64_t> shownAtUs;
    int passes = 0;
    while (services.NowUs() < 1'000'000) {
        const int flushes = driver.Flushes();
        Pass(true);
        ++passes;
        if (driver.Flushes() != flushes) shownAtUs.push_back(services.NowUs());
    }
    // With fewer than two frames the loop below would compare nothing and pass.
    ASSERT_GE(shownAtUs.size(), 2u);
    for (std::size_t i = 1; i < shownAtUs.size(); ++i)
        EXPECT_GE(shownAtUs[i] - shownAtUs[i - 1], TFramePacer::frameUs) << "frame " << i;
    // Every pass's time is played, however few of them sleep.
    EXPECT_EQ(int64_t{passes} * passUs, services.NowUs());
    // The first frame needs no gap before it, hence the + 1: n frames at least frameUs apart span
    // n - 1 gaps.
    EXPECT_LE(static_cast<int64_t>(shownAtUs.size()), services.NowUs() / TFramePacer::frameUs + 1);
}

TEST_F(HeadlessPacedWaitTest, AKeyEndsALongWaitAtOnce) {
    driver.Flush();
    driver.Advance(300);
    driver.Key(kbEnter);
    driver.Advance(5000);
    driver.Screen().Set(0, 0, {'k', 0x07});
    // The wait has to last at least 300 ms to reach the key. It stops there, leaves the 5000 ms
    // after the key unplayed and does not flush the changed cell.
    services.MicroWait(TFramePacer::renderAheadUs);
    EXPECT_EQ(NowMs(), 300);
    EXPECT_EQ(driver.Flushes(), 1) << "a frame for a loop about to see the key";
    const std::vector<TEvent> events = Drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].KeyDown.KeyCode, kbEnter);
}

// The callback waits while the driver is already inside a wait. The inner wait moves the clock by
// its own 500 us but must not play the steps that follow, so the key arrives once, from the outer
// wait.
TEST_F(HeadlessDriverTest, AWaitInsideTheScriptDoesNotReplay) {
    int64_t seenUs = -1;
    driver.Then([this, &seenUs] {
        services.MicroWait(500);
        seenUs = services.NowUs();
    });
    driver.Type("x");
    driver.Advance(100);
    driver.Wait(1000);
    EXPECT_EQ(seenUs, 500);
    const std::vector<TEvent> events = Drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].KeyDown.KeyCode, KeyOfChar('x'));
    EXPECT_FALSE(driver.ScriptDone());
}

// A resize ends the wait as input does, so the 100 ms after it are not played. The screen has its
// new size at once, and ConsumeResize reports the change a single time.
TEST_F(HeadlessDriverTest, ResizeStopsThePlayKeepsTheCells) {
    const TScreenCell cell{'#', 0x1F};
    driver.Screen().Put(2, 1, &cell, 1);
    driver.ResizeTo(30, 6);
    driver.Advance(100);
    driver.Wait(1000);
    EXPECT_EQ(NowMs(), 0);
    EXPECT_EQ(driver.Screen().Size(), (TPoint{30, 6}));
    EXPECT_EQ(driver.Screen().At(2, 1), cell);
    TPoint size;
    ASSERT_TRUE(driver.ConsumeResize(size));
    EXPECT_EQ(size, (TPoint{30, 6}));
    EXPECT_FALSE(driver.ConsumeResize(size));
}

TEST_F(HeadlessDriverTest, MouseStepsArriveOneAtATimeAsScripted) {
    driver.Click({3, 2}, mbRightButton);
    driver.Mouse(evMouseDown, {4, 1}, mbLeftButton, true);
    std::vector<TEvent> events;
    // Click gives two of the three events, a press and a release, and each event ends its wait.
    for (int i = 0; i < 3; ++i) {
        driver.Wait(1000);
        std::vector<TEvent> got = Drain();
        ASSERT_EQ(got.size(), 1u) << "wait " << i;
        events.push_back(got[0]);
    }
    EXPECT_EQ(events[0].What, evMouseDown);
    EXPECT_EQ(events[0].Mouse.Where, (TPoint{3, 2}));
    EXPECT_EQ(events[0].Mouse.Buttons, mbRightButton);
    EXPECT_EQ(events[1].What, evMouseUp);
    EXPECT_FALSE(events[1].Mouse.Double);
    EXPECT_EQ(events[2].Mouse.Where, (TPoint{4, 1}));
    EXPECT_TRUE(events[2].Mouse.Double);
}

// The first repeat comes 400 ms after the press and the next ones 100 ms apart: 400, 500, 600. The
// release at 650 comes before the one due at 700, and the last 1000 ms show that none follows.
TEST_F(HeadlessDriverTest, HeldButtonRepeatsAfterADelay) {
    driver.Mouse(evMouseDown, {1, 1});
    driver.Advance(650);
    driver.Mouse(evMouseUp, {1, 1});
    driver.Advance(1000);
    std::vector<int64_t> autoTimes;
    // Each event ends a wait, so several are needed; the limit of ten keeps a script that fails to
    // close from looping for ever.
    for (int i = 0; i < 10 && !driver.InputClosed(); ++i) {
        driver.Wait(1000);
        for (const TEvent& e : Drain())
            if (e.What == evMouseAuto) autoTimes.push_back(NowMs());
    }
    EXPECT_EQ(autoTimes, (std::vector<int64_t>{400, 500, 600}));
}

TEST_F(HeadlessDriverTest, TypeQueuesEachCharacterAsAKey) {
    driver.Type("Ab1");
    std::vector<TKeyCode> codes;
    while (!driver.ScriptDone()) {
        driver.Wait(1000);
        for (const TEvent& e : Drain()) codes.push_back(e.KeyDown.KeyCode);
    }
    EXPECT_EQ(codes, (std::vector<TKeyCode>{KeyOfChar('A'), KeyOfChar('b'), KeyOfChar('1')}));
}

TEST_F(HeadlessDriverTest, ScreenReadsBackAsUtf8AndHex) {
    // The four cells fill columns 16 to 19, the end of the row. Codes 0xB0 and 0xC4 read back as a
    // shade and a line character, and code 0 as a space.
    const TScreenCell cells[4] = {{0xB0, 0x71}, {'o', 0x07}, {0xC4, 0x1F}, {0x00, 0xCF}};
    driver.Screen().Put(16, 3, cells, 4);
    EXPECT_EQ(driver.RowText(3), std::string(16, ' ') + "\u2591o\u2500 ");
    // Attributes are two hex digits a cell, so the 16 cells before these take 32 characters.
    EXPECT_EQ(driver.RowAttrs(3).substr(32), "71071FCF");
    EXPECT_EQ(driver.TextAt(15, 3, 3), " \u2591o");
    // Ten cells are asked for but only two are left in the row, so the text is cut at the edge.
    EXPECT_EQ(driver.TextAt(18, 3, 10), "\u2500 ");
    EXPECT_EQ(driver.Text().size(), 4u);
    EXPECT_EQ(driver.AttrAt(18, 3), 0x1F);
    EXPECT_EQ(driver.CharAt(16, 3), 0xB0);
}

TEST_F(HeadlessDriverTest, WaitFlushesAndMouseHidesPairUp) {
    driver.Advance(10);
    driver.Wait(5);
    EXPECT_EQ(driver.Flushes(), 1);
    driver.HideMouse();
    driver.HideMouse();
    driver.ShowMouse();
    // Hides are counted, so two hides and one show leave one still to be undone.
    EXPECT_EQ(driver.MouseHideCount(), 1);
}

}  // namespace
