/*
 * Checks what the saver program shows around the saver itself: the displays at the row ends, the
 * colours and palettes of three video modes, the menu, the status keys and the state after
 * construction. A harness supplies a scripted driver and settable services; where a test sets the
 * time or free memory, it does so before constructing the program on that driver. Text and colours
 * can be compared after Run, which plays the script, while menus and palettes are read straight
 * after construction, partly through the globals MenuBar and StatusLine.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/saver_palettes.h"
#include "displays/clock_display.h"
#include "displays/heap_display.h"
#include "displays/heap_label.h"
#include "platform/menus/menu_bar.h"
#include "platform/menus/status_line.h"
#include "tests/app/saver_app_fixture.h"

namespace {

std::string Repeat(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

struct TLayoutCase {
    const char* Name;
    int Height;
    int VideoMode;
    uint8_t Desktop;  // application palette entry 1
    uint8_t Status;   // entry 2: menu bar, status line and the three displays
};

class SaverAppLayoutTest : public ::testing::TestWithParam<TLayoutCase> {};

TEST_P(SaverAppLayoutTest, DisplaysAtRowEnds) {
    const TLayoutCase& c = GetParam();
    THarness h(80, c.Height, c.VideoMode);
    h.Services.SetTimeOfDay(9, 41, 7);
    h.Services.SetFreeHeap(654321);
    TSaverApp app(h.Driver);
    app.Run();  // one idle pass, then the end of the script

    const int bottom = c.Height - 1;
    // The parts must add up to 80 cells: 6 + 65 + 9 here, and 11 + 38 + 21 + 9 + 1 on the bottom
    // row. The last row alone has no line break after it.
    std::string expected = "  File" + std::string(65, ' ') + "09:41:07 \n";
    for (int y = 1; y < bottom; ++y) expected += Repeat("░", 80) + "\n";
    expected += " Alt-X Exit" + std::string(38, ' ') + "Available Heap block:" + "   654321" + " ";
    EXPECT_EQ(h.Screen(), expected);

    // Rows 1 and bottom - 1 are the desktop's first and last. Column 2 of the top row is the F of
    // File and columns 1 to 5 of the bottom row are Alt-X; both have the hot-letter colour, so
    // they are left out.
    for (int x = 0; x < 80; ++x) {
        SCOPED_TRACE(x);
        EXPECT_EQ(h.Driver.AttrAt(x, 1), c.Desktop);
        EXPECT_EQ(h.Driver.AttrAt(x, bottom - 1), c.Desktop);
        // Rows 0 and H - 1 outside the hot letters are all the one colour.
        if (x != 2) {
            EXPECT_EQ(h.Driver.AttrAt(x, 0), c.Status);
        }
        if (x < 1 || x > 5) {
            EXPECT_EQ(h.Driver.AttrAt(x, bottom), c.Status);
        }
    }

    // Which view owns each part of the rows.
    const auto at = [&app](int x, int y) {
        // Finds the frontmost view holding the cell. The label's bounds also reach under the
        // number: columns 49 to 78 are within the label, but 70 to 78 go to HeapDisplay because it
        // lies in front.
        return app.FirstThat([x, y](TView* view) { return view->GetBounds().Contains({x, y}); });
    };
    EXPECT_EQ(at(70, 0), MenuBar);
    for (int x = 71; x < 80; ++x) EXPECT_EQ(at(x, 0), app.Clock);
    EXPECT_EQ(at(48, bottom), StatusLine);
    for (int x = 49; x < 70; ++x) EXPECT_EQ(at(x, bottom), app.HeapLabel);
    for (int x = 70; x < 79; ++x) EXPECT_EQ(at(x, bottom), app.HeapDisplay);
    EXPECT_EQ(at(79, bottom), StatusLine);
}

// Black and white gives both areas the same colour, so only the colour and monochrome cases can
// tell a desktop cell from a bar cell by its attribute.
INSTANTIATE_TEST_SUITE_P(
    , SaverAppLayoutTest,
    ::testing::Values(TLayoutCase{"colour_25", 25, smCO80, 0x71, 0x70},
                      TLayoutCase{"colour_50", 50, smCO80, 0x71, 0x70},
                      TLayoutCase{"black_and_white_25", 25, smBW80, 0x70, 0x70},
                      TLayoutCase{"black_and_white_50", 50, smBW80, 0x70, 0x70},
                      TLayoutCase{"monochrome_25", 25, smMono, 0x70, 0x07},
                      TLayoutCase{"monochrome_50", 50, smMono, 0x70, 0x07}),
    [](const auto& param) { return std::string(param.param.Name); });

// Entries count from 1: four of the first 63 are sampled, and 64 to 72, the saver's nine, are all
// compared. The size is asserted first so that a short table is never indexed.
TEST(SaverAppPalettesTest, HoldTheStandardAndNineSaverEntries) {
    const struct {
        const char* Name;
        int VideoMode;
        uint8_t Entry1, Entry2, Entry32, Entry63;
        uint8_t Saver[9];
    } cases[] = {
        {"colour",
         smCO80,
         0x71,
         0x70,
         0x70,
         0x00,
         {0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F}},
        {"black-and-white",
         smBW80,
         0x70,
         0x70,
         0x70,
         0x00,
         {0x07, 0x08, 0x07, 0x0F, 0x0F, 0x07, 0x07, 0x0F, 0x0F}},
        {"monochrome",
         smMono,
         0x70,
         0x07,
         0x70,
         0x00,
         {0x07, 0x07, 0x07, 0x0F, 0x0F, 0x07, 0x07, 0x0F, 0x0F}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        THarness h(80, 25, c.VideoMode);
        TSaverApp app(h.Driver);
        const TPalette& palette = *app.GetPalette();
        ASSERT_EQ(palette.Size(), 72u);
        EXPECT_EQ(palette[1], c.Entry1);
        EXPECT_EQ(palette[2], c.Entry2);
        EXPECT_EQ(palette[32], c.Entry32);
        EXPECT_EQ(palette[63], c.Entry63);
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(palette[static_cast<std::size_t>(64 + i)], c.Saver[i]) << i;
        // Every call hands out the same shared table.
        EXPECT_EQ(app.GetPalette(), &AppPalettes[static_cast<std::size_t>(AppPalette)]);
    }
}

TEST(SaverAppMenusTest, HoldTheFileMenuAndTheStatusKeys) {
    THarness h;
    TSaverApp app(h.Driver);
    ASSERT_NE(MenuBar, nullptr);
    ASSERT_EQ(MenuBar->Menu->Items.size(), 1u);
    const TMenuItem& file = MenuBar->Menu->Items[0];
    EXPECT_EQ(file.Name, "~F~ile");
    ASSERT_TRUE(file.SubMenu);
    ASSERT_EQ(file.SubMenu->Items.size(), 2u);
    const TMenuItem& exitItem = file.SubMenu->Items[0];
    EXPECT_EQ(exitItem.Name, "E~x~it");
    EXPECT_EQ(exitItem.Command, cmQuit);
    EXPECT_EQ(exitItem.KeyCode, kbAltX);
    EXPECT_EQ(exitItem.KeyText, "Alt-X");
    const TMenuItem& saverItem = file.SubMenu->Items[1];
    EXPECT_EQ(saverItem.Name, "~S~creensaver");
    EXPECT_EQ(saverItem.Command, cmScreenSaver);
    EXPECT_EQ(saverItem.KeyCode, kbNoKey);
    EXPECT_EQ(saverItem.KeyText, "");
    EXPECT_EQ(file.SubMenu->DefaultIndex, 0);

    ASSERT_EQ(StatusLine->Defs().size(), 1u);
    const TStatusDef& def = StatusLine->Defs()[0];
    EXPECT_EQ(def.Min, 0);
    EXPECT_EQ(def.Max, 0xFFFF);
    ASSERT_EQ(def.Items.size(), 3u);
    EXPECT_EQ(def.Items[0].Text, "~Alt-X~ Exit");
    EXPECT_EQ(def.Items[0].KeyCode, kbAltX);
    EXPECT_EQ(def.Items[0].Command, cmQuit);
    // An item without text still binds its key: F10 gives cmMenu, though the bottom row shows
    // nothing for it.
    EXPECT_EQ(def.Items[1].Text, "");
    EXPECT_EQ(def.Items[1].KeyCode, kbF10);
    EXPECT_EQ(def.Items[1].Command, cmMenu);
    // Ctrl-C is a second Exit key, and shows nothing either.
    EXPECT_EQ(def.Items[2].Text, "");
    EXPECT_EQ(def.Items[2].KeyCode, kbCtrlC);
    EXPECT_EQ(def.Items[2].Command, cmQuit);
}

TEST(SaverAppConstructionTest, StartsCountingFromTheTimeOfDay) {
    THarness h;
    h.Services.SetTimeOfDay(15, 27, 44, 90);
    TSaverApp app(h.Driver);
    EXPECT_EQ(app.IdleSeconds, 0);
    EXPECT_EQ(app.PopUpAfter, 5);
    EXPECT_EQ(app.LastMinute, 27);
    EXPECT_EQ(app.LastSecond, 44);
    EXPECT_FALSE(app.Busy);
    // Front to back: the free-memory display, the label, the clock, then the framework's.
    const std::vector<TView*>& views = app.Views();
    ASSERT_GE(views.size(), 6u);
    // Views() runs from back to front, so back() is the view on top. The size check above keeps
    // the steps down to size() - 4 in range.
    EXPECT_EQ(views.back(), app.HeapDisplay);
    EXPECT_EQ(views[views.size() - 2], app.HeapLabel);
    EXPECT_EQ(views[views.size() - 3], app.Clock);
    EXPECT_EQ(views[views.size() - 4], MenuBar);
}

class SaverAppDisplaysOnResizeTest : public TSaverAppTest {};

TEST_F(SaverAppDisplaysOnResizeTest, KeepsTheDisplaysInCorners) {
    // One size larger than 80 x 25, one smaller, then back. The checks are queued and run in
    // app->Run() after this loop, so each holds its own copy of s.
    const struct { int Width, Height; } sizes[] = {{100, 30}, {60, 20}, {80, 25}};
    for (const auto& s : sizes) {
        h.Driver.ResizeTo(s.Width, s.Height);
        h.Driver.Advance(1000);
        At([&, s] {
            SCOPED_TRACE(std::to_string(s.Width) + "x" + std::to_string(s.Height));
            const int w = s.Width, bottom = s.Height - 1;
            EXPECT_EQ(app->Clock->GetBounds(), TRect(w - 9, 0, w, 1));
            // At width 60 the label spans columns 29 to 58 and the number 50 to 58: both stop one
            // cell before the edge, and the number covers the label's last nine cells.
            EXPECT_EQ(app->HeapLabel->GetBounds(), TRect(w - 31, bottom, w - 1, s.Height));
            EXPECT_EQ(app->HeapDisplay->GetBounds(), TRect(w - 10, bottom, w - 1, s.Height));
            EXPECT_EQ(h.Driver.TextAt(w - 9, 0, 9), h.Driver.TextAt(w - 9, 0, 8) + " ");
            EXPECT_EQ(h.Driver.TextAt(w - 9, 0, 3), "12:");
            EXPECT_EQ(h.Driver.TextAt(w - 31, bottom, 30), "Available Heap block:   500000");
            EXPECT_EQ(h.Driver.TextAt(w - 1, bottom, 1), " ");
        });
    }
    app->Run();
    // A Run that returned early would skip queued checks and pass unnoticed; this catches that.
    EXPECT_TRUE(h.Driver.ScriptDone());
}

}  // namespace
