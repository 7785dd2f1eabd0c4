// The seam between the views and the outside world: the screen and its size, video mode,
// showing the screen, the input as one stream in the order it came, waiting for input, mouse
// cursor visibility, resize notices, and suspend and repaint as operations; which keys ask
// for those is the program's business. The terminal driver implements it for a real
// terminal, the headless driver for tests.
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
    // Stops the program as job control does, with the terminal given back until it continues
    // (then ConsumeResumed tells).
    virtual void Suspend() = 0;

    // Takes the next event of the input, without waiting, when its class is in mask (evKeyboard,
    // evMouse or both); false when none waits or the next one is of the other class, so that
    // events are taken in the order they came. Once the input has ended (end of file or an
    // error on the terminal, the end of a test's script) and all before is taken, every call
    // gives an evInputEnd event.
    virtual bool GetEvent(TEvent& event, uint16_t mask) = 0;
    bool GetKeyEvent(TEvent& event) { return GetEvent(event, evKeyboard); }
    bool GetMouseEvent(TEvent& event) { return GetEvent(event, evMouse); }

    // Blocks until input may be waiting, a resize or signal arrives, the driver's own next
    // deadline passes (a lone Esc, a mouse repeat), or timeoutMs milliseconds have gone by
    // (negative: no limit of the caller's). Flushes the screen first.
    virtual void Wait(int64_t timeoutMs) = 0;

    // A new screen size when the terminal was resized since the last call; the screen has
    // already been resized to it. Reads the notice and clears it.
    bool ConsumeResize(TPoint& newSize) {
        if (!resized_) return false;
        resized_ = false;
        newSize = Screen().Size();
        return true;
    }
    // True once after the program was continued from a stop (SIGCONT on a terminal). Reads the
    // notice and clears it.
    bool ConsumeResumed() {
        const bool resumed = resumed_;
        resumed_ = false;
        return resumed;
    }

    // The mouse cursor; calls pair up, hidden while any hide is outstanding.
    virtual void HideMouse() = 0;
    virtual void ShowMouse() = 0;

  protected:
    // A driver notes a resize (once the screen has its new size) and a continue here, for the
    // program to read once each.
    void NoteResize() { resized_ = true; }
    void NoteResumed() { resumed_ = true; }
    // A notice not read yet: a wait returns at once rather than sleep past it.
    bool NoticePending() const { return resized_ || resumed_; }
    bool ResizePending() const { return resized_; }

  private:
    bool resized_ = false;
    bool resumed_ = false;
};
