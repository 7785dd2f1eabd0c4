// TSaverAppTest: the real application on the headless driver, with helpers to script menus
// and to ask, in the middle of a run, what is in front.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/saver_app.h"
#include "platform/controls/dialog.h"
#include "saver/pop_up_time_dialog.h"
#include "saver/screen_saver.h"
#include "tests/support/harness.h"

class TSaverAppTest : public ::testing::Test {
  protected:
    explicit TSaverAppTest(int width = 80, int height = 25, int videoMode = smCO80)
        : h(width, height, videoMode), app(std::make_unique<TSaverApp>(h.Driver)) {}

    bool SaverUp() const { return dynamic_cast<TScreenSaver*>(app->First()) != nullptr; }
    TPopUpTimeDialog* OpenDialog() const { return dynamic_cast<TPopUpTimeDialog*>(app->First()); }
    // The message boxes open on the desktop.
    int BoxesOpen() const {
        int boxes = 0;
        for (TView* view : DeskTop->Views())
            if (dynamic_cast<TDialog*>(view) != nullptr) ++boxes;
        return boxes;
    }
    // Runs the check when the script gets there.
    void At(const std::function<void()>& check) { h.Driver.Then(check); }
    // File, then Screensaver, through the keyboard.
    void ChooseScreensaver() {
        h.Driver.Key(kbAltF);
        h.Driver.Type("s");
    }
    // The time since the start of the run, in milliseconds.
    int64_t Now() const { return h.Services.NowUs() / 1000; }

    THarness h;
    std::unique_ptr<TSaverApp> app;
};
