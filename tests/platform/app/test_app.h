// TTestApp: a small application for the program tests; it counts its idle passes and the
// broadcasts it sees, maps a key of the test's choosing to cmQuit, wakes at each change of the
// second unless told not to, and can run without the menu bar and status line.
#pragma once

#include <functional>
#include <vector>

#include "platform/app/application.h"
#include "platform/core/keys.h"
#include "platform/menus/status_line.h"
#include "platform/runtime/services.h"
#include "tests/support/harness.h"

class TTestApp : public TApplication {
  public:
    explicit TTestApp(TDriver& driver, bool bars = false) : TApplication(driver), bars_(bars) {
        InitViews();
    }

    void InitMenuBar() override {
        if (bars_) TApplication::InitMenuBar();
    }
    void InitStatusLine() override {
        if (!bars_) return;
        StatusLine = new TStatusLine(
            TRect(0, Size.Y - 1, Size.X, Size.Y),
            {TStatusDef{0, 0xFFFF, {{"~Alt-X~ Exit", kbAltX, cmQuit}, {"", kbF10, cmMenu}}}});
        StatusLine->GrowMode = gfGrowLoY | gfGrowHiX | gfGrowHiY;
    }

    void Idle() override {
        IdleTimes.push_back(Runtime().MonotonicMs());
        if (WakeEachSecond) WakeAtNextSecond();
        if (OnIdle) OnIdle();
        TApplication::Idle();
    }

    void HandleEvent(TEvent& event) override {
        if (event.What == evKeyDown && QuitKey != kbNoKey && event.KeyDown.KeyCode == QuitKey)
            event = TEvent::Command(evCommand, cmQuit);
        if (event.What == evBroadcast) Broadcasts.push_back(event.Message.Command);
        if (OnEvent) OnEvent(event);
        TApplication::HandleEvent(event);
        if (AfterEvent) AfterEvent(event);
    }

    void OutOfMemory() override { ++OutOfMemoryCalls; }

    int IdlePasses() const { return static_cast<int>(IdleTimes.size()); }

    // The monotonic time (ms) of each idle pass.
    std::vector<int64_t> IdleTimes;
    std::vector<uint16_t> Broadcasts;
    TKeyCode QuitKey = kbNoKey;
    bool WakeEachSecond = true;
    int OutOfMemoryCalls = 0;
    std::function<void()> OnIdle;
    // Before and after the framework's handling.
    std::function<void(TEvent&)> OnEvent;
    std::function<void(const TEvent&)> AfterEvent;

  private:
    bool bars_;
};
