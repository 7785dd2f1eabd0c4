#include "app/run_on_terminal.h"

#include <langinfo.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "platform/runtime/memory.h"
#include "platform/runtime/services.h"
#include "platform/terminal/terminal_driver.h"

namespace {

// What the terminal driver is told of the process's environment and locale.
TTerminalEnvironment ProcessEnvironment() {
    auto variable = [](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value != nullptr ? value : "");
    };
    TTerminalEnvironment environment;
    environment.Term = variable("TERM");
    environment.TermSet = std::getenv("TERM") != nullptr;
    environment.NoColor = variable("NO_COLOR");
    environment.Lines = variable("LINES");
    environment.Columns = variable("COLUMNS");
    // The locale the user set, looked at and then put back: the program itself runs in "C".
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    const std::string keep = current != nullptr ? current : "C";
    environment.Utf8 = false;
    // A locale that cannot be set leaves the C locale, which names no character set either.
    environment.CharsetUnnamed = true;
    if (std::setlocale(LC_CTYPE, "") != nullptr) {
        const std::string_view codeset = nl_langinfo(CODESET);
        environment.Utf8 = codeset == "UTF-8" || codeset == "utf8" || codeset == "UTF8";
        // The C and POSIX locales' set is ASCII, under one name or another.
        environment.CharsetUnnamed =
            codeset == "ANSI_X3.4-1968" || codeset == "ASCII" || codeset == "US-ASCII";
    }
    std::setlocale(LC_CTYPE, keep.c_str());
    return environment;
}

}  // namespace

TRunEnd RunApp(TSaverApp& app, const TCommandLine& line, TAuthenticator* lock) {
    TRunEnd end;
    if (line.PopUpAfter) app.PopUpAfter = *line.PopUpAfter;
    app.WholeScreenSaver = line.WholeScreen;
    if (lock != nullptr) {
        end.Unlocked = app.RunLock(*lock);
    } else if (line.ScreenSaverOnly) {
        end.SaverShown = app.RunScreenSaver();
    } else {
        app.Run();
    }
    return end;
}

int RunOnTerminal(const TCommandLine& line, TAuthenticator* lock, TAppRun run) {
    InitMemory();
    std::string error;
    TTerminalOptions options;
    options.Mouse = line.Mouse;
    // The saver alone ends at the first byte, so a paste is no concern of its; and as GNU
    // screen's blanker it is ended with its terminal already gone.
    options.PasteAndWrap = !line.ScreenSaverOnly || lock != nullptr;
    // Any byte ends it, an Alt key's as well, so it needs no Meta setting to leave behind.
    options.MetaEscape = !line.ScreenSaverOnly || lock != nullptr;
    std::unique_ptr<TTerminalDriver> driver =
        TTerminalDriver::Open(ProcessEnvironment(), Runtime(), error, options);
    if (!driver) {
        std::fprintf(stderr, "saver: %s\n", error.c_str());
        return 1;
    }
    const TRunEnd end = run(*driver, line, lock);
    // The terminal hung up (or failed) under the program without a SIGHUP, which would have
    // ended it: no normal end.
    const bool hungUp = driver->InputClosed();
    // The message goes to the terminal as it was, not to the program's screen.
    driver.reset();
    if (!end.SaverShown) {
        std::fputs("saver: not enough memory to show the screensaver\n", stderr);
        return 1;
    }
    if (!end.Unlocked) {
        std::fputs("saver: the terminal went away before the password was given\n", stderr);
        return hangUpExitCode;
    }
    return hungUp ? hangUpExitCode : 0;
}
