// The program's services to the views: the order of the event fetch, view validation, the
// direct polls, the broadcasts of its idle work, and the globals it sets and puts back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/drivers/frame_pacer.h"
#include "platform/views/desktop.h"
#include "tests/platform/app/test_app.h"
#include "tests/support/harness.h"

namespace {

// A command that can be disabled and that no view of the test program handles.
constexpr uint16_t cmUnused = 20;

// Plays the script up to its next input, as a long wait inside a view's own loop does: one
// that the pace always sleeps, and that input ends.
void PlayToNextInput(THarness& h) {
    h.Services.MicroWait(static_cast<uint32_t>(TFramePacer::renderAheadUs));
}

TEST(ProgramTest, FetchTakesAPutBackEventThenInput) {
    THarness h;
    TTestApp app(h.Driver);
    h.Driver.InputAtOnce({TEvent::Key(KeyOfChar('k')), TEvent::MouseAt(evMouseMove, {5, 5}, 0)});
    PlayToNextInput(h);
    app.PutEvent(TEvent::Command(evCommand, 1000));

    TEvent e;
    app.GetEvent(e);
    EXPECT_EQ(e.What, evCommand);
    EXPECT_EQ(e.Message.Command, 1000);
    app.GetEvent(e);
    EXPECT_EQ(e.What, evKeyDown);
    EXPECT_EQ(e.KeyDown.KeyCode, KeyOfChar('k'));
    app.GetEvent(e);
    EXPECT_EQ(e.What, evMouseMove);
    EXPECT_EQ(e.Mouse.Where, (TPoint{5, 5}));
    EXPECT_EQ(app.IdlePasses(), 0);
    // Nothing left: an idle pass, a wait, and the empty event.
    app.GetEvent(e);
    EXPECT_EQ(e.What, evNothing);
    EXPECT_EQ(app.IdlePasses(), 1);
    EXPECT_EQ(h.Driver.Waits(), 1);
}

// What one read of a terminal brings reaches the views in its order, keys and clicks mixed.
TEST(ProgramTest, KeysAndClicksOfOneReadKeepTheirOrder) {
    THarness h;
    TTestApp app(h.Driver);
    std::vector<uint16_t> seen;
    app.OnEvent = [&seen](TEvent& event) {
        if ((event.What & (evKeyboard | evMouse)) != 0) seen.push_back(event.What);
    };
    h.Driver.InputAtOnce({TEvent::Key(KeyOfChar('a')), TEvent::MouseAt(evMouseDown, {5, 5}, 1),
                          TEvent::MouseAt(evMouseUp, {5, 5}, 1), TEvent::Key(KeyOfChar('b'))});
    app.Run();
    EXPECT_EQ(seen, (std::vector<uint16_t>{evKeyDown, evMouseDown, evMouseUp, evKeyDown}));
}

// Which keys repaint or suspend is the program's choice, through the driver's operations, in
// the event fetch and in the direct key poll alike.
TEST(ProgramTest, CtrlLRepaintsCtrlZSuspends) {
    THarness h;
    TTestApp app(h.Driver);
    std::vector<TKeyCode> keys;
    app.OnEvent = [&keys](TEvent& event) {
        if (event.What == evKeyDown) keys.push_back(event.KeyDown.KeyCode);
    };
    h.Driver.Key(kbCtrlL, kbCtrlShift);
    h.Driver.Key(kbCtrlZ, kbCtrlShift);
    h.Driver.Key(kbEnter);
    app.Run();
    EXPECT_EQ(keys, (std::vector<TKeyCode>{kbCtrlL, kbEnter}));
    EXPECT_EQ(h.Driver.Repaints(), 1);
    EXPECT_EQ(h.Driver.Suspends(), 1);
}

TEST(ProgramTest, DirectKeyPollKeepsTheTerminalKeys) {
    THarness h;
    TTestApp app(h.Driver);
    h.Driver.Key(kbCtrlZ, kbCtrlShift);
    h.Driver.Key(kbCtrlL, kbCtrlShift);
    TEvent e;
    PlayToNextInput(h);
    GetKeyEvent(e);
    EXPECT_EQ(e.What, evNothing) << "Ctrl-Z is no key for the loop";
    EXPECT_EQ(h.Driver.Suspends(), 1);
    PlayToNextInput(h);
    GetKeyEvent(e);
    EXPECT_EQ(e.KeyDown.KeyCode, kbCtrlL);
    EXPECT_EQ(h.Driver.Repaints(), 1);
}

TEST(ProgramTest, CtrlZDoesNothingWhileTheProgramMayNotStop) {
    SCOPED_TRACE("in the event fetch and in the direct key poll, Ctrl-Z is used up unheeded");
    THarness h;
    TTestApp app(h.Driver);
    app.CanSuspend = false;
    std::vector<TKeyCode> keys;
    app.OnEvent = [&keys](TEvent& event) {
        if (event.What == evKeyDown) keys.push_back(event.KeyDown.KeyCode);
    };
    h.Driver.Key(kbCtrlZ, kbCtrlShift);
    TEvent e;
    PlayToNextInput(h);
    GetKeyEvent(e);
    EXPECT_EQ(e.What, evNothing);
    h.Driver.Key(kbCtrlZ, kbCtrlShift);
    h.Driver.Key(kbEnter);
    app.Run();
    EXPECT_EQ(keys, (std::vector<TKeyCode>{kbEnter}));
    EXPECT_EQ(h.Driver.Suspends(), 0);
}

// A view that reports its destruction and answers Valid as told.
class TProbeView : public TView {
  public:
    TProbeView(bool valid, bool& deleted)
        : TView(TRect(0, 0, 4, 1)), valid_(valid), deleted_(deleted) {}
    ~TProbeView() override { deleted_ = true; }
    bool Valid(uint16_t command) override { return command != cmValid || valid_; }

  private:
    bool valid_;
    bool& deleted_;
};

TEST(ProgramTest, ValidViewRefusesMissingLowAndInvalid) {
    struct TCase {
        const char* Name;
        bool MakeView;
        bool LowMemory;
        bool Valid;
        bool Returned;
        bool Deleted;
        int OutOfMemoryCalls;
    };
    const TCase cases[] = {
        {"no view", false, false, true, false, false, 0},
        {"memory low", true, true, true, false, true, 1},
        {"view not valid", true, false, false, false, true, 0},
        {"valid view", true, false, true, true, false, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        THarness h;
        TTestApp app(h.Driver);
        h.Services.SetLowMemory(c.LowMemory);
        bool deleted = false;
        TView* view = c.MakeView ? new TProbeView(c.Valid, deleted) : nullptr;
        TView* result = app.ValidView(view);
        EXPECT_EQ(result != nullptr, c.Returned);
        if (c.Returned) {
            EXPECT_EQ(result, view);
        }
        EXPECT_EQ(deleted, c.Deleted);
        EXPECT_EQ(app.OutOfMemoryCalls, c.OutOfMemoryCalls);
        delete result;
    }
}

TEST(ProgramTest, DirectPollsDoNotWaitAndReportTheEnd) {
    THarness h;
    TTestApp app(h.Driver);
    h.Driver.Key(kbEnter);
    h.Driver.Mouse(evMouseDown, {1, 2});
    TEvent e;
    GetKeyEvent(e);
    EXPECT_EQ(e.What, evNothing);

    PlayToNextInput(h);
    GetMouseEvent(e);
    EXPECT_EQ(e.What, evNothing);
    GetKeyEvent(e);
    EXPECT_EQ(e.What, evKeyDown);
    EXPECT_EQ(e.KeyDown.KeyCode, kbEnter);

    PlayToNextInput(h);
    GetMouseEvent(e);
    EXPECT_EQ(e.What, evMouseDown);
    EXPECT_EQ(e.Mouse.Where, (TPoint{1, 2}));

    PlayToNextInput(h);
    ASSERT_TRUE(h.Driver.InputClosed());
    GetMouseEvent(e);
    EXPECT_EQ(e.What, evInputEnd);
    GetKeyEvent(e);
    EXPECT_EQ(e.What, evInputEnd);

    EXPECT_EQ(app.IdlePasses(), 0);
    EXPECT_EQ(h.Driver.Waits(), 0);
}

TEST(ProgramTest, DirectPollsApplyAResizeFirst) {
    THarness h;
    TTestApp app(h.Driver);
    h.Driver.ResizeTo(60, 20);
    PlayToNextInput(h);
    TEvent e;
    GetKeyEvent(e);
    EXPECT_EQ(app.GetBounds(), TRect(0, 0, 60, 20));
    ASSERT_NE(DeskTop, nullptr);
    EXPECT_EQ(DeskTop->GetBounds(), TRect(0, 1, 60, 19));
}

// A loop that polls for itself (an animation's) shows what it drew when it waits through the
// runtime, and never at a poll: a terminal then gets one frame a wake-up, not one a pass.
TEST(ProgramTest, OnlyTheLoopsWaitShowsTheFrame) {
    THarness h;
    TTestApp app(h.Driver);
    const int before = h.Driver.Flushes();
    TEvent e;
    GetKeyEvent(e);
    GetKeyEvent(e);
    GetMouseEvent(e);
    EXPECT_EQ(h.Driver.Flushes(), before);
    h.Services.MicroWait(2000);
    EXPECT_EQ(h.Driver.Flushes(), before + 1);
}

TEST(ProgramTest, MouseHidesReachTheDriver) {
    THarness h;
    TTestApp app(h.Driver);
    HideMouse();
    EXPECT_EQ(h.Driver.MouseHideCount(), 1);
    ShowMouse();
    EXPECT_EQ(h.Driver.MouseHideCount(), 0);
}

// A view on the desktop that counts the broadcasts reaching it, and answers to a window number.
class TListener : public TView {
  public:
    explicit TListener(int number) : TView(TRect(0, 0, 1, 1)), number_(number) {
        EventMask |= evBroadcast;
    }
    void HandleEvent(TEvent& event) override {
        if (event.What != evBroadcast) return;
        if (event.Message.Command == cmCommandSetChanged) ++CommandSetChanges;
        if (event.Message.Command == cmSelectWindowNum && event.Message.InfoLong == number_) {
            ++Selected;
            ClearEvent(event);
        }
    }
    int CommandSetChanges = 0;
    int Selected = 0;

  private:
    int number_;
};

TEST(ProgramTest, IdleBroadcastsACommandSetChangeOnce) {
    THarness h;
    TTestApp app(h.Driver);
    auto* listener = new TListener(0);
    DeskTop->Insert(listener);
    TView::CommandSetChanged = false;
    int seenAtCheck = -1;
    h.Driver.Advance(1000);
    h.Driver.Then([] { TView::DisableCommand(cmUnused); });
    h.Driver.Advance(2000);
    h.Driver.Then([&] {
        seenAtCheck = listener->CommandSetChanges;
        // Already disabled: no change, so no second broadcast.
        TView::DisableCommand(cmUnused);
    });
    h.Driver.Advance(2000);
    app.Run();
    TView::EnableCommand(cmUnused);
    TView::CommandSetChanged = false;

    EXPECT_EQ(seenAtCheck, 1);
    EXPECT_EQ(listener->CommandSetChanges, 1);
    int atApp = 0;
    for (uint16_t command : app.Broadcasts) atApp += command == cmCommandSetChanged ? 1 : 0;
    EXPECT_EQ(atApp, 1) << "the broadcast goes through the program's own HandleEvent";
}

TEST(ProgramTest, AltDigitSelectsTheWindowOfThatNumber) {
    THarness h;
    TTestApp app(h.Driver);
    auto* third = new TListener(3);
    auto* none = new TListener(0);
    DeskTop->Insert(third);
    DeskTop->Insert(none);
    int keysLeft = 0;
    app.AfterEvent = [&](const TEvent& event) { keysLeft += event.What == evKeyDown ? 1 : 0; };
    h.Driver.Key(kbAlt3);
    h.Driver.Key(kbAlt5);
    h.Driver.Key(kbAlt0);
    h.Driver.Key(kbAlt3);
    app.Run();
    EXPECT_EQ(third->Selected, 2);
    EXPECT_EQ(none->Selected, 0) << "Alt-0 numbers no window";
    EXPECT_EQ(keysLeft, 2) << "only the keys that selected a window are used up";
}

// Whatever the screen held before, the program starts on a blank one: where no view draws (the
// rows of a missing menu bar and status line) the cells are blanks in light grey on black.
TEST(ProgramTest, TheProgramStartsOnABlankScreen) {
    THarness h(7, 3);
    const TScreenCell junk{'#', 0x4E};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 7; ++x) h.Driver.Screen().Put(x, y, &junk, 1);
    TTestApp app(h.Driver);
    for (int y : {0, 2}) {
        for (int x = 0; x < 7; ++x) {
            EXPECT_EQ(h.Driver.CharAt(x, y), ' ') << x << "," << y;
            EXPECT_EQ(h.Driver.AttrAt(x, y), 0x07) << x << "," << y;
        }
    }
}

TEST(ProgramTest, DestructionPutsTheGlobalsBack) {
    THarness h;
    {
        TTestApp app(h.Driver, true);
        EXPECT_EQ(Application, &app);
        EXPECT_NE(DeskTop, nullptr);
        EXPECT_NE(MenuBar, nullptr);
        EXPECT_NE(StatusLine, nullptr);
        EXPECT_EQ(&h.Driver.Screen(), app.Target);
    }
    EXPECT_EQ(Application, nullptr);
    EXPECT_EQ(DeskTop, nullptr);
    EXPECT_EQ(MenuBar, nullptr);
    EXPECT_EQ(StatusLine, nullptr);
}

TEST(ProgramTest, InitViewsBuildsTheViewsOnlyOnce) {
    THarness h;
    TTestApp app(h.Driver, true);
    const std::size_t views = app.Views().size();
    TDeskTop* desk = DeskTop;
    app.InitViews();
    EXPECT_EQ(app.Views().size(), views);
    EXPECT_EQ(DeskTop, desk);
    EXPECT_EQ(views, 3u);
}

}  // namespace
