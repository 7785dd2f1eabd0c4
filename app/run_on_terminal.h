// Runs an application on the terminal as the command line asks: takes the memory reserve and
// the terminal, runs the main loop or the screensaver alone, and gives the program's exit
// code.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "app/command_line.h"
#include "platform/drivers/terminal_driver.h"
#include "platform/runtime/memory.h"

template <class TApp>
int RunOnTerminal(const TCommandLine& line = {}) {
    InitMemory();
    std::string error;
    TTerminalOptions options;
    options.Mouse = line.Mouse;
    // The saver alone ends at the first byte, so a paste is no concern of its; and as GNU
    // screen's blanker it is ended with its terminal already gone.
    options.PasteAndWrap = !line.ScreenSaverOnly;
    std::unique_ptr<TTerminalDriver> driver = TTerminalDriver::Open(error, options);
    if (!driver) {
        std::fprintf(stderr, "saver: %s\n", error.c_str());
        return 1;
    }
    bool saverShown = true;
    {
        TApp app(*driver);
        if (line.PopUpAfter) app.PopUpAfter = *line.PopUpAfter;
        if (line.ScreenSaverOnly) {
            saverShown = app.RunScreenSaver();
        } else {
            app.Run();
        }
    }
    // The message goes to the terminal as it was, not to the program's screen.
    driver.reset();
    if (!saverShown) {
        std::fputs("saver: not enough memory to show the screensaver\n", stderr);
        return 1;
    }
    return 0;
}
