// The driver for a real terminal: raw mode over termios, the alternate screen, terminfo for
// what differs between terminals, the input decoder, and the screen writer that sends only the
// cells that changed, a large frame in pieces as it is made. The terminal's state is put back on
// every way out, signals included.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/drivers/driver.h"
#include "platform/drivers/event_stream.h"
#include "platform/drivers/frame_pacer.h"
#include "platform/drivers/input_decoder.h"
#include "platform/runtime/services.h"
#include "platform/runtime/wait_server.h"
#include "platform/terminal/screen_writer.h"
#include "platform/terminal/terminal_backlog.h"
#include "platform/terminal/terminal_info.h"
#include "platform/terminal/terminal_output.h"

// What the driver asks of the terminal beyond its screen.
struct TTerminalOptions {
    // Mouse reports; without them the terminal's own selection keeps working, and there
    // is no mouse.
    bool Mouse = true;
    // Bracketed paste, and auto-wrap off. A program that can be ended with no chance to
    // put them back (GNU screen closes its blanker's terminal before the hangup) goes
    // without them, so that the terminal is not left with them.
    bool PasteAndWrap = true;
    // Meta and Alt sent as ESC before the key by a terminal that sends the eighth bit for them
    // and can be asked otherwise (AskedForMetaEscape), whatever its own setting, which is put
    // back at the end.
    bool MetaEscape = true;
};

// What the driver is told of the world it runs in; the program reads it from its own
// environment and locale. An unset variable is an empty text.
struct TTerminalEnvironment {
    std::string Term;
    // TERM is in the environment at all: an empty one is told apart from none.
    bool TermSet = true;
    // Set and not empty: no colours.
    std::string NoColor;
    // The window's size where the terminal reports none.
    std::string Lines, Columns;
    // The locale's character set is UTF-8; otherwise the screen is drawn in ASCII.
    bool Utf8 = true;
    // The locale names no character set (C, POSIX, none set): what is typed is read as UTF-8
    // where it forms it (TInputText::Utf8OrLatin1). In any other locale but UTF-8 the bytes
    // from 0x80 up are Latin-1.
    bool CharsetUnnamed = false;

    TInputText Input() const {
        if (Utf8) return TInputText::Utf8;
        return CharsetUnnamed ? TInputText::Utf8OrLatin1 : TInputText::Latin1;
    }
};

class TTerminalDriver : public TDriver, public TWaitServer {
  public:
    // Takes over the terminal on standard input and output; clock is the one its timeouts and
    // repeats are measured on (the runtime's monotonic clock). Returns nullptr with a one-line
    // reason in error, touching nothing, when there is no usable terminal (not a tty, TERM
    // unset or "dumb").
    static std::unique_ptr<TTerminalDriver> Open(const TTerminalEnvironment& environment,
                                                 TRuntimeServices& clock, std::string& error,
                                                 TTerminalOptions options = {});
    // The same on other descriptors (a pseudo-terminal in tests).
    static std::unique_ptr<TTerminalDriver> OpenOn(int inFd, int outFd,
                                                   const TTerminalEnvironment& environment,
                                                   TRuntimeServices& clock, std::string& error,
                                                   TTerminalOptions options = {});
    // Puts the terminal back as it was found.
    ~TTerminalDriver() override;

    // TDriver.
    TScreen& Screen() override { return screen_; }
    int VideoMode() const override { return videoMode_; }
    bool MousePresent() const override { return mouse_; }
    void Flush() override;
    void Repaint() override;
    void Suspend() override;
    bool GetEvent(TEvent& event, uint16_t mask) override;
    void Wait(int64_t timeoutMs) override;
    void HideMouse() override { ++mouseHidden_; }
    void ShowMouse() override { --mouseHidden_; }

    // The runtime's microsecond wait, which the driver serves while it is open: the time asked
    // for is rendered ahead (TFramePacer), and slept off in one sleep on the terminal's input
    // when the screen is damaged (then flushed, at most once a frame) or the loop has rendered
    // far ahead.
    void ServeWait(uint32_t us) override;

    const TTerminalInfo& Info() const { return info_; }
    // True once the input has ended.
    bool InputClosed() const { return stream_.Ended(); }

  private:
    TTerminalDriver(int inFd, int outFd, TRuntimeServices& clock, TTerminalInfo info, bool utf8,
                    TInputText input, int videoMode, TTakenModes modes, TPoint size,
                    TPoint sizeByName);

    // Waits up to timeoutMs (negative: no limit) for the terminal or a signal, then takes in
    // what came; true unless the time ran out.
    bool Pump(int64_t timeoutMs);
    // timeoutMs cut short by the driver's own deadlines (a lone Esc, a mouse repeat).
    int64_t Within(int64_t timeoutMs, int64_t nowMs) const;
    void ReadInput(int64_t nowMs);
    // True when the terminal was taken back after a stop. held: the driver got control back
    // later than it could have, by more than a pause of the system's.
    bool ConsumeSignals(bool held);
    // A signal came that the self-pipe still holds.
    bool SignalsWaiting() const;
    void CheckSize();
    // On the Linux console, reads which characters its font shows, for the writer to draw the
    // nearest of those it lacks; a font loaded meanwhile (setfont) changes them. Elsewhere the
    // terminal is taken to show them all.
    void ReadFont();
    // For a while after a new size, each frame reads the font again: setfont loads the font,
    // which resizes the console, before its Unicode map.
    static constexpr int64_t fontSettleMs = 2000;
    // Expires what is due at nowMs, adds a due repeat and moves the decoded events to the
    // stream.
    void Collect(int64_t nowMs);
    void Send(const std::string& bytes);
    // What takes the terminal, sent at the start and again after a stop.
    void SendSetup(const std::string& bytes);

    int inFd_, outFd_;
    TRuntimeServices& clock_;
    TTerminalInfo info_;
    int videoMode_;
    bool mouse_;
    TTakenModes modes_;
    std::string setup_;   // what takes the terminal, sent again after a stop
    std::string retake_;  // what takes it again where it was never given back
    TScreen screen_;
    TScreenWriter writer_;
    TInputDecoder decoder_;
    std::string frame_;
    TEventStream stream_;
    TPoint sizeByName_;   // LINES and COLUMNS, 0 where not given
    int stopsTaken_ = 0;  // the stops after which the terminal was taken again
    int wakesTaken_ = 0;  // the self-pipe's news already read
    int mouseHidden_ = 0;
    int64_t lookedMs_ = -1;  // when the terminal was last looked at
    int64_t servedMs_ = -1;  // when the runtime's wait was last served
    // Frames left out while the terminal is behind: their cells go with a later one, since
    // the screen still marks them changed, and the waits are cut short to send it.
    bool behind_ = false;
    TTerminalBacklog backlog_;
    bool replaceAll_ = false;     // a repaint was asked for
    bool console_ = false;        // the terminal is a virtual console, whose font is read
    int64_t fontSettlesMs_ = -1;  // until when each frame reads the font again
    TFramePacer pacer_;
    TWaitServer* outerWaitServer_ = nullptr;
};
