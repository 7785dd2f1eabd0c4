// The status line: what it draws, the keys and clicks it turns into commands, and the status
// definition it follows as the help context changes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/menus/menu_bar.h"
#include "tests/platform/menus/menu_test_app.h"
#include "tests/support/harness.h"

namespace {

class StatusLineTest : public testing::Test {
  protected:
    // Outlives the app each test creates locally, which holds on to its driver.
    THarness h;
};

TEST_F(StatusLineTest, DrawsTextItemsOnlyF10StillOpensBar) {
    TMenuTestApp app(h.Driver);
    EXPECT_EQ(h.Row(24), " Alt-X Exit" + std::string(69, ' '));
    // Two hex digits per cell: the leading blank is normal, and the five cells of Alt-X in columns
    // 1 to 5 have the shortcut colour.
    std::string attrs =
        "70"
        "74"
        "74"
        "74"
        "74"
        "74";
    for (int x = 6; x < 80; ++x) attrs += "70";  // the background reaches the last column
    EXPECT_EQ(h.Attrs(24), attrs);
    h.Driver.Key(kbF10);
    // The F10 item has no text and takes no columns, yet its key still becomes cmMenu, which
    // highlights the first entry.
    h.Check([&] { EXPECT_EQ(MenuBar->CurrentIndex, 0); });
    app.Run();
    EXPECT_EQ(h.ChecksRun(), 1);
}

TEST_F(StatusLineTest, AltXBecomesQuit) {
    TMenuTestApp app(h.Driver);
    h.Driver.Key(kbAltX);
    h.Driver.Key(kbEnter);  // never read: the program has ended
    app.Run();
    EXPECT_EQ(app.Commands, std::vector<uint16_t>{cmQuit});
    EXPECT_FALSE(h.Driver.ScriptDone());
}

// A click in column X of the bottom row, and whether it should quit. The item reacts over its ten
// characters and one blank on each side, columns 0 to 11, so 11 and 12 are the cases on either
// side of its edge.
struct TClickCase {
    const char* Name;
    int X;
    bool Quits;
};

class StatusLineClickTest : public testing::TestWithParam<TClickCase> {};

TEST_P(StatusLineClickTest, OnTheItemQuits) {
    const TClickCase& c = GetParam();
    THarness h;
    TMenuTestApp app(h.Driver);
    h.Driver.Click({c.X, 24});
    app.Run();
    // Run also returns when the click misses, and the end of the script adds no cmQuit to the
    // list.
    EXPECT_EQ(app.Commands, c.Quits ? std::vector<uint16_t>{cmQuit} : std::vector<uint16_t>{});
}

INSTANTIATE_TEST_SUITE_P(
    Columns, StatusLineClickTest,
    testing::Values(TClickCase{"LeadingBlank", 0, true}, TClickCase{"KeyText", 3, true},
                    TClickCase{"Text", 8, true}, TClickCase{"TrailingBlank", 11, true},
                    TClickCase{"JustAfter", 12, false}, TClickCase{"FarRight", 40, false}),
    [](const testing::TestParamInfo<TClickCase>& param) { return param.param.Name; });

TEST_F(StatusLineTest, PressSelectsDragOffChoosesNothing) {
    TMenuTestApp app(h.Driver);
    h.Driver.Mouse(evMouseDown, {3, 24});
    h.Check([&] {
        // While the button is down the whole item is in the selected colours, 24h for the key text
        // and 20h for the rest.
        EXPECT_EQ(h.Driver.AttrAt(1, 24), 0x24);
        EXPECT_EQ(h.Driver.AttrAt(7, 24), 0x20);
    });
    // Column 30 is past the item's last column, 11, so the highlight goes and the release there
    // sends nothing.
    h.Driver.Mouse(evMouseMove, {30, 24});
    h.Driver.Mouse(evMouseUp, {30, 24});
    h.Check([&] {
        EXPECT_EQ(h.Driver.AttrAt(1, 24), 0x74);
        EXPECT_EQ(h.Driver.AttrAt(7, 24), 0x70);
    });
    app.Run();
    EXPECT_EQ(h.ChecksRun(), 2);
    EXPECT_TRUE(app.Commands.empty());
}

// One click must do two things: close the open Edit menu and still reach the status line as a
// choice.
TEST_F(StatusLineTest, ClickOnAltXExitWhileAMenuIsOpenQuits) {
    TMenuTestApp app(h.Driver, true);
    h.Driver.Key(kbAltE);
    h.Driver.Click({3, 24});
    app.Run();
    EXPECT_EQ(app.Commands, std::vector<uint16_t>{cmQuit});
    EXPECT_EQ(MenuBar->CurrentIndex, -1);
}

TEST_F(StatusLineTest, DisabledCommandIsGreyedAndItsKeyPassesOn) {
    TMenuTestApp app(h.Driver);
    // Disabled in mid-run, after the constructor has drawn the item enabled, so the grey cells
    // below can only come from a redraw.
    h.Check([] { TView::DisableCommand(cmQuit); });
    h.Driver.Key(kbAltX);
    // The idle pass after the key has announced the change.
    h.Check([&] {
        EXPECT_EQ(h.Driver.AttrAt(1, 24), 0x78);
        EXPECT_EQ(h.Driver.AttrAt(7, 24), 0x78);
    });
    h.Driver.Click({3, 24});
    app.Run();
    EXPECT_EQ(h.ChecksRun(), 2);
    EXPECT_TRUE(app.Commands.empty());
    // The status line does not turn the key of a disabled command into anything, so the key press
    // travels on and ends up among those no view took.
    EXPECT_EQ(app.Keys, std::vector<TKeyCode>{kbAltX});
}

TEST_F(StatusLineTest, FollowsTheHelpContextOfTheOpenMenu) {
    constexpr uint16_t cmNine = 1040;
    // Two items of nine columns each, blanks included, make 18, and 62 blanks fill the row to 80.
    const std::string copyRow = " F3 Copy  F9 Nine " + std::string(62, ' ');
    const std::string exitRow = " Alt-X Exit" + std::string(69, ' ');
    // The ranges are inclusive and leave a gap above 19: context 12 picks the second definition,
    // 30 picks none.
    TMenuTestApp app(h.Driver, true,
                     {TStatusDef{0, 9, {{"~Alt-X~ Exit", kbAltX, cmQuit}}},
                      TStatusDef{10,
                                 19,
                                 {{"~F3~ Copy", kbF3, cmCopy},
                                  {"", kbF10, cmMenu},  // takes no room
                                  {"~F9~ Nine", kbF9, cmNine}}}});
    h.Driver.Key(kbAltE);  // Copy, help context 12
    h.Check([&] {
        SCOPED_TRACE("Copy");
        EXPECT_EQ(h.Row(24), copyRow);
    });
    h.Driver.Key(kbDown);  // Undo, no help context of its own
    h.Check([&] {
        SCOPED_TRACE("Undo");
        EXPECT_EQ(h.Row(24), exitRow);
    });
    // End moves to More, the last item, and Enter opens its box on Deep.
    h.Driver.Key(kbEnd);
    h.Driver.Key(kbEnter);  // Deep, help context 30: no definition covers it
    h.Check([&] {
        SCOPED_TRACE("Deep");
        EXPECT_EQ(h.Row(24), std::string(80, ' '));
        EXPECT_EQ(h.Attrs(24).substr(0, 2), "70");
    });
    // Esc closes only the inner box and Home goes back to Copy, so the definition for 10 to 19,
    // the one with F9, applies again.
    h.Driver.Key(kbEsc);
    h.Driver.Key(kbHome);
    h.Driver.Key(kbF9);  // a key of the definition in force becomes its command
    h.Check([&] {
        SCOPED_TRACE("closed");
        // No view takes cmNine, so it reaches the program's list; with the menu closed, the first
        // definition is back.
        EXPECT_EQ(app.Commands, std::vector<uint16_t>{cmNine});
        EXPECT_EQ(h.Row(24), exitRow);
    });
    app.Run();
    EXPECT_EQ(h.ChecksRun(), 4);
}

TEST_F(StatusLineTest, HintFollowsTheItems) {
    // The empty list makes the constructor fall back to the Alt-X definition.
    TMenuTestApp app(h.Driver, true, {}, true);
    h.Driver.Key(kbAltE);  // Copy, whose help context has a hint
    h.Check([&] {
        // The item fills columns 0 to 11, the divider stands in column 12, and the hint with its
        // leading blank takes 21 more: 34 in all, plus 46 blanks.
        EXPECT_EQ(h.Row(24), " Alt-X Exit \u2502 Copies the selection" + std::string(46, ' '));
        EXPECT_EQ(h.Driver.AttrAt(12, 24), 0x70);
    });
    h.Driver.Key(kbDown);
    // Undo has no hint, and an empty hint removes the divider as well as the text.
    h.Check([&] { EXPECT_EQ(h.Row(24), " Alt-X Exit" + std::string(69, ' ')); });
    app.Run();
    EXPECT_EQ(h.ChecksRun(), 2);
}

}  // namespace
