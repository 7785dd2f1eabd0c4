/*
 * Runs the terminal driver on a pseudo-terminal: the driver opens the slave side, and the test
 * plays the terminal and its user through Type and Output. Output hands over what was written
 * since it was last called, so tests call it to drop bytes that would blur a later check. The
 * checks cover the modes taken and given back, the events made from typed bytes, and resizing and
 * repainting. One driver is open at a time, because the state that is restored belongs to the
 * whole process.
 */
#include "platform/drivers/terminal_driver.h"

#include <sys/ioctl.h>

#include <csignal>

#include "platform/core/attributes.h"
#include "platform/drivers/terminal_state.h"
#include "tests/platform/drivers/decoder_test_util.h"
#include "tests/platform/drivers/pty_fixture.h"

namespace {

class TerminalDriver : public TPtyTest {
  protected:
    // A failure to open is reported here but does not stop the test, so a caller has to assert the
    // result before using it.
    std::unique_ptr<TTerminalDriver> Open(TTerminalOptions options = {}) {
        std::string error;
        auto driver = TTerminalDriver::OpenOn(slave_, slave_, error, options);
        EXPECT_NE(driver, nullptr) << error;
        return driver;
    }

    // Waits until the driver has an event (the watchdog ends a wait that never returns).
    static TEvent NextEvent(TTerminalDriver& driver, bool mouse) {
        // Raises SIGALRM after 20 seconds unless it is called off below.
        alarm(20);
        TEvent event;
        for (;;) {
            // The driver is asked before it waits, since one read can bring several events and a
            // wait without limit would leave those already there lying. Only the kind asked for is
            // taken.
            if (mouse ? driver.GetMouseEvent(event) : driver.GetKeyEvent(event)) break;
            // Without this the loop would go on for good at the end of the input. The caller then
            // gets an event that was never filled in.
            if (driver.InputClosed()) break;
            driver.Wait(-1);
        }
        alarm(0);
        return event;
    }
};

TEST_F(TerminalDriver, TakesRawModeAndTheRestorePutsTheTerminalBack) {
    auto driver = Open();
    ASSERT_NE(driver, nullptr);
    const termios raw = Current();
    // With ISIG off, Ctrl+C arrives as a byte instead of a signal. With ICANON off, bytes arrive
    // without waiting for the end of a line.
    EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
    EXPECT_EQ(raw.c_iflag & (ICRNL | IXON), 0u);
    // Without output processing a line feed only moves down and keeps the column, and the frames
    // use it that way.
    EXPECT_EQ(raw.c_oflag & OPOST, 0u);
    const std::string setup = Output();
    for (const char* part : {altScreenOn, pasteOn, mouseOnLast, "\x1b[?7l", "\x1b[?25l"}) {
        EXPECT_NE(setup.find(part), std::string::npos) << Readable(part);
    }

    // Called while the driver still exists: the restore does not depend on its destructor.
    TTerminalState::Restore();
    EXPECT_TRUE(Same(Current(), original_));
    const std::string restore = Output();
    // The main screen comes back last: what comes before it is for the alternate one.
    const std::size_t mainScreen = restore.find(altScreenOff);
    // Has to be checked by itself: npos is the largest value, so without the switch back the
    // comparisons below would pass. A part that is absent fails them, as npos is not less than a
    // real position.
    EXPECT_NE(mainScreen, std::string::npos);
    for (const char* part : {pasteOff, mouseOff, "\x1b[?7h", cursorOn}) {
        EXPECT_LT(restore.find(part), mainScreen) << Readable(part);
    }
}

TEST_F(TerminalDriver, WithoutPasteAndWrapNeitherIsSwitchedNorSwitchedBack) {
    TTerminalOptions options;
    options.PasteAndWrap = false;
    auto driver = Open(options);
    ASSERT_NE(driver, nullptr);
    const std::string setup = Output();
    EXPECT_NE(setup.find(altScreenOn), std::string::npos) << Readable(setup);
    EXPECT_NE(setup.find(mouseOnLast), std::string::npos) << Readable(setup);
    // xterm wraps late, so the bottom-right cell is still written with auto-wrap on.
    const TScreenCell corner{'Z', 0x07};
    // The screen has 80 columns and 25 rows, which makes {79, 24} the bottom-right cell.
    driver->Screen().Put(79, 24, &corner, 1);
    driver->Flush();
    const std::string frame = Output();
    EXPECT_NE(frame.find('Z'), std::string::npos) << Readable(frame);
    // The destructor writes the restoring bytes, so it has to run before they are read.
    driver.reset();
    const std::string restore = Output();
    EXPECT_NE(restore.find(altScreenOff), std::string::npos) << Readable(restore);
    for (const std::string& bytes : {setup, frame, restore}) {
        // Cut before the final letter, so that both switching on (h) and switching off (l) are
        // found.
        for (const char* mode : {"\x1b[?2004", "\x1b[?7"}) {
            EXPECT_EQ(bytes.find(mode), std::string::npos) << Readable(bytes);
        }
    }
}

TEST_F(TerminalDriver, GivesTheTerminalBackWhenDestroyed) {
    {
        auto driver = Open();
        ASSERT_NE(driver, nullptr);
        // Drops the setup, so that the search below sees only what the destructor wrote.
        Output();
    }
    EXPECT_TRUE(Same(Current(), original_));
    EXPECT_NE(Output().find(altScreenOff), std::string::npos);
    EXPECT_FALSE(TTerminalState::Active());
    // And the terminal can be taken again.
    EXPECT_NE(Open(), nullptr);
}

TEST_F(TerminalDriver, RefusesWhatIsNoUsableTerminalTouchingNothing) {
    // A pipe has valid descriptors that are not a terminal. Its read end stands in for the input
    // and its write end for the output.
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    struct TCase {
        const char* Name;
        const char* Term;  // nullptr: unset
        int In, Out;
    } cases[] = {
        {"input not a terminal", "xterm", pipeFds[0], slave_},
        {"output not a terminal", "xterm", slave_, pipeFds[1]},
        {"TERM unset", nullptr, slave_, slave_},
        {"TERM empty", "", slave_, slave_},
        {"TERM dumb", "dumb", slave_, slave_},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Term != nullptr) {
            setenv("TERM", c.Term, 1);
        } else {
            unsetenv("TERM");
        }
        std::string error;
        EXPECT_EQ(TTerminalDriver::OpenOn(c.In, c.Out, error), nullptr);
        EXPECT_FALSE(error.empty());
        // The reason has to fit on one line.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_TRUE(Same(Current(), original_));
        EXPECT_EQ(Output(), "");
        EXPECT_FALSE(TTerminalState::Active());
    }
    close(pipeFds[0]);
    close(pipeFds[1]);
}

TEST_F(TerminalDriver, ATerminalTerminfoDoesNotKnowGetsAnXtermDescription) {
    setenv("TERM", "no-such-terminal-anywhere", 1);
    auto driver = Open();
    ASSERT_NE(driver, nullptr);
    EXPECT_FALSE(driver->Info().Known);
    EXPECT_EQ(driver->VideoMode(), smCO80);
    EXPECT_NE(Output().find(altScreenOn), std::string::npos);
}

TEST_F(TerminalDriver, VideoModeAndMouseFollowTheTerminal) {
    // NO_COLOR counts only when it is set to something, and it leaves a terminal without colours
    // at smMono. The mouse needs both a terminal that reports it and the option.
    struct TCase {
        const char* Term;
        const char* NoColor;  // nullptr: unset
        int Mode;
        bool Mouse;
        bool UseMouse = true;  // false: opened never to ask for mouse reports
    } cases[] = {
        {"xterm-256color", nullptr, smCO80, true},
        {"xterm-256color", "1", smBW80, true},
        {"xterm-256color", "", smCO80, true},  // set but empty: colours stay
        {"screen", nullptr, smCO80, true},
        {"vt100", nullptr, smMono, false},
        {"vt100", "1", smMono, false},
        {"linux", nullptr, smCO80, false},
        {"xterm-256color", nullptr, smCO80, false, false},
        {"screen", nullptr, smCO80, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Term << " NO_COLOR=" << (c.NoColor ? c.NoColor : "-")
                                        << (c.UseMouse ? "" : " without the mouse"));
        setenv("TERM", c.Term, 1);
        if (c.NoColor != nullptr) {
            setenv("NO_COLOR", c.NoColor, 1);
        } else {
            unsetenv("NO_COLOR");
        }
        Output();  // what the case before wrote on its way out
        TTerminalOptions options;
        options.Mouse = c.UseMouse;
        // Lives for one pass of the loop, so the terminal is given back before the next case takes
        // it.
        auto driver = Open(options);
        ASSERT_NE(driver, nullptr);
        EXPECT_EQ(driver->VideoMode(), c.Mode);
        EXPECT_EQ(driver->MousePresent(), c.Mouse);
        const std::string setup = Output();
        EXPECT_EQ(setup.find(mouseOnLast) != std::string::npos, c.Mouse);
        // No mouse mode of any kind: not even the clicks-only one.
        if (!c.Mouse) {
            // The start shared by the modes 1000 to 1009, which include clicks, drags, movements
            // and the SGR form of the reports.
            EXPECT_EQ(setup.find("\x1b[?100"), std::string::npos) << Readable(setup);
        }
    }
}

TEST_F(TerminalDriver, TypedBytesBecomeKeyAndMouseEvents) {
    auto driver = Open();
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->Screen().Size(), (TPoint{80, 25}));
    // Three inputs in one go: the Up key, an x, and a press of the left button in column 3, row 2.
    // Reports count from 1, so the event says {2, 1}.
    Type("\x1b[Ax\x1b[<0;3;2M");
    EXPECT_EQ(NextEvent(*driver, false).KeyDown.KeyCode, kbUp);
    // A key code has the scan code in its high byte and the character in its low one: 2D is the X
    // key and 78 is 'x'.
    EXPECT_EQ(NextEvent(*driver, false).KeyDown.KeyCode, 0x2D78);
    const TEvent mouse = NextEvent(*driver, true);
    EXPECT_EQ(mouse.What, evMouseDown);
    EXPECT_EQ(mouse.Mouse.Where, (TPoint{2, 1}));
}

TEST_F(TerminalDriver, ALoneEscArrivesWithoutMoreInput) {
    auto driver = Open();
    ASSERT_NE(driver, nullptr);
    // This byte also begins the longer sequences, so the driver can't tell at once whether it is
    // the key.
    Type("\x1b");
    // Wait must wake for the timeout on its own, or the watchdog ends the test.
    const TEvent event = NextEvent(*driver, false);
    EXPECT_EQ(event.KeyDown.KeyCode, kbEsc);
}

TEST_F(TerminalDriver, AHeldButtonRepeatsUntilReleased) {
    auto driver = Open();
    ASSERT_NE(driver, nullptr);
    Type("\x1b[<0;5;6M");
    EXPECT_EQ(NextEvent(*driver, true).What, evMouseDown);
    // Nothing more is typed here. The repeats come from the clock alone, so the wait without limit
    // has to end when one is due.
    for (int i = 0; i < 2; ++i) {
        const TEvent repeat = NextEvent(*driver, true);
        EXPECT_EQ(repeat.What, evMouseAuto);
        EXPECT_EQ(repeat.Mouse.Where, (TPoint{4, 5}));
        EXPECT_EQ(repeat.Mouse.Buttons, mbLeftButton);
    }
    // The small m at the end makes this report a release.
    Type("\x1b[<0;5;6m");
    EXPECT_EQ(NextEvent(*driver, true).What, evMouseUp);
    TEvent event;
    driver->Wait(0);
    EXPECT_FALSE(driver->GetMouseEvent(event));
}

TEST_F(TerminalDriver, MouseReportsBeyondTheScreenStayOnIt) {
    auto driver = Open();
    ASSERT_NE(driver, nullptr);
    // 35 is 32 for a movement plus 3 for no button. The position counts from 0 as {299, 89} and is
    // cut to the last column and row.
    Type("\x1b[<35;300;90M");
    EXPECT_EQ(NextEvent(*driver, true).Mouse.Where, (TPoint{79, 24}));
}

TEST_F(TerminalDriver, EndOfInputClosesInsteadOfSpinning) {
    auto driver = Open();
    ASSERT_NE(driver, nullptr);
    close(master_);
    // The descriptor is closed, and its number may be given to another file, so it must not be
    // used again.
    master_ = -1;
    NextEvent(*driver, false);
    EXPECT_TRUE(driver->InputClosed());
}

TEST_F(TerminalDriver, AResizeResizesTheScreenAndIsReportedOnce) {
    auto driver = Open();
    ASSERT_NE(driver, nullptr);
    TPoint size;
    EXPECT_FALSE(driver->TakeResize(size));
    winsize newSize{};
    newSize.ws_col = 100;
    newSize.ws_row = 30;
    ASSERT_EQ(ioctl(master_, TIOCSWINSZ, &newSize), 0);
    raise(SIGWINCH);  // the pty is not our controlling terminal: no SIGWINCH of its own
    alarm(20);
    // The signal came before this wait began and must still end it.
    driver->Wait(-1);
    alarm(0);
    ASSERT_TRUE(driver->TakeResize(size));
    EXPECT_EQ(size, (TPoint{100, 30}));
    EXPECT_EQ(driver->Screen().Size(), (TPoint{100, 30}));
    // Taking the new size also clears it, so a program resizes its views once.
    EXPECT_FALSE(driver->TakeResize(size));
}

TEST_F(TerminalDriver, CtrlLRepaintsTheWholeTerminalAndIsStillDelivered) {
    auto driver = Open();
    ASSERT_NE(driver, nullptr);
    driver->Flush();
    // A full repaint sends at least one byte for each cell, 2000 in all.
    EXPECT_GE(Output().size(), 80u * 25u);
    driver->Flush();
    // Shows that an unchanged screen sends nothing, so the bytes after Ctrl+L can come only from
    // the repaint it asks for.
    EXPECT_EQ(Output(), "");

    Type("\x0c");
    EXPECT_EQ(NextEvent(*driver, false).KeyDown.KeyCode, kbCtrlL);
    driver->Flush();
    EXPECT_GE(Output().size(), 80u * 25u);
}

TEST_F(TerminalDriver, WaitShowsTheScreenFirst) {
    auto driver = Open();
    ASSERT_NE(driver, nullptr);
    Output();
    driver->Screen().At(3, 2) = {'Q', 0x1E};
    // Does not block with 0, but still has to send the changed cell, with no Flush called.
    driver->Wait(0);
    const std::string frame = Output();
    EXPECT_NE(frame.find('Q'), std::string::npos) << Readable(frame.substr(0, 80));
}

TEST_F(TerminalDriver, APasteArrivesAsKeysMarkedPasted) {
    auto driver = Open();
    ASSERT_NE(driver, nullptr);
    // The terminal puts ESC [ 200 ~ before pasted text and ESC [ 201 ~ after it. The first event
    // is already the h, so the opening mark is not delivered as a key.
    Type("\x1b[200~hi\x1b[201~");
    for (TKeyCode code : {TKeyCode{0x2368}, TKeyCode{0x1769}}) {
        const TEvent key = NextEvent(*driver, false);
        EXPECT_EQ(key.KeyDown.KeyCode, code);
        EXPECT_TRUE(key.KeyDown.Pasted);
    }
}

}  // namespace
