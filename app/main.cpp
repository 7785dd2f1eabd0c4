// The screensaver program: reads its command line, then takes over the terminal and runs the
// application until it quits, or until the user's password ends the lock.
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <string>

#include "app/all_consoles.h"
#include "app/dump_and_trace_guard.h"
#include "app/run_on_terminal.h"
#include "app/saver_app.h"
#include "auth/pam/account_password.h"
#include "auth/pam/pam_authenticator.h"
#include "command_line/command_line.h"
#include "platform/runtime/memory.h"

namespace {

// The PAM service whose configuration (/etc/pam.d/saver) checks the lock's password.
constexpr char lockService[] = "saver";

// What keys and the terminal send: the interrupt and quit keys (and the menus of terminal
// emulators that send the same to the terminal's process group), the stop key, and the stops
// of a background job. The lock has no use for any of them, and none may end or stop it; what
// still ends it is the terminal hanging up and what only a process sends.
constexpr int terminalSignals[] = {SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU};

bool IgnoreTerminalSignals() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    return std::ranges::all_of(terminalSignals, [&ignore](int signal) {
        return sigaction(signal, &ignore, nullptr) == 0;
    });
}

// Whatever would keep the lock from ever opening is found out before the terminal is taken.
int Lock(const TCommandLine& line) {
    if (!ForbidCoreDumpsAndTracing()) {
        std::fputs("saver: cannot keep the password out of core dumps\n", stderr);
        return 1;
    }
    // Undumpable now, so no one of the user's can attach from here on; one attached before
    // would read the password as it is typed.
    if (const int tracer = TracerPid(); tracer > 0) {
        std::fprintf(stderr, "saver: will not lock while process %d traces it\n", tracer);
        return 1;
    }
    if (!IgnoreTerminalSignals()) {
        std::fputs("saver: cannot keep the terminal's signals from ending the lock\n", stderr);
        return 1;
    }
    std::string error;
    const char* tty = isatty(STDIN_FILENO) != 0 ? ttyname(STDIN_FILENO) : nullptr;
    auto authenticator = TPamAuthenticator::Open(lockService, tty, error);
    if (!authenticator) {
        std::fprintf(stderr, "saver: %s\n", error.c_str());
        return 1;
    }
    const TAccountPassword account = LookUpAccountPassword(authenticator->User());
    if (account.State == TAccountPassword::TState::Unusable) {
        std::fprintf(stderr, "saver: %s\n", account.Why.c_str());
        return 1;
    }
    if (account.State == TAccountPassword::TState::Unknown) {
        authenticator->SetEndElsewhere("Elsewhere, kill " + std::to_string(getpid()) +
                                       " ends the lock.");
    }
    return RunOnTerminal<TSaverApp>(line, authenticator.get());
}

}  // namespace

int main(int argc, char* argv[]) {
    // First of all, as this run may be the lock: from here on no process of the user's can
    // attach to it or read its memory, and no core file is left.
    const bool closed = CloseToOtherProcesses();
    // Then the memory reserve and the handler that ends the program cleanly (203) when an
    // allocation fails, before the command line, PAM or anything else allocates.
    InitMemory();
    const TCommandLine line = TCommandLine::Parse(argc, argv);
    const bool lock = line.Action == TCommandLine::TAction::Run && (line.Lock || line.AllConsoles);
    if (!lock) OpenToOtherProcessesAgain();
    if (line.Action != TCommandLine::TAction::Run) return line.Report();
    if (line.UnlockConsoles) return UnlockConsoles();
    if (lock && !closed) {
        std::fputs("saver: cannot keep the password out of reach of other processes\n", stderr);
        return 1;
    }
    if (line.AllConsoles) return LockAllConsoles(line, lockService);
    if (line.Lock) return Lock(line);
    return RunOnTerminal<TSaverApp>(line);
}
