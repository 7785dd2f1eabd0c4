// Editing in the input line of a dialog: keys, selection on coming in, the length limit,
// pastes and the cursor.
#include <gtest/gtest.h>

#include <vector>

#include "tests/platform/controls/controls_test_app.h"
#include "tests/support/test_name.h"

namespace {

// One scripted step: a key, a typed text (code page 437), a pasted text, or a terminal's bytes.
struct TStep {
    // Any value but kbNoKey makes the step a key press, and its Text is then ignored.
    TKeyCode Key = kbNoKey;
    const char* Text = nullptr;
    bool Pasted = false;
    // Looked at before Pasted, so a step with both flags set would go in as raw bytes.
    bool Bytes = false;
};
TStep K(TKeyCode key) {
    return {key, nullptr, false};
}
TStep T(const char* text) {
    return {kbNoKey, text, false};
}
TStep P(const char* text) {
    return {kbNoKey, text, true};
}
// Fills the fourth member, which the other helpers leave at its default of false.
TStep B(const char* bytes) {
    return {kbNoKey, bytes, false, true};
}

struct TEditCase {
    const char* Name;
    const char* Initial;
    std::vector<TStep> Steps;  // after the Tab that brings the focus to the line
    const char* Data;
    // Null skips the screen check. Three cells of text lie between two marker cells: "1900" with
    // the cursor at its front shows as " 190►".
    const char* Shown = nullptr;  // the line's five cells on the screen, when it matters
};

// clang-format off
const TEditCase editCases[] = {
    {"typing replaces the text selected on coming in", "5", {T("30")}, "30", " 30  "},
    {"Home then typing inserts in front", "900", {K(kbHome), T("1")}, "1900", " 190►"},
    {"Left then Backspace removes the character before", "900", {K(kbLeft), K(kbBack)}, "90"},
    {"Home then Del removes the first character", "900", {K(kbHome), K(kbDel)}, "00"},
    {"Backspace removes the selection", "900", {K(kbBack)}, "", "     "},
    {"Del removes the selection", "900", {K(kbDel)}, ""},
    {"Backspace at the start does nothing", "12", {K(kbHome), K(kbBack)}, "12"},
    {"Right stops at the end", "12", {K(kbRight), K(kbRight), T("3")}, "123"},
    {"Left stops at the start", "12", {K(kbHome), K(kbLeft), T("0")}, "012"},
    {"End goes back to the end", "12", {K(kbHome), K(kbEnd), T("3")}, "123"},
    {"Ins switches to typing over", "900", {K(kbHome), K(kbIns), T("1")}, "100"},
    {"at most ten characters are kept", "5", {T("123456789012")}, "1234567890", "◄890 "},
    {"a full line takes no more", "1234567890", {K(kbEnd), T("5")}, "1234567890"},
    {"control characters and FFh are not typed", "5", {K(kbCtrlA), T("\xFF"), T("7")}, "7"},
    {"code page 437 letters are typed", "5", {T("\x82t\x82")}, "\x82t\x82"},
    {"coming back selects the text again", "5", {T("4"), K(kbTab), K(kbShiftTab), T("8")}, "8"},
    {"a paste longer than the line keeps what fits", "5", {P("123456789012345")}, "1234567890"},
    {"a pasted line break presses no button", "5", {P("4\r2")}, "42"},
    {"UTF-8 letters of code page 437 are typed", "5", {B("\xc3\xa9\xce\xb1")}, "\x82\xe0"},
    {"letters code page 437 cannot show are not typed", "5",
     {B("\xd1\x8f" "7" "\xe2\x82\xac" "\xf0\x9f\x98\x80" "\x1b[200~\xe4\xb8\xad\x1b[201~")}, "7", " 7   "},
};
// clang-format on

class InputLineEditTest : public testing::TestWithParam<TEditCase> {};

// Plays one row of the table. The keys are only scripted here; they take effect in RunDialog, so
// results have to be read either in the Check callback or after RunDialog has returned.
TEST_P(InputLineEditTest, Edits) {
    const TEditCase& c = GetParam();
    SCOPED_TRACE(c.Name);
    TDialogFixture f(c.Initial);
    THeadlessDriver& d = f.H.Driver;
    // Brings the focus to the line, which selects the initial text. That is why typing "30" over
    // "5" gives "30" and not "530".
    d.Key(kbTab);
    for (const TStep& step : c.Steps) {
        if (step.Key != kbNoKey)
            d.Key(step.Key);
        else if (step.Bytes)
            d.Bytes(step.Text);
        else if (step.Pasted)
            Paste(d, step.Text);
        else
            d.Type(step.Text);
    }
    // Starts false, so the test also fails if the callback below never runs.
    bool open = false;
    std::string shown;
    f.Check([&] {
        open = f.Open();
        // Column 25 of row 11 is the line's first cell. With "1234567890" and the cursor at the
        // end the five cells read "◄890 ".
        shown = d.TextAt(25, 11, 5);
    });
    f.RunDialog();
    EXPECT_TRUE(open);
    EXPECT_EQ(f.Time.Input->Data, c.Data);
    // The pointer is tested first because comparing a std::string with a null pointer is
    // undefined.
    if (c.Shown != nullptr) {
        EXPECT_EQ(shown, c.Shown);
    }
}

// The names go through TestName because googletest accepts only letters, digits and underscores in
// them, and they must be unique within the suite.
INSTANTIATE_TEST_SUITE_P(, InputLineEditTest, testing::ValuesIn(editCases),
                         [](const testing::TestParamInfo<TEditCase>& param) {
                             return TestName(param.param.Name);
                         });

TEST(InputLineTest, ShowsTheCursorOnlyWhileFocused) {
    TDialogFixture f("5");
    THeadlessDriver& d = f.H.Driver;
    // Each flag starts as the opposite of what is expected, so a callback that never ran makes the
    // test fail.
    bool visibleOnHelp = true, visibleIn = false;
    TPoint afterTab, afterTyping, afterHome;
    f.Check([&] { visibleOnHelp = d.Screen().CursorVisible; });
    d.Key(kbTab);
    // A check stands in the script between the keys around it, so this one sees the line after Tab
    // and before "12" is typed.
    f.Check([&] {
        visibleIn = d.Screen().CursorVisible;
        afterTab = d.Screen().CursorPos;
    });
    d.Type("12");
    f.Check([&] { afterTyping = d.Screen().CursorPos; });
    d.Key(kbHome);
    f.Check([&] { afterHome = d.Screen().CursorPos; });
    f.RunDialog();
    EXPECT_FALSE(visibleOnHelp);
    EXPECT_TRUE(visibleIn);
    // The line starts at column 25 of row 11; its text from column 26.
    EXPECT_EQ(afterTab, (TPoint{27, 11}));
    // The typed "12" replaced the selected "5", so the cursor stands two cells after column 26.
    // After Tab it stood one cell after it, behind the "5".
    EXPECT_EQ(afterTyping, (TPoint{28, 11}));
    EXPECT_EQ(afterHome, (TPoint{26, 11}));
}

TEST(InputLineTest, SetTextCutsToTheMaximumAndSelectsAll) {
    // The line is used without a dialog or a driver. Its second argument, 4, is the greatest
    // length of the text, apart from the width of 8 cells.
    TInputLine line(TRect(0, 0, 8, 1), 4);
    line.SetText("abcdef");
    EXPECT_EQ(line.Data, "abcd");
    EXPECT_EQ(line.SelStart, 0);
    EXPECT_EQ(line.SelEnd, 4);
    EXPECT_EQ(line.CurPos, 4);
}

}  // namespace
