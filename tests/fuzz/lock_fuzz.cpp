// The lock on the headless driver, fed typed and pasted characters with any bytes as their
// text, Enter, the keys that end other things (Ctrl-C, Ctrl-Z, Esc, Alt-X, F10), any key code,
// mouse events and the wheel anywhere, resizes, stops and continues, time passing (the box's
// timeout too), commands that end dialogs put in the loop, low memory, and any refusal or
// error with any message and delay. The authenticator's password is longer than the field can
// hold, so no input may open it: the lock must never end but with the end of the input, never
// stop the program, and leave the mouse shown and the program at the screen's size.
#include <cstdint>
#include <string>

#include "app/saver_app.h"
#include "auth/testing/fake_authenticator.h"
#include "platform/controls/password_line.h"
#include "platform/testing/fake_services.h"
#include "platform/testing/headless_driver.h"
#include "saver/lock_dialog.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/fuzz_steps.h"

namespace {

// Keys that end or change things elsewhere, and the field's editing keys.
constexpr TKeyCode keys[] = {kbCtrlC, kbCtrlZ, 0x2B1C,  kbCtrlD, kbEsc,       kbAltX,
                             kbF10,   kbBack,  kbCtrlU, kbTab,   kbShiftTab,  kbCtrlL,
                             kbEnter, kbAltF4, kbDel,   kbLeft,  kbCtrlEnter, kbAltEnter};
constexpr uint16_t commands[] = {cmOK,      cmCancel,   cmClose, cmQuit,  cmYes,           cmNo,
                                 cmDefault, cmUnlocked, cmMenu,  cmValid, cmLockBoxTimeout};
constexpr int videoModes[] = {smCO80, smBW80, smMono};
constexpr TAuthResult::TKind answers[] = {TAuthResult::TKind::Refused, TAuthResult::TKind::Error};

constexpr int64_t maxRunMs = 120'000;
constexpr int maxSteps = 400;
constexpr int maxPaste = 2000;

TEvent Character(TFuzzInput& in) {
    const std::string_view bytes = in.Slice(static_cast<std::size_t>(in.Range(1, 4)));
    TKeyCode code = kbNoCharCode;
    switch (in.Range(0, 2)) {
        case 0:
            code = KeyOfChar(bytes.empty() ? 0 : static_cast<uint8_t>(bytes[0]));
            break;
        case 1:
            code = in.Word();
            break;
        default:
            break;
    }
    TEvent event = TEvent::Key(code);
    event.KeyDown.Pasted = in.Bit();
    event.KeyDown.TextLength = static_cast<uint8_t>(bytes.copy(event.KeyDown.Text, 4));
    return event;
}

TAuthResult Answer(TFuzzInput& in) {
    TAuthResult answer;
    answer.Kind = answers[in.Range(0, 1)];
    for (int n = in.Range(0, 3); n > 0; --n)
        answer.Messages.emplace_back(in.Slice(static_cast<std::size_t>(in.Range(0, 300))));
    answer.DelayUs = static_cast<uint32_t>(in.Range(0, 5000)) * 1000u;
    return answer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    TFuzzInput in(data, size);
    TFakeServices services;
    const int width = in.Range(1, 300);
    const int height = in.Range(1, 100);
    const int videoMode = videoModes[in.Range(0, 2)];
    const bool mouse = in.Bit();
    THeadlessDriver driver(services, width, height, videoMode, mouse);
    TRuntimeServices* previous = SetRuntime(&services);
    TFakeAuthenticator lock(std::string(in.Slice(32)),
                            std::string(TPasswordLine::capacity + 1, 'k'));
    lock.KeepTries = false;
    lock.Answer = Answer(in);
    bool unlocked = false;
    {
        TSaverApp app(driver);
        TFuzzSteps steps(in, driver, services, maxRunMs);
        for (int step = 0; step < maxSteps && !in.Empty(); ++step) {
            switch (in.Byte() % 16) {
                case 0:
                case 1:
                case 2:
                    driver.Input(Character(in));
                    break;
                case 3: {
                    TEvent enter = TEvent::Key(kbEnter);
                    enter.KeyDown.Pasted = in.Bit();
                    driver.Input(enter);
                    break;
                }
                case 4:
                    driver.Key(keys[in.Range(0, std::size(keys) - 1)]);
                    break;
                case 5:
                    steps.AnyKey();
                    break;
                case 6: {
                    // A long paste of one character, to fill the field past its bound.
                    TEvent character = Character(in);
                    character.KeyDown.Pasted = true;
                    for (int n = in.Range(1, maxPaste); n > 0; --n) driver.Input(character);
                    break;
                }
                case 7:
                    steps.Mouse();
                    break;
                case 8:
                    steps.Resize();
                    break;
                case 9:
                    steps.Advance(in.Range(1, 3000));
                    break;
                case 10:
                    // Past the box's timeout.
                    steps.Advance(TLockDialog::boxTimeoutMs + 1000);
                    break;
                case 11:
                    driver.Resume();
                    break;
                case 12: {
                    const uint16_t command =
                        in.Bit() ? commands[in.Range(0, std::size(commands) - 1)] : in.Word();
                    const uint16_t what = in.Bit() ? evCommand : evBroadcast;
                    driver.Then(
                        [&app, what, command] { app.PutEvent(TEvent::Command(what, command)); });
                    break;
                }
                case 13: {
                    const TAuthResult answer = Answer(in);
                    driver.Then([&lock, answer] { lock.Answer = answer; });
                    break;
                }
                case 14: {
                    const int x = in.Range(0, steps.Scripted.X);
                    const TPoint where{x, in.Range(0, steps.Scripted.Y)};
                    driver.Input(TFuzzSteps::WheelTurn(where, in.Bit()));
                    break;
                }
                default:
                    steps.LowMemory();
                    break;
            }
        }
        driver.CloseInput();
        unlocked = app.RunLock(lock);
        FUZZ_CHECK(driver.Suspends() == 0);
        FUZZ_CHECK(driver.MouseHideCount() == 0);
        FUZZ_CHECK(app.Size == driver.Screen().Size());
        FUZZ_CHECK(app.CanSuspend);
    }
    FUZZ_CHECK(!unlocked);
    SetRuntime(previous);
    return 0;
}
