// How the bar, the boxes and the status line look: whole screens as text, and the
// attributes of the cells that tell the item states apart in the three palettes.
#include <gtest/gtest.h>

#include <string>

#include "tests/platform/menus/menu_test_app.h"
#include "tests/support/harness.h"

namespace {

std::string Repeat(const std::string& cell, int count) {
    std::string all;
    for (int i = 0; i < count; ++i) all += cell;
    return all;
}

TEST(MenuLookTest, FileMenuOpenedWithAltF) {
    THarness h(40, 10);
    TMenuTestApp app(h.Driver);
    bool checked = false;
    h.Driver.Key(kbAltF);
    h.Driver.Then([&] {
        checked = true;
        EXPECT_EQ(h.Screen(),
                  "  File                                  \n"
                  "░┌─────────────┐░░░░░░░░░░░░░░░░░░░░░░░░\n"
                  "░│ Exit  Alt-X │░░░░░░░░░░░░░░░░░░░░░░░░\n"
                  "░│ Save backup │░░░░░░░░░░░░░░░░░░░░░░░░\n"
                  "░└─────────────┘░░░░░░░░░░░░░░░░░░░░░░░░\n"
                  "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░\n"
                  "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░\n"
                  "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░\n"
                  "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░\n"
                  " Alt-X Exit                             ");
        // The open entry, its blanks included, in the selected colours.
        EXPECT_EQ(h.Attrs(0), "702024" + Repeat("20", 4) + Repeat("70", 33));
        // Exit highlighted across the row (hot letter x), the frame normal, the shadow 08h.
        EXPECT_EQ(h.Attrs(2), "7170202024" + Repeat("20", 10) + "700808" + Repeat("71", 22));
        EXPECT_EQ(h.Attrs(3), "71707074" + Repeat("70", 11) + "700808" + Repeat("71", 22));
        EXPECT_EQ(h.Attrs(5), "717171" + Repeat("08", 15) + Repeat("71", 22));
    });
    h.Driver.Key(kbEsc);
    h.Driver.Key(kbEsc);
    h.Driver.Then([&] {
        // Closed: the desktop and its pattern come back, and the bar is plain again.
        EXPECT_EQ(h.Row(2), Repeat("░", 40));
        EXPECT_EQ(h.Attrs(5), Repeat("71", 40));
        EXPECT_EQ(h.Attrs(0), "707074" + Repeat("70", 37));
    });
    app.Run();
    EXPECT_TRUE(checked);
}

TEST(MenuLookTest, SubmenuWithSeparatorArrowAndKeyTexts) {
    THarness h(40, 10);
    TMenuTestApp app(h.Driver, true);
    bool checked = false;
    h.Driver.Key(kbAltE);
    h.Driver.Key(kbEnd);
    h.Driver.Key(kbEnter);
    h.Driver.Then([&] {
        checked = true;
        EXPECT_EQ(h.Screen(),
                  "  File  Edit                            \n"
                  "░░░░░░░┌─────────────┐░░░░░░░░░░░░░░░░░░\n"
                  "░░░░░░░│ Copy     F3 │░░░░░░░░░░░░░░░░░░\n"
                  "░░░░░░░│ Undo  Alt-U │░░░░░░░░░░░░░░░░░░\n"
                  "░░░░░░░├─────────────┤░░░░░░░░░░░░░░░░░░\n"
                  "░░░░░░░│ More      ► ┌──────┐░░░░░░░░░░░\n"
                  "░░░░░░░└─────────────│ Deep │░░░░░░░░░░░\n"
                  "░░░░░░░░░░░░░░░░░░░░░└──────┘░░░░░░░░░░░\n"
                  "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░\n"
                  " Alt-X Exit                             ");
        EXPECT_EQ(h.Driver.CharAt(19, 5), 0x10);
        // The item that opened the submenu stays highlighted in its box.
        EXPECT_EQ(h.Driver.AttrAt(9, 5), 0x24);
        EXPECT_EQ(h.Driver.AttrAt(19, 5), 0x20);
        // Both boxes cast shadows.
        EXPECT_EQ(h.Driver.AttrAt(22, 2), 0x08);
        EXPECT_EQ(h.Driver.AttrAt(29, 6), 0x08);
        EXPECT_EQ(h.Driver.AttrAt(30, 8), 0x08);
        EXPECT_EQ(h.Driver.AttrAt(31, 8), 0x71);
    });
    app.Run();
    EXPECT_TRUE(checked);
}

TEST(MenuLookTest, F10HighlightsTheBarWithoutOpening) {
    THarness h(40, 10);
    TMenuTestApp app(h.Driver, true);
    bool checked = false;
    h.Driver.Key(kbF10);
    h.Driver.Then([&] {
        checked = true;
        EXPECT_EQ(h.Row(0), "  File  Edit" + std::string(28, ' '));
        EXPECT_EQ(h.Attrs(0), "702024" + Repeat("20", 4) + "7074" + Repeat("70", 31));
        EXPECT_EQ(h.Row(1), Repeat("░", 40));
    });
    app.Run();
    EXPECT_TRUE(checked);
}

TEST(MenuLookTest, BoxIsKeptOnTheScreen) {
    THarness h(20, 10);
    TMenuTestApp app(h.Driver, true);
    bool checked = false;
    h.Driver.Key(kbAltE);
    h.Driver.Then([&] {
        checked = true;
        // 15 columns wide below an entry at column 7: moved left to end at the last column.
        EXPECT_EQ(h.Driver.TextAt(5, 1, 15), "┌─────────────┐");
        EXPECT_EQ(h.Driver.TextAt(5, 3, 15), "│ Undo  Alt-U │");
    });
    app.Run();
    EXPECT_TRUE(checked);
}

struct TPaletteCase {
    const char* Name;
    int VideoMode;
    uint8_t Normal, Disabled, Shortcut, Selected, SelectedDisabled, SelectedShortcut;
};

class MenuColorsTest : public testing::TestWithParam<TPaletteCase> {};

TEST_P(MenuColorsTest, ItemStatesUseEntries2To7) {
    const TPaletteCase& c = GetParam();
    THarness h(40, 10, c.VideoMode);
    TMenuTestApp app(h.Driver, true);
    auto at = [&](int x, int y) { return static_cast<int>(h.Driver.AttrAt(x, y)); };
    h.Driver.Key(kbAltE);
    h.Check([&] {
        SCOPED_TRACE("Copy highlighted");
        EXPECT_EQ(at(2, 0), c.Shortcut);          // F of File
        EXPECT_EQ(at(3, 0), c.Normal);            // i of File
        EXPECT_EQ(at(8, 0), c.SelectedShortcut);  // E of the open Edit
        EXPECT_EQ(at(9, 0), c.Selected);
        EXPECT_EQ(at(9, 2), c.SelectedShortcut);  // C of Copy
        EXPECT_EQ(at(10, 2), c.Selected);
        EXPECT_EQ(at(9, 3), c.Disabled);  // U of the disabled Undo
        EXPECT_EQ(at(10, 3), c.Disabled);
        EXPECT_EQ(at(7, 2), c.Normal);    // the frame
        EXPECT_EQ(at(1, 9), c.Shortcut);  // A of the status line's Alt-X
        EXPECT_EQ(at(7, 9), c.Normal);    // E of Exit
        EXPECT_EQ(at(30, 9), c.Normal);   // the rest of the status line
    });
    h.Driver.Key(kbDown);
    h.Check([&] {
        SCOPED_TRACE("Undo highlighted");
        EXPECT_EQ(at(9, 3), c.SelectedDisabled);
        EXPECT_EQ(at(10, 3), c.SelectedDisabled);
        EXPECT_EQ(at(9, 2), c.Shortcut);
        EXPECT_EQ(at(10, 2), c.Normal);
    });
    app.Run();
    EXPECT_EQ(h.ChecksRun(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    , MenuColorsTest,
    testing::Values(TPaletteCase{"Colour", smCO80, 0x70, 0x78, 0x74, 0x20, 0x28, 0x24},
                    TPaletteCase{"BlackWhite", smBW80, 0x70, 0x78, 0x7F, 0x07, 0x07, 0x0F},
                    TPaletteCase{"Monochrome", smMono, 0x07, 0x07, 0x0F, 0x70, 0x70, 0x70}),
    [](const testing::TestParamInfo<TPaletteCase>& param) { return param.param.Name; });

}  // namespace
