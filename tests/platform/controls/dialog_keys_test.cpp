// Focus and keys in a dialog with an input line, a label, a static text and three buttons, run
// modally in a program.
#include <gtest/gtest.h>

#include <vector>

#include "tests/platform/controls/controls_test_app.h"
#include "tests/support/test_name.h"

namespace {

// The values index the table of expected views in the Keys test, so both must keep one order:
// TWho::Cancel is 2 and finds t.Cancel.
enum class TWho { Input, Ok, Cancel, Help };

// One scripted input: a key, or a click at a screen cell when Key is kbNoKey.
struct TInput {
    TKeyCode Key = kbNoKey;
    TPoint Click{};
};
TInput K(TKeyCode key) {
    return {key, {}};
}
TInput C(int x, int y) {
    return {kbNoKey, {x, y}};
}
TInput Ch(char c) {
    // Without the cast, a character above 127 would reach KeyOfChar as a negative number where
    // char is signed.
    return K(KeyOfChar(static_cast<uint8_t>(c)));
}

// The dialog lies at (22, 8) on an 80 x 25 screen: these are cells of its parts.
constexpr TPoint closeIcon{25, 8}, titleCell{35, 8}, okFace{30, 14}, labelCell{28, 10};

// Rows are filled in member order, so Text must stay last for a row to leave it out; its "5" is
// what the fixture puts in the input line. Unlike Result and Focus, Text is compared in every row,
// whether the dialog closes or not.
struct TKeyCase {
    const char* Name;
    std::vector<TInput> Inputs;
    bool StaysOpen;
    uint16_t Result;  // the closing command, when it closes
    TWho Focus;       // where the focus is, when it stays open
    const char* Text = "5";
};

// clang-format off
const TKeyCase keyCases[] = {
    {"opens on the last inserted button", {}, true, 0, TWho::Help},
    {"Tab reaches the input line", {K(kbTab)}, true, 0, TWho::Input},
    {"Tab twice reaches Ok", {K(kbTab), K(kbTab)}, true, 0, TWho::Ok},
    {"Tab three times reaches Cancel", {K(kbTab), K(kbTab), K(kbTab)}, true, 0, TWho::Cancel},
    {"Tab four times is back on Help",
     {K(kbTab), K(kbTab), K(kbTab), K(kbTab)}, true, 0, TWho::Help},
    {"Tab five times wraps to the input line",
     {K(kbTab), K(kbTab), K(kbTab), K(kbTab), K(kbTab)}, true, 0, TWho::Input},
    {"Shift-Tab goes back to Cancel", {K(kbShiftTab)}, true, 0, TWho::Cancel},
    {"Shift-Tab twice reaches Ok", {K(kbShiftTab), K(kbShiftTab)}, true, 0, TWho::Ok},
    {"Shift-Tab three times reaches the input line",
     {K(kbShiftTab), K(kbShiftTab), K(kbShiftTab)}, true, 0, TWho::Input},
    {"Shift-Tab undoes Tab", {K(kbTab), K(kbTab), K(kbShiftTab)}, true, 0, TWho::Input},

    {"Enter at opening presses Help, which changes nothing", {K(kbEnter)}, true, 0, TWho::Help},
    {"Enter in the input line presses the default Cancel",
     {K(kbTab), K(kbEnter)}, false, cmCancel, TWho::Input},
    {"Enter on Ok presses Ok", {K(kbTab), K(kbTab), K(kbEnter)}, false, cmOK, TWho::Ok},
    {"Enter on Cancel presses Cancel", {K(kbShiftTab), K(kbEnter)}, false, cmCancel, TWho::Cancel},
    {"Space on Ok presses Ok", {K(kbTab), K(kbTab), K(kbSpace)}, false, cmOK, TWho::Ok},
    {"Space on Help changes nothing", {K(kbSpace)}, true, 0, TWho::Help},

    {"Alt-O presses Ok", {K(kbAltO)}, false, cmOK, TWho::Help},
    {"Alt-C presses Cancel", {K(kbAltC)}, false, cmCancel, TWho::Help},
    {"Alt-H presses Help, which changes nothing", {K(kbAltH)}, true, 0, TWho::Help},
    {"Alt-P focuses the input line", {K(kbAltP)}, true, 0, TWho::Input},
    {"Alt-O works from the input line", {K(kbTab), K(kbAltO)}, false, cmOK, TWho::Input},
    {"Alt-H from the input line leaves the focus there",
     {K(kbTab), K(kbAltH)}, true, 0, TWho::Input},

    {"o on a button presses Ok", {Ch('o')}, false, cmOK, TWho::Help},
    {"O on a button presses Ok", {Ch('O')}, false, cmOK, TWho::Help},
    {"c on a button presses Cancel", {Ch('c')}, false, cmCancel, TWho::Help},
    {"h on a button presses Help", {Ch('h')}, true, 0, TWho::Help},
    {"p on a button focuses the input line", {Ch('p')}, true, 0, TWho::Input},
    {"p from Ok focuses the input line", {K(kbTab), K(kbTab), Ch('p')}, true, 0, TWho::Input},
    {"o in the input line is typed", {K(kbTab), Ch('o')}, true, 0, TWho::Input, "o"},
    {"c and p in the input line are typed",
     {K(kbTab), Ch('c'), Ch('p')}, true, 0, TWho::Input, "cp"},

    {"Esc cancels", {K(kbEsc)}, false, cmCancel, TWho::Help},
    {"Esc cancels from the input line",
     {K(kbTab), Ch('7'), K(kbEsc)}, false, cmCancel, TWho::Input, "7"},
    {"the close icon cancels", {C(closeIcon.X, closeIcon.Y)}, false, cmCancel, TWho::Help},
    {"a click on the title changes nothing", {C(titleCell.X, titleCell.Y)}, true, 0, TWho::Help},
    {"a click on Ok presses it", {C(okFace.X, okFace.Y)}, false, cmOK, TWho::Ok},
    {"a click on the label focuses the input line",
     {C(labelCell.X, labelCell.Y)}, true, 0, TWho::Input},

    {"Alt-X does not close it", {K(kbAltX)}, true, 0, TWho::Help},
    {"F10 does not close it", {K(kbF10)}, true, 0, TWho::Help},
    {"Alt-X and F10 from the input line change nothing",
     {K(kbTab), K(kbAltX), K(kbF10)}, true, 0, TWho::Input},
};
// clang-format on

class DialogKeysTest : public testing::TestWithParam<TKeyCase> {};

// Scripts the row's inputs, then a step that notes the dialog's state, and only then runs the
// program. Nothing is played before RunDialog, so the comparisons all come after it.
TEST_P(DialogKeysTest, Keys) {
    const TKeyCase& c = GetParam();
    SCOPED_TRACE(c.Name);
    TDialogFixture f;
    TPauseDialog& t = f.Time;
    for (const TInput& input : c.Inputs) {
        if (input.Key != kbNoKey)
            f.H.Driver.Key(input.Key);
        else
            f.H.Driver.Click(input.Click);
    }
    bool open = false;
    TView* focus = nullptr;
    bool lit = false;
    std::vector<bool> defaults;
    // The state has to be noted while the script plays: once RunDialog returns, the dialog has no
    // owner even in a row where it stayed open. The step writes to locals by reference, which is
    // sound because it runs within this test's call of RunDialog.
    f.Check([&] {
        open = f.Open();
        focus = t.Dialog->Current;
        lit = t.Label->Light;
        defaults = {t.Ok->AmDefault, t.Cancel->AmDefault, t.Help->AmDefault};
    });
    f.RunDialog();

    // Closed is set after ExecView returns, so this holds for rows that stay open too: there the
    // end of the script ends the dialog.
    ASSERT_TRUE(f.Closed);
    EXPECT_EQ(open, c.StaysOpen);
    if (!c.StaysOpen) {
        EXPECT_EQ(f.Result, c.Result);
    }
    // Coming into the line selects its whole text, so the first character typed replaces the "5".
    // For Tab, c, p the c leaves "c" and the p makes it "cp", not "5cp".
    EXPECT_EQ(t.Input->Data, c.Text);
    // Neither the dialog's commands nor the status line's reach the program.
    EXPECT_EQ(f.App.Commands, std::vector<uint16_t>{cmRunModal});
    if (!c.StaysOpen) return;

    TView* const expected[] = {t.Input, t.Ok, t.Cancel, t.Help};
    EXPECT_EQ(focus, expected[static_cast<int>(c.Focus)]);
    EXPECT_EQ(lit, c.Focus == TWho::Input);
    // A focused button is the default while it has the focus; otherwise Cancel is.
    const std::vector<bool> expectedDefaults = {c.Focus == TWho::Ok,
                                                c.Focus == TWho::Cancel || c.Focus == TWho::Input,
                                                c.Focus == TWho::Help};
    // With the input line focused this is {false, true, false}, in the order Ok, Cancel, Help;
    // with Help focused it is {false, false, true}, as Cancel gives up the role.
    EXPECT_EQ(defaults, expectedDefaults);
}

INSTANTIATE_TEST_SUITE_P(, DialogKeysTest, testing::ValuesIn(keyCases),
                         [](const testing::TestParamInfo<TKeyCase>& param) {
                             // Google Test takes no spaces or punctuation in a parameter's name
                             // and no duplicates, so new rows need names that still differ after
                             // TestName.
                             return TestName(param.param.Name);
                         });

TEST(DialogModalTest, IdlePassesGoOnWhileTheDialogIsOpen) {
    TDialogFixture f;
    int atOpen = -1, later = -1;
    f.Check([&] { atOpen = f.App.IdlePasses; });
    f.H.Driver.Advance(5000);
    f.H.Driver.Then([&] { later = f.App.IdlePasses; });
    f.RunDialog();
    ASSERT_GE(atOpen, 0);
    // Each idle pass asks to be woken at the next second, so 5000 ms should bring about five
    // passes; asking for four leaves room for one at the edge.
    EXPECT_GE(later - atOpen, 4);
}

TEST(DialogModalTest, ClosesWithTheCommandWhenTheProgramPutsOne) {
    const uint16_t commands[] = {cmOK, cmCancel, cmYes, cmNo};
    for (uint16_t command : commands) {
        SCOPED_TRACE(command);
        // Each command needs a new fixture, since the script is used up and Result would keep the
        // last value.
        TDialogFixture f;
        f.Check([&] { f.App.PutEvent(TEvent::Command(evCommand, command)); });
        // A key nobody takes stops the script, so that the put command is fetched first.
        f.H.Driver.Key(kbF12);
        // This step plays after the dialog's loop has ended, in the program's main loop. cmYes and
        // cmNo have no button here, so it is the command alone that closes the dialog.
        f.Check([&] { EXPECT_FALSE(f.Open()); });
        f.RunDialog();
        EXPECT_EQ(f.Result, command);
    }
}

TEST(DialogModalTest, ComesOutOfTheProgramWhenClosed) {
    TDialogFixture f;
    // Taken with the program drawn but the dialog not yet inserted, so equality at the end shows
    // that the dialog's cells and its shadow were both painted over. The dialog object still
    // exists then, as the fixture owns it.
    const std::string before = f.H.Screen();
    f.H.Driver.Key(kbEsc);
    f.RunDialog();
    EXPECT_EQ(f.Time.Dialog->Owner, nullptr);
    EXPECT_EQ(f.H.Screen(), before);
}

}  // namespace
