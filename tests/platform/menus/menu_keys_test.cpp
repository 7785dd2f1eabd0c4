// The keyboard in the menus: scripted keys through the program's real loop, and the commands
// that reach the program at the end.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/menus/menu_bar.h"
#include "tests/platform/menus/menu_test_app.h"
#include "tests/support/harness.h"

namespace {

TKeyCode Char(char ch) {
    // The cast keeps a character above 7Fh from becoming negative where char is signed.
    return KeyOfChar(static_cast<uint8_t>(ch));
}

// Name becomes part of the test's name, so it has to be unique and made of letters and digits.
// Commands lists what reaches the program, in order, and is empty when the keys choose nothing.
struct TKeyCase {
    const char* Name;
    std::vector<TKeyCode> Keys;
    std::vector<uint16_t> Commands;
};

// The expected commands follow from the menus. Alt+F has two items, quit and save backup. Alt+E
// has copy, a disabled item, a separator and a submenu holding cmDeep. After F10 the first Down
// only opens the box on quit, and the second goes to save backup. In the Alt+E box two Downs reach
// the submenu, since the separator is passed over; one Enter opens it and another chooses.
const TKeyCase keyCases[] = {
    {"AltFThenEnterChoosesTheFirstItem", {kbAltF, kbEnter}, {cmQuit}},
    {"F10HighlightsEnterOpensEnterChooses", {kbF10, kbEnter, kbEnter}, {cmQuit}},
    {"F10ThenDownOpens", {kbF10, kbDown, kbDown, kbEnter}, {cmSaveBackup}},
    {"DownWrapsToTheFirst", {kbAltF, kbDown, kbDown, kbEnter}, {cmQuit}},
    {"UpWrapsToTheLast", {kbAltF, kbUp, kbEnter}, {cmSaveBackup}},
    {"End", {kbAltF, kbEnd, kbEnter}, {cmSaveBackup}},
    {"EndThenHome", {kbAltF, kbEnd, kbHome, kbEnter}, {cmQuit}},
    {"HotLetter", {kbAltF, Char('s')}, {cmSaveBackup}},
    {"HotLetterUpperCase", {kbAltF, Char('S')}, {cmSaveBackup}},
    {"AltWithHotLetterInTheBox", {kbAltF, kbAltS}, {cmSaveBackup}},
    {"EscTwiceChoosesNothing", {kbAltF, kbEsc, kbEsc}, {}},
    {"EscClosesOnlyTheBox", {kbAltF, kbEsc, kbEnter, kbEnter}, {cmQuit}},
    {"RightOpensTheNextEntry", {kbAltF, kbRight, kbEnter}, {cmCopy}},
    {"LeftWrapsToTheLastEntry", {kbAltF, kbLeft, kbEnter}, {cmCopy}},
    {"RightWrapsToTheFirstEntry", {kbAltE, kbRight, kbEnter}, {cmQuit}},
    {"RightOnTheBarMovesOnly", {kbF10, kbRight, kbEnter, kbEnter}, {cmCopy}},
    {"AltWithAnotherEntrysLetter", {kbAltF, kbAltE, kbEnter}, {cmCopy}},
    {"EnterOnADisabledItemChoosesNothing", {kbAltE, kbDown, kbEnter, kbEsc, kbEsc}, {}},
    {"HotLetterOfADisabledItem", {kbAltE, Char('u'), kbEsc, kbEsc}, {}},
    {"DownSkipsTheSeparator", {kbAltE, kbDown, kbDown, kbEnter, kbEnter}, {cmDeep}},
    {"RightOpensASubmenu", {kbAltE, kbEnd, kbRight, kbEnter}, {cmDeep}},
    {"EscClosesOnlyTheSubmenu", {kbAltE, kbEnd, kbEnter, kbEsc, kbHome, kbEnter}, {cmCopy}},
    {"LeftClosesOnlyTheSubmenu", {kbAltE, kbEnd, kbEnter, kbLeft, kbHome, kbEnter}, {cmCopy}},
    {"F10InABoxGoesBackToTheBar", {kbAltF, kbF10, kbRight, kbEnter, kbEnter}, {cmCopy}},
    {"ShortcutOnTheMainScreen", {kbF3}, {cmCopy}},
    {"ShortcutOfASubmenuItem", {kbF4}, {cmDeep}},
    {"ShortcutInAnOpenMenu", {kbAltF, kbF3}, {cmCopy}},
    {"ShortcutOfADisabledItem", {kbAltU}, {}},
    {"AltXInAnOpenMenuQuits", {kbAltF, kbDown, kbAltX}, {cmQuit}},
    {"AltXInAnOpenSubmenuQuits", {kbAltE, kbEnd, kbEnter, kbAltX}, {cmQuit}},
    {"ItemRememberedAfterEsc", {kbAltF, kbDown, kbEsc, kbEsc, kbAltF, kbEnter}, {cmSaveBackup}},
    {"ItemRememberedAfterChoosing",
     {kbAltF, kbDown, kbEnter, kbAltF, kbEnter},
     {cmSaveBackup, cmSaveBackup}},
    {"EntryRemembered", {kbAltE, kbEsc, kbEsc, kbF10, kbEnter, kbEnter}, {cmCopy}},
};

class MenuKeysTest : public testing::TestWithParam<TKeyCase> {};

TEST_P(MenuKeysTest, Script) {
    const TKeyCase& c = GetParam();
    // Harness and program are new for each case, so an item or entry is remembered only within one
    // script.
    THarness h;
    TMenuTestApp app(h.Driver, true);
    // The whole script is queued before the program runs. Run returns when a command quits or the
    // keys have run out.
    for (TKeyCode key : c.Keys) h.Driver.Key(key);
    app.Run();
    EXPECT_EQ(app.Commands, c.Commands);
    // Whatever happened, no menu is left open or highlighted.
    EXPECT_EQ(h.Row(1), h.Row(2));
    // Two hex digits for each of the first three cells of the bar. The third is the hot letter of
    // the first entry: 74 when it is not highlighted, 24 when it is.
    EXPECT_EQ(h.Attrs(0).substr(0, 6), "707074");
}

INSTANTIATE_TEST_SUITE_P(, MenuKeysTest, testing::ValuesIn(keyCases),
                         [](const testing::TestParamInfo<TKeyCase>& param) {
                             return param.param.Name;
                         });

// The single program most of the cases below need, with a check in the middle of the script.
class MenuDisabledItemTest : public testing::Test {
  protected:
    // DAh is the upper left corner of a box, and boxes of the bar open in row 1: at column 1 for
    // the first entry, at column 7 for the second.
    bool BoxOpenAt(int x) const { return h.Driver.CharAt(x, 1) == 0xDA; }

    // Declared before the program, which is built on its driver and has to be destroyed first.
    THarness h;
    TMenuTestApp app{h.Driver, true};
};

TEST_F(MenuDisabledItemTest, DisabledItemKeepsTheMenuOpen) {
    h.Driver.Key(kbAltE);
    h.Driver.Key(kbDown);
    h.Driver.Key(kbEnter);
    // A check takes its place in the script among the keys and runs inside Run, when its turn
    // comes. The count of checks afterwards proves that it was reached.
    h.Check([&] {
        EXPECT_TRUE(BoxOpenAt(7));
        // Row 1 is the frame, so the second item is in row 3. 28 marks an item that is both
        // disabled and highlighted.
        EXPECT_EQ(h.Driver.AttrAt(9, 3), 0x28);
    });
    app.Run();
    EXPECT_EQ(h.ChecksRun(), 1);
    EXPECT_TRUE(app.Commands.empty());
}

TEST_F(MenuDisabledItemTest, DisabledWhileOpenIsGreyedAndRefused) {
    h.Driver.Key(kbAltF);
    // Placed in the script so that it happens while the box is open, after its items were first
    // drawn.
    h.Check([] { TView::DisableCommand(cmQuit); });
    h.Driver.Advance(2500);  // several idle passes, which announce the change
    h.Check([&] {
        // Two cells of the highlighted quit item turn grey, while the item below keeps the normal
        // 70.
        EXPECT_EQ(h.Driver.AttrAt(3, 2), 0x28);
        EXPECT_EQ(h.Driver.AttrAt(4, 2), 0x28);
        EXPECT_EQ(h.Driver.AttrAt(4, 3), 0x70);
    });
    h.Driver.Key(kbEnter);
    h.Check([&] { EXPECT_TRUE(BoxOpenAt(1)); });
    app.Run();
    EXPECT_EQ(h.ChecksRun(), 3);
    EXPECT_TRUE(app.Commands.empty());
}

TEST_F(MenuDisabledItemTest, DisabledShortcutReachesTheProgram) {
    h.Driver.Key(kbAltU);
    app.Run();
    EXPECT_TRUE(app.Commands.empty());
    // The menus do not swallow a shortcut they can't carry out; the key goes on to the program.
    EXPECT_EQ(app.Keys, std::vector<TKeyCode>{kbAltU});
}

TEST_F(MenuDisabledItemTest, CommandFromAnOpenMenuClosesItFirst) {
    h.Driver.Key(kbAltF);
    h.Driver.Key(kbF3);
    h.Check([&] {
        EXPECT_EQ(app.Commands, std::vector<uint16_t>{cmCopy});
        EXPECT_FALSE(BoxOpenAt(1));
        // -1 stands for no entry highlighted on the bar.
        EXPECT_EQ(MenuBar->CurrentIndex, -1);
    });
    app.Run();
    EXPECT_EQ(h.ChecksRun(), 1);
}

TEST_F(MenuDisabledItemTest, RightAndLeftMoveTheOpenMenu) {
    h.Driver.Key(kbAltF);
    h.Driver.Key(kbRight);
    h.Check([&] {
        EXPECT_TRUE(BoxOpenAt(7));
        // The box of the entry that was left has to be gone, not just covered.
        EXPECT_FALSE(BoxOpenAt(1));
        EXPECT_EQ(h.Driver.AttrAt(8, 0), 0x24);
    });
    h.Driver.Key(kbLeft);
    h.Check([&] {
        EXPECT_TRUE(BoxOpenAt(1));
        EXPECT_EQ(h.Driver.AttrAt(2, 0), 0x24);
        EXPECT_EQ(h.Driver.AttrAt(8, 0), 0x74);
    });
    app.Run();
    EXPECT_EQ(h.ChecksRun(), 2);
}

TEST_F(MenuDisabledItemTest, IdlePassesGoOnWhileAMenuIsOpen) {
    int before = 0;
    h.Driver.Key(kbAltE);
    h.Driver.Key(kbEnd);
    h.Driver.Key(kbEnter);
    // Read in the middle of the script, with the submenu already open, so passes from before it
    // opened do not count. The variable is captured by reference and outlives Run.
    h.Check([&] { before = app.IdlePasses; });
    h.Driver.Advance(5000);
    h.Check([&] {
        EXPECT_GT(app.IdlePasses, before);
        // The submenu is still drawn in its place after five seconds without a key.
        EXPECT_EQ(h.Driver.TextAt(21, 6, 8), "│ Deep │");
    });
    app.Run();
    EXPECT_EQ(h.ChecksRun(), 2);
}

TEST_F(MenuDisabledItemTest, EndOfInputClosesEveryLevel) {
    h.Driver.Key(kbAltE);
    h.Driver.Key(kbEnd);
    h.Driver.Key(kbEnter);
    h.Check([&] { EXPECT_EQ(h.Driver.TextAt(21, 6, 8), "│ Deep │"); });
    app.Run();  // returns although no key closes the menus
    EXPECT_EQ(h.ChecksRun(), 1);
    EXPECT_TRUE(app.Commands.empty());
    // Row 1 would show the top of a box that was left open. When it equals row 2, both are plain
    // background.
    EXPECT_EQ(h.Row(1), h.Row(2));
}

}  // namespace
