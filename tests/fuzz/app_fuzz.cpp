// The whole application on the headless driver, fed an arbitrary stream of keys, mouse events
// anywhere (off the screen too), turns of the wheel, presses whose release never comes, alone
// or in bursts, resizes from 1 x 1 to 300 x 100 and to screens up to 65535 columns wide, time
// passing, the clock jumping either way, and memory running low. Besides the sanitizers' checks:
// the program covers the screen at its last size and the mouse cursor is shown again when the run
// ends, by Alt-X or at the end of the input; a run that does not end is a finding of libFuzzer's
// -timeout.
#include <algorithm>
#include <cstdint>
#include <memory>

#include "app/saver_app.h"
#include "platform/testing/fake_services.h"
#include "platform/testing/headless_driver.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

// Keys the program and its views give a meaning to, so that the fuzzer reaches them often.
constexpr TKeyCode keys[] = {
    kbAltF,  kbAltX, kbF10,       kbEsc,   kbEnter, kbTab, kbShiftTab, kbUp,   kbDown, kbLeft,
    kbRight, kbHome, kbEnd,       kbBack,  kbDel,   kbIns, kbAltO,     kbAltC, kbAltH, kbAltP,
    kbCtrlL, kbAltS, kbCtrlEnter, kbSpace, kbAltF3, kbF5,  kbCtrlF5,   kbAlt1,
};
constexpr uint16_t mouseKinds[] = {evMouseDown, evMouseUp, evMouseMove, evMouseAuto};
constexpr int videoModes[] = {smCO80, smBW80, smMono};

// The simulated time of one input; the saver's loop runs a pass every 2 ms of it.
constexpr int64_t maxRunMs = 40'000;
constexpr int maxSteps = 400;
// Wide screens are kept low, so that a run costs about as much as on a common screen.
constexpr int minWide = 1025, maxWide = 65535, maxWideHeight = 8;

// A width from a word: most words give 1 to 300; those from 0xF000 up give a wide screen.
int Width(uint16_t raw) {
    if (raw < 0xF000) return raw % 300 + 1;
    return std::min(minWide + (raw & 0x0FFF) * 16, maxWide);
}

// A place around the screen as it will be when the script gets there.
TPoint Around(TFuzzInput& in, TPoint screen) {
    const int x = in.Range(-3, screen.X + 2);
    return {x, in.Range(-3, screen.Y + 2)};
}

// What the terminal's decoder makes of a turn of the wheel.
TEvent WheelTurn(TPoint where, bool down) {
    TEvent event = TEvent::MouseAt(evMouseMove, where, 0);
    event.Mouse.Wheel = down ? 1 : -1;
    return event;
}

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

    int64_t runMs = 0;
    TPoint scripted{width, height};
    for (int step = 0; step < maxSteps && !in.Empty(); ++step) {
        const uint8_t op = in.Byte();
        // Bytes below 240 pick one of the first sixteen, the rest wide screens and the wheel.
        switch (op < 240 ? op % 16 : 16 + op % 4) {
            case 0:
            case 1:
            case 2:
                driver.Key(keys[in.Range(0, std::size(keys) - 1)]);
                break;
            case 3: {
                const TKeyCode code = in.Word();
                driver.Key(code, static_cast<uint16_t>(in.Byte() & 0x0F));
                break;
            }
            case 4:
                driver.Type(in.Slice(in.Range(1, 8)));
                break;
            case 5:
            case 6: {
                const TPoint where = Around(in, scripted);
                const uint16_t kind = mouseKinds[in.Range(0, 3)];
                const auto buttons = static_cast<uint8_t>(in.Byte() & 7);
                driver.Mouse(kind, where, buttons, in.Bit());
                break;
            }
            case 7:
                driver.Click({in.Range(0, 300), in.Range(0, 100)});
                break;
            case 8: {
                const int w = in.Range(1, 300);
                scripted = {w, in.Range(1, 100)};
                driver.ResizeTo(scripted.X, scripted.Y);
                break;
            }
            case 9:
            case 10: {
                const int64_t ms = in.Range(1, 8000);
                if (runMs + ms > maxRunMs) break;
                runMs += ms;
                driver.Advance(ms);
                break;
            }
            case 11: {
                // Back or forward by up to two days, to the second or to the millisecond.
                const int64_t sign = in.Bit() ? -1 : 1;
                const int64_t amount = in.Range(0, 65535);
                const int64_t unit = in.Bit() ? 1000 : 1;
                const int64_t jump = sign * amount * unit * in.Range(1, 3);
                driver.Then([&services, jump] { services.JumpTimeOfDay(jump); });
                break;
            }
            case 12: {
                const bool low = in.Bit();
                driver.Then([&services, low] { services.SetLowMemory(low); });
                break;
            }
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
                if (runMs + 7000 > maxRunMs) break;
                runMs += 7000;
                driver.Advance(7000);
                break;
            case 16: {
                const int w = in.Range(minWide, maxWide);
                scripted = {w, in.Range(1, maxWideHeight)};
                driver.ResizeTo(scripted.X, scripted.Y);
                break;
            }
            case 17: {
                const TPoint where = Around(in, scripted);
                driver.Input(WheelTurn(where, in.Bit()));
                break;
            }
            case 18: {
                // A press whose release is lost, then a key.
                const TPoint where = Around(in, scripted);
                driver.Mouse(evMouseDown, where, mbLeftButton);
                driver.Key(keys[in.Range(0, std::size(keys) - 1)]);
                break;
            }
            default: {
                // A burst at one place of presses without releases or of turns of the wheel.
                const TPoint where = Around(in, scripted);
                const bool wheel = in.Bit();
                for (int n = in.Range(1, 256); n > 0; --n) {
                    if (wheel)
                        driver.Input(WheelTurn(where, true));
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
    // A resize stops the script's play, so the program has always taken the last one.
    FUZZ_CHECK(app->Size == driver.Screen().Size());
    app.reset();
    SetRuntime(previous);
    return 0;
}
