#include "app/all_consoles.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "app/dump_and_trace_guard.h"
#include "app/run_on_terminal.h"
#include "app/saver_app.h"
#include "auth/pam/account_password.h"
#include "auth/pam/pam_authenticator.h"
#include "console/console_lock.h"
#include "console/console_user.h"
#include "console/linux_console.h"
#include "platform/terminal/terminal_state.h"

namespace {

// Where logind keeps what it knows of the first seat, the one the console is.
constexpr char seatFile[] = "/run/systemd/seats/seat0";
// What the child of --fork sends once the consoles are locked.
constexpr char lockedByte = 'L';

// The signals whose default action ends the process, caught while the consoles are locked
// outside the terminal driver's run (which calls the same undo through its end hook).
constexpr int endSignals[] = {SIGHUP,  SIGILL,    SIGTRAP, SIGABRT, SIGBUS,  SIGFPE,    SIGUSR1,
                              SIGSEGV, SIGUSR2,   SIGPIPE, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU,
                              SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS};
// Ignored, as by the lock of one terminal: the interrupt and quit keys of the terminal it was
// started from, and stops, which would freeze the lock in front with switching locked.
constexpr int ignoredSignals[] = {SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU};

// For --fork: where the child tells the parent that the lock holds, -1 for no one to tell.
int readyFd = -1;

void TellLocked() {
    if (readyFd < 0) return;
    [[maybe_unused]] const ssize_t n = write(readyFd, &lockedByte, 1);
    close(readyFd);
    readyFd = -1;
}

// The lock's run once the terminal is taken: only then does the parent of --fork return, so
// that a key pressed after it is not dropped with what was typed before the lock.
TRunEnd RunTellingLocked(TDriver& driver, const TCommandLine& line, TAuthenticator* lock) {
    TSaverApp app(driver);
    TellLocked();
    return RunApp(app, line, lock);
}

void OnEndSignal(int signal) {
    TConsoleLock::UndoForEnd();
    ::signal(signal, SIG_DFL);
    raise(signal);
}

// The handlers while the consoles are locked, and the ones they replaced.
class TEndHandlers {
  public:
    TEndHandlers() {
        struct sigaction action {};
        sigemptyset(&action.sa_mask);
        for (int signal : endSignals) sigaddset(&action.sa_mask, signal);
        action.sa_handler = OnEndSignal;
        for (std::size_t i = 0; i < std::size(endSignals); ++i) {
            sigaction(endSignals[i], &action, &old_[i]);
        }
        for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
            sigaction(signal, &action, &oldRealTime_[signal - SIGRTMIN]);
        }
        struct sigaction ignore {};
        sigemptyset(&ignore.sa_mask);
        ignore.sa_handler = SIG_IGN;
        for (std::size_t i = 0; i < std::size(ignoredSignals); ++i) {
            sigaction(ignoredSignals[i], &ignore, &oldIgnored_[i]);
        }
        TTerminalState::SetEndHook(TConsoleLock::UndoForEnd);
    }
    ~TEndHandlers() {
        TTerminalState::SetEndHook(nullptr);
        for (std::size_t i = 0; i < std::size(endSignals); ++i) {
            sigaction(endSignals[i], &old_[i], nullptr);
        }
        for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
            sigaction(signal, &oldRealTime_[signal - SIGRTMIN], nullptr);
        }
        for (std::size_t i = 0; i < std::size(ignoredSignals); ++i) {
            sigaction(ignoredSignals[i], &oldIgnored_[i], nullptr);
        }
    }
    TEndHandlers(const TEndHandlers&) = delete;
    TEndHandlers& operator=(const TEndHandlers&) = delete;

  private:
    struct sigaction old_[std::size(endSignals)]{};
    struct sigaction oldRealTime_[64]{};
    struct sigaction oldIgnored_[std::size(ignoredSignals)]{};
};

int Refuse(const std::string& problem) {
    std::fprintf(stderr, "saver: %s\n", problem.c_str());
    return 1;
}

// Whether a console the kernel allocates starts in UTF-8 (vt.default_utf8, on unless the
// kernel was told otherwise), as the lock's does.
bool NewConsolesAreUtf8() {
    const int fd = open("/sys/module/vt/parameters/default_utf8", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return true;
    char value = '1';
    const ssize_t n = read(fd, &value, 1);
    close(fd);
    return n != 1 || (value != '0' && value != 'N');
}

// Standard input and output on the console, or on /dev/null once it is to be freed.
bool UseAsTerminal(int fd) {
    return dup2(fd, STDIN_FILENO) == STDIN_FILENO && dup2(fd, STDOUT_FILENO) == STDOUT_FILENO;
}

void LetGoOfTerminal() {
    const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null < 0) {
        close(STDIN_FILENO);
        close(STDOUT_FILENO);
        return;
    }
    UseAsTerminal(null);
    close(null);
}

// For --fork: the parent returns 0 once the child says the lock holds, or the child's exit
// status when it ends before that. In the child, none, with readyFd the descriptor to say it on.
std::optional<int> ForkUntilLocked() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return Refuse(std::string("cannot make a pipe: ") + std::strerror(errno));
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) return Refuse(std::string("cannot fork: ") + std::strerror(errno));
    if (child == 0) {
        close(fds[0]);
        // A session of its own: the hang-up of whatever started it does not end the lock.
        setsid();
        readyFd = fds[1];
        return std::nullopt;
    }
    close(fds[1]);
    char byte = 0;
    ssize_t n = 0;
    do {
        n = read(fds[0], &byte, 1);
    } while (n < 0 && errno == EINTR);
    close(fds[0]);
    if (n == 1 && byte == lockedByte) return 0;
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return 1;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status) != 0 ? WEXITSTATUS(status) : 1;
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 1;
}

}  // namespace

int LockAllConsoles(const TCommandLine& line, const char* service) {
    // Never set-user-ID: a lock of the whole machine is the administrator's to start.
    if (getuid() != geteuid() || getgid() != getegid()) {
        return Refuse("--all-consoles will not run set-user-ID or set-group-ID");
    }
    if (!MayConfigureConsoles()) {
        return Refuse("locking every console needs root or the capability CAP_SYS_TTY_CONFIG");
    }
    if (line.Fork) {
        if (const std::optional<int> parentEnd = ForkUntilLocked()) return *parentEnd;
    }
    std::string error;
    std::unique_ptr<TLinuxConsole> system = TLinuxConsole::Open(error);
    if (!system) return Refuse(error);
    TConsoleLock lock(*system);
    if (!lock.Prepare(error)) return Refuse(error);
    const std::optional<TConsoleUser> user = ChooseConsoleUser(
        ReadConsoleUserFacts(seatFile, TLinuxConsole::DevicePath(lock.FormerConsole())), UserName);
    if (!user) {
        return Refuse(
            "no one to ask the password of: no active session, no owner of the console "
            "in front, and no root in the user database");
    }
    const std::string tty = TLinuxConsole::DevicePath(lock.Console());
    auto authenticator = TPamAuthenticator::OpenFor(service, user->Name, tty.c_str(), error);
    if (!authenticator) return Refuse(error);
    if (!ForbidCoreDumpsAndTracing()) return Refuse("cannot keep the password out of core dumps");
    if (const int tracer = TracerPid(); tracer > 0) {
        return Refuse("will not lock while process " + std::to_string(tracer) + " traces it");
    }
    // A lock no password can open would hold every console until someone came in elsewhere.
    const TAccountPassword account = LookUpAccountPassword(user->Name);
    if (account.State == TAccountPassword::TState::Unusable) return Refuse(account.Why);
    if (account.State == TAccountPassword::TState::Unknown) {
        authenticator->SetEndElsewhere("Elsewhere, kill " + std::to_string(getpid()) +
                                       " ends the lock.");
    }

    int code = 1;
    {
        const TEndHandlers handlers;
        if (!lock.Lock(error)) return Refuse(error);
        if (!UseAsTerminal(lock.ConsoleFd())) {
            error = std::string("cannot take virtual console ") + std::to_string(lock.Console()) +
                    ": " + std::strerror(errno);
        } else {
            // The console's own terminal type and character set, whatever the caller's were
            // (a unit has no locale at all).
            setenv("TERM", "linux", 1);
            setenv("LC_ALL", NewConsolesAreUtf8() ? "C.UTF-8" : "C", 1);
            code = RunOnTerminal(line, authenticator.get(), RunTellingLocked);
        }
        LetGoOfTerminal();
        std::string unlockError;
        if (!lock.Unlock(unlockError)) {
            if (error.empty()) error = unlockError;
            if (code == 0) code = 1;
        }
    }
    if (!error.empty()) Refuse(error);
    return error.empty() ? code : (code == 0 ? 1 : code);
}

int UnlockConsoles() {
    if (!MayConfigureConsoles()) {
        return Refuse(
            "unlocking console switching needs root or the capability "
            "CAP_SYS_TTY_CONFIG");
    }
    std::string error;
    if (UnlockConsoleSwitching(error) != 0) return Refuse(error);
    return 0;
}
