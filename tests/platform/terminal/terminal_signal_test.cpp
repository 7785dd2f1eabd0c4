#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>

#include "platform/runtime/memory.h"
#include "platform/terminal/terminal_driver.h"
#include "platform/terminal/terminal_state.h"
#include "tests/platform/terminal/pty_fixture.h"
#include "tests/support/readable_bytes.h"

namespace {

class TerminalSignalsTest : public TPtyTest {
  protected:
    // Starts a child that takes the terminal, shows a first frame and then runs then (by
    // default: waits for input for ever). Returns once that frame is out; then runs only once
    // the parent has read it, as a way out discards what the terminal has not taken.
    pid_t StartChild(void (*then)() = nullptr) {
        const pid_t pid = fork();
        if (pid == 0) {
            close(master_);  // so that the parent's closing it is the end of the input
            rlimit noCore{0, 0};
            setrlimit(RLIMIT_CORE, &noCore);
            // A group of its own, so that a stop is not discarded as in an orphaned group.
            setpgid(0, 0);
            std::string error;
            auto driver = TTerminalDriver::OpenOn(slave_, slave_, Environment, Clock, error);
            if (driver == nullptr) _exit(90);
            // The frame's last cell tells the parent that the first frame is out.
            driver->Screen().Set(79, 24, {'#', driver->Screen().At(79, 24).Attr});
            driver->Flush();
            if (then != nullptr) {
                TEvent key;
                while (!driver->GetKeyEvent(key) && !driver->InputClosed()) driver->Wait(-1);
                then();
            }
            while (!driver->InputClosed()) driver->Wait(-1);
            _exit(91);
        }
        const std::string taken = OutputUntil("#");
        EXPECT_NE(taken.find(mouseOnLast), std::string::npos) << "the child took no terminal";
        EXPECT_NE(taken.find('#'), std::string::npos) << "no first frame";
        if (then != nullptr) Type("g");
        return pid;
    }

    // The restore bytes have come and the settings are the original ones.
    void ExpectRestored(const std::string& output) {
        for (const char* part : {mouseOff, pasteOff, cursorOn, altScreenOff}) {
            EXPECT_NE(output.find(part), std::string::npos) << Readable(part);
        }
        EXPECT_TRUE(Same(Current(), original_));
    }
};

TEST_F(TerminalSignalsTest, ASignalRestoresAndEndsAsItWould) {
    for (int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGABRT}) {
        SCOPED_TRACE(strsignal(signal));
        const pid_t child = StartChild();
        Output();
        ASSERT_EQ(kill(child, signal), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
        EXPECT_EQ(WTERMSIG(status), signal);
        ExpectRestored(Output());
    }
}

TEST_F(TerminalSignalsTest, AStopGivesBackAndContinueRetakes) {
    const pid_t child = StartChild();
    Output();
    ASSERT_EQ(kill(child, SIGTSTP), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status));
    ExpectRestored(Output());

    ASSERT_EQ(kill(child, SIGCONT), 0);
    const std::string again = OutputUntil("\x1b[0;37;40m");  // the setup, then a full frame
    EXPECT_NE(again.find(altScreenOn), std::string::npos);
    EXPECT_NE(again.find(mouseOnLast), std::string::npos);
    EXPECT_NE(again.find("\x1b[0;37;40m"), std::string::npos) << "no repaint";
    EXPECT_EQ(Current().c_lflag & (ICANON | ECHO), 0u);

    ASSERT_EQ(kill(child, SIGTERM), 0);
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
    ExpectRestored(Output());
}

TEST_F(TerminalSignalsTest, TheHeapOverflowExitRestores) {
    const pid_t child = StartChild([] { FatalExit("Heap overflow error", heapOverflowExitCode); });
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), heapOverflowExitCode);
    ExpectRestored(Output());
}

// What the end hook tells the parent: 'R' when it ran with the terminal still raw, that is
// before the restore.
int hookPipe[2] = {-1, -1};
int hookTerminal = -1;
void MarkEnd() noexcept {
    termios now{};
    const bool raw = tcgetattr(hookTerminal, &now) == 0 && (now.c_lflag & ICANON) == 0;
    const char mark = raw ? 'R' : 'C';
    [[maybe_unused]] const ssize_t n = write(hookPipe[1], &mark, 1);
}

TEST_F(TerminalSignalsTest, TheEndHookRunsFirstOnEveryEnd) {
    ASSERT_EQ(pipe2(hookPipe, O_NONBLOCK), 0);
    hookTerminal = slave_;
    // Set before the fork, so the child has it; the parent never takes a terminal.
    TTerminalState::SetEndHook(MarkEnd);
    const auto mark = [] {
        char got = 0;
        return read(hookPipe[0], &got, 1) == 1 ? got : '-';
    };
    for (int signal : {SIGTERM, SIGHUP, SIGSEGV, SIGABRT}) {
        SCOPED_TRACE(strsignal(signal));
        const pid_t child = StartChild();
        Output();
        ASSERT_EQ(kill(child, signal), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
        EXPECT_EQ(mark(), 'R');
        ExpectRestored(Output());
    }
    {
        SCOPED_TRACE("the heap overflow exit");
        const pid_t child =
            StartChild([] { FatalExit("Heap overflow error", heapOverflowExitCode); });
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_EQ(mark(), 'R');
        ExpectRestored(Output());
    }
    {
        SCOPED_TRACE("a stop, which is no end");
        const pid_t child = StartChild();
        Output();
        ASSERT_EQ(kill(child, SIGTSTP), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
        ASSERT_TRUE(WIFSTOPPED(status));
        EXPECT_EQ(mark(), '-');
        ASSERT_EQ(kill(child, SIGCONT), 0);
        OutputUntil("\x1b[0;37;40m");
        ASSERT_EQ(kill(child, SIGTERM), 0);
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_EQ(mark(), 'R');
    }
    TTerminalState::SetEndHook(nullptr);
    close(hookPipe[0]);
    close(hookPipe[1]);
}

TEST_F(TerminalSignalsTest, EndOfInputEndsTheChildsLoop) {
    const pid_t child = StartChild();
    close(master_);
    master_ = -1;
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 91);
}

}  // namespace
