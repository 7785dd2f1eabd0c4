/*
 * Installs the fake services for a test's lifetime and joins the driver's rows into one string.
 */
#include "tests/support/harness.h"

#include "platform/app/program.h"

void WakeAtNextSecond() {
    const TTimeOfDay now = Runtime().GetTime();
    TProgram::RequestWakeUp(Runtime().MonotonicMs() + MsToNextSecond(now));
}

// Members initialise in declaration order, so Driver is built before SetRuntime installs Services.
THarness::THarness(int width, int height, int videoMode, bool mouse)
    : Driver(Services, width, height, videoMode, mouse), previous_(SetRuntime(&Services)) {}

THarness::~THarness() {
    SetRuntime(previous_);
}

std::string THarness::Screen() const {
    std::string all;
    const std::vector<std::string> rows = Driver.Text();
    for (std::size_t y = 0; y < rows.size(); ++y) {
        if (y > 0) all += '\n';
        all += rows[y];
    }
    return all;
}
