// The mouse in the menus: clicks on entries and items, drags across them, releases and clicks
// outside, through the program's real loop.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/menus/menu_bar.h"
#include "tests/platform/menus/menu_test_app.h"
#include "tests/support/harness.h"

namespace {

// On 80 x 25 with File (columns 1-6) and Edit (7-12): the File box spans columns 1-15 with Exit
// on row 2 and Save backup on row 3; the Edit box spans 7-21 with Copy on row 2, Undo on 3,
// the separator on 4 and More on 5; More's box spans 21-28 with Deep on row 6.
struct TMouseStep {
    uint16_t What;  // evMouseDown, evMouseMove, evMouseUp, or evKeyDown for a key
    TPoint Where;
    uint8_t Buttons = mbLeftButton;
    TKeyCode Key = kbNoKey;
};

TMouseStep Down(int x, int y) {
    return {evMouseDown, {x, y}};
}
TMouseStep Drag(int x, int y) {
    return {evMouseMove, {x, y}};
}
TMouseStep Hover(int x, int y) {
    return {evMouseMove, {x, y}, 0};
}
TMouseStep Up(int x, int y) {
    return {evMouseUp, {x, y}};
}
TMouseStep Press(TKeyCode key) {
    return {evKeyDown, {}, 0, key};
}

struct TMouseCase {
    const char* Name;
    std::vector<TMouseStep> Steps;
    std::vector<uint16_t> Commands;
};

const TMouseCase mouseCases[] = {
    {"ClickEntryThenItem", {Down(3, 0), Up(3, 0), Down(4, 3), Up(4, 3)}, {cmSaveBackup}},
    {"ClickEntryThenExit", {Down(3, 0), Up(3, 0), Down(4, 2), Up(4, 2)}, {cmQuit}},
    {"PressDragReleaseOnItem",
     {Down(3, 0), Drag(4, 1), Drag(4, 2), Drag(4, 3), Up(4, 3)},
     {cmSaveBackup}},
    {"DragAcrossTheBarAndDown", {Down(3, 0), Drag(9, 0), Drag(9, 2), Up(9, 2)}, {cmCopy}},
    {"ClickAnotherEntryWhileOpen",
     {Down(3, 0), Up(3, 0), Down(9, 0), Up(9, 0), Down(9, 2), Up(9, 2)},
     {cmCopy}},
    {"ReleaseOnADisabledItem", {Down(9, 0), Drag(9, 3), Up(9, 3), Press(kbEsc), Press(kbEsc)}, {}},
    {"ReleaseOnTheFrameChoosesNothing",
     {Down(3, 0), Drag(1, 2), Up(1, 2), Press(kbEsc), Press(kbEsc)},
     {}},
    {"ClickOutsideCloses", {Down(3, 0), Up(3, 0), Down(40, 12), Up(40, 12), Press(kbEnter)}, {}},
    {"ReleaseOutsideCloses", {Down(3, 0), Drag(40, 12), Up(40, 12), Press(kbEnter)}, {}},
    {"ClickSubmenuThenItsItem",
     {Down(9, 0), Up(9, 0), Down(9, 5), Up(9, 5), Down(23, 6), Up(23, 6)},
     {cmDeep}},
    {"ClickBackInTheParentBox",
     {Down(9, 0), Up(9, 0), Down(9, 5), Up(9, 5), Down(9, 2), Up(9, 2)},
     {cmCopy}},
    {"HoverDoesNotMoveTheHighlight", {Down(3, 0), Up(3, 0), Hover(4, 3), Press(kbEnter)}, {cmQuit}},
    {"ClickOnTheEmptyBarOpensNothing", {Down(50, 0), Up(50, 0), Press(kbEnter)}, {}},
};

class MenuMouseTest : public testing::TestWithParam<TMouseCase> {};

TEST_P(MenuMouseTest, Script) {
    const TMouseCase& c = GetParam();
    THarness h;
    TMenuTestApp app(h.Driver, true);
    for (const TMouseStep& step : c.Steps) {
        if (step.What == evKeyDown)
            h.Driver.Key(step.Key);
        else
            h.Driver.Mouse(step.What, step.Where, step.Buttons);
    }
    app.Run();
    EXPECT_EQ(app.Commands, c.Commands);
    EXPECT_EQ(h.Row(1), h.Row(2));
    EXPECT_EQ(MenuBar->CurrentIndex, -1);
}

INSTANTIATE_TEST_SUITE_P(, MenuMouseTest, testing::ValuesIn(mouseCases),
                         [](const testing::TestParamInfo<TMouseCase>& param) {
                             return param.param.Name;
                         });

class MenuMouseDragTest : public testing::Test {
  protected:
    THarness h;
    TMenuTestApp app{h.Driver, true};
};

TEST_F(MenuMouseDragTest, ClickedEntryStaysOpenAndDragHighlights) {
    h.Driver.Click({3, 0});
    h.Check([&] {
        EXPECT_EQ(h.Driver.TextAt(1, 2, 15), "│ Exit  Alt-X │");
        EXPECT_EQ(h.Driver.AttrAt(3, 2), 0x20);
    });
    h.Driver.Mouse(evMouseDown, {4, 2});
    h.Driver.Mouse(evMouseMove, {4, 3});
    h.Check([&] {
        EXPECT_EQ(h.Driver.AttrAt(4, 3), 0x20);
        EXPECT_EQ(h.Driver.AttrAt(5, 2), 0x70);
    });
    h.Driver.Mouse(evMouseMove, {9, 0});
    h.Check([&] {
        // Dragging onto the next entry swaps the open box.
        EXPECT_EQ(h.Driver.TextAt(7, 2, 15), "│ Copy     F3 │");
        EXPECT_EQ(h.Driver.AttrAt(8, 0), 0x24);
    });
    h.Driver.Mouse(evMouseUp, {60, 20});
    h.Check([&] {
        EXPECT_EQ(h.Row(2), h.Row(10));
        EXPECT_TRUE(app.Commands.empty());
    });
    app.Run();
    EXPECT_EQ(h.ChecksRun(), 4);
}

}  // namespace
