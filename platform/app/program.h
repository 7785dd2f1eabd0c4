// TProgram: the root group covering the whole screen; it owns the desktop, menu bar and
// status line, fetches events from the driver, makes idle passes and runs the main loop.
#pragma once

#include <cstdint>

#include "platform/core/attributes.h"
#include "platform/views/desktop.h"
#include "platform/views/group.h"

class TDriver;
class TMenuBar;
class TStatusLine;

class TProgram : public TGroup {
  public:
    // Takes the screen and event sources of driver, AppPalette from its video mode, and the
    // whole screen as the extent. The views come from InitViews.
    explicit TProgram(TDriver& driver);
    // Deletes the desktop, menu bar and status line, then puts the globals back.
    ~TProgram() override;

    // Builds the desktop over rows 1 to H - 2, then calls InitStatusLine and InitMenuBar, then
    // inserts the desktop, the status line and the menu bar, each if it exists. A derived
    // constructor calls it first (virtual calls reach the derived overrides only from there);
    // later calls do nothing.
    void InitViews();
    virtual TDeskTop* InitDeskTop(const TRect& bounds);
    virtual void InitMenuBar();
    virtual void InitStatusLine();

    // A put-back event first, then the next key or mouse event in the order they came (a key
    // offered to the status line first); when none is waiting: Idle, then wait on the driver
    // (until the earliest wake-up asked for, or input), and the empty event. Once the input has
    // ended: evInputEnd, at every call.
    void GetEvent(TEvent& event) override;
    void PutEvent(const TEvent& event) override;
    void HandleEvent(TEvent& event) override;
    // The framework's idle work: the status line follows the help context, and a change of the
    // enabled commands is broadcast as cmCommandSetChanged.
    virtual void Idle();
    // The main loop: until cmQuit has been handled (or the input has ended).
    virtual void Run();

    // The view, or nullptr: when memory is low the view is deleted and OutOfMemory called;
    // when its Valid(cmValid) is false it is deleted.
    TView* ValidView(TView* view);
    virtual void OutOfMemory();

    const TPalette* GetPalette() const override;
    // Follows a new screen size: resizes the program and the views that grow with it.
    virtual void ScreenResized(TPoint size);
    // The program was continued after a stop; the user is back. Does nothing here.
    virtual void Resumed();
    // Asks for an idle pass no later than this monotonic time (milliseconds); a view that
    // must be redrawn at a time (a clock) asks before each wait.
    static void RequestWakeUp(int64_t monotonicMs);
    // The keys that are the terminal's business rather than the views': Ctrl-Z suspends the
    // program and is used up; Ctrl-L repaints the whole terminal and goes on as any key.
    // True when the key is used up.
    bool TerminalKey(const TEvent& event);
    // False while stopping would hand the terminal to someone else (a lock): Ctrl-Z is then
    // used up and does nothing.
    bool CanSuspend = true;

    TDriver& Driver() { return driver_; }

  private:
    void HandleResize();
    int64_t NextWakeUp();

    TDriver& driver_;
    bool viewsMade_ = false;
    bool hasPending_ = false;
    // An input event was handed out since the last wait: its changes are due on the screen.
    bool inputSinceWait_ = false;
    TEvent pending_;
    static int64_t wakeUp_;
};

// The program-wide globals.
extern TProgram* Application;
extern TMenuBar* MenuBar;
extern TStatusLine* StatusLine;
extern int AppPalette;

// Direct polls of the keyboard and mouse, for views that run a loop of their own; neither
// waits, and neither makes an idle pass. Each takes the next event of the input only when it
// is of its kind, so that a loop that polls both takes them in the order they came; once the
// input has ended both give evInputEnd. A pending resize of the screen is applied first. What
// such a loop draws is shown when it waits through the runtime's microsecond wait.
// GetKeyEvent is the framework's keyboard poll, kept beside GetAnyKeyEvent, which the saver
// uses: a loop that leaves Ctrl-Z and Ctrl-L to the terminal polls with it.
void GetKeyEvent(TEvent& event);
// The same poll with no key kept for the terminal: Ctrl-Z and Ctrl-L come as keys like any
// other, for a loop that any key ends (the saver's), where they must end it and be used up.
void GetAnyKeyEvent(TEvent& event);
void GetMouseEvent(TEvent& event);
void HideMouse();
void ShowMouse();
