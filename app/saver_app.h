// TSaverApp: the application: desktop, File menu, status line, clock and free-memory display,
// and the idle-time counting that brings up the screensaver.
#pragma once

#include <cstdint>

#include "command_line/command_line.h"
#include "platform/app/application.h"

class TAuthenticator;
class TClockDisplay;
class THeapDisplay;
class THeapLabel;

// The File menu's "Screensaver" item, which opens the pop-up time dialog.
inline constexpr uint16_t cmScreenSaver = 1010;

class TSaverApp : public TApplication {
  public:
    static constexpr uint16_t startPopUpAfter = TCommandLine::startIdle;

    explicit TSaverApp(TDriver& driver);
    ~TSaverApp() override;

    void InitMenuBar() override;
    void InitStatusLine() override;
    const TPalette* GetPalette() const override;
    // Puts the displays back in their corners of the new screen.
    void ScreenResized(TPoint size) override;
    void HandleEvent(TEvent& event) override;
    void Idle() override;
    // Reports low memory in a message box; one box at a time.
    void OutOfMemory() override;

    // Shows the screensaver until the first key or mouse event; false when low memory kept it
    // from showing.
    bool PopUpScreenSaver();
    // The program as a screensaver alone: the saver at once, with nothing drawn before it, and
    // no message box, on the whole screen; returns after its first key or mouse event. False,
    // having shown nothing, when memory is too low for it.
    bool RunScreenSaver();
    // The program as a lock: the saver at once, as RunScreenSaver shows it, and at a key or
    // mouse event the box that asks for the password, until the authenticator accepts one
    // (true). The box goes after a while without input and the dots come back; nothing else
    // ends it, Ctrl-Z included. False only when the input has ended.
    bool RunLock(TAuthenticator& authenticator);
    // Runs the pop-up time dialog; Ok with a valid entry changes PopUpAfter.
    void SetPopUpTime();

    TClockDisplay* Clock = nullptr;
    THeapDisplay* HeapDisplay = nullptr;
    THeapLabel* HeapLabel = nullptr;
    uint16_t IdleSeconds = 0;
    uint16_t PopUpAfter = startPopUpAfter;
    uint16_t LastMinute = 0;
    uint16_t LastSecond = 0;
    bool Busy = false;
    // The desktop's saver puts its dots on the whole screen rather than the top-left 80 x 25.
    bool WholeScreenSaver = false;

    // Back from a stop: the user has returned, so the idle count starts again.
    void Resumed() override;

  private:
    void RememberTime(uint16_t minute, uint16_t second);
    // Starts the count at 0, in the phase the second of the time of day has now.
    void RestartCount();
    // The changes of the second counted from the last one counted up to now.
    int64_t ChangesUntil(int64_t nowMs);

    // An idle second is a change of the second, as the clock shows it, after the last input.
    // They are counted on the monotonic clock, from the phase the time of day's second had at
    // that input, so that setting the time of day can neither hurry nor hold off the saver:
    // nextChangeMs_ is the monotonic time of the next change to count.
    int64_t nextChangeMs_ = 0;
    bool outOfMemoryShown_ = false;
    bool saverOnly_ = false;
};
