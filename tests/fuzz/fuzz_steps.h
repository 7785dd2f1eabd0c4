// TFuzzSteps: the steps of a script that the whole-program fuzzers share, each reading its
// arguments from the input in one fixed order, so that a corpus means the same to every build:
// any key code, a mouse event anywhere, a resize, time passing within the run's budget, low
// memory, a turn of the wheel.
#pragma once

#include <cstdint>

#include "platform/core/event.h"
#include "platform/testing/fake_services.h"
#include "platform/testing/headless_driver.h"
#include "tests/fuzz/fuzz_input.h"

class TFuzzSteps {
  public:
    TFuzzSteps(TFuzzInput& in, THeadlessDriver& driver, TFakeServices& services, int64_t maxRunMs)
        : Scripted(driver.Screen().Size()),
          in_(in),
          driver_(driver),
          services_(services),
          maxRunMs_(maxRunMs) {}

    // The screen's size as the script will have made it.
    TPoint Scripted;

    // Any key code with any of the shift states.
    void AnyKey() {
        const TKeyCode code = in_.Word();
        driver_.Key(code, static_cast<uint16_t>(in_.Byte() & 0x0F));
    }
    // A place around the screen as it will be when the script gets there, off it too.
    TPoint Around() {
        const int x = in_.Range(-3, Scripted.X + 2);
        return {x, in_.Range(-3, Scripted.Y + 2)};
    }
    // A press, release, movement or repeat there with any buttons.
    void Mouse() {
        constexpr uint16_t kinds[] = {evMouseDown, evMouseUp, evMouseMove, evMouseAuto};
        const TPoint where = Around();
        const uint16_t kind = kinds[in_.Range(0, 3)];
        const auto buttons = static_cast<uint8_t>(in_.Byte() & 7);
        driver_.Mouse(kind, where, buttons, in_.Bit());
    }
    // A new size from 1 x 1 to 300 x 100.
    void Resize() {
        const int w = in_.Range(1, 300);
        ResizeTo({w, in_.Range(1, 100)});
    }
    void ResizeTo(TPoint size) {
        Scripted = size;
        driver_.ResizeTo(size.X, size.Y);
    }
    // Time passing, unless the run would last longer than its budget.
    void Advance(int64_t ms) {
        if (runMs_ + ms <= maxRunMs_) Pass(ms);
    }
    // Time passing that a step needs whatever the budget, counted in it.
    void Pass(int64_t ms) {
        runMs_ += ms;
        driver_.Advance(ms);
    }
    // Memory running low, or no longer.
    void LowMemory() {
        const bool low = in_.Bit();
        TFakeServices& services = services_;
        driver_.Then([&services, low] { services.SetLowMemory(low); });
    }
    // What the terminal's decoder makes of a turn of the wheel.
    static TEvent WheelTurn(TPoint where, bool down) {
        TEvent event = TEvent::MouseAt(evMouseMove, where, 0);
        event.Mouse.Wheel = down ? 1 : -1;
        return event;
    }

  private:
    TFuzzInput& in_;
    THeadlessDriver& driver_;
    TFakeServices& services_;
    int64_t maxRunMs_;
    int64_t runMs_ = 0;
};
