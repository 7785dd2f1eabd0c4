// The look of a dialog with an input line, a label, a static text and three buttons: its text, and
// the attributes of its parts in the three application palettes.
#include <gtest/gtest.h>

#include <string>

#include "tests/platform/controls/controls_test_app.h"

namespace {

// The dialog at (22, 8) with its shadow, rows 7 to 18 and columns 20 to 60, on the desktop.
std::string Block(const THarness& h) {
    std::string all;
    for (int y = 7; y <= 18; ++y) all += h.Driver.TextAt(20, y, 41) + "\n";
    return all;
}

TEST(DialogLookTest, ShowsFrameTitleControlsAndShadows) {
    TDialogFixture f;
    std::string opened;
    f.Check([&] { opened = Block(f.H); });
    f.RunDialog();
    EXPECT_EQ(opened, R"(░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░╔═[■] Pause between the steps ════╗░░░░
░░║                                 ║░░░░
░░║   Pause length                  ║░░░░
░░║   5     seconds     Help   ▄    ║░░░░
░░║                    ▀▀▀▀▀▀▀▀▀    ║░░░░
░░║                                 ║░░░░
░░║       Ok    ▄      Cancel  ▄    ║░░░░
░░║     ▀▀▀▀▀▀▀▀▀      ▀▀▀▀▀▀▀▀▀    ║░░░░
░░╚═════════════════════════════════╝░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
)");
}

TEST(DialogLookTest, ScrollsAndSelectsTheInputLineText) {
    TDialogFixture f("123456");
    std::string unfocused, focused, home;
    f.Check([&] { unfocused = f.H.Driver.TextAt(25, 11, 5); });
    f.H.Driver.Key(kbTab);
    f.Check([&] { focused = f.H.Driver.TextAt(25, 11, 5); });
    f.H.Driver.Key(kbHome);
    f.Check([&] { home = f.H.Driver.TextAt(25, 11, 5); });
    f.RunDialog();
    // Unfocused, the line shows the start of the text; coming in selects the whole text with
    // the cursor after it; Home shows the start again.
    EXPECT_EQ(unfocused, " 123►");
    EXPECT_EQ(focused, "◄456 ");
    EXPECT_EQ(home, " 123►");
}

enum class TState { Opened, InputFocused };

// A cell of the dialog (its own coordinates) and its attribute in the colour, black-and-white
// and monochrome palettes.
struct TCellCase {
    const char* Name;
    TState State;
    TPoint Cell;
    uint8_t Attr[3];
};

// clang-format off
const TCellCase cellCases[] = {
    {"active frame line", TState::Opened, {1, 0}, {0x7F, 0x7F, 0x70}},
    {"frame title", TState::Opened, {10, 0}, {0x7F, 0x7F, 0x70}},
    {"interior", TState::Opened, {1, 1}, {0x7F, 0x7F, 0x70}},
    {"close icon", TState::Opened, {3, 0}, {0x7A, 0x7F, 0x70}},
    {"close icon bracket", TState::Opened, {2, 0}, {0x7F, 0x7F, 0x70}},
    {"label hot letter", TState::Opened, {4, 2}, {0x7E, 0x7F, 0x0F}},
    {"label text", TState::Opened, {5, 2}, {0x70, 0x70, 0x70}},
    {"static text", TState::Opened, {10, 3}, {0x70, 0x70, 0x70}},
    {"input line, not focused", TState::Opened, {4, 3}, {0x1F, 0x0F, 0x07}},
    {"focused button text", TState::Opened, {23, 3}, {0x2F, 0x0F, 0x0F}},
    {"focused button hot letter", TState::Opened, {22, 3}, {0x2E, 0x0F, 0x0F}},
    {"normal button text", TState::Opened, {9, 6}, {0x20, 0x07, 0x07}},
    {"normal button hot letter", TState::Opened, {8, 6}, {0x2E, 0x0F, 0x0F}},
    {"Cancel while Help has the default role", TState::Opened, {22, 6}, {0x20, 0x07, 0x07}},
    {"button shadow", TState::Opened, {14, 6}, {0x70, 0x78, 0x70}},
    {"button shadow row", TState::Opened, {10, 7}, {0x70, 0x78, 0x70}},
    {"selected input text", TState::InputFocused, {4, 3}, {0x2F, 0x70, 0x70}},
    {"focused input line blank", TState::InputFocused, {5, 3}, {0x1F, 0x0F, 0x07}},
    {"highlighted label text", TState::InputFocused, {5, 2}, {0x7F, 0x7F, 0x70}},
    {"highlighted label hot letter", TState::InputFocused, {4, 2}, {0x7E, 0x7F, 0x0F}},
    {"default Cancel", TState::InputFocused, {22, 6}, {0x2B, 0x0F, 0x07}},
    {"Help, no longer focused", TState::InputFocused, {23, 3}, {0x20, 0x07, 0x07}},
};
// clang-format on

TEST(DialogLookTest, GivesEachPartItsColourInEveryPalette) {
    const int modes[] = {smCO80, smBW80, smMono};
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE("video mode " + std::to_string(modes[p]));
        TDialogFixture f("5", modes[p]);
        auto checkAll = [&](TState state) {
            for (const TCellCase& c : cellCases) {
                if (c.State != state) continue;
                SCOPED_TRACE(c.Name);
                EXPECT_EQ(f.H.Driver.AttrAt(22 + c.Cell.X, 8 + c.Cell.Y), c.Attr[p]);
            }
        };
        f.Check([&] {
            checkAll(TState::Opened);
            // The dialog's own shadow, on the desktop to its right and below it.
            EXPECT_EQ(f.H.Driver.AttrAt(22 + 35, 9), 0x08);
            EXPECT_EQ(f.H.Driver.AttrAt(22 + 2, 8 + 9), 0x08);
        });
        f.H.Driver.Key(kbTab);
        f.Check([&] { checkAll(TState::InputFocused); });
        f.RunDialog();
    }
}

TEST(DialogLookTest, OnlySelectedHasDoubleFrameAndIcon) {
    THarness h;
    TControlsTestApp app(h.Driver);
    auto* back = new TWindow(TRect(2, 2, 22, 8), "Back");
    auto* front = new TWindow(TRect(30, 2, 50, 8), "Front");
    DeskTop->Insert(back);
    DeskTop->Insert(front);
    app.Run();
    EXPECT_EQ(h.Driver.TextAt(2, 3, 20), "┌────── Back ──────┐");
    EXPECT_EQ(h.Driver.TextAt(2, 8, 20), "└──────────────────┘");
    EXPECT_EQ(h.Driver.TextAt(30, 3, 20), "╔═[■]═ Front ══════╗");
    EXPECT_EQ(h.Driver.TextAt(30, 8, 20), "╚══════════════════╝");
    back->Select();
    EXPECT_EQ(h.Driver.TextAt(2, 3, 20), "╔═[■]══ Back ══════╗");
    EXPECT_EQ(h.Driver.TextAt(30, 3, 20), "┌───── Front ──────┐");
}

}  // namespace
