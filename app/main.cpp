// The screensaver program: reads its command line, then takes over the terminal and runs the
// application until it quits, or until the user's password ends the lock.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/all_consoles.h"
#include "app/dump_and_trace_guard.h"
#include "app/run_on_terminal.h"
#include "app/saver_app.h"
#include "auth/pam/pam_authenticator.h"
#include "command_line/command_line.h"

namespace {

// The PAM service whose configuration (/etc/pam.d/saver) checks the lock's password.
constexpr char lockService[] = "saver";

// Whatever would keep the lock from ever opening is found out before the terminal is taken.
int Lock(const TCommandLine& line) {
    std::string error;
    const char* tty = isatty(STDIN_FILENO) != 0 ? ttyname(STDIN_FILENO) : nullptr;
    auto authenticator = TPamAuthenticator::Open(lockService, tty, error);
    if (!authenticator) {
        std::fprintf(stderr, "saver: %s\n", error.c_str());
        return 1;
    }
    if (!ForbidCoreDumpsAndTracing()) {
        std::fputs("saver: cannot keep the password out of core dumps\n", stderr);
        return 1;
    }
    return RunOnTerminal<TSaverApp>(line, authenticator.get());
}

}  // namespace

int main(int argc, char* argv[]) {
    const TCommandLine line = TCommandLine::Parse(argc, argv);
    if (line.Action != TCommandLine::TAction::Run) return line.Report();
    if (line.UnlockConsoles) return UnlockConsoles();
    if (line.AllConsoles) return LockAllConsoles(line, lockService);
    if (line.Lock) return Lock(line);
    return RunOnTerminal<TSaverApp>(line);
}
