/*
 * Plays scripted keys and clicks to the whole application and checks the ways to quit and the look
 * of the File menu. A test queues input, time steps and checks first; Run then plays them in that
 * order, so a check sees the screen as it is at that point. A step queued behind a quitting key
 * must not be reached, which is how a quit is told from a key that did nothing. Colours are
 * compared as strings with two hex digits for each cell.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/menus/menu_box.h"
#include "tests/app/saver_app_fixture.h"

namespace {

class SaverAppCommandsTest : public TSaverAppTest {};

TEST(SaverAppQuitTest, EveryKeyClickAndMenuWayQuits) {
    const struct {
        const char* Name;
        std::function<void(THeadlessDriver&)> Input;
    } cases[] = {
        {"Alt-X", [](THeadlessDriver& d) { d.Key(kbAltX); }},
        {"File, Exit by its hot letter",
         [](THeadlessDriver& d) {
             d.Key(kbAltF);
             d.Type("x");
         }},
        {"File, Enter on the first item",
         [](THeadlessDriver& d) {
             d.Key(kbAltF);
             d.Key(kbEnter);
         }},
        {"F10, then Enter twice",
         [](THeadlessDriver& d) {
             d.Key(kbF10);
             d.Key(kbEnter);
             d.Key(kbEnter);
         }},
        {"a click on the status line's Alt-X Exit",
         [](THeadlessDriver& d) {
             d.Click({4, 24});
         }},
        {"Ctrl-C", [](THeadlessDriver& d) { d.Key(kbCtrlC); }},
        {"Ctrl-C in the open File menu",
         [](THeadlessDriver& d) {
             d.Key(kbAltF);
             d.Key(kbDown);
             d.Key(kbCtrlC);
         }},
        {"Ctrl-C on the highlighted menu bar",
         [](THeadlessDriver& d) {
             d.Key(kbF10);
             d.Key(kbCtrlC);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case needs a program of its own, since Run ends with the quit.
        THarness run;
        TSaverApp saverApp(run.Driver);
        bool afterQuit = false;
        run.Driver.Advance(1500);
        c.Input(run.Driver);
        run.Driver.Advance(500);
        run.Driver.Then([&] { afterQuit = true; });
        saverApp.Run();
        // Both must hold: the step behind the input was not reached, and the run did not end
        // through closed input instead.
        EXPECT_FALSE(afterQuit);
        EXPECT_FALSE(run.Driver.InputClosed());
    }
}

TEST_F(SaverAppCommandsTest, F10HighlightsTheBarAndNothingElse) {
    std::string top, bottom;
    bool boxOpen = true;
    h.Driver.Key(kbF10);
    h.Driver.Advance(100);
    At([&] {
        boxOpen = dynamic_cast<TMenuBox*>(app->First()) != nullptr;
        // Sixteen digits are the first eight cells: a blank, the six of " File " and one more.
        top = h.Attrs(0).substr(0, 16);
        bottom = h.Row(24);
    });
    h.Driver.Key(kbEsc);
    h.Driver.Advance(100);
    At([&] { EXPECT_EQ(h.Attrs(0).substr(0, 16), "7070747070707070"); });
    app->Run();
    EXPECT_TRUE(h.Driver.ScriptDone());
    EXPECT_FALSE(boxOpen);
    // " File " in the selected colours, the hot letter in the selected shortcut colour.
    EXPECT_EQ(top, "7020242020202070");
    EXPECT_EQ(bottom.substr(0, 49), " Alt-X Exit" + std::string(38, ' '));
}

TEST_F(SaverAppCommandsTest, AltFOpensTheFileMenuOnExit) {
    std::string box;
    std::string exitAttrs;
    h.Driver.Key(kbAltF);
    h.Driver.Advance(100);
    At([&] {
        for (int y = 1; y <= 4; ++y) box += h.Driver.TextAt(1, y, 15) + "\n";
        // Four digits in and 26 long are cells 2 to 14, the thirteen between the sides of the box.
        exitAttrs = h.Attrs(2).substr(4, 26);
    });
    h.Driver.Key(kbEnter);
    h.Driver.Advance(500);
    bool afterExit = false;
    At([&] { afterExit = true; });
    app->Run();
    // Screensaver has no key text and is not greyed.
    EXPECT_EQ(box,
              "┌─────────────┐\n"
              "│ Exit  Alt-X │\n"
              "│ Screensaver │\n"
              "└─────────────┘\n");
    EXPECT_EQ(exitAttrs, "20202420202020202020202020");
    // Enter on the highlighted Exit ended the program.
    EXPECT_FALSE(afterExit);
}

TEST_F(SaverAppCommandsTest, TheScreensaverItemIsNeverGreyed) {
    std::string row;
    // Disabling the command must leave the item in the menu's normal colours, 70 with 74 for the
    // hot S.
    app->DisableCommands(TCommandSet{cmScreenSaver});
    h.Driver.Key(kbAltF);
    h.Driver.Advance(100);
    At([&] { row = h.Attrs(3).substr(4, 26); });
    app->Run();
    EXPECT_EQ(row, "70747070707070707070707070");
}

}  // namespace
