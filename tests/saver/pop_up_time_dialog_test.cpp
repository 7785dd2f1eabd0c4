/*
 * Checks the pop-up time dialog first by itself, for the values it accepts and the controls it
 * inserts, and then running modally under scripted keys and clicks. For the modal tests
 * TDialogRun::Execute queues the script, runs the dialog in a bare host application, and copies
 * the outcome into its members before it deletes the dialog. The tests then judge the returned
 * command, the seconds and whether the script itself closed the dialog.
 */
#include "saver/pop_up_time_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/controls/button.h"
#include "platform/controls/label.h"
#include "platform/controls/static_text.h"
#include "tests/saver/saver_host.h"
#include "tests/support/harness.h"

namespace {

// GetSeconds leaves its argument alone when it rejects the text, so 77, which no accepted case
// yields, marks a rejection. Some cases sit just past a limit: $385 is 901, and 4294967326 is 2^32
// + 30, which would pass as 30 if it wrapped in 32 bits. Leading blanks are accepted, a trailing
// one is not.
TEST(PopUpTimeDialogSecondsTest, TakesWholeNumbersTenTo900) {
    const struct {
        const char* Text;
        uint16_t Result;  // from 77
    } cases[] = {
        {"10", 10},         {"900", 900}, {"0030", 30},   {"+30", 30},        {" 30", 30},
        {"$1E", 30},        {"$1e", 30},  {"  +$1E", 30}, {"0000000030", 30}, {"9", 77},
        {"901", 77},        {"1000", 77}, {"-5", 77},     {"", 77},           {"abc", 77},
        {"30 ", 77},        {"1e2", 77},  {"3 0", 77},    {"$", 77},          {"+", 77},
        {"-", 77},          {"   ", 77},  {"$385", 77},   {"-30", 77},        {"9999999999", 77},
        {"4294967326", 77},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.Text + "\"");
        TPopUpTimeDialog dialog(77);
        dialog.SecondsInput->Data = c.Text;
        uint16_t seconds = 77;
        dialog.GetSeconds(seconds);
        EXPECT_EQ(seconds, c.Result);
    }
}

// 5 and 65535 lie outside 10 to 900: they are still shown as they are, and GetSeconds then leaves
// the argument at the start value. 10 and 900 are the limits themselves.
TEST(PopUpTimeDialogSecondsTest, ShowsTheValueWhichCloseKeeps) {
    for (uint16_t start : {uint16_t{5}, uint16_t{10}, uint16_t{900}, uint16_t{65535}}) {
        SCOPED_TRACE(start);
        TPopUpTimeDialog dialog(start);
        EXPECT_EQ(dialog.SecondsInput->Data, std::to_string(start));
        uint16_t seconds = start;
        dialog.GetSeconds(seconds);
        EXPECT_EQ(seconds, start);
    }
}

TEST(PopUpTimeDialogBuildTest, InsertsItsControlsInTabOrder) {
    TPopUpTimeDialog dialog(5);
    EXPECT_EQ(dialog.GetBounds(), TRect(0, 0, 35, 9));
    EXPECT_EQ(dialog.Title, "Screensaver Pop up time");
    EXPECT_EQ(dialog.Options & ofCentered, ofCentered);
    EXPECT_EQ(dialog.SecondsInput->GetBounds(), TRect(3, 3, 8, 4));
    EXPECT_EQ(dialog.SecondsInput->MaxLen, 10);

    // Behind the frame, in the order they went in.
    std::vector<TView*> controls;
    // The frame is a subview too; leaving it out makes the indexes below match the order of
    // insertion.
    for (TView* view : dialog.Views())
        if (view != dialog.Frame) controls.push_back(view);
    ASSERT_EQ(controls.size(), 6u);
    EXPECT_EQ(controls[0], dialog.SecondsInput);
    auto* label = dynamic_cast<TLabel*>(controls[1]);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Link, dialog.SecondsInput);
    EXPECT_EQ(label->GetBounds(), TRect(3, 2, 16, 3));
    auto* text = dynamic_cast<TStaticText*>(controls[2]);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Text, "seconds");
    EXPECT_EQ(text->GetBounds(), TRect(10, 3, 23, 4));
    const struct {
        const char* Title;
        TRect Bounds;
        uint16_t Command;
        uint8_t Flags;
    } buttons[] = {{"~O~k", {5, 6, 15, 8}, cmOK, bfNormal},
                   {"~C~ancel", {20, 6, 30, 8}, cmCancel, bfDefault},
                   {"~H~elp", {20, 3, 30, 5}, cmHelp, bfNormal}};
    // The input line, its label and the static text take indexes 0 to 2, so the buttons are 3 to
    // 5.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(buttons[i].Title);
        auto* button = dynamic_cast<TButton*>(controls[3 + static_cast<std::size_t>(i)]);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->Title, buttons[i].Title);
        EXPECT_EQ(button->GetBounds(), buttons[i].Bounds);
        EXPECT_EQ(button->Command, buttons[i].Command);
        EXPECT_EQ(button->Flags, buttons[i].Flags);
    }
    // The last control inserted has the focus when the dialog opens.
    EXPECT_EQ(dialog.Current, controls[5]);
}

// Runs the dialog modally in the application, as the program does, with a script of input.
class TDialogRun {
  public:
    // Returns the command that ended the dialog. The seconds are read whatever that command was,
    // so a cancelled dialog still reports the number typed into it.
    uint16_t Execute(uint16_t start, const std::function<void(TDialogRun&)>& script) {
        dialog = new TPopUpTimeDialog(start);
        // This only queues steps, which play while ExecView runs. The dialog pointer is set before
        // it because the steps may use it.
        script(*this);
        // Something to stop a dialog that failed to close, and to show that it was stopped.
        h.Driver.Advance(10000);
        const uint16_t command = app.ExecView(dialog);
        seconds = start;
        dialog->GetSeconds(seconds);
        // The input closes when the script has been played to its end. Still open here, it means
        // the dialog ended before the ten spare seconds ran out.
        closedByScript = !h.Driver.InputClosed();
        // ExecView leaves the dialog to its caller. From here on the pointer must not be used; the
        // tests read the copied members instead.
        delete dialog;
        return command;
    }
    // A script step that notes whether the dialog is still open.
    void CheckOpen() {
        h.Driver.Then([this] { stillOpen = dialog->Owner == &app; });
    }

    THarness h;
    // Must stay below h: it is built on h's driver, and members are destroyed in reverse order, so
    // the application goes first.
    TSaverHost app{h.Driver};
    TPopUpTimeDialog* dialog = nullptr;
    uint16_t seconds = 0;
    bool closedByScript = false;
    bool stillOpen = false;
};

// The fixture is itself a TDialogRun, so a test calls Execute directly and the r its script
// receives is the fixture.
class PopUpTimeDialogRunTest : public ::testing::Test, public TDialogRun {};

TEST_F(PopUpTimeDialogRunTest, IsCentredWithItsControlsInPlace) {
    std::string shown;
    uint8_t inputAttr = 0, helpAttr = 0, okAttr = 0;
    Execute(5, [&](TDialogRun& r) {
        // The screen has to be read from within the script, while the dialog is still up; after
        // Execute it is gone.
        r.h.Driver.Then([&] {
            for (int y = 8; y <= 16; ++y) shown += h.Driver.TextAt(22, y, 35) + "\n";
            // Centring puts the dialog's corner at ((80 - 35) / 2, (25 - 9) / 2) = (22, 8). The
            // three cells are thus (3, 3), (23, 3) and (7, 6) inside it: the input line, Help and
            // Ok.
            inputAttr = h.Driver.AttrAt(25, 11);
            helpAttr = h.Driver.AttrAt(45, 11);
            okAttr = h.Driver.AttrAt(29, 14);
        });
        r.h.Driver.Key(kbEsc);
    });
    // Columns 22 to 56 and rows 8 to 16 of the 80 x 25 screen. The word "seconds" does not
    // show through the Help button that lies over the end of its rectangle.
    const std::string expected = R"(╔═[■] Screensaver Pop up time ════╗
║                                 ║
║   Pop up after                  ║
║   5     seconds     Help   ▄    ║
║                    ▀▀▀▀▀▀▀▀▀    ║
║                                 ║
║       Ok    ▄      Cancel  ▄    ║
║     ▀▀▀▀▀▀▀▀▀      ▀▀▀▀▀▀▀▀▀    ║
╚═════════════════════════════════╝
)";
    EXPECT_EQ(shown, expected);
    // The input line's colour, and Help, which has the focus, brighter than Ok.
    EXPECT_EQ(inputAttr, 0x1F);
    EXPECT_EQ(helpAttr, 0x2F);
    EXPECT_EQ(okAttr, 0x20);
}

TEST(PopUpTimeDialogKeysTest, CloseItWithTheRightCommand) {
    using TScript = std::function<void(TDialogRun&)>;
    // Each script starts from 300 with the focus on Help, the last control inserted. As 300 is
    // within the range, a script that edits nothing gives 300 under either command.
    const struct {
        const char* Name;
        TScript Keys;
        uint16_t Command;
        uint16_t Seconds;  // from 300
    } cases[] = {
        {"Esc", [](TDialogRun& r) { r.h.Driver.Key(kbEsc); }, cmCancel, 300},
        {"Alt-C", [](TDialogRun& r) { r.h.Driver.Key(kbAltC); }, cmCancel, 300},
        {"Alt-O", [](TDialogRun& r) { r.h.Driver.Key(kbAltO); }, cmOK, 300},
        {"plain O on the Help button", [](TDialogRun& r) { r.h.Driver.Type("o"); }, cmOK, 300},
        {"Enter presses Help, which leaves it open",
         [](TDialogRun& r) {
             r.h.Driver.Key(kbEnter);
             r.h.Driver.Advance(3000);
             r.CheckOpen();
             r.h.Driver.Key(kbAltO);
         },
         cmOK, 300},
        {"Alt-H leaves it open",
         [](TDialogRun& r) {
             r.h.Driver.Key(kbAltH);
             r.h.Driver.Advance(3000);
             r.CheckOpen();
             r.h.Driver.Key(kbAltO);
         },
         cmOK, 300},
        {"Tab to the input line, then Enter presses Cancel",
         [](TDialogRun& r) {
             // Help is last in the order, so Tab wraps round to the input line. Its text is
             // selected there, and 45 replaces 300 instead of being added to it. Enter then goes
             // to the default button, which is Cancel.
             r.h.Driver.Key(kbTab);
             r.h.Driver.Type("45");
             r.h.Driver.Key(kbEnter);
         },
         cmCancel, 45},
        {"typed over the selected text, Ok by Tab and Enter",
         [](TDialogRun& r) {
             r.h.Driver.Key(kbTab);
             r.h.Driver.Type("30");
             // From the input line the next stop is Ok, since the label and the static text
             // between them are passed over.
             r.h.Driver.Key(kbTab);
             r.h.Driver.Key(kbEnter);
         },
         cmOK, 30},
        {"Alt-P, a new value and Alt-O",
         [](TDialogRun& r) {
             r.h.Driver.Key(kbAltP);
             r.h.Driver.Key(kbEnd);
             // Three backspaces from the end remove the three digits of 300.
             for (int i = 0; i < 3; ++i) r.h.Driver.Key(kbBack);
             r.h.Driver.Type("450");
             r.h.Driver.Key(kbAltO);
         },
         cmOK, 450},
        {"Shift-Tab twice reaches Ok",
         [](TDialogRun& r) {
             r.h.Driver.Key(kbShiftTab);
             r.h.Driver.Key(kbShiftTab);
             r.h.Driver.Key(kbEnter);
         },
         cmOK, 300},
        {"Alt-X and F10 change nothing",
         [](TDialogRun& r) {
             r.h.Driver.Key(kbAltX);
             r.h.Driver.Key(kbF10);
             r.h.Driver.Advance(1000);
             r.CheckOpen();
             r.h.Driver.Key(kbEsc);
         },
         cmCancel, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TDialogRun run;
        // Scripts that never call CheckOpen must pass the last check as well, so the flag starts
        // out true.
        run.stillOpen = true;
        EXPECT_EQ(run.Execute(300, c.Keys), c.Command);
        EXPECT_EQ(run.seconds, c.Seconds);
        EXPECT_TRUE(run.closedByScript);
        EXPECT_TRUE(run.stillOpen);
    }
}

TEST_F(PopUpTimeDialogRunTest, TheCloseIconCancels) {
    // With the dialog's corner at (22, 8), this is its cell (3, 0), the middle of the close icon.
    EXPECT_EQ(Execute(300, [](TDialogRun& r) { r.h.Driver.Click({25, 8}); }), cmCancel);
    EXPECT_TRUE(closedByScript);
}

}  // namespace
