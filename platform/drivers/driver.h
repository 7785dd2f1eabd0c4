// The seam between the views and the outside world: the screen and its size, video mode,
// showing the screen, key and mouse input, waiting for input, mouse cursor visibility and
// resize notices. The terminal driver implements it for a real terminal, the headless driver
// for tests.
#pragma once

#include <cstdint>

#include "platform/core/event.h"
#include "platform/core/screen.h"

class TDriver {
  public:
    virtual ~TDriver() = default;

    // The cell buffer the views draw into; sized as the terminal.
    virtual TScreen& Screen() = 0;
    // smCO80, smBW80 or smMono.
    virtual int VideoMode() const = 0;
    virtual bool MousePresent() const = 0;

    // Shows what changed in the screen since the last flush (one write on a terminal).
    virtual void Flush() = 0;
    // Makes the next flush redraw the whole terminal.
    virtual void Repaint() = 0;

    // Take the next waiting key or mouse event without blocking; false when none is waiting.
    // Both read whatever input has arrived first.
    virtual bool GetKeyEvent(TEvent& event) = 0;
    virtual bool GetMouseEvent(TEvent& event) = 0;

    // Blocks until input may be waiting, a resize or signal arrives, the driver's own next
    // deadline passes (a lone Esc, a mouse repeat), or timeoutMs milliseconds have gone by
    // (negative: no limit of the caller's). Flushes the screen first.
    virtual void Wait(int64_t timeoutMs) = 0;

    // True once the input has ended (end of file or an error on the terminal, or the end of a
    // test's script): the program must end.
    virtual bool InputClosed() const = 0;

    // A new screen size when the terminal was resized since the last call; the screen has
    // already been resized to it.
    virtual bool TakeResize(TPoint& newSize) = 0;
    // True once after the program was continued from a stop (SIGCONT on a terminal).
    virtual bool TakeResumed() = 0;

    // The mouse cursor; calls pair up, hidden while any hide is outstanding.
    virtual void HideMouse() = 0;
    virtual void ShowMouse() = 0;
};
