// The message box: its size, place, title, text and buttons, and the command it returns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/message_box.h"
#include "tests/platform/controls/controls_test_app.h"

namespace {

// The leading code 3 asks for centred lines. The hex escape ends before "N" because that is no hex
// digit; a text starting with a letter from A to F would need the literal split there.
const char* const outOfMemoryText = "\x03Not enough memory available to complete operation.";

// Runs MessageBox inside the program's main loop with whatever input the test scripted.
class MessageBoxTest : public testing::Test {
  protected:
    // Blocks until the program's main loop ends, so keys and checks have to be scripted before the
    // call.
    uint16_t Run(std::string_view text, uint16_t options) {
        uint16_t result = 0;
        // Holds references to this call's locals, so it may be called only until App.Run returns.
        App.Modal = [&] { result = MessageBox(text, options); };
        // Queued before the loop starts, so the box is opened from inside the loop by an ordinary
        // command event.
        App.PutEvent(TEvent::Command(evCommand, cmRunModal));
        App.Run();
        return result;
    }
    // Adds a pause and then the action to the script, which gives the box time to be drawn. Keys
    // scripted after this call arrive once the action has run.
    void Check(std::function<void()> action) {
        H.Driver.Advance(500);
        H.Driver.Then(std::move(action));
    }
    // The box lies at (20, 8): centred on the 80 x 23 desktop that starts on row 1.
    std::string BoxRow(int y) const { return H.Driver.TextAt(20, 8 + y, 40); }

    // Declared before App, which takes its driver: members are built in this order and destroyed
    // in the reverse one.
    THarness H;
    TControlsTestApp App{H.Driver};
};

TEST_F(MessageBoxTest, ShowsTheOutOfMemoryReportCentred) {
    std::string block;
    uint8_t title = 0, text = 0, buttonText = 0, buttonHot = 0;
    bool onDesktop = false;
    Check([&] {
        // Has to be asked while the box is open, when it is the desktop's current view.
        onDesktop = dynamic_cast<TDialog*>(DeskTop->Current) != nullptr;
        // Takes two cells of desktop on either side of the 40 wide box, columns 18 to 61, and the
        // rows from one above it to two below. The box is 9 rows high, so it starts at row 1 + (23
        // - 9) / 2 = 8.
        for (int y = 7; y <= 18; ++y) block += H.Driver.TextAt(18, y, 44) + "\n";
        // The four cells are the "r" of "Error", the "o" of "Not", and the "O" and "K" of the
        // button, whose highlighted letter is the K.
        title = H.Driver.AttrAt(20 + 18, 8);
        text = H.Driver.AttrAt(20 + 6, 8 + 2);
        buttonText = H.Driver.AttrAt(20 + 18, 8 + 6);
        buttonHot = H.Driver.AttrAt(20 + 19, 8 + 6);
    });
    // Scripted after the check, so the box is still open when the screen is read.
    H.Driver.Key(kbEnter);
    EXPECT_EQ(Run(outOfMemoryText, mfError | mfOKButton), cmOK);
    EXPECT_EQ(block, R"(░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░╔═[■]═══════════ Error ════════════════╗░░
░░║                                      ║░░
░░║    Not enough memory available to    ║░░
░░║         complete operation.          ║░░
░░║                                      ║░░
░░║                                      ║░░
░░║                 OK    ▄              ║░░
░░║               ▀▀▀▀▀▀▀▀▀              ║░░
░░╚══════════════════════════════════════╝░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
)");
    EXPECT_TRUE(onDesktop);
    EXPECT_EQ(title, 0x7F);
    EXPECT_EQ(text, 0x70);
    // The only button has the focus.
    EXPECT_EQ(buttonText, 0x2F);
    EXPECT_EQ(buttonHot, 0x2E);
    // Gone again, and nothing of it reached the program.
    std::string desktop;
    // The shade character takes three bytes in UTF-8, so the row is built by appending strings and
    // not with a repeated char.
    for (int i = 0; i < 40; ++i) desktop += "░";
    EXPECT_EQ(BoxRow(0), desktop);
    EXPECT_EQ(App.Commands, std::vector<uint16_t>{cmRunModal});
}

// Top and Buttons are whole 40 cell rows of the box, so they also pin down where the title and the
// buttons stand.
struct TBoxCase {
    const char* Name;
    uint16_t Options;
    std::vector<TKeyCode> Keys;
    uint16_t Result;
    const char* Top;
    const char* Buttons;
};

const char* const okRow = "║                 OK    ▄              ║";

// clang-format off
const TBoxCase boxCases[] = {
    {"error, Enter", mfError | mfOKButton, {kbEnter}, cmOK,
     "╔═[■]═══════════ Error ════════════════╗", okRow},
    {"warning, Alt-K", mfWarning | mfOKButton, {kbAltK}, cmOK,
     "╔═[■]══════════ Warning ═══════════════╗", okRow},
    {"information, Esc", mfInformation | mfOKButton, {kbEsc}, cmCancel,
     "╔═[■]════════ Information ═════════════╗", okRow},
    {"confirm, Enter on the first button", mfConfirmation | mfYesNoCancel, {kbEnter}, cmYes,
     "╔═[■]══════════ Confirm ═══════════════╗", "║     Yes   ▄     No    ▄   Cancel  ▄  ║"},
    {"confirm, Tab to No", mfConfirmation | mfYesNoCancel, {kbTab, kbEnter}, cmNo,
     "╔═[■]══════════ Confirm ═══════════════╗", "║     Yes   ▄     No    ▄   Cancel  ▄  ║"},
    {"confirm, Shift-Tab to Cancel", mfConfirmation | mfYesNoCancel, {kbShiftTab, kbSpace},
     cmCancel,
     "╔═[■]══════════ Confirm ═══════════════╗", "║     Yes   ▄     No    ▄   Cancel  ▄  ║"},
    {"confirm, plain n", mfConfirmation | mfYesNoCancel, {KeyOfChar('n')}, cmNo,
     "╔═[■]══════════ Confirm ═══════════════╗", "║     Yes   ▄     No    ▄   Cancel  ▄  ║"},
    {"OK and Cancel, Alt-X then Esc", mfConfirmation | mfOKCancel, {kbAltX, kbEsc}, cmCancel,
     "╔═[■]══════════ Confirm ═══════════════╗", "║           OK    ▄   Cancel  ▄        ║"},
};
// clang-format on

TEST(MessageBoxKindsTest, TitlesByKindReturnsTheCommand) {
    // Each case gets its own harness and program, so no scripted input or recorded command carries
    // over to the next.
    for (const TBoxCase& c : boxCases) {
        SCOPED_TRACE(c.Name);
        THarness h;
        TControlsTestApp app(h.Driver);
        std::string top, buttons;
        h.Driver.Advance(500);
        // Reads the screen before the keys below are played, since those close the box.
        h.Driver.Then([&] {
            top = h.Driver.TextAt(20, 8, 40);
            // Row 14 is the box's row 6, where the captions of the buttons are.
            buttons = h.Driver.TextAt(20, 14, 40);
        });
        for (TKeyCode key : c.Keys) h.Driver.Key(key);
        uint16_t result = 0;
        bool returned = false;
        h.Driver.Advance(500);
        // Zero means that MessageBox has not returned yet. Looking here, after the keys and a
        // further pause, shows that the keys ended the box and not the end of the program.
        h.Driver.Then([&] { returned = result != 0; });
        app.Modal = [&] { result = MessageBox("Sure?", c.Options); };
        app.PutEvent(TEvent::Command(evCommand, cmRunModal));
        app.Run();
        EXPECT_TRUE(returned);
        EXPECT_EQ(result, c.Result);
        EXPECT_EQ(top, c.Top);
        EXPECT_EQ(buttons, c.Buttons);
        // Neither the command that closed the box nor one from Alt-X may show up among the
        // program's commands.
        EXPECT_EQ(app.Commands, std::vector<uint16_t>{cmRunModal});
    }
}

// Without a leading code 3 the lines start at the left. "written" moves to the second line because
// the text up to its end is 40 characters, as wide as the whole box with its frame.
TEST_F(MessageBoxTest, ShowsAPlainTextFromTheLeftWrapped) {
    std::string rows;
    Check([&] {
        for (int y = 2; y <= 5; ++y) rows += BoxRow(y) + "\n";
    });
    Run("Disk full: the file could not be written to the disk.", mfWarning | mfOKButton);
    EXPECT_EQ(rows,
              "║  Disk full: the file could not be    ║\n"
              "║  written to the disk.                ║\n"
              "║                                      ║\n"
              "║                                      ║\n");
}

TEST_F(MessageBoxTest, IdlePassesGoOnWhileItIsOpen) {
    // -1 stands for a check that never ran; the ASSERT_GE below stops the test in that case,
    // before the difference is taken.
    int atOpen = -1, later = -1;
    Check([&] { atOpen = App.IdlePasses; });
    // Comes on top of the pause that Check has already added, so the two counts are taken 5000
    // apart on the driver's clock with the box open.
    H.Driver.Advance(5000);
    H.Driver.Then([&] { later = App.IdlePasses; });
    Run(outOfMemoryText, mfError | mfOKButton);
    ASSERT_GE(atOpen, 0);
    EXPECT_GE(later - atOpen, 4);
}

TEST_F(MessageBoxTest, ReturnsCancelWithoutADesktop) {
    TDeskTop* desk = DeskTop;
    DeskTop = nullptr;
    // An EXPECT and not an ASSERT, so the next line puts the desktop back even when this fails,
    // before the fixture is torn down.
    EXPECT_EQ(MessageBox("x", mfError | mfOKButton), cmCancel);
    DeskTop = desk;
}

}  // namespace
