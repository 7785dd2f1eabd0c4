// The program's main loop on the headless driver: what it draws, when it makes idle passes,
// how it ends, and how it follows a resized screen.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/menus/menu_bar.h"
#include "platform/menus/status_line.h"
#include "platform/views/desktop.h"
#include "tests/platform/app/test_app.h"
#include "tests/support/harness.h"

namespace {

std::string Repeat(const std::string& piece, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += piece;
    return all;
}

const std::string shade = "\u2591";  // code page 437 B0h, the desktop's pattern

TEST(ProgramLoopTest, DrawsThePatternBetweenTopAndBottom) {
    for (int height : {25, 50}) {
        SCOPED_TRACE("80x" + std::to_string(height));
        THarness h(80, height);
        TTestApp app(h.Driver);
        h.Driver.Advance(10);
        app.Run();
        // Without a menu bar or status line the two outer rows stay as cleared.
        EXPECT_EQ(h.Row(0), std::string(80, ' '));
        EXPECT_EQ(h.Row(height - 1), std::string(80, ' '));
        for (int y = 1; y <= height - 2; ++y) {
            ASSERT_EQ(h.Row(y), Repeat(shade, 80)) << "row " << y;
            ASSERT_EQ(h.Attrs(y), Repeat("71", 80)) << "row " << y;
        }
        ASSERT_NE(DeskTop, nullptr);
        EXPECT_EQ(DeskTop->GetBounds(), TRect(0, 1, 80, height - 1));
    }
}

TEST(ProgramLoopTest, WaitingIdlesOnceAtEachSecond) {
    THarness h;
    // Half a second past, so the first wait is half as long as the others.
    h.Services.SetTimeOfDay(12, 0, 0, 50);
    TTestApp app(h.Driver);
    std::vector<int> seconds;
    app.OnIdle = [&] { seconds.push_back(Runtime().GetTime().Second); };
    h.Driver.Advance(10000);
    app.Run();

    EXPECT_TRUE(h.Driver.InputClosed());
    EXPECT_GE(app.IdlePasses(), 10);
    EXPECT_LE(app.IdlePasses(), 12);
    EXPECT_LE(h.Driver.Waits(), app.IdlePasses() + 1);
    ASSERT_GE(app.IdleTimes.size(), 3u);
    EXPECT_EQ(app.IdleTimes[0], 0);
    EXPECT_EQ(app.IdleTimes[1], 500);
    for (std::size_t i = 2; i < app.IdleTimes.size(); ++i) {
        EXPECT_EQ(app.IdleTimes[i] - app.IdleTimes[i - 1], 1000) << "pass " << i;
        EXPECT_EQ(seconds[i], (seconds[i - 1] + 1) % 60) << "pass " << i;
    }
}

// The framework has no clock of its own to show: with no view asking to be woken, it waits
// for input alone.
TEST(ProgramLoopTest, WithNoWakeUpItWaitsForInputAlone) {
    THarness h;
    TTestApp app(h.Driver);
    app.WakeEachSecond = false;
    h.Driver.Advance(10000);
    h.Driver.Key(kbEnter);
    h.Driver.Advance(5000);
    app.Run();
    EXPECT_EQ(app.IdleTimes, (std::vector<int64_t>{0, 10000}));
}

TEST(ProgramLoopTest, AWakeUpBringsAnIdlePassForward) {
    THarness h;
    TTestApp app(h.Driver);
    app.OnIdle = [&] {
        if (app.IdlePasses() != 1) return;
        // The earlier of two requests counts, whichever came first.
        TProgram::RequestWakeUp(Runtime().MonotonicMs() + 600);
        TProgram::RequestWakeUp(Runtime().MonotonicMs() + 250);
        TProgram::RequestWakeUp(Runtime().MonotonicMs() + 400);
    };
    h.Driver.Advance(2000);
    app.Run();
    ASSERT_GE(app.IdleTimes.size(), 4u);
    EXPECT_EQ(app.IdleTimes[0], 0);
    EXPECT_EQ(app.IdleTimes[1], 250);
    EXPECT_EQ(app.IdleTimes[2], 1000);
    EXPECT_EQ(app.IdleTimes[3], 2000);
}

TEST(ProgramLoopTest, AWakeUpAskedAfterAWaitIsNotLost) {
    SCOPED_TRACE("a view that asks when the empty event comes, after the wait of the second");
    THarness h;
    TTestApp app(h.Driver);
    app.OnEvent = [&](TEvent& event) {
        if (event.What == evNothing && Runtime().MonotonicMs() == 1000)
            TProgram::RequestWakeUp(1250);
    };
    h.Driver.Advance(2000);
    app.Run();
    EXPECT_EQ(app.IdleTimes, (std::vector<int64_t>{0, 1000, 1250, 2000}));
}

// A key's change reaches the screen before the idle pass that follows it does its work, so
// that what is slow in a pass (the clock, the saver) never holds up the answer to a key.
TEST(ProgramLoopTest, WhatAKeyChangedIsShownBeforeTheIdlePass) {
    THarness h;
    TTestApp app(h.Driver);
    const TScreenCell mark{'K', 0x1E};
    app.OnEvent = [&](TEvent& event) {
        if (event.What == evKeyDown && event.KeyDown.CharCode() == 'k')
            h.Driver.Screen().Put(5, 5, &mark, 1);
    };
    std::vector<bool> shownAtIdle;
    app.OnIdle = [&] { shownAtIdle.push_back(h.Driver.Shows()); };
    h.Driver.Advance(10);
    h.Driver.Type("k");
    h.Driver.Advance(10);
    app.Run();
    EXPECT_EQ(h.Driver.CharAt(5, 5), 'K');
    // The pass after the key found the screen already shown; the first pass came before any
    // frame.
    ASSERT_GE(shownAtIdle.size(), 2u) << testing::PrintToString(shownAtIdle);
    EXPECT_FALSE(shownAtIdle[0]);
    EXPECT_TRUE(shownAtIdle[1]) << testing::PrintToString(shownAtIdle);
}

TEST(ProgramLoopTest, EndsOnQuitBeforeTheScriptEnds) {
    struct TCase {
        const char* Name;
        std::function<void(THarness&, TTestApp&)> Script;
        int64_t EndMs;  // when the quit arrives
    };
    const TCase cases[] = {
        {"a command put back",
         [](THarness& h, TTestApp& app) {
             h.Driver.Advance(1500);
             h.Driver.Then([&app] { app.PutEvent(TEvent::Command(evCommand, cmQuit)); });
         },
         // A check does not stop the wait it runs in: the quit is fetched after it.
         2000},
        {"a key the program maps to quit",
         [](THarness& h, TTestApp& app) {
             app.QuitKey = kbCtrlQ;
             h.Driver.Advance(1500);
             h.Driver.Key(kbCtrlQ);
         },
         1500},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        THarness h;
        TTestApp app(h.Driver);
        c.Script(h, app);
        h.Driver.Advance(60000);
        app.Run();
        EXPECT_FALSE(h.Driver.InputClosed());
        EXPECT_EQ(h.Services.NowUs(), c.EndMs * 1000);
        EXPECT_EQ(app.IdlePasses(), 2);
    }
}

TEST(ProgramLoopTest, StatusLineTurnsAltXIntoQuit) {
    THarness h;
    TTestApp app(h.Driver, true);
    h.Driver.Advance(200);
    h.Driver.Key(kbAltX);
    h.Driver.Advance(60000);
    app.Run();
    EXPECT_FALSE(h.Driver.InputClosed());
    EXPECT_EQ(h.Services.NowUs(), 200 * 1000);
    EXPECT_NE(h.Row(24).find("Alt-X Exit"), std::string::npos) << h.Row(24);
}

// A modal view that ends on Esc; while it runs, the program's idle passes must go on.
class TModalBox : public TGroup {
  public:
    TModalBox() : TGroup(TRect(10, 5, 30, 10)) { Options |= ofSelectable; }
    void Draw() override {
        for (int y = 0; y < Size.Y; ++y) WriteChar(0, y, 'X', 1, Size.X);
    }
    void HandleEvent(TEvent& event) override {
        if (event.What == evMouseDown) ++MouseDowns;
        TGroup::HandleEvent(event);
        if (event.What == evCommand) {
            Commands.push_back(event.Message.Command);
            ClearEvent(event);
        }
        if (event.What == evKeyDown && event.KeyDown.KeyCode == kbEsc) {
            EndModal(cmCancel);
            ClearEvent(event);
        }
    }
    std::vector<uint16_t> Commands;
    int MouseDowns = 0;
};

// Opens a TModalBox on F3 and runs it; the box is kept until the program ends.
class TBoxApp : public TTestApp {
  public:
    using TTestApp::TTestApp;
    void HandleEvent(TEvent& event) override {
        if (event.What == evKeyDown && event.KeyDown.KeyCode == kbF3) {
            Box = std::make_unique<TModalBox>();
            Result = ExecView(Box.get());
            ClearEvent(event);
        }
        TTestApp::HandleEvent(event);
    }
    std::unique_ptr<TModalBox> Box;
    uint16_t Result = 0;
};

TEST(ProgramLoopTest, IdlePassesGoOnWhileAModalViewRuns) {
    THarness h;
    TBoxApp app(h.Driver);
    int passesWhileOpen = 0;
    int passesShowingIt = 0;
    app.OnIdle = [&] {
        if (app.Box == nullptr || app.Box->Owner == nullptr) return;
        ++passesWhileOpen;
        if (h.Driver.TextAt(10, 5, 20) == std::string(20, 'X')) ++passesShowingIt;
    };
    h.Driver.Key(kbF3);
    h.Driver.Advance(5000);
    h.Driver.Key(kbEsc);
    h.Driver.Advance(1000);
    app.Run();

    EXPECT_EQ(app.Result, cmCancel);
    EXPECT_GE(passesWhileOpen, 5);
    EXPECT_LE(passesWhileOpen, 6);
    EXPECT_EQ(passesShowingIt, passesWhileOpen);
    EXPECT_TRUE(h.Driver.InputClosed());
    EXPECT_EQ(h.Row(5), Repeat(shade, 80)) << "the box is gone again";
}

TEST(ProgramLoopTest, EndOfInputEndsAModalViewThenAll) {
    THarness h;
    TBoxApp app(h.Driver);
    h.Driver.Key(kbF3);
    h.Driver.Advance(100);
    app.Run();
    ASSERT_NE(app.Box, nullptr);
    EXPECT_EQ(app.Result, cmCancel);
    EXPECT_EQ(app.Box->Owner, nullptr);
    EXPECT_TRUE(h.Driver.InputClosed());
}

TEST(ProgramLoopTest, StatusLineGoesBeforeAModalView) {
    THarness h;
    TBoxApp app(h.Driver, true);
    h.Driver.Key(kbF3);
    h.Driver.Key(kbAltX);
    h.Driver.Click({2, 24});
    h.Driver.Click({50, 12});
    h.Driver.Key(kbF10);
    h.Driver.Key(kbEsc);
    h.Driver.Advance(10);
    app.Run();
    ASSERT_NE(app.Box, nullptr);
    EXPECT_EQ(app.Result, cmCancel);
    EXPECT_EQ(app.Box->Commands, (std::vector<uint16_t>{cmQuit, cmQuit, cmMenu}));
    EXPECT_EQ(app.Box->MouseDowns, 1) << "a click off the status line is the box's own";
    EXPECT_TRUE(h.Driver.InputClosed()) << "the quits went to the box, not to the program";
}

TEST(ProgramLoopTest, FollowsAResizeOfTheScreen) {
    THarness h;
    TTestApp app(h.Driver);
    h.Driver.Advance(100);
    h.Driver.ResizeTo(100, 30);
    h.Driver.Advance(100);
    app.Run();

    EXPECT_EQ(app.GetBounds(), TRect(0, 0, 100, 30));
    ASSERT_NE(DeskTop, nullptr);
    EXPECT_EQ(DeskTop->GetBounds(), TRect(0, 1, 100, 29));
    EXPECT_EQ(h.Row(28), Repeat(shade, 100));
    EXPECT_EQ(h.Attrs(1), Repeat("71", 100));
    EXPECT_GE(h.Driver.Repaints(), 1);
}

TEST(ProgramLoopTest, BarsFollowAResizeOfTheScreen) {
    THarness h;
    TTestApp app(h.Driver, true);
    h.Driver.ResizeTo(90, 40);
    h.Driver.Advance(100);
    app.Run();

    ASSERT_NE(MenuBar, nullptr);
    ASSERT_NE(StatusLine, nullptr);
    EXPECT_EQ(MenuBar->GetBounds(), TRect(0, 0, 90, 1));
    EXPECT_EQ(StatusLine->GetBounds(), TRect(0, 39, 90, 40));
    EXPECT_NE(h.Row(39).find("Alt-X Exit"), std::string::npos) << h.Row(39);
}

TEST(ProgramLoopTest, TheVideoModeChoosesTheApplicationPalette) {
    struct TCase {
        const char* Name;
        int VideoMode;
        int Palette;
        const char* DesktopAttr;  // entry 1 of that palette
    };
    const TCase cases[] = {
        {"colour", smCO80, apColor, "71"},
        {"black and white", smBW80, apBlackWhite, "70"},
        {"monochrome", smMono, apMonochrome, "70"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        THarness h(80, 25, c.VideoMode);
        TTestApp app(h.Driver);
        EXPECT_EQ(AppPalette, c.Palette);
        EXPECT_EQ(h.Attrs(12), Repeat(c.DesktopAttr, 80));
    }
}

}  // namespace
