// The driver for tests: an in-memory screen of any size and video mode, a script of keys,
// mouse events, resizes, time steps and checks, and the screen read back as text and
// attributes. Time comes from the fake runtime services, which the script advances. It serves
// the runtime's microsecond wait as the terminal driver does, through the same frame pacer:
// where that one sleeps on the terminal's input, this one plays its script.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/attributes.h"
#include "platform/drivers/driver.h"
#include "platform/drivers/event_stream.h"
#include "platform/drivers/frame_pacer.h"
#include "platform/drivers/input_decoder.h"
#include "platform/runtime/wait_server.h"
#include "platform/testing/fake_services.h"

class THeadlessDriver : public TDriver, public TWaitServer {
  public:
    // Serves the runtime's microsecond wait while it lives, on the clocks of services (which
    // the program's runtime should be); the one it replaces is put back at its end.
    THeadlessDriver(TFakeServices& services, int width = 80, int height = 25,
                    int videoMode = smCO80, bool mouse = true);
    ~THeadlessDriver() override;
    THeadlessDriver(const THeadlessDriver&) = delete;
    THeadlessDriver& operator=(const THeadlessDriver&) = delete;

    // TDriver. A flush shows the screen: it is counted, and what changed in the screen is
    // taken, as the terminal driver's writer takes it.
    TScreen& Screen() override { return screen_; }
    int VideoMode() const override { return videoMode_; }
    bool MousePresent() const override { return mouse_; }
    void Flush() override;
    // The next paced wait finds the screen changed, as after a repaint the terminal shows
    // nothing the program knows of.
    void Repaint() override;
    void Suspend() override { ++suspends_; }
    bool GetEvent(TEvent& event, uint16_t mask) override;
    // Runs the script until an input step is reached, timeoutMs of time has passed, or the
    // script is done (which closes the input).
    void Wait(int64_t timeoutMs) override;
    // True once the input has ended.
    bool InputClosed() const { return stream_.Ended(); }
    void HideMouse() override { ++mouseHidden_; }
    void ShowMouse() override { --mouseHidden_; }

    // The runtime's microsecond wait, paced as on a terminal: the time is rendered ahead, and
    // slept off by playing the script when the screen differs from the last flush and a frame
    // is due, or the loop has rendered far ahead; then the screen is flushed. Input in the
    // script ends the play at once and the rest of the time rendered ahead is given up. A wait from
    // inside the script (a check that waits) passes its time and plays nothing.
    void ServeWait(uint32_t us) override;
    // The screen is what the last flush showed, its cursor too: nothing changed in it since.
    bool Shows() const;

    // The script, played in order whenever the program waits (on the driver, or through the
    // runtime's microsecond wait when the pace sleeps).
    void Key(TKeyCode code, uint16_t shift = 0);
    // Each character of a text (code page 437) as a key press.
    void Type(std::string_view text);
    void Mouse(uint16_t what, TPoint where, uint8_t buttons = mbLeftButton, bool dbl = false);
    // Bytes as a terminal sends them in one read (UTF-8 text, a bracketed paste, a key's
    // sequence), turned into events by the real input decoder; utf8 false reads them as
    // Latin-1. A lone ESC at the end is settled as the Esc key.
    void Bytes(std::string_view bytes, bool utf8 = true) {
        Bytes(bytes, utf8 ? TInputText::Utf8 : TInputText::Latin1);
    }
    void Bytes(std::string_view bytes, TInputText text);
    // A key or mouse event whole, as the terminal's input decoder makes it.
    void Input(const TEvent& event);
    // Key and mouse events that arrive together, as one read of a terminal brings them.
    void InputAtOnce(std::vector<TEvent> events);
    // A press and a release at the same place.
    void Click(TPoint where, uint8_t buttons = mbLeftButton);
    void ResizeTo(int width, int height);
    // The program is continued after a stop.
    void Resume();
    // Time passes without input.
    void Advance(int64_t ms);
    // Runs when the script reaches it, for checks in the middle of a run.
    void Then(std::function<void()> action);
    // Ends the input (the end of the script does too).
    void CloseInput();
    bool ScriptDone() const { return script_.empty(); }

    // The screen as rows of text (code page 437 shown as UTF-8) and of attributes (two hex
    // digits a cell).
    std::string RowText(int y) const;
    std::string RowAttrs(int y) const;
    std::vector<std::string> Text() const;
    // Text of the cells from x, count cells wide, of row y.
    std::string TextAt(int x, int y, int count) const;
    uint8_t AttrAt(int x, int y) const { return screen_.At(x, y).Attr; }
    uint8_t CharAt(int x, int y) const { return screen_.At(x, y).Char; }

    int MouseHideCount() const { return mouseHidden_; }
    int Flushes() const { return flushes_; }
    int Repaints() const { return repaints_; }
    int Suspends() const { return suspends_; }
    // Number of Wait calls (each one a wait of the main or a modal loop).
    int Waits() const { return waits_; }

  private:
    struct TStep {
        enum class TKind { Input, Resize, Resume, Advance, Action, Close } Kind;
        std::vector<TEvent> Events;
        TPoint Size;
        int64_t Us = 0;
        std::function<void()> Action;
    };
    // Plays steps until input arrives or budgetUs (negative: unlimited) has passed; the time
    // passed is added to the services' clocks and returned.
    int64_t Play(int64_t budgetUs);
    int64_t NowMs() const { return services_.NowUs() / 1000; }

    TFakeServices& services_;
    TScreen screen_;
    int videoMode_;
    bool mouse_;
    std::deque<TStep> script_;
    TEventStream stream_;
    bool playing_ = false;
    int mouseHidden_ = 0;
    int flushes_ = 0;
    int repaints_ = 0;
    int suspends_ = 0;
    int waits_ = 0;
    // What the last flush showed, beside what the screen marks as changed since: nothing
    // before the first, and nothing after a repaint.
    bool shownValid_ = false;
    TPoint shownSize_;
    TPoint shownCursor_;
    bool shownCursorVisible_ = false, shownCursorBlock_ = false;
    TFramePacer pacer_;
    TWaitServer* outerWaitServer_ = nullptr;
};
