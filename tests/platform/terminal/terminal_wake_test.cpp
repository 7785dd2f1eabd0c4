// Signals that wake the terminal driver, on a pseudo-terminal: a resize or continue is taken
// at once, also when it cut the wait short, and the program lays out a new size before its
// next idle pass; a continue with no stop before it changes nothing, one after a stop the
// driver could not see (the terminal's modes changed meanwhile) takes the terminal again;
// a signal the caller ignored stays ignored.
#include <sys/ioctl.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <functional>
#include <vector>

#include "platform/app/program.h"
#include "platform/core/commands.h"
#include "platform/terminal/terminal_state.h"
#include "tests/platform/terminal/pty_fixture.h"

namespace {

class TerminalWakeTest : public TPtyTest {
  protected:
    void SetUp() override {
        TPtyTest::SetUp();
        previous_ = SetRuntime(&Clock);
    }
    void TearDown() override {
        SetRuntime(previous_);
        TPtyTest::TearDown();
    }

    std::unique_ptr<TTerminalDriver> Open() {
        std::string error;
        auto driver = TTerminalDriver::OpenOn(slave_, slave_, Environment, Clock, error);
        EXPECT_NE(driver, nullptr) << error;
        return driver;
    }

    void SetWindow(int cols, int rows) {
        winsize size{};
        size.ws_col = static_cast<unsigned short>(cols);
        size.ws_row = static_cast<unsigned short>(rows);
        ASSERT_EQ(ioctl(master_, TIOCSWINSZ, &size), 0);
    }

    // A signal sent to this process while it waits: from a child, a moment from now.
    static pid_t SignalSoon(int signal) {
        const pid_t parent = getpid();
        const pid_t child = fork();
        if (child == 0) {
            usleep(100 * 1000);
            kill(parent, signal);
            _exit(0);
        }
        return child;
    }

    static void Reap(pid_t child) {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }

    TRuntimeServices* previous_ = nullptr;
};

TEST_F(TerminalWakeTest, AWaitCutShortByASignalTakesItAtOnce) {
    auto driver = Open();
    ASSERT_NE(driver, nullptr);
    SetWindow(100, 30);
    const pid_t child = SignalSoon(SIGWINCH);
    // Long enough that only the signal ends it; the watchdog ends a wait that never returns.
    alarm(20);
    driver->Wait(10000);
    alarm(0);
    Reap(child);
    TPoint size;
    ASSERT_TRUE(driver->ConsumeResize(size)) << "the resize waits for the next look";
    EXPECT_EQ(size, (TPoint{100, 30}));
}

TEST_F(TerminalWakeTest, AContinueRetakesItOnlyAfterAStop) {
    struct TCase {
        const char* Name;
        bool ModesChanged;  // by a shell, as after a stop the program could not catch
    } cases[] = {{"a continue with no stop before it", false},
                 {"a continue with the modes changed meanwhile", true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto driver = Open();
        ASSERT_NE(driver, nullptr);
        Letters(driver->Screen());
        driver->Flush();
        Output();
        if (c.ModesChanged) {
            ASSERT_EQ(tcsetattr(slave_, TCSANOW, &original_), 0);
        }
        const pid_t child = SignalSoon(SIGCONT);
        alarm(20);
        driver->Wait(10000);
        alarm(0);
        Reap(child);
        driver->Flush();
        const std::string again = Output();
        EXPECT_EQ(driver->ConsumeResumed(), c.ModesChanged);
        EXPECT_EQ(again.find(altScreenOn) != std::string::npos, c.ModesChanged);
        EXPECT_EQ(Current().c_lflag & (ICANON | ECHO), 0u) << "not in raw mode";
        // The redraw of a whole 80 x 25 screen, or nothing.
        EXPECT_EQ(again.size() > 2000, c.ModesChanged) << again.size() << " bytes";
    }
}

// Records, at each idle pass, whether the program's layout has the screen's size; a key
// 'a' resizes the terminal and signals it, as a window change does while the program is busy.
class TResizedWhileBusy : public TProgram {
  public:
    TResizedWhileBusy(TDriver& driver, TFakeServices& clock, std::function<void()> resize)
        : TProgram(driver), clock_(clock), resize_(std::move(resize)) {}

    void HandleEvent(TEvent& event) override {
        if (event.What == evKeyDown && event.KeyDown.CharCode() == 'a') {
            resize_();
            raise(SIGWINCH);
            // Time goes on, as it does while a program works.
            clock_.Advance(1);
            ClearEvent(event);
        }
        TProgram::HandleEvent(event);
    }

    void Idle() override {
        TProgram::Idle();
        LaidOut.push_back(Size == Driver().Screen().Size());
        if (LaidOut.size() == 3) EndModal(cmQuit);
        RequestWakeUp(Runtime().MonotonicMs() + 1);
    }

    std::vector<bool> LaidOut;

  private:
    TFakeServices& clock_;
    std::function<void()> resize_;
};

TEST_F(TerminalWakeTest, AResizeFoundIsLaidOutBeforeIdling) {
    auto driver = Open();
    ASSERT_NE(driver, nullptr);
    Type("a");
    {
        TResizedWhileBusy program(*driver, Clock, [this] { SetWindow(100, 30); });
        alarm(20);
        program.Run();
        alarm(0);
        EXPECT_EQ(program.LaidOut, std::vector<bool>(3, true))
            << "an idle pass ran with the old layout";
        EXPECT_EQ(program.Size, (TPoint{100, 30}));
    }
}

TEST_F(TerminalWakeTest, ASignalTheCallerIgnoredStaysIgnored) {
    // SIGTERM as trap '' leaves it; SIGSEGV is taken all the same, so that a crash restores.
    for (int signal : {SIGTERM, SIGSEGV}) ::signal(signal, SIG_IGN);
    {
        auto driver = Open();
        ASSERT_NE(driver, nullptr);
        struct sigaction now {};
        sigaction(SIGTERM, nullptr, &now);
        EXPECT_EQ(now.sa_handler, SIG_IGN);
        sigaction(SIGSEGV, nullptr, &now);
        EXPECT_NE(now.sa_handler, SIG_IGN);
        // Sent by another process, it is ignored still.
        raise(SIGTERM);
        const pid_t child = SignalSoon(SIGSEGV);
        Reap(child);
        EXPECT_TRUE(TTerminalState::Active());
    }
    struct sigaction after {};
    sigaction(SIGSEGV, nullptr, &after);
    EXPECT_EQ(after.sa_handler, SIG_IGN) << "not given back as the caller had it";
    for (int signal : {SIGTERM, SIGSEGV}) ::signal(signal, SIG_DFL);
}

}  // namespace
