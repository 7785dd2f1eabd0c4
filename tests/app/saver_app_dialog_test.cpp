/*
 * Opens the dialog through the File menu and checks what it shows, which ways of closing it change
 * PopUpAfter, and that no idle time is counted while it is open. Each test queues keys, waits and
 * checks before Run plays them in order, and reads the screen at fixed cells, which hold as long
 * as the dialog is centred on an 80 by 25 screen. The tests at the end turn on low memory, under
 * which an error box has to come in place of the saver or the dialog.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/app/saver_app_fixture.h"

namespace {

class SaverAppDialogTest : public TSaverAppTest {};

TEST_F(SaverAppDialogTest, FileScreensaverShowsTheCurrentValue) {
    std::string title, input;
    bool busy = false;
    ChooseScreensaver();
    h.Driver.Advance(500);
    At([&] {
        // The dialog is 35 by 9 and centred on the desktop's rows 1 to 23, so its corner is at
        // column (80 - 35) / 2 = 22 and row 1 + (23 - 9) / 2 = 8.
        title = h.Driver.TextAt(22, 8, 35);
        // The input line lies at (3, 3) in the dialog, hence at (25, 11) on the screen, and is 5
        // cells wide.
        input = h.Driver.TextAt(25, 11, 5);
        busy = app->Busy;
    });
    h.Driver.Key(kbEsc);
    h.Driver.Advance(100);
    At([&] { EXPECT_FALSE(app->Busy); });
    app->Run();
    EXPECT_TRUE(h.Driver.ScriptDone());
    EXPECT_EQ(title, "╔═[■] Screensaver Pop up time ════╗");
    EXPECT_EQ(input, " 5   ");
    EXPECT_TRUE(busy);
}

// Each case opens the dialog, closes it in its own way and compares PopUpAfter. The program starts
// with 5, so an expected 5 means that nothing was applied.
TEST(SaverAppDialogCasesTest, OnlyOkWithAValidEntryApplies) {
    using TScript = std::function<void(THeadlessDriver&)>;
    const struct {
        const char* Name;
        TScript Close;
        uint16_t PopUpAfter;
    } cases[] = {
        {"Ok with 30",
         [](THeadlessDriver& d) {
             // Tab brings the focus to the input line, and what is typed must replace the 5 there:
             // 530 and 305 would be in range too and would be stored.
             d.Key(kbTab);
             d.Type("30");
             d.Key(kbAltO);
         },
         30},
        {"Ok with 900",
         [](THeadlessDriver& d) {
             d.Key(kbTab);
             d.Type("900");
             d.Key(kbAltO);
         },
         900},
        {"Ok with 901",
         [](THeadlessDriver& d) {
             d.Key(kbTab);
             d.Type("901");
             d.Key(kbAltO);
         },
         5},
        {"Ok with the start value, below the lowest", [](THeadlessDriver& d) { d.Key(kbAltO); }, 5},
        {"Cancel after typing 30",
         [](THeadlessDriver& d) {
             d.Key(kbTab);
             d.Type("30");
             d.Key(kbAltC);
         },
         5},
        {"Enter in the input line presses Cancel",
         [](THeadlessDriver& d) {
             d.Key(kbTab);
             d.Type("30");
             d.Key(kbEnter);
         },
         5},
        {"Esc after typing 30",
         [](THeadlessDriver& d) {
             d.Key(kbTab);
             d.Type("30");
             d.Key(kbEsc);
         },
         5},
        {"the close icon after typing 30",
         [](THeadlessDriver& d) {
             d.Key(kbTab);
             d.Type("30");
             // The title row starts at column 22 with "╔═[■]", which puts the icon at column 25.
             d.Click({25, 8});
         },
         5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        THarness run;
        TSaverApp saverApp(run.Driver);
        bool closed = false;
        run.Driver.Key(kbAltF);
        run.Driver.Type("s");
        c.Close(run.Driver);
        // Longer than a button takes to show that it is pressed.
        run.Driver.Advance(500);
        run.Driver.Then(
            [&] { closed = dynamic_cast<TPopUpTimeDialog*>(saverApp.First()) == nullptr; });
        saverApp.Run();
        // Without this, a key that failed to close the dialog would pass in the cases that expect
        // an unchanged 5.
        EXPECT_TRUE(closed);
        EXPECT_EQ(saverApp.PopUpAfter, c.PopUpAfter);
    }
}

TEST_F(SaverAppDialogTest, ReopeningShowsTheValueSetBefore) {
    std::string shown;
    ChooseScreensaver();
    h.Driver.Key(kbTab);
    h.Driver.Type("45");
    // 45 is within 10 to 900, so Ok stores it and the next dialog has to start from it.
    h.Driver.Key(kbAltO);
    ChooseScreensaver();
    h.Driver.Advance(100);
    At([&] { shown = h.Driver.TextAt(25, 11, 5); });
    h.Driver.Key(kbEsc);
    app->Run();
    EXPECT_EQ(shown, " 45  ");
    EXPECT_EQ(app->PopUpAfter, 45);
}

TEST_F(SaverAppDialogTest, NoSaverNorCountWhileTheDialogIsOpen) {
    bool upWhileOpen = true, upSoonAfter = true, upLater = false;
    h.Driver.Advance(3500);
    ChooseScreensaver();
    h.Driver.Advance(120000);
    // At 123.5 s, far beyond the five seconds that would bring the saver up on the main screen.
    At([&] {
        upWhileOpen = SaverUp();
        EXPECT_EQ(app->IdleSeconds, 0);
        // The clock keeps going while the dialog is open.
        EXPECT_EQ(h.Driver.TextAt(71, 0, 9), "12:02:03 ");
    });
    h.Driver.Key(kbEsc);  // at 123.5 s
    // Counting starts afresh at the close: the change to 124 s is one and that to 129 s is six,
    // the first above 5. The two checks, at 128.5 s and 129.51 s, lie on either side of it.
    h.Driver.Advance(5000);
    At([&] { upSoonAfter = SaverUp(); });
    h.Driver.Advance(1010);
    At([&] { upLater = SaverUp(); });
    app->Run();
    EXPECT_FALSE(upWhileOpen);
    EXPECT_FALSE(upSoonAfter);
    EXPECT_TRUE(upLater);
}

TEST_F(SaverAppDialogTest, AnotherCommandLeavesTheCountRunning) {
    bool up = false;
    h.Driver.Advance(1500);
    At([&] {
        TEvent command = TEvent::Command(evCommand, cmHelp);
        app->PutEvent(command);
    });
    // The command is fetched at the pass of 2 s, and the count runs from there: more than five
    // seconds later is the pass of 8 s.
    h.Driver.Advance(6510);
    // The script is now at 8.01 s, just after that pass. Busy has to be off, as a command that
    // opens no dialog must not hold the count.
    At([&] {
        EXPECT_FALSE(app->Busy);
        up = SaverUp();
    });
    app->Run();
    EXPECT_TRUE(h.Driver.ScriptDone());
    EXPECT_TRUE(up);
}

TEST_F(SaverAppDialogTest, ACommandInTheDialogKeepsTheCountHeld) {
    bool busyAfter = false, up = true;
    ChooseScreensaver();
    h.Driver.Advance(500);
    At([&] {
        TEvent command = TEvent::Command(evCommand, cmHelp);
        // The command goes straight to the application while the dialog is open. If handling it
        // cleared Busy, the count would go on behind the dialog and the saver would come up within
        // the 20 seconds that follow.
        app->HandleEvent(command);
        busyAfter = app->Busy;
    });
    h.Driver.Advance(20000);
    At([&] { up = SaverUp(); });
    h.Driver.Key(kbEsc);
    app->Run();
    EXPECT_TRUE(busyAfter);
    EXPECT_FALSE(up);
    EXPECT_FALSE(app->Busy);
}

TEST(SaverAppDialogCasesTest, NoExitKeyActsInTheDialog) {
    const TKeyCode keys[] = {kbAltX, kbCtrlC};
    for (TKeyCode key : keys) {
        SCOPED_TRACE(key == kbAltX ? "Alt-X" : "Ctrl-C");
        THarness run;
        TSaverApp saverApp(run.Driver);
        bool openAfter = false, runningAfterClose = false;
        std::string inputAfter;
        run.Driver.Key(kbAltF);
        run.Driver.Type("s");
        run.Driver.Advance(100);
        // In the input line too, where a control character could have been taken as typing.
        for (int focus = 0; focus < 2; ++focus) {
            // The first round presses the key with the focus where the dialog put it, the second
            // after Tab, in the input line.
            run.Driver.Key(key);
            run.Driver.Advance(500);
            run.Driver.Key(kbTab);
        }
        run.Driver.Then([&] {
            openAfter = dynamic_cast<TPopUpTimeDialog*>(saverApp.First()) != nullptr;
            inputAfter = run.Driver.TextAt(25, 11, 5);
        });
        run.Driver.Key(kbEsc);
        run.Driver.Advance(500);
        // Reached only when the program has outlived both presses and the Esc; the Alt-X behind it
        // then ends the run from the main screen.
        run.Driver.Then([&] { runningAfterClose = true; });
        run.Driver.Key(kbAltX);
        saverApp.Run();
        EXPECT_TRUE(openAfter);
        EXPECT_EQ(inputAfter, " 5   ");
        EXPECT_TRUE(runningAfterClose);
        EXPECT_EQ(saverApp.PopUpAfter, 5);
    }
}

class SaverAppLowMemoryTest : public TSaverAppTest {
  protected:
    // The fixture's constructor has built the application by now, so low memory meets only what is
    // opened during the run.
    void SetUp() override { h.Services.SetLowMemory(true); }

    // The box breaks its message over two rows, so the halves are searched for one by one; the
    // whole sentence would not be found in the screen's text.
    bool ErrorBoxShown() const {
        const std::string screen = h.Screen();
        return screen.find(" Error ") != std::string::npos &&
               screen.find("Not enough memory available to") != std::string::npos &&
               screen.find("complete operation.") != std::string::npos;
    }
};

TEST_F(SaverAppLowMemoryTest, AnExpiryShowsAnErrorBoxNotTheSaver) {
    bool shown = false, up = true;
    int boxes = 0, boxesLater = 0;
    h.Driver.Advance(6500);
    At([&] {
        shown = ErrorBoxShown();
        up = SaverUp();
        boxes = BoxesOpen();
    });
    // Six times the idle time passes with the box open, and no second box may pile up on the
    // first.
    h.Driver.Advance(30000);
    At([&] { boxesLater = BoxesOpen(); });
    h.Driver.Key(kbEnter);  // OK
    h.Driver.Advance(500);
    At([&] {
        EXPECT_EQ(BoxesOpen(), 0);
        EXPECT_FALSE(ErrorBoxShown());
        // Memory comes back only after the box is gone, so that the next expiry can show the saver
        // itself.
        h.Services.SetLowMemory(false);
    });
    // The box has closed by 37 s, so six more changes of the second have come by 43 s, just ahead
    // of the check at 43.01 s.
    h.Driver.Advance(6010);
    At([&] { EXPECT_TRUE(SaverUp()); });
    app->Run();
    EXPECT_TRUE(h.Driver.ScriptDone());
    EXPECT_TRUE(shown);
    EXPECT_FALSE(up);
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(boxesLater, 1);
}

TEST_F(SaverAppLowMemoryTest, TheErrorBoxReplacesTheDialog) {
    bool shown = false;
    TView* front = nullptr;
    ChooseScreensaver();
    h.Driver.Advance(500);
    At([&] {
        shown = ErrorBoxShown();
        // This is null unless the dialog is the front view, so the test wants the error box alone
        // and no dialog before it.
        front = OpenDialog();
    });
    h.Driver.Key(kbEnter);
    h.Driver.Advance(500);
    At([&] { EXPECT_FALSE(app->Busy); });
    app->Run();
    EXPECT_TRUE(h.Driver.ScriptDone());
    EXPECT_TRUE(shown);
    EXPECT_EQ(front, nullptr);
    EXPECT_EQ(app->PopUpAfter, 5);
}

TEST_F(SaverAppLowMemoryTest, TheErrorBoxIsCentredOnTheDesktop) {
    std::string box;
    h.Driver.Advance(6500);
    At([&] {
        for (int y = 8; y <= 16; ++y) box += h.Driver.TextAt(20, y, 40) + "\n";
    });
    app->Run();
    // Columns 20 to 59 and rows 8 to 16: the desktop's rows 1 to 23 centre it there.
    const std::string expected = R"(╔═[■]═══════════ Error ════════════════╗
║                                      ║
║    Not enough memory available to    ║
║         complete operation.          ║
║                                      ║
║                                      ║
║                 OK    ▄              ║
║               ▀▀▀▀▀▀▀▀▀              ║
╚══════════════════════════════════════╝
)";
    EXPECT_EQ(box, expected);
}

}  // namespace
