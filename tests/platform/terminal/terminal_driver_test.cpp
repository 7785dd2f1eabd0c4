#include "platform/terminal/terminal_driver.h"

#include <fcntl.h>
#include <sys/ioctl.h>

#include <algorithm>

#include <csignal>

#include "platform/core/attributes.h"
#include "platform/terminal/terminal_state.h"
#include "tests/platform/terminal/pty_fixture.h"
#include "tests/support/readable_bytes.h"

namespace {

class TerminalDriverTest : public TPtyTest {
  protected:
    std::unique_ptr<TTerminalDriver> Open(TTerminalOptions options = {}) {
        std::string error;
        auto driver = TTerminalDriver::OpenOn(slave_, slave_, Environment, Clock, error, options);
        EXPECT_NE(driver, nullptr) << error;
        return driver;
    }

    // Waits until the driver has an event of the mask, polling as the program does, key or
    // mouse, whichever comes first (the watchdog ends a wait that never returns).
    static TEvent NextEvent(TTerminalDriver& driver, uint16_t mask = evKeyboard | evMouse) {
        alarm(20);
        TEvent event;
        while (!driver.GetMouseEvent(event) && !driver.GetKeyEvent(event)) driver.Wait(-1);
        alarm(0);
        EXPECT_NE(event.What & (mask | evInputEnd), 0) << "event " << event.What;
        return event;
    }
};

TEST_F(TerminalDriverTest, TakesRawModeAndRestoreGivesItBack) {
    auto driver = Open();
    ASSERT_NE(driver, nullptr);
    const termios raw = Current();
    EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
    EXPECT_EQ(raw.c_iflag & (ICRNL | IXON), 0u);
    EXPECT_EQ(raw.c_oflag & OPOST, 0u);
    const std::string setup = Output();
    for (const char* part : {altScreenOn, pasteOn, mouseOnLast, "\x1b[?7l", "\x1b[?25l"}) {
        EXPECT_NE(setup.find(part), std::string::npos) << Readable(part);
    }

    TTerminalState::Restore();
    EXPECT_TRUE(Same(Current(), original_));
    const std::string restore = Output();
    // The main screen comes back last: what comes before it is for the alternate one.
    const std::size_t mainScreen = restore.find(altScreenOff);
    EXPECT_NE(mainScreen, std::string::npos);
    for (const char* part : {pasteOff, mouseOff, "\x1b[?7h", cursorOn}) {
        EXPECT_LT(restore.find(part), mainScreen) << Readable(part);
    }
}

TEST_F(TerminalDriverTest, WithoutPasteAndWrapTouchesNeither) {
    TTerminalOptions options;
    options.PasteAndWrap = false;
    auto driver = Open(options);
    ASSERT_NE(driver, nullptr);
    const std::string setup = Output();
    EXPECT_NE(setup.find(altScreenOn), std::string::npos) << Readable(setup);
    EXPECT_NE(setup.find(mouseOnLast), std::string::npos) << Readable(setup);
    // xterm wraps late, so the bottom-right cell is still written with auto-wrap on.
    const TScreenCell corner{'Z', 0x07};
    driver->Screen().Put(79, 24, &corner, 1);
    driver->Flush();
    const std::string frame = Output();
    EXPECT_NE(frame.find('Z'), std::string::npos) << Readable(frame);
    driver.reset();
    const std::string restore = Output();
    EXPECT_NE(restore.find(altScreenOff), std::string::npos) << Readable(restore);
    for (const std::string& bytes : {setup, frame, restore}) {
        for (const char* mode : {"\x1b[?2004", "\x1b[?7"}) {
            EXPECT_EQ(bytes.find(mode), std::string::npos) << Readable(bytes);
        }
    }
}

TEST_F(TerminalDriverTest, GivesTheTerminalBackWhenDestroyed) {
    {
        auto driver = Open();
        ASSERT_NE(driver, nullptr);
        Output();
    }
    EXPECT_TRUE(Same(Current(), original_));
    EXPECT_NE(Output().find(altScreenOff), std::string::npos);
    EXPECT_FALSE(TTerminalState::Active());
    // And the terminal can be taken again.
    EXPECT_NE(Open(), nullptr);
}

TEST_F(TerminalDriverTest, RefusesNoTerminalTouchingNothing) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    struct TCase {
        const char* Name;
        const char* Term;  // nullptr: unset
        int In, Out;
        const char* Reason;  // what the one line says
    } cases[] = {
        {"input not a terminal", "xterm", pipeFds[0], slave_, "must be a terminal"},
        {"output not a terminal", "xterm", slave_, pipeFds[1], "must be a terminal"},
        {"TERM unset", nullptr, slave_, slave_, "TERM is not set"},
        {"TERM empty", "", slave_, slave_, "TERM is set but empty"},
        {"TERM dumb", "dumb", slave_, slave_, "\"dumb\""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Environment.Term = c.Term != nullptr ? c.Term : "";
        Environment.TermSet = c.Term != nullptr;
        std::string error;
        EXPECT_EQ(TTerminalDriver::OpenOn(c.In, c.Out, Environment, Clock, error), nullptr);
        EXPECT_NE(error.find(c.Reason), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_TRUE(Same(Current(), original_));
        EXPECT_EQ(Output(), "");
        EXPECT_FALSE(TTerminalState::Active());
    }
    close(pipeFds[0]);
    close(pipeFds[1]);
}

TEST_F(TerminalDriverTest, AnUnknownTerminalGetsXterm) {
    Environment.Term = "no-such-terminal-anywhere";
    auto driver = Open();
    ASSERT_NE(driver, nullptr);
    EXPECT_FALSE(driver->Info().Known);
    EXPECT_EQ(driver->VideoMode(), smCO80);
    EXPECT_NE(Output().find(altScreenOn), std::string::npos);
}

TEST_F(TerminalDriverTest, VideoModeAndMouseFollowTheTerminal) {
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
        Environment.Term = c.Term;
        Environment.NoColor = c.NoColor != nullptr ? c.NoColor : "";
        Output();  // what the case before wrote on its way out
        TTerminalOptions options;
        options.Mouse = c.UseMouse;
        auto driver = Open(options);
        ASSERT_NE(driver, nullptr);
        EXPECT_EQ(driver->VideoMode(), c.Mode);
        EXPECT_EQ(driver->MousePresent(), c.Mouse);
        const std::string setup = Output();
        EXPECT_EQ(setup.find(mouseOnLast) != std::string::npos, c.Mouse);
        // No mouse mode of any kind: not even the clicks-only one.
        if (!c.Mouse) {
            EXPECT_EQ(setup.find("\x1b[?100"), std::string::npos) << Readable(setup);
        }
    }
}

TEST_F(TerminalDriverTest, TypedBytesBecomeKeyAndMouseEvents) {
    auto driver = Open();
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->Screen().Size(), (TPoint{80, 25}));
    Type("\x1b[Ax\x1b[<0;3;2M");
    EXPECT_EQ(NextEvent(*driver, evKeyboard).KeyDown.KeyCode, kbUp);
    EXPECT_EQ(NextEvent(*driver, evKeyboard).KeyDown.KeyCode, 0x2D78);
    const TEvent mouse = NextEvent(*driver, evMouse);
    EXPECT_EQ(mouse.What, evMouseDown);
    EXPECT_EQ(mouse.Mouse.Where, (TPoint{2, 1}));
}

// Keys and mouse events in one read come out in the order they were sent, whichever poll
// comes first; a poll of the other kind finds nothing while one waits in front.
TEST_F(TerminalDriverTest, EventsKeepTheTerminalsOrder) {
    auto driver = Open();
    ASSERT_NE(driver, nullptr);
    Type("a\x1b[<0;3;2M\x1b[<0;3;2mb");
    TEvent event;
    alarm(20);
    while (!driver->GetKeyEvent(event)) driver->Wait(-1);
    alarm(0);
    EXPECT_EQ(event.KeyDown.KeyCode, KeyOfChar('a'));
    EXPECT_FALSE(driver->GetKeyEvent(event)) << "the key behind the click came first";
    std::vector<uint16_t> order;
    for (int i = 0; i < 3; ++i) order.push_back(NextEvent(*driver).What);
    EXPECT_EQ(order, (std::vector<uint16_t>{evMouseDown, evMouseUp, evKeyDown}));
    EXPECT_FALSE(driver->GetMouseEvent(event));
}

// Time is the clock's the driver was opened with, so nothing here sleeps: the ESC has come
// once a wait returns with nothing, and the clock moved past its timeout settles it.
TEST_F(TerminalDriverTest, ALoneEscArrivesOnceItsTimeIsUp) {
    auto driver = Open();
    ASSERT_NE(driver, nullptr);
    Type("\x1b");
    alarm(20);
    driver->Wait(-1);
    alarm(0);
    TEvent event;
    EXPECT_FALSE(driver->GetKeyEvent(event)) << "before its time";
    Clock.Advance(TInputDecoder::escTimeoutMs);
    driver->Wait(-1);  // its deadline has passed: the wait does not block
    ASSERT_TRUE(driver->GetKeyEvent(event));
    EXPECT_EQ(event.KeyDown.KeyCode, kbEsc);
}

TEST_F(TerminalDriverTest, AHeldButtonRepeatsUntilReleased) {
    auto driver = Open();
    ASSERT_NE(driver, nullptr);
    Type("\x1b[<0;5;6M");
    EXPECT_EQ(NextEvent(*driver, evMouse).What, evMouseDown);
    TEvent event;
    EXPECT_FALSE(driver->GetMouseEvent(event));
    for (int64_t step : {TMouseRepeat::delayMs, TMouseRepeat::intervalMs}) {
        Clock.Advance(step - 1);
        EXPECT_FALSE(driver->GetMouseEvent(event)) << "early after " << step - 1 << " ms";
        Clock.Advance(1);
        driver->Wait(-1);  // due now: the wait does not block
        ASSERT_TRUE(driver->GetMouseEvent(event));
        EXPECT_EQ(event.What, evMouseAuto);
        EXPECT_EQ(event.Mouse.Where, (TPoint{4, 5}));
        EXPECT_EQ(event.Mouse.Buttons, mbLeftButton);
    }
    Type("\x1b[<0;5;6m");
    EXPECT_EQ(NextEvent(*driver, evMouse).What, evMouseUp);
    Clock.Advance(TMouseRepeat::delayMs);
    driver->Wait(0);
    EXPECT_FALSE(driver->GetMouseEvent(event));
}

TEST_F(TerminalDriverTest, MouseReportsBeyondTheScreenStayOnIt) {
    auto driver = Open();
    ASSERT_NE(driver, nullptr);
    Type("\x1b[<35;300;90M");
    EXPECT_EQ(NextEvent(*driver, evMouse).Mouse.Where, (TPoint{79, 24}));
}

TEST_F(TerminalDriverTest, EndOfInputClosesInsteadOfSpinning) {
    auto driver = Open();
    ASSERT_NE(driver, nullptr);
    close(master_);
    master_ = -1;
    EXPECT_EQ(NextEvent(*driver).What, evInputEnd);
    EXPECT_TRUE(driver->InputClosed());
    // Every poll after it gives the end again, so that each loop it reaches ends.
    TEvent event;
    ASSERT_TRUE(driver->GetKeyEvent(event));
    EXPECT_EQ(event.What, evInputEnd);
    ASSERT_TRUE(driver->GetMouseEvent(event));
    EXPECT_EQ(event.What, evInputEnd);
}

TEST_F(TerminalDriverTest, AResizeIsTakenAndReportedOnce) {
    auto driver = Open();
    ASSERT_NE(driver, nullptr);
    TPoint size;
    EXPECT_FALSE(driver->ConsumeResize(size));
    winsize newSize{};
    newSize.ws_col = 100;
    newSize.ws_row = 30;
    ASSERT_EQ(ioctl(master_, TIOCSWINSZ, &newSize), 0);
    raise(SIGWINCH);  // the pty is not our controlling terminal: no SIGWINCH of its own
    alarm(20);
    driver->Wait(-1);
    alarm(0);
    ASSERT_TRUE(driver->ConsumeResize(size));
    EXPECT_EQ(size, (TPoint{100, 30}));
    EXPECT_EQ(driver->Screen().Size(), (TPoint{100, 30}));
    EXPECT_FALSE(driver->ConsumeResize(size));
}

TEST_F(TerminalDriverTest, RepaintRedrawsAllAtTheNextFlush) {
    auto driver = Open();
    ASSERT_NE(driver, nullptr);
    Letters(driver->Screen());
    driver->Flush();
    EXPECT_GE(Output().size(), 80u * 25u);
    driver->Flush();
    EXPECT_EQ(Output(), "");
    driver->Repaint();
    driver->Flush();
    EXPECT_GE(Output().size(), 80u * 25u);
}

// A slow or stalled terminal: what it has not taken yet.
class TerminalBacklogTest : public TerminalDriverTest {
  protected:
    // Fills the terminal's output buffer to the last byte from a description of its own, as
    // another writer to the terminal could, with a sequence that shows nothing. The kernel
    // moves bytes on to the reader's side a moment after, which makes room again: it is
    // filled until a round finds none.
    void FillOutputBuffer() {
        const int filler = open(ptsname(master_), O_WRONLY | O_NONBLOCK | O_NOCTTY);
        ASSERT_GE(filler, 0);
        const std::string bytes(4096, 'x');
        for (int quiet = 0; quiet < 3;) {
            std::size_t written = 0;
            for (const std::size_t size : {std::size_t{4096}, std::size_t{64}, std::size_t{1}}) {
                ssize_t n = 0;
                while ((n = write(filler, bytes.data(), size)) > 0) {
                    written += static_cast<std::size_t>(n);
                }
            }
            quiet = written == 0 ? quiet + 1 : 0;
            usleep(20000);
        }
        close(filler);
    }

    // Everything the terminal holds, read until nothing more comes for a while.
    std::string OutputUntilQuiet() {
        std::string out = Output();
        char bytes[4096];
        pollfd fd{master_, POLLIN, 0};
        while (poll(&fd, 1, 200) > 0) {
            const ssize_t n = read(master_, bytes, sizeof bytes);
            if (n <= 0) break;
            out.append(bytes, static_cast<std::size_t>(n));
        }
        return out;
    }

    // Every cell of the screen set to ch.
    static void FillScreen(TTerminalDriver& driver, char ch) {
        TScreen& screen = driver.Screen();
        for (int y = 0; y < screen.Height(); ++y) {
            for (int x = 0; x < screen.Width(); ++x)
                screen.Set(x, y, {static_cast<uint8_t>(ch), 0x1E});
        }
    }
};

// While the terminal takes nothing more, a frame is left out rather than block the loop, and
// the wait is cut short so that its cells follow once the terminal takes output again. The
// driver asks once a small queue's worth was sent since the terminal last had room, or a second
// after it last asked: here another writer filled it, and the driver sent next to nothing.
TEST_F(TerminalBacklogTest, AFrameWaitsWhileTheTerminalIsFull) {
    auto driver = Open();
    ASSERT_NE(driver, nullptr);
    driver->Flush();
    Output();
    FillOutputBuffer();
    Clock.Advance(1000);
    driver->Screen().Set(3, 2, {'Q', 0x1E});
    alarm(20);  // a write that blocks, or a wait that is not cut short, ends the test here
    driver->Flush();
    driver->Wait(-1);
    alarm(0);
    const std::string before = Output();
    EXPECT_EQ(before.find('Q'), std::string::npos) << "a frame was written into a full buffer";
    driver->Wait(0);
    const std::string after = OutputUntil("Q");
    EXPECT_NE(after.find('Q'), std::string::npos) << "the cell left out never came";
}

// A frame that replaces most of the screen throws away what the terminal has not taken, and
// draws every cell, beginning with what ends a sequence the discard cut; never while the
// setup may still be on its way, since it is not sent again. What the kernel has moved on to
// the reader's side of a pseudo-terminal already (its line discipline's 4096 bytes) is out of
// reach: the screen is large enough for a frame to be more.
TEST_F(TerminalBacklogTest, ANewScreenDiscardsTheBacklog) {
    struct TCase {
        const char* Name;
        int64_t AfterSetupMs;
        void (*Replace)(TTerminalDriver&);
        bool Discards;
    } cases[] = {
        {"a repaint", 10000, [](TTerminalDriver& driver) { driver.Repaint(); }, true},
        {"every cell changed", 10000, [](TTerminalDriver& driver) { FillScreen(driver, 'Z'); },
         true},
        {"a repaint just after the setup", 0, [](TTerminalDriver& driver) { driver.Repaint(); },
         false},
        {"one cell changed", 10000,
         [](TTerminalDriver& driver) {
             driver.Screen().Set(1, 1, {'Z', 0x1E});
         },
         false},
    };
    winsize size{};
    size.ws_col = 120;
    size.ws_row = 40;
    ASSERT_EQ(ioctl(master_, TIOCSWINSZ, &size), 0);
    const std::size_t cells = std::size_t{120} * 40;
    constexpr std::size_t readersSide = 4096;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto driver = Open();
        ASSERT_NE(driver, nullptr);
        Output();
        Clock.Advance(c.AfterSetupMs);
        FillScreen(*driver, 'Q');
        driver->Flush();  // left unread: the terminal's backlog
        c.Replace(*driver);
        driver->Flush();
        const std::size_t second =
            driver->Screen().At(1, 1).Char == 'Z' && driver->Screen().At(0, 0).Char == 'Q' ? 1
                                                                                           : cells;
        const std::string output = OutputUntilQuiet();
        const auto drawn = static_cast<std::size_t>(std::count(output.begin(), output.end(), 'Q') +
                                                    std::count(output.begin(), output.end(), 'Z'));
        if (c.Discards) {
            EXPECT_LT(drawn, cells + readersSide) << "the backlog came whole";
            EXPECT_NE(output.find("\x18\x1b[0m"), std::string::npos)
                << "nothing ends a cut sequence";
        } else {
            EXPECT_EQ(drawn, cells + second) << "the backlog was thrown away";
        }
    }
}

// Which keys repaint or suspend is the program's choice: the driver hands them on as keys.
TEST_F(TerminalDriverTest, CtrlLAndCtrlZAreKeysLikeAnyOther) {
    auto driver = Open();
    ASSERT_NE(driver, nullptr);
    driver->Flush();
    Output();
    Type("\x0c\x1a");
    EXPECT_EQ(NextEvent(*driver, evKeyboard).KeyDown.KeyCode, kbCtrlL);
    EXPECT_EQ(NextEvent(*driver, evKeyboard).KeyDown.KeyCode, kbCtrlZ);
    driver->Flush();
    EXPECT_EQ(Output(), "") << "no repaint of the driver's own";
}

TEST_F(TerminalDriverTest, WaitShowsTheScreenFirst) {
    auto driver = Open();
    ASSERT_NE(driver, nullptr);
    Output();
    driver->Screen().Set(3, 2, {'Q', 0x1E});
    driver->Wait(0);
    const std::string frame = Output();
    EXPECT_NE(frame.find('Q'), std::string::npos) << Readable(frame.substr(0, 80));
}

TEST_F(TerminalDriverTest, APasteArrivesAsKeysMarkedPasted) {
    auto driver = Open();
    ASSERT_NE(driver, nullptr);
    Type("\x1b[200~hi\x1b[201~");
    for (TKeyCode code : {TKeyCode{0x2368}, TKeyCode{0x1769}}) {
        const TEvent key = NextEvent(*driver, evKeyboard);
        EXPECT_EQ(key.KeyDown.KeyCode, code);
        EXPECT_TRUE(key.KeyDown.Pasted);
    }
}

// The screensaver polls twice a pass: what came before the last look was taken in by it, so a
// poll in the same millisecond asks the terminal nothing. A byte that is there already is
// found once the clock moves on, or by a wait.
TEST_F(TerminalDriverTest, APollInTheSameMomentAsksNothing) {
    struct TCase {
        const char* Name;
        void (*Then)(TTerminalDriver&, TFakeServices&);
    } cases[] = {
        {"the clock moves on", [](TTerminalDriver&, TFakeServices& clock) { clock.Advance(1); }},
        {"the program waits", [](TTerminalDriver& driver, TFakeServices&) { driver.Wait(0); }},
    };
    auto driver = Open();
    ASSERT_NE(driver, nullptr);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        driver->Wait(0);
        Type("a");
        pollfd typed{slave_, POLLIN, 0};
        ASSERT_EQ(poll(&typed, 1, 10000), 1) << "the byte never reached the terminal";
        TEvent event;
        EXPECT_FALSE(driver->GetKeyEvent(event)) << "the terminal was asked again";
        EXPECT_FALSE(driver->GetMouseEvent(event));
        c.Then(*driver, Clock);
        ASSERT_TRUE(driver->GetKeyEvent(event));
        EXPECT_EQ(event.KeyDown.KeyCode, KeyOfChar('a'));
    }
}

// A loop that waits through the runtime (the screensaver's WaitMs) on a terminal: the driver
// serves the wait while it is open, and writes a frame only after a wait in which the screen
// had changed, at most one a frame's time however many waits come.
class TerminalLoopWaitTest : public TerminalDriverTest {
  protected:
    static constexpr uint32_t passUs = 2000;

    // One pass of a loop that keeps to its time: the clock has moved on by what it asked.
    std::string Pass(TTerminalDriver& driver) {
        Clock.AdvanceUs(passUs);
        driver.ServeWait(passUs);
        return Output();
    }

    static void Dot(TTerminalDriver& driver, int x, int y) {
        const TScreenCell dot{0xFA, 0x0E};
        driver.Screen().Put(x, y, &dot, 1);
    }
};

TEST_F(TerminalLoopWaitTest, TheDriverServesTheWaitWhileOpen) {
    TWaitServer* before = WaitServer();
    {
        auto driver = Open();
        ASSERT_NE(driver, nullptr);
        EXPECT_EQ(WaitServer(), driver.get());
    }
    EXPECT_EQ(WaitServer(), before);
}

TEST_F(TerminalLoopWaitTest, FramesOnlyForChangesAtMostOnce) {
    auto driver = Open();
    ASSERT_NE(driver, nullptr);
    driver->Flush();
    Output();
    for (int pass = 0; pass < 50; ++pass) {
        EXPECT_EQ(Readable(Pass(*driver)), "") << "pass " << pass << " changed nothing";
    }
    Dot(*driver, 3, 2);
    const std::string first = Pass(*driver);
    EXPECT_NE(first.find("\u00b7"), std::string::npos) << Readable(first);

    // A change soon after is shown with the next frame, a frame's time after the last.
    Dot(*driver, 10, 5);
    const int framePasses = static_cast<int>(TFramePacer::frameUs / passUs) + 1;
    std::vector<std::string> written;
    for (int pass = 0; pass < 3 * framePasses; ++pass) {
        const std::string frame = Pass(*driver);
        if (!frame.empty()) written.push_back(frame);
    }
    ASSERT_EQ(written.size(), 1u);
    EXPECT_NE(written[0].find("\u00b7"), std::string::npos) << Readable(written[0]);
}

// A key ends the sleep at once and is the next event; no frame is written for a loop that is
// about to see it.
TEST_F(TerminalLoopWaitTest, AKeyEndsTheSleepAndComesNext) {
    auto driver = Open();
    ASSERT_NE(driver, nullptr);
    driver->Flush();
    Output();
    Dot(*driver, 3, 2);
    Type("k");
    pollfd typed{slave_, POLLIN, 0};
    ASSERT_EQ(poll(&typed, 1, 10000), 1) << "the key never reached the terminal";
    driver->ServeWait(TFramePacer::renderAheadUs);  // as long as a sleep of the driver's can be
    EXPECT_EQ(Readable(Output()), "");
    TEvent event;
    ASSERT_TRUE(driver->GetKeyEvent(event));
    EXPECT_EQ(event.KeyDown.KeyCode, KeyOfChar('k'));
    // The time still owed is given up, and the dot comes with the next frame.
    std::string later;
    for (int pass = 0; pass <= TFramePacer::frameUs / passUs && later.empty(); ++pass) {
        later = Pass(*driver);
    }
    EXPECT_NE(later.find("\u00b7"), std::string::npos) << Readable(later);
}

}  // namespace
