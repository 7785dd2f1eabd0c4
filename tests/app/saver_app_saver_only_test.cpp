// The program as a screensaver alone (a terminal locker's command): the saver is the first
// frame, the first key or mouse event ends it, and low memory ends it with no box; and a
// pop-up time at start from the command line.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "displays/heap_display.h"
#include "tests/app/saver_app_fixture.h"

namespace {

class SaverAppSaverOnlyTest : public TSaverAppTest {
  protected:
    // Every cell a blank or a dot on black; the count of dots.
    int DotsOnBlack(std::string& problem) const {
        int dots = 0;
        for (int y = 0; y < 25; ++y) {
            for (int x = 0; x < 80; ++x) {
                const uint8_t ch = h.Driver.CharAt(x, y), attr = h.Driver.AttrAt(x, y);
                const bool blank = ch == ' ' && attr == 0x07;
                const bool dot = ch == TScreenSaver::dotChar && attr >= 0x07 && attr <= 0x0F;
                if (!blank && !dot && problem.empty()) {
                    problem = "cell " + std::to_string(x) + "," + std::to_string(y) + " is " +
                              std::to_string(ch) + " in " + std::to_string(attr);
                }
                dots += dot ? 1 : 0;
            }
        }
        return dots;
    }
};

TEST_F(SaverAppSaverOnlyTest, TheFirstFrameIsTheBlankSaver) {
    int flushesAtFirst = -1, dotsAtFirst = -1, dotsLater = 0;
    std::string problemAtFirst, problemLater;
    At([&] {
        flushesAtFirst = h.Driver.Flushes();
        dotsAtFirst = DotsOnBlack(problemAtFirst);
    });
    h.Driver.Advance(3000);
    At([&] { dotsLater = DotsOnBlack(problemLater); });
    h.Driver.Key(kbEnter);
    EXPECT_TRUE(app->RunScreenSaver());
    // The first check runs in the saver's first sleep, and the first frame shows the screen
    // as the sleep leaves it: nothing was shown before it, and it holds only the saver.
    EXPECT_EQ(flushesAtFirst, 0);
    EXPECT_GT(h.Driver.Flushes(), 0);
    EXPECT_EQ(problemAtFirst, "");
    EXPECT_EQ(dotsAtFirst, 0);
    EXPECT_EQ(problemLater, "");
    EXPECT_GT(dotsLater, 3);
    EXPECT_TRUE(h.Driver.ScriptDone());
}

TEST(SaverAppSaverOnlyCasesTest, TheFirstKeyOrMouseEventEndsIt) {
    std::vector<TScriptedInput> cases = {
        {"Enter", [](THeadlessDriver& d) { d.Key(kbEnter); }},
        {"Ctrl-C", [](THeadlessDriver& d) { d.Key(kbCtrlC); }},
        {"Alt-X", [](THeadlessDriver& d) { d.Key(kbAltX); }},
        {"Esc", [](THeadlessDriver& d) { d.Key(kbEsc); }},
        {"a mouse movement",
         [](THeadlessDriver& d) {
             d.Mouse(evMouseMove, {40, 12}, 0);
         }},
        {"a click",
         [](THeadlessDriver& d) {
             d.Click({0, 0});
         }},
        {"the end of the input", [](THeadlessDriver& d) { d.CloseInput(); }},
    };
    for (TScriptedInput& key : SaverEndingKeys()) cases.push_back(std::move(key));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        THarness run;
        TSaverApp saverApp(run.Driver);
        bool upBefore = false, reachedAfter = false;
        run.Driver.Advance(2000);
        run.Driver.Then(
            [&] { upBefore = dynamic_cast<TScreenSaver*>(saverApp.First()) != nullptr; });
        c.Input(run.Driver);
        run.Driver.Advance(1000);
        run.Driver.Then([&] { reachedAfter = true; });
        EXPECT_TRUE(saverApp.RunScreenSaver());
        EXPECT_TRUE(upBefore);
        // It returned at the event: the rest of the script was never needed.
        EXPECT_FALSE(reachedAfter);
        EXPECT_EQ(saverApp.First(), static_cast<TView*>(saverApp.HeapDisplay));
        EXPECT_EQ(run.Driver.MouseHideCount(), 0);
        EXPECT_EQ(run.Driver.Suspends(), 0);
    }
}

// kitty's keyboard reports, left on by a program before this one: a modifier or lock key
// pressed or let go alone, or any key let go, is no key and ends neither the saver alone nor
// the desktop's; the next real key does.
TEST(SaverAppSaverOnlyCasesTest, KittyModifiersAloneDoNotEndIt) {
    const struct {
        const char* Name;
        std::string_view Bytes;
    } reports[] = {
        {"left shift pressed", "\x1b[57441;2u"},
        {"left shift let go", "\x1b[57441;1:3u"},
        {"right control pressed", "\x1b[57448;5u"},
        {"left alt held", "\x1b[57443;3:2u"},
        {"caps lock", "\x1b[57358;65u"},
        {"a let go", "\x1b[97;1:3u"},
        {"up let go", "\x1b[1;1:3A"},
    };
    for (const auto& report : reports) {
        for (const bool alone : {true, false}) {
            SCOPED_TRACE(std::string(report.Name) +
                         (alone ? " at the saver alone" : " at the desktop's"));
            THarness run;
            TSaverApp saverApp(run.Driver);
            bool upAfter = false, endedAfterKey = false;
            run.Driver.Advance(alone ? 1000 : 7000);
            run.Driver.Bytes(report.Bytes);
            run.Driver.Advance(1000);
            run.Driver.Then(
                [&] { upAfter = dynamic_cast<TScreenSaver*>(saverApp.First()) != nullptr; });
            run.Driver.Bytes("\x1b[97;1u");  // the a key pressed
            run.Driver.Advance(100);
            run.Driver.Then(
                [&] { endedAfterKey = dynamic_cast<TScreenSaver*>(saverApp.First()) == nullptr; });
            if (alone) {
                // It returns at the key: the check after it never runs.
                EXPECT_TRUE(saverApp.RunScreenSaver());
                EXPECT_FALSE(endedAfterKey);
                endedAfterKey = !run.Driver.ScriptDone();
            } else {
                run.Driver.Key(kbAltX);
                saverApp.Run();
            }
            EXPECT_TRUE(upAfter);
            EXPECT_TRUE(endedAfterKey);
        }
    }
}

TEST(SaverAppSaverOnlyWithoutMouseTest, OnlyAKeyEndsIt) {
    THarness run(80, 25, smCO80, false);
    TSaverApp saverApp(run.Driver);
    bool upAfterMouse = false;
    run.Driver.Mouse(evMouseMove, {40, 12}, 0);
    run.Driver.Click({3, 3});
    run.Driver.Advance(1000);
    run.Driver.Then(
        [&] { upAfterMouse = dynamic_cast<TScreenSaver*>(saverApp.First()) != nullptr; });
    run.Driver.Type("q");
    EXPECT_TRUE(saverApp.RunScreenSaver());
    EXPECT_TRUE(upAfterMouse);
    EXPECT_TRUE(run.Driver.ScriptDone());
}

TEST_F(SaverAppSaverOnlyTest, LowMemoryShowsNothingAndOpensNoBox) {
    h.Services.SetLowMemory(true);
    h.Driver.Key(kbEnter);
    EXPECT_FALSE(app->RunScreenSaver());
    EXPECT_EQ(h.Driver.Flushes(), 0);
    EXPECT_EQ(BoxesOpen(), 0);
    EXPECT_EQ(app->First(), static_cast<TView*>(app->HeapDisplay));
    // The key was not waited for: no box took it.
    EXPECT_FALSE(h.Driver.ScriptDone());
    // And the program proper still shows its box when memory runs low later.
    h.Services.SetLowMemory(false);
    bool boxLater = false;
    h.Driver.Advance(100);
    At([&] { h.Services.SetLowMemory(true); });
    h.Driver.Advance(6500);
    At([&] { boxLater = BoxesOpen() == 1; });
    h.Driver.Key(kbEnter);
    h.Driver.Key(kbAltX);
    app->Run();
    EXPECT_TRUE(boxLater);
}

class SaverAppStartPopUpAfterTest : public TSaverAppTest {};

TEST_F(SaverAppStartPopUpAfterTest, OneSecondWorksAndIsShown) {
    app->PopUpAfter = 1;
    bool upBefore = true, upAt = false;
    std::string input;
    h.Driver.Advance(1990);
    At([&] { upBefore = SaverUp(); });
    h.Driver.Advance(20);
    At([&] { upAt = SaverUp(); });
    h.Driver.Key(kbEnter);
    h.Driver.Advance(10);
    ChooseScreensaver();
    h.Driver.Advance(100);
    At([&] { input = h.Driver.TextAt(25, 11, 5); });
    // Ok without an edit: 1 is below what the dialog takes, so the time stays as it was.
    h.Driver.Key(kbAltO);
    h.Driver.Advance(100);
    h.Driver.Key(kbAltX);
    app->Run();
    EXPECT_FALSE(upBefore);
    EXPECT_TRUE(upAt);
    EXPECT_EQ(input, " 1   ");
    EXPECT_EQ(app->PopUpAfter, 1);
}

}  // namespace
