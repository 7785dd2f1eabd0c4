// TSaverAppTest: the real application on the headless driver, with helpers to script menus
// and to ask, in the middle of a run, what is in front.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

// A scripted input with the sentence that names it.
struct TScriptedInput {
    const char* Name;
    std::function<void(THeadlessDriver&)> Input;
};

// Keys as the terminal sends them that end the saver like any other: those the program keeps
// for the terminal elsewhere, characters code page 437 cannot show, eight-bit Meta, pastes.
inline std::vector<TScriptedInput> SaverEndingKeys() {
    struct TBytes {
        const char* Name;
        std::string_view Bytes;
        bool Utf8 = true;
    };
    static constexpr TBytes keys[] = {
        {"Ctrl-Z, which must not stop it", "\x1a"},
        {"Ctrl-L", "\x0c"},
        {"a Cyrillic letter", "\xd1\x8f"},
        {"a Greek letter", "\xce\xbb"},
        {"a CJK character", "\xe4\xb8\xad"},
        {"an emoji", "\xf0\x9f\x98\x80"},
        {"a combining mark", "\xcc\x81"},
        {"o slash, eight-bit Meta's Alt-X", "\xc3\xb8"},
        {"o slash in a Latin-1 locale", "\xf8", false},
        {"Alt with a Greek letter", "\x1b\xce\xbb"},
        {"a pasted x", "\x1b[200~x\x1b[201~"},
        {"a pasted Cyrillic line", "\x1b[200~\xd1\x8f\r\x1b[201~"},
    };
    std::vector<TScriptedInput> inputs;
    for (const TBytes& key : keys) {
        inputs.push_back({key.Name, [key](THeadlessDriver& d) { d.Bytes(key.Bytes, key.Utf8); }});
    }
    return inputs;
}
