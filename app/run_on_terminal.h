// Runs an application on the terminal: takes the memory reserve and the terminal, runs the
// main loop and gives the program's exit code.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "platform/drivers/terminal_driver.h"
#include "platform/runtime/memory.h"

template <class TApp>
int RunOnTerminal() {
    InitMemory();
    std::string error;
    std::unique_ptr<TTerminalDriver> driver = TTerminalDriver::Open(error);
    if (!driver) {
        std::fprintf(stderr, "saver: %s\n", error.c_str());
        return 1;
    }
    {
        TApp app(*driver);
        app.Run();
    }
    return 0;
}
