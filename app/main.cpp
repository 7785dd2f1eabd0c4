// The screensaver program: takes over the terminal and runs the application until it quits.
#include <cstdio>
#include <memory>
#include <string>

#include "app/saver_app.h"
#include "platform/drivers/terminal_driver.h"
#include "platform/runtime/memory.h"

int main() {
    InitMemory();
    std::string error;
    std::unique_ptr<TTerminalDriver> driver = TTerminalDriver::Open(error);
    if (!driver) {
        std::fprintf(stderr, "saver: %s\n", error.c_str());
        return 1;
    }
    {
        TSaverApp app(*driver);
        app.Run();
    }
    return 0;
}
