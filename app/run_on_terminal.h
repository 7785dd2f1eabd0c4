// Runs an application on the terminal as the command line asks: takes the memory reserve and
// the terminal, runs the main loop, the screensaver alone or the lock, and gives the
// program's exit code. The program and the test programs that fault on purpose share it.
#pragma once

#include <csignal>

#include "app/saver_app.h"
#include "command_line/command_line.h"

class TAuthenticator;
class TDriver;

// The status of a run whose terminal went away, as a shell shows death by SIGHUP.
inline constexpr int hangUpExitCode = 128 + SIGHUP;

// How a run of the application ended.
struct TRunEnd {
    // False when memory was too low to show the saver (the saver alone).
    bool SaverShown = true;
    // False when the input ended before the lock's password was given.
    bool Unlocked = true;
};

// Runs app as line asks: the main loop, the saver alone, or with lock the lock.
TRunEnd RunApp(TSaverApp& app, const TCommandLine& line, TAuthenticator* lock);

// Makes the application on the driver and runs it with RunApp; the application lives no longer
// than the call, so that it is gone before the terminal is given back.
using TAppRun = TRunEnd (*)(TDriver& driver, const TCommandLine& line, TAuthenticator* lock);

// With an authenticator, the program is the lock: it ends with 0 once the authenticator has
// accepted a password, and with hangUpExitCode when the terminal went away before that.
int RunOnTerminal(const TCommandLine& line, TAuthenticator* lock, TAppRun run);

// The same with an application of class TApp (TSaverApp or one made from it).
template <class TApp>
int RunOnTerminal(const TCommandLine& line = {}, TAuthenticator* lock = nullptr) {
    return RunOnTerminal(line, lock,
                         [](TDriver& driver, const TCommandLine& runLine, TAuthenticator* runLock) {
                             TApp app(driver);
                             return RunApp(app, runLine, runLock);
                         });
}
