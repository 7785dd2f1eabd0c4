// The whole application on the headless driver, fed an arbitrary stream of keys, mouse events
// anywhere (off the screen too), turns of the wheel, presses whose release never comes, alone
// or in bursts, resizes from 1 x 1 to 300 x 100 and to screens up to 65535 columns wide, time
// passing, the clock jumping either way, memory running low, and bytes as a terminal sends
// them (bracketed pastes of the keys the menus and the dialog take, text of any script).
// Besides the sanitizers' checks: the program covers the screen at its last size and the mouse
// cursor is shown again when the run ends, by Alt-X or at the end of the input; a bracketed
// paste outside the saver neither ends the program nor opens, closes or moves the focus to
// anything; a run that does not end is a finding of libFuzzer's -timeout.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/saver_app.h"
#include "platform/controls/dialog.h"
#include "platform/testing/fake_services.h"
#include "platform/testing/headless_driver.h"
#include "saver/screen_saver.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/fuzz_steps.h"

namespace {

// Keys the program and its views give a meaning to, so that the fuzzer reaches them often.
constexpr TKeyCode keys[] = {
    kbAltF,  kbAltX, kbF10,       kbEsc,   kbEnter, kbTab, kbShiftTab, kbUp,   kbDown, kbLeft,
    kbRight, kbHome, kbEnd,       kbBack,  kbDel,   kbIns, kbAltO,     kbAltC, kbAltH, kbAltP,
    kbCtrlL, kbAltS, kbCtrlEnter, kbSpace, kbAltF3, kbF5,  kbCtrlF5,   kbAlt1,
};
// Pieces of what a terminal sends: the letters and keys the menus, the status line and the
// dialog take, and characters code page 437 cannot show.
constexpr std::string_view pieces[] = {
    "x",
    "X",
    "s",
    "S",
    "f",
    "F",
    "o",
    "O",
    "c",
    "C",
    "h",
    "H",
    "p",
    "P",
    " ",
    "\r",
    "\n",
    "\r\n",
    "\t",
    "3",
    "0",
    "9",
    "-",
    "~",
    "\x1b",
    "\x1a",
    "\x0c",
    "\x03",
    "\xd1\x8f",
    "\xe2\x82\xac",
    "\xc3\xb8",
    "\xcc\x81",
    "\xf0\x9f\x98\x80",
    "\xe4\xb8\xad",
    "\x1b[201~",
    "\x1b[200~",
};
constexpr std::string_view pasteStart = "\x1b[200~", pasteEnd = "\x1b[201~";
constexpr int videoModes[] = {smCO80, smBW80, smMono};

// The simulated time of one input; the saver's loop runs a pass every 2 ms of it.
constexpr int64_t maxRunMs = 40'000;
constexpr int maxSteps = 400;
// Longer than a button takes to show it is pressed.
constexpr int64_t pressShownMs = 200;
// Wide screens are kept low, so that a run costs about as much as on a common screen.
constexpr int minWide = 1025, maxWide = 65535, maxWideHeight = 8;

// A width from a word: most words give 1 to 300; those from 0xF000 up give a wide screen.
int Width(uint16_t raw) {
    if (raw < 0xF000) return raw % 300 + 1;
    return std::min(minWide + (raw & 0x0FFF) * 16, maxWide);
}

// The innermost view with the focus.
TView* Focused(TGroup* root) {
    TView* view = root;
    while (auto* group = dynamic_cast<TGroup*>(view)) {
        if (group->Current == nullptr) break;
        view = group->Current;
    }
    return view;
}

// The views of the application and of its desktop, where menus and dialogs open.
std::vector<TView*> OpenViews(TGroup& app) {
    std::vector<TView*> views = app.Views();
    if (DeskTop != nullptr)
        views.insert(views.end(), DeskTop->Views().begin(), DeskTop->Views().end());
    std::sort(views.begin(), views.end());
    return views;
}

// What a paste must leave as it was: the views open (a resize may still close a menu that
// was open before it, but nothing opens), and the dialog in front with its focus.
struct TPasteWatch {
    std::vector<TView*> Views;
    TDialog* Dialog = nullptr;
    TView* Focus = nullptr;
    bool Saver = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    TFuzzInput in(data, size);
    TFakeServices services;
    const int width = Width(in.Word());
    const int tall = in.Range(1, 100);
    const int height = width > 300 ? (tall - 1) % maxWideHeight + 1 : tall;
    const int videoMode = videoModes[in.Range(0, 2)];
    const bool mouse = in.Bit();
    // One read a statement: the order in which arguments are evaluated is the compiler's, and
    // the corpus must mean the same to every build.
    const int hour = in.Range(0, 23), minute = in.Range(0, 59), second = in.Range(0, 59);
    services.SetTimeOfDay(hour, minute, second, in.Range(0, 99));
    THeadlessDriver driver(services, width, height, videoMode, mouse);
    TRuntimeServices* previous = SetRuntime(&services);
    auto app = std::make_unique<TSaverApp>(driver);

    TFuzzSteps steps(in, driver, services, maxRunMs);
    // Pastes watched before they came, and those after which the program still ran.
    int pastesWatched = 0, pastesSurvived = 0;
    const auto saverUp = [&app] { return dynamic_cast<TScreenSaver*>(app->First()) != nullptr; };
    for (int step = 0; step < maxSteps && !in.Empty(); ++step) {
        const uint8_t op = in.Byte();
        // Bytes below 240 pick one of the first sixteen, the rest wide screens, the wheel and
        // the terminal's bytes.
        switch (op < 240 ? op % 16 : 16 + op % 5) {
            case 0:
            case 1:
            case 2:
                driver.Key(keys[in.Range(0, std::size(keys) - 1)]);
                break;
            case 3:
                steps.AnyKey();
                break;
            case 4:
                driver.Type(in.Slice(in.Range(1, 8)));
                break;
            case 5:
            case 6:
                steps.Mouse();
                break;
            case 7:
                driver.Click({in.Range(0, 300), in.Range(0, 100)});
                break;
            case 8:
                steps.Resize();
                break;
            case 9:
            case 10:
                steps.Advance(in.Range(1, 8000));
                break;
            case 11: {
                // Back or forward by up to two days, to the second or to the millisecond.
                const int64_t sign = in.Bit() ? -1 : 1;
                const int64_t amount = in.Range(0, 65535);
                const int64_t unit = in.Bit() ? 1000 : 1;
                const int64_t jump = sign * amount * unit * in.Range(1, 3);
                driver.Then([&services, jump] { services.JumpTimeOfDay(jump); });
                break;
            }
            case 12:
                steps.LowMemory();
                break;
            case 13: {
                const uint32_t low = in.Word();
                const auto heap = static_cast<int32_t>(low | uint32_t{in.Word()} << 16);
                driver.Then([&services, heap] { services.SetFreeHeap(heap); });
                break;
            }
            case 14:
                // The File menu's Screensaver item, to reach the dialog often.
                driver.Key(kbAltF);
                driver.Type("s");
                break;
            case 15:
                // Long enough for the saver to come up.
                steps.Advance(7000);
                break;
            case 16: {
                const int w = in.Range(minWide, maxWide);
                steps.ResizeTo({w, in.Range(1, maxWideHeight)});
                break;
            }
            case 17: {
                const TPoint where = steps.Around();
                driver.Input(TFuzzSteps::WheelTurn(where, in.Bit()));
                break;
            }
            case 18: {
                // A press whose release is lost, then a key.
                const TPoint where = steps.Around();
                driver.Mouse(evMouseDown, where, mbLeftButton);
                driver.Key(keys[in.Range(0, std::size(keys) - 1)]);
                break;
            }
            case 20: {
                // Bytes through the real decoder, most often a bracketed paste (its end left
                // out at times), with a few raw bytes at the end.
                const int kind = in.Range(0, 3);
                std::string bytes(kind < 3 ? pasteStart : "");
                for (int n = in.Range(1, 8); n > 0; --n) {
                    bytes += pieces[in.Range(0, std::size(pieces) - 1)];
                }
                bytes += in.Slice(in.Range(0, 3));
                // Nothing but text inside: no end marker before its own.
                const bool text = kind < 2 && bytes.find(pasteEnd) == std::string::npos;
                if (kind < 2) bytes += pasteEnd;
                auto watch = std::make_shared<TPasteWatch>();
                if (text) {
                    // A button shows a press in a wait that plays the script on: the paste is
                    // watched from after any press before it was shown, up to after any it
                    // would have made.
                    steps.Pass(pressShownMs);
                    driver.Then([&, watch] {
                        ++pastesWatched;
                        *watch = {OpenViews(*app), dynamic_cast<TDialog*>(app->First()),
                                  Focused(app.get()), saverUp()};
                    });
                }
                driver.Bytes(bytes, in.Range(0, 7) != 0);
                if (text) {
                    steps.Pass(pressShownMs);
                    driver.Then([&, watch] {
                        ++pastesSurvived;
                        if (watch->Saver || saverUp()) return;
                        const std::vector<TView*> views = OpenViews(*app);
                        FUZZ_CHECK(std::includes(watch->Views.begin(), watch->Views.end(),
                                                 views.begin(), views.end()));
                        if (watch->Dialog != nullptr) {
                            FUZZ_CHECK(app->First() == watch->Dialog);
                            FUZZ_CHECK(Focused(app.get()) == watch->Focus);
                        }
                    });
                }
                break;
            }
            case 19: {
                // A burst at one place of presses without releases or of turns of the wheel.
                const TPoint where = steps.Around();
                const bool wheel = in.Bit();
                for (int n = in.Range(1, 256); n > 0; --n) {
                    if (wheel)
                        driver.Input(TFuzzSteps::WheelTurn(where, true));
                    else
                        driver.Mouse(evMouseDown, where, mbLeftButton);
                }
                break;
            }
        }
    }
    driver.CloseInput();
    app->Run();
    FUZZ_CHECK(driver.MouseHideCount() == 0);
    FUZZ_CHECK(pastesSurvived == pastesWatched);
    // A resize stops the script's play, so the program has always taken the last one.
    FUZZ_CHECK(app->Size == driver.Screen().Size());
    app.reset();
    SetRuntime(previous);
    return 0;
}
