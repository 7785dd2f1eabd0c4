/*
 * Moves simulated time along and checks when the saver comes up, what restarts the count and what
 * the screen holds before, during and after. The count grows by one when an idle pass finds that
 * the clock's second has changed, and the saver comes once it is above PopUpAfter: with 5, at the
 * sixth change. Checks therefore sit just before and just after a full second, and moving a step
 * by a few milliseconds can turn a result round. Tests with a table build a new harness and
 * application for each case, as a run cannot be played twice.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "displays/clock_display.h"
#include "displays/heap_display.h"
#include "platform/menus/menu_box.h"
#include "tests/app/saver_app_fixture.h"

namespace {

class SaverAppIdleTest : public TSaverAppTest {};

// The clock asks for the next change of the second, and nothing else wakes the main screen.
TEST(SaverAppIdleCasesTest, MainScreenWakesOnceASecond) {
    THarness run;
    // Starting half way through a second puts its changes at 0.5 s, 1.5 s and so on, which tells a
    // wait for the next change from a plain wait of one second.
    run.Services.SetTimeOfDay(12, 0, 0, 50);
    TSaverApp saverApp(run.Driver);
    // With the usual 5 the saver would come up within these ten seconds, and its own short waits
    // would be counted too.
    saverApp.PopUpAfter = 900;
    std::string shownAt510;
    run.Driver.Advance(510);
    run.Driver.Then([&] { shownAt510 = saverApp.Clock->TimeText; });
    run.Driver.Advance(9490);
    saverApp.Run();
    EXPECT_EQ(shownAt510, "12:00:01");
    // At 0, at 0.5 s, then at each second to 9.5 s; the last wait meets the script's end.
    EXPECT_EQ(run.Driver.Waits(), 11);
}

TEST(SaverAppIdleCasesTest, SaverComesAtTheSixthSecond) {
    const struct {
        int Hundredths;
        // The part of a second left at the start counts as a whole one: from 99 hundredths the
        // changes come at 0.01 s, 1.01 s and so on, and the sixth at 5.01 s.
        int64_t UpAtMs;
    } cases[] = {{0, 6000}, {50, 5500}, {99, 5010}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Hundredths);
        THarness run;
        run.Services.SetTimeOfDay(12, 0, 0, c.Hundredths);
        TSaverApp saverApp(run.Driver);
        const auto up = [&saverApp] {
            return dynamic_cast<TScreenSaver*>(saverApp.First()) != nullptr;
        };
        bool upBefore = true, upAt = false;
        run.Driver.Advance(c.UpAtMs - 1);
        run.Driver.Then([&] { upBefore = up(); });
        // This step lands exactly on the change of the second; the four milliseconds after it
        // leave the saver time to get in front.
        run.Driver.Advance(1);
        run.Driver.Advance(4);
        run.Driver.Then([&] { upAt = up(); });
        saverApp.Run();
        EXPECT_FALSE(upBefore);
        EXPECT_TRUE(upAt);
    }
}

TEST_F(SaverAppIdleTest, CountsSecondsOnIdlePasses) {
    h.Driver.Advance(3500);
    At([&] {
        EXPECT_EQ(app->IdleSeconds, 3);
        // LastSecond is the second of the clock, not a length of time; it equals IdleSeconds here
        // only because the run starts at 12:00:00.
        EXPECT_EQ(app->LastSecond, 3);
        EXPECT_EQ(h.Driver.TextAt(71, 0, 9), "12:00:03 ");
    });
    app->Run();
    EXPECT_TRUE(h.Driver.ScriptDone());
}

TEST_F(SaverAppIdleTest, WaitsForMoreThanPopUpAfter) {
    app->PopUpAfter = 900;
    bool upBefore = true, upAt = false;
    // The count has to go above 900, so the saver is due at 901 s; the checks are at 900.999 s and
    // 901.004 s.
    h.Driver.Advance(901000 - 1);
    At([&] { upBefore = SaverUp(); });
    h.Driver.Advance(5);
    At([&] { upAt = SaverUp(); });
    app->Run();
    EXPECT_FALSE(upBefore);
    EXPECT_TRUE(upAt);
}

// None of these inputs does anything on the main screen, yet each shows that someone is there and
// has to set the count back to zero.
TEST(SaverAppIdleCasesTest, UnhandledInputRestartsTheCount) {
    const struct {
        const char* Name;
        std::function<void(THeadlessDriver&)> Input;
    } cases[] = {
        {"a key", [](THeadlessDriver& d) { d.Type("a"); }},
        {"a Cyrillic letter", [](THeadlessDriver& d) { d.Bytes("\xd0\x96"); }},
        {"an emoji", [](THeadlessDriver& d) { d.Bytes("\xf0\x9f\x98\x80"); }},
        {"o slash", [](THeadlessDriver& d) { d.Bytes("\xc3\xb8"); }},
        {"a pasted word", [](THeadlessDriver& d) { d.Bytes("\x1b[200~word\x1b[201~"); }},
        {"a mouse movement",
         [](THeadlessDriver& d) {
             d.Mouse(evMouseMove, {40, 12}, 0);
         }},
        {"a click on the desktop",
         [](THeadlessDriver& d) {
             d.Click({40, 12});
         }},
        {"a click on the clock",
         [](THeadlessDriver& d) {
             d.Click({75, 0});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        THarness run;
        TSaverApp saverApp(run.Driver);
        const auto up = [&saverApp] {
            return dynamic_cast<TScreenSaver*>(saverApp.First()) != nullptr;
        };
        bool upAtSix = true, upBeforeNine = true, upAtNine = false;
        // Between two idle passes, so that the pass that follows it adds nothing.
        run.Driver.Advance(3500);
        c.Input(run.Driver);
        // The input came at 3.5 s, so 4 s counts as one and 9 s as six. The checks at 6.002 s,
        // where the saver would be without a restart, and at 8.992 s must not find it, the one at
        // 9.012 s must.
        run.Driver.Advance(2502);
        run.Driver.Then([&] { upAtSix = up(); });
        run.Driver.Advance(2990);
        run.Driver.Then([&] { upBeforeNine = up(); });
        run.Driver.Advance(20);
        run.Driver.Then([&] { upAtNine = up(); });
        saverApp.Run();
        EXPECT_FALSE(upAtSix);
        EXPECT_FALSE(upBeforeNine);
        EXPECT_TRUE(upAtNine);
    }
}

TEST_F(SaverAppIdleTest, ComesOverAnOpenMenuWhoseKeysDoNotCount) {
    bool menuOpen = false, upAtSix = false, menuBack = false;
    h.Driver.Advance(2000);
    // The menu takes this key at 2 s and the Down at 3 s itself, so neither restarts the count and
    // the saver still comes at 6 s, as if nothing had been pressed.
    h.Driver.Key(kbAltF);
    h.Driver.Advance(1000);
    h.Driver.Key(kbDown);  // browsing the menu
    At([&] { menuOpen = dynamic_cast<TMenuBox*>(app->First()) != nullptr; });
    h.Driver.Advance(3004);
    At([&] {
        upAtSix = SaverUp();
        EXPECT_EQ(Now(), 6004);
    });
    h.Driver.Key(kbEsc);  // ends the saver only
    h.Driver.Advance(100);
    At([&] {
        // Had the Esc been passed on, the menu would have closed and no box would be in front.
        menuBack = dynamic_cast<TMenuBox*>(app->First()) != nullptr;
        EXPECT_EQ(h.Driver.TextAt(1, 1, 1), "┌");
    });
    app->Run();
    EXPECT_TRUE(h.Driver.ScriptDone());
    EXPECT_TRUE(menuOpen);
    EXPECT_TRUE(upAtSix);
    EXPECT_TRUE(menuBack);
}

// The listed inputs would quit, open a menu or move the mouse on the main screen, so a saver that
// let one through would show. The keys from SaverEndingKeys add those that the terminal or the
// code page treats in a special way.
TEST(SaverAppIdleCasesTest, TheEventThatEndsTheSaverIsTakenAway) {
    std::vector<TScriptedInput> cases = {
        {"Alt-X", [](THeadlessDriver& d) { d.Key(kbAltX); }},
        {"Ctrl-C", [](THeadlessDriver& d) { d.Key(kbCtrlC); }},
        {"F10", [](THeadlessDriver& d) { d.Key(kbF10); }},
        {"Alt-F", [](THeadlessDriver& d) { d.Key(kbAltF); }},
        {"a click on the status line's Exit",
         [](THeadlessDriver& d) {
             d.Click({3, 24});
         }},
        {"a mouse movement",
         [](THeadlessDriver& d) {
             d.Mouse(evMouseMove, {3, 3}, 0);
         }},
    };
    for (TScriptedInput& key : SaverEndingKeys()) cases.push_back(std::move(key));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        THarness run;
        TSaverApp saverApp(run.Driver);
        bool upAtSix = false, stillRunning = false;
        TView* front = nullptr;
        run.Driver.Advance(6010);
        // Queued ahead of the input, as the saver has to be up for the input to be the one that
        // ends it.
        run.Driver.Then(
            [&] { upAtSix = dynamic_cast<TScreenSaver*>(saverApp.First()) != nullptr; });
        c.Input(run.Driver);
        run.Driver.Advance(500);
        run.Driver.Then([&] {
            // An Alt-X or Ctrl-C passed on to the application would have ended the run before this
            // step.
            stillRunning = true;
            front = saverApp.First();
        });
        saverApp.Run();
        EXPECT_TRUE(upAtSix);
        EXPECT_TRUE(stillRunning);
        // Nothing opened: the front view is the free-memory display again.
        EXPECT_EQ(front, static_cast<TView*>(saverApp.HeapDisplay));
        EXPECT_EQ(run.Driver.MouseHideCount(), 0);
        // Ctrl-Z stops the program elsewhere, so this shows that the saver took it as a plain key.
        EXPECT_EQ(run.Driver.Suspends(), 0);
        EXPECT_EQ(run.Driver.Repaints(), 0) << "Ctrl-L is used up like any key";
    }
}

TEST_F(SaverAppIdleTest, HidesTheMouseWhileTheSaverRuns) {
    int hiddenDuring = 0;
    h.Driver.Advance(6010);
    // Hides are counted, so 1 here and 0 after the saver mean that hiding and showing come in a
    // pair.
    At([&] { hiddenDuring = h.Driver.MouseHideCount(); });
    h.Driver.Key(kbEnter);
    h.Driver.Advance(10);
    At([&] { EXPECT_EQ(h.Driver.MouseHideCount(), 0); });
    app->Run();
    EXPECT_TRUE(h.Driver.ScriptDone());
    EXPECT_EQ(hiddenDuring, 1);
}

TEST_F(SaverAppIdleTest, RedrawsTheScreenWhenTheSaverEnds) {
    std::string before;
    h.Driver.Advance(5500);
    At([&] { before = h.Screen(); });
    h.Driver.Advance(500);
    h.Driver.Advance(3000);
    // Makes sure that the saver did change the screen; otherwise the comparison after it would
    // prove nothing.
    At([&] { EXPECT_NE(h.Screen(), before); });
    h.Driver.Key(kbEnter);
    h.Driver.Advance(10);
    At([&] {
        // The same screen, with the clock moved on to the time the saver ended.
        std::string now = h.Screen();
        // Cutting at the first newline drops the top row, the one with the clock in it.
        EXPECT_EQ(now.substr(now.find('\n')), before.substr(before.find('\n')));
        EXPECT_EQ(h.Driver.TextAt(71, 0, 9), "12:00:09 ");
    });
    app->Run();
    EXPECT_TRUE(h.Driver.ScriptDone());
}

TEST_F(SaverAppIdleTest, TheSaversRunningTimeIsNotCounted) {
    bool upSoonAfter = true, upAgain = false;
    h.Driver.Advance(6010);
    h.Driver.Advance(30000);  // the saver runs
    h.Driver.Key(kbEnter);
    // The saver ended at 36.01 s, so 37 s counts as one and 42 s as six. If its 30 seconds were
    // counted, it would be back before the check at 41.91 s.
    h.Driver.Advance(5900);
    At([&] { upSoonAfter = SaverUp(); });
    h.Driver.Advance(200);
    At([&] { upAgain = SaverUp(); });
    app->Run();
    EXPECT_FALSE(upSoonAfter);
    EXPECT_TRUE(upAgain);
}

TEST(SaverAppIdleCasesTest, ClockChangesNeverCountAsIdleTime) {
    const struct {
        const char* Name;
        // These start times let the hour change 2 s into the run and the day 3 s into it, both
        // ahead of the early check.
        int Hour, Minute, Second;
        // Idle time taken as the difference of two clock readings would bring the saver up at once
        // after the jump forward, and could hold it off for minutes after the ten minutes back.
        int64_t JumpMs;  // at 2 s
    } cases[] = {
        {"a change of hour", 12, 59, 58, 0},
        {"a change of day", 23, 59, 57, 0},
        {"the clock set back ten minutes", 12, 30, 0, -600000},
        {"the clock set back one second", 12, 30, 0, -1000},
        {"the clock set forward half an hour", 12, 30, 0, 1800000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        THarness run;
        run.Services.SetTimeOfDay(c.Hour, c.Minute, c.Second);
        TSaverApp saverApp(run.Driver);
        const auto up = [&saverApp] {
            return dynamic_cast<TScreenSaver*>(saverApp.First()) != nullptr;
        };
        bool upEarly = true, upLater = false;
        run.Driver.Advance(2000);
        run.Driver.Then([&] { run.Services.JumpTimeOfDay(c.JumpMs); });
        // At 4.5 s four changes have passed, and a jump that counts as one more makes five, still
        // not above 5. The later check at 8.5 s has room for a change that a jump may cost.
        run.Driver.Advance(2500);
        run.Driver.Then([&] { upEarly = up(); });
        run.Driver.Advance(4000);
        run.Driver.Then([&] { upLater = up(); });
        saverApp.Run();
        EXPECT_FALSE(upEarly);
        EXPECT_TRUE(upLater);
    }
}

TEST_F(SaverAppIdleTest, ComingBackFromAStopStartsTheCountAgain) {
    bool upAfterResume = true, upBefore = true, upAt = false;
    h.Driver.Advance(1500);
    // Stopped for eight seconds, with no idle passes; both clocks run on meanwhile.
    At([&] { h.Services.Advance(8000); });
    h.Driver.Resume();
    h.Driver.Advance(10);
    At([&] { upAfterResume = SaverUp(); });
    // Counted from 9.5 s, the change to 10 s is one and that to 15 s is six, so the saver is due
    // right after the step that ends here.
    h.Driver.Advance(5490);
    At([&] { upBefore = SaverUp(); });  // 15 s: 5.5 s after the continue, before the pass
    h.Driver.Advance(1);
    At([&] { upAt = SaverUp(); });
    app->Run();
    EXPECT_FALSE(upAfterResume);
    EXPECT_FALSE(upBefore);
    EXPECT_TRUE(upAt);
}

TEST_F(SaverAppIdleTest, TheDisplaysFollowTheClockAndTheHeap) {
    // Each check runs just after an idle pass.
    h.Driver.Advance(1010);
    At([&] {
        EXPECT_EQ(h.Driver.TextAt(71, 0, 9), "12:00:01 ");
        EXPECT_EQ(h.Driver.TextAt(70, 24, 9), "   500000");
        // Set just after the pass of 1 s, so the display has to pick the new number up at the pass
        // of 2 s.
        h.Services.SetFreeHeap(123456);
    });
    h.Driver.Advance(1000);
    At([&] {
        EXPECT_EQ(h.Driver.TextAt(71, 0, 9), "12:00:02 ");
        EXPECT_EQ(h.Driver.TextAt(70, 24, 9), "   123456");
    });
    app->Run();
    EXPECT_TRUE(h.Driver.ScriptDone());
}

struct TSaverLookCase {
    const char* Name;
    int VideoMode;
    // The exact set of attributes the dots show. The saver draws in nine colours, which stay apart
    // in colour mode but fall together to three attributes in black and white and two in
    // monochrome.
    std::set<uint8_t> DotAttrs;
};

class SaverAppLookTest : public ::testing::TestWithParam<TSaverLookCase> {};

TEST_P(SaverAppLookTest, IsDarkWithVisibleDots) {
    const TSaverLookCase& c = GetParam();
    THarness run(80, 25, c.VideoMode);
    TSaverApp saverApp(run.Driver);
    std::set<uint8_t> blankAttrs, dotAttrs;
    std::set<uint8_t> chars;
    run.Driver.Advance(6000);
    // At 2 ms a pass this is about 10000 passes, of which one in 30 draws a dot: some 330 dots, so
    // that each of the nine colours has a good chance to be among those still on the screen.
    run.Driver.Advance(20000);
    run.Driver.Then([&] {
        for (int y = 0; y < 25; ++y) {
            for (int x = 0; x < 80; ++x) {
                chars.insert(run.Driver.CharAt(x, y));
                (run.Driver.CharAt(x, y) == 0xFA ? dotAttrs : blankAttrs)
                    .insert(run.Driver.AttrAt(x, y));
            }
        }
    });
    saverApp.Run();
    // No cell may keep a character of the main screen. Random passes alone would leave about a
    // dozen of the 2000 cells untouched, so the saver has to darken its whole area from the start.
    EXPECT_EQ(chars, (std::set<uint8_t>{' ', 0xFA}));
    EXPECT_EQ(blankAttrs, (std::set<uint8_t>{0x07}));
    EXPECT_EQ(dotAttrs, c.DotAttrs);
}

INSTANTIATE_TEST_SUITE_P(
    , SaverAppLookTest,
    ::testing::Values(
        TSaverLookCase{"colour", smCO80, {0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F}},
        TSaverLookCase{"black_and_white", smBW80, {0x07, 0x08, 0x0F}},
        TSaverLookCase{"monochrome", smMono, {0x07, 0x0F}}),
    [](const auto& param) { return std::string(param.param.Name); });

TEST_F(SaverAppIdleTest, ARunningSaverCoversAResizedScreen) {
    h.Driver.Advance(6010);
    h.Driver.ResizeTo(100, 40);
    h.Driver.Advance(10);
    At([&] {
        ASSERT_TRUE(SaverUp());
        // The view was made for 80 by 25, and its GrowMode has to carry the right and bottom edges
        // along with the terminal.
        EXPECT_EQ(app->First()->GetBounds(), TRect(0, 0, 100, 40));
        // These cells did not exist before the resize, so they show that the added area is dark as
        // well.
        EXPECT_EQ(h.Driver.TextAt(90, 39, 10), std::string(10, ' '));
        EXPECT_EQ(h.Driver.AttrAt(99, 39), 0x07);
    });
    h.Driver.Key(kbEnter);
    h.Driver.Advance(10);
    // The bottom row is now 39: the views under the saver have followed the new size too and are
    // drawn there once it ends.
    At([&] { EXPECT_EQ(h.Driver.TextAt(69, 39, 21), "Available Heap block:"); });
    app->Run();
    EXPECT_TRUE(h.Driver.ScriptDone());
}

}  // namespace
