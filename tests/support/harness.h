// THarness: the fake runtime services and a headless driver for one test; the test builds its
// program on Driver, scripts input and time on it, runs the program and reads the screen.
#pragma once

#include <functional>
#include <string>

#include "platform/core/attributes.h"
#include "platform/testing/fake_services.h"
#include "platform/testing/headless_driver.h"

// Asks the program for an idle pass at the next change of the second of the day, as a clock on
// the screen does: for the test programs whose scripts count on one pass a second.
void WakeAtNextSecond();

class THarness {
  public:
    explicit THarness(int width = 80, int height = 25, int videoMode = smCO80, bool mouse = true);
    // Puts back the runtime services that were in force before.
    ~THarness();
    THarness(const THarness&) = delete;
    THarness& operator=(const THarness&) = delete;

    // All rows of the screen joined by '\n' (no newline after the last).
    std::string Screen() const;
    std::string Row(int y) const { return Driver.RowText(y); }
    std::string Attrs(int y) const { return Driver.RowAttrs(y); }

    // Runs check when the script reaches it and counts it, so that a test can prove that its
    // checks in the middle of a run did run.
    void Check(std::function<void()> check) {
        Driver.Then([this, check = std::move(check)] {
            ++checksRun_;
            check();
        });
    }
    int ChecksRun() const { return checksRun_; }

    TFakeServices Services;
    THeadlessDriver Driver;

  private:
    TRuntimeServices* previous_;
    int checksRun_ = 0;
};
