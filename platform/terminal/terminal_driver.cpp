#include "platform/terminal/terminal_driver.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include "platform/core/attributes.h"
#include "platform/core/screen.h"
#include "platform/runtime/memory.h"
#include "platform/runtime/write_all.h"
#include "platform/terminal/console_font.h"
#include "platform/terminal/terminal_output.h"
#include "platform/terminal/terminal_size.h"
#include "platform/terminal/terminal_state.h"

namespace {

bool MouseTerminal(const TTerminalInfo& info) {
    const std::string_view name = info.Name;
    if (name == "linux") return false;  // its mouse needs gpm, which is not ours to drive
    for (std::string_view prefix : {"xterm", "screen", "tmux", "rxvt"}) {
        if (name.starts_with(prefix)) return true;
    }
    return info.KeyMouse;
}

// The driver got control back this much later than its wait allowed for: more than any
// pause of a busy system, so the process was stopped (by SIGSTOP, which it cannot see).
constexpr int64_t heldMs = 500;

int PollTimeout(int64_t ms) {
    if (ms < 0) return -1;
    return ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
}

}  // namespace

std::unique_ptr<TTerminalDriver> TTerminalDriver::Open(const TTerminalEnvironment& environment,
                                                       TRuntimeServices& clock, std::string& error,
                                                       TTerminalOptions options) {
    return OpenOn(STDIN_FILENO, STDOUT_FILENO, environment, clock, error, options);
}

std::unique_ptr<TTerminalDriver> TTerminalDriver::OpenOn(int inFd, int outFd,
                                                         const TTerminalEnvironment& environment,
                                                         TRuntimeServices& clock,
                                                         std::string& error,
                                                         TTerminalOptions options) {
    if (isatty(inFd) == 0 || isatty(outFd) == 0) {
        error = "standard input and output must be a terminal";
        return nullptr;
    }
    const std::string& term = environment.Term;
    if (term.empty()) {
        error = environment.TermSet ? "TERM is set but empty, so the terminal's kind is unknown"
                                    : "TERM is not set, so the terminal's kind is unknown";
        return nullptr;
    }
    if (term == "dumb") {
        error = "TERM is \"dumb\": this terminal cannot show a full-screen program";
        return nullptr;
    }
    if (!TTerminalInfo::RoomToLoad()) {
        error = "not enough memory to read the terminal's description";
        return nullptr;
    }
    TTerminalInfo info = TTerminalInfo::Load(term, outFd);
    if (info.CursorAddress.empty()) {
        // Every frame places the cursor; without that there is no screen to draw.
        error = "the terminal \"" + term + "\" cannot place its cursor";
        return nullptr;
    }
    // Half an alternate screen would leave the terminal in it at the end, or leave it
    // where it never was: neither half is sent.
    if (info.EnterCa.empty() || info.ExitCa.empty()) {
        info.EnterCa.clear();
        info.ExitCa.clear();
    }
    if (!options.PasteAndWrap) {
        // The writer then keeps off the bottom-right cell where writing it could scroll.
        info.ExitAm.clear();
        info.EnterAm.clear();
    }
    int videoMode = smCO80;
    if (info.Colors < 8) {
        videoMode = smMono;
    } else if (!environment.NoColor.empty()) {
        videoMode = smBW80;
    }
    TTakenModes modes;
    modes.Mouse = options.Mouse && MouseTerminal(info);
    modes.PasteAndWrap = options.PasteAndWrap;
    modes.MetaEscape = options.MetaEscape && AskedForMetaEscape(info);
    // The cursor's shape is put back once the run has set it, not before.
    if (!TTerminalState::Acquire(inFd, outFd, GiveBackSequence(info, modes), error)) return nullptr;
    if (!TTerminalState::EnterRaw()) {
        error = "cannot put the terminal in raw mode";
        TTerminalState::Release();
        return nullptr;
    }
    const TPoint byName{NamedSide(environment.Columns), NamedSide(environment.Lines)};
    const TPoint window = WindowSize(outFd, info, byName);
    const TPoint size = DrawnSize(window, RoomToMap);
    return std::unique_ptr<TTerminalDriver>(
        new TTerminalDriver(inFd, outFd, clock, std::move(info), environment.Utf8,
                            environment.Input(), videoMode, modes, size, byName));
}

TTerminalDriver::TTerminalDriver(int inFd, int outFd, TRuntimeServices& clock, TTerminalInfo info,
                                 bool utf8, TInputText input, int videoMode, TTakenModes modes,
                                 TPoint size, TPoint sizeByName)
    : inFd_(inFd),
      outFd_(outFd),
      clock_(clock),
      info_(std::move(info)),
      videoMode_(videoMode),
      mouse_(modes.Mouse),
      modes_(modes),
      setup_(SetupSequence(info_, modes)),
      retake_(SetupSequence(info_, modes, false)),
      screen_(size.X, size.Y),
      writer_(info_, utf8, videoMode, size.X, size.Y),
      decoder_(input),
      sizeByName_(sizeByName),
      backlog_(outFd) {
    decoder_.AddKeys(info_.Keys);
    std::optional<TConsoleFont> font = ReadConsoleFont(outFd_);
    console_ = font.has_value();
    writer_.SetFont(font);
    // A frame's text is a piece at most, and a cell's bytes beyond: its room is taken once.
    frame_.reserve(TScreenWriter::pieceBytes + 512);
    stopsTaken_ = TTerminalState::Stops();
    wakesTaken_ = TTerminalState::Wakes();
    SendSetup(setup_);
    outerWaitServer_ = SetWaitServer(this);
}

TTerminalDriver::~TTerminalDriver() {
    SetWaitServer(outerWaitServer_);
    TTerminalState::Release();
}

void TTerminalDriver::Send(const std::string& bytes) {
    // Given back for a stop and not taken again yet: the rest of a frame would land on the
    // shell's screen. The whole screen is drawn again once the terminal is taken back. A
    // terminal that takes no output any more ends on the input side.
    WriteAll(outFd_, bytes.data(), bytes.size(),
             [this] { return TTerminalState::Stops() != stopsTaken_; });
}

void TTerminalDriver::SendSetup(const std::string& bytes) {
    Send(bytes);
    backlog_.SetupSent(bytes.size(), clock_.MonotonicMs());
}

bool TTerminalDriver::SignalsWaiting() const {
    return TTerminalState::Wakes() != wakesTaken_;
}

void TTerminalDriver::Flush() {
    // A signal not taken yet may be a new size: this frame would be for the old one. The next
    // look at the input takes it, and the program draws the new size.
    if (SignalsWaiting()) return;
    // On a slow line the frames come faster than the terminal takes them, and each one
    // waiting is out of date when the next comes: while it is behind, the changes wait and go
    // in one frame against what was sent.
    behind_ = false;
    if (fontSettlesMs_ >= 0) {
        // A new font changes what every cell needs: the writer then draws them all.
        if (clock_.MonotonicMs() <= fontSettlesMs_) {
            ReadFont();
        } else {
            fontSettlesMs_ = -1;
        }
    }
    if (writer_.Shows(screen_)) return;
    behind_ = backlog_.Behind(clock_.MonotonicMs());
    if (behind_) return;
    const std::size_t cells =
        static_cast<std::size_t>(screen_.Width()) * static_cast<std::size_t>(screen_.Height());
    frame_.clear();
    if ((replaceAll_ || 2 * screen_.ChangedCount() >= cells) &&
        backlog_.MayDiscard(clock_.MonotonicMs())) {
        // The whole screen is replaced: what the terminal has not taken yet only delays it.
        // What was discarded is unknown, so every cell is drawn again.
        tcflush(outFd_, TCOFLUSH);
        writer_.Invalidate();
        frame_ += CutSequence(info_);
    }
    replaceAll_ = false;
    // A large frame goes out in pieces as it is made, so that its text takes no more room
    // than a piece and the terminal starts on it at once.
    struct {
        TTerminalDriver* Driver;
        std::size_t Sent = 0;
        bool Cut = false;
    } pieces{this};
    // One pointer captured, which std::function holds without allocating.
    const TScreenWriter::TSink sink = [p = &pieces](std::string& piece) {
        if (p->Cut || p->Driver->SignalsWaiting()) {
            p->Cut = true;
            return;
        }
        p->Sent += piece.size();
        p->Driver->Send(piece);
    };
    writer_.Frame(screen_, frame_, sink);
    const std::size_t sent = pieces.Sent;
    const bool cut = pieces.Cut;
    if (sent == 0 && !cut && frame_.empty()) return;
    if (cut || SignalsWaiting()) {
        // One came while the frame was made: the rest is not sent, and the next one draws all.
        writer_.Invalidate();
        return;
    }
    if (!modes_.CursorShape && writer_.CursorShapeSet()) {
        // Put back from the first frame that sets it on, before it reaches the terminal.
        modes_.CursorShape = true;
        TTerminalState::SetRestore(GiveBackSequence(info_, modes_));
    }
    backlog_.FrameSent(sent + frame_.size());
    Send(frame_);
}

void TTerminalDriver::ReadFont() {
    if (console_) writer_.SetFont(ReadConsoleFont(outFd_));
}

void TTerminalDriver::Repaint() {
    // Ctrl-L, or a new size: a font loaded since may show other characters.
    ReadFont();
    writer_.Invalidate();
    replaceAll_ = true;
}

void TTerminalDriver::Suspend() {
    // Raw mode keeps the terminal from making a key the stop signal of job control; it is sent
    // here instead, to the whole job as the terminal sends it.
    TTerminalState::StopJob();
}

bool TTerminalDriver::GetEvent(TEvent& event, uint16_t mask) {
    // What came before the last look was taken in by it, and a look within the same
    // millisecond finds what the next wait would find as soon: only time brings news.
    // A signal, though, is news at any time.
    // A loop that polls for itself and has just passed its wait sleeps on the terminal at a
    // next one soon, and that sleep finds what a look now would find as soon.
    const int64_t nowMs = clock_.MonotonicMs();
    if (!stream_.Waiting() && ((nowMs != lookedMs_ && nowMs != servedMs_) || SignalsWaiting())) {
        Pump(0);
    }
    return stream_.Take(event, mask);
}

void TTerminalDriver::Wait(int64_t timeoutMs) {
    Flush();
    if (stream_.Ended() || stream_.Waiting()) return;
    Pump(Within(timeoutMs, clock_.MonotonicMs()));
}

void TTerminalDriver::ServeWait(uint32_t us) {
    // What the pacer sees of the terminal: the runtime's clock, the writer's knowledge of what
    // the terminal shows, and a sleep on its input. It keeps the time it last read.
    class TPaced final : public TFramePacer::THost {
      public:
        explicit TPaced(TTerminalDriver& driver) : driver_(driver) {}
        int64_t NowUs() override {
            ReadMs = driver_.clock_.MonotonicMs();
            return ReadMs * 1000;
        }
        bool Damaged() override { return !driver_.writer_.Shows(driver_.screen_); }
        bool EventsWaiting() override { return driver_.stream_.Waiting(); }
        bool InputEnded() override { return driver_.stream_.Ended(); }
        bool ResizePending() override { return driver_.ResizePending(); }
        bool SleepOnInput(int64_t us) override {
            // On the terminal's input, so that a key or a signal ends the sleep at once.
            const int64_t wantMs = (us + 999) / 1000;
            const int64_t timeoutMs = driver_.Within(wantMs, ReadMs);
            return driver_.Pump(timeoutMs) || timeoutMs < wantMs;
        }
        void Flush() override {
            driver_.Flush();
            ReadMs = driver_.clock_.MonotonicMs();
        }

        int64_t ReadMs = 0;

      private:
        TTerminalDriver& driver_;
    } paced(*this);
    pacer_.Serve(us, paced);
    // The wait counts as a look at the terminal for the polls just after it (GetEvent).
    servedMs_ = paced.ReadMs;
}

int64_t TTerminalDriver::Within(int64_t timeoutMs, int64_t nowMs) const {
    int64_t wait = timeoutMs;
    auto until = [&wait, nowMs](int64_t deadline) {
        if (deadline < 0) return;
        const int64_t left = deadline > nowMs ? deadline - nowMs : 0;
        if (wait < 0 || left < wait) wait = left;
    };
    until(decoder_.Deadline());
    until(stream_.Deadline());
    if (behind_) until(nowMs + TTerminalBacklog::retryMs);
    return wait;
}

bool TTerminalDriver::Pump(int64_t timeoutMs) {
    if (stream_.Ended()) return true;
    // While events wait, what comes next stays in the terminal's own buffer, so that however
    // much arrives the program holds no more than one read of it.
    const bool take = !stream_.Waiting();
    const int64_t lookedBefore = lookedMs_;
    pollfd fds[2] = {{take ? inFd_ : -1, POLLIN, 0}, {TTerminalState::SignalFd(), POLLIN, 0}};
    const int ready = poll(fds, 2, PollTimeout(timeoutMs));
    const bool interrupted = ready < 0 && errno == EINTR;
    const int64_t now = clock_.MonotonicMs();
    lookedMs_ = now;
    // Time settles unfinished input only once the terminal was asked and had nothing more:
    // bytes left waiting while the program was busy are no pause of the terminal's.
    bool quiet = take && ready >= 0;
    if (ready < 0 && !interrupted) stream_.End();
    // A signal is taken before anything acts on the old size or counts the time stopped, also
    // when it cut the wait short.
    if (interrupted || (ready > 0 && (fds[1].revents & POLLIN) != 0)) {
        const bool held =
            timeoutMs >= 0 && lookedBefore >= 0 && now - lookedBefore - timeoutMs > heldMs;
        // Taking the terminal back after a stop happens between the poll and the read, and a
        // poll cut short has not looked at the input: it is looked at again, as a read must
        // never block.
        if (ConsumeSignals(held) || interrupted) {
            fds[0].revents = 0;
            if (poll(fds, 1, 0) < 0) fds[0].revents = 0;
        }
    }
    if ((fds[0].revents & POLLIN) != 0) {
        ReadInput(now);
        quiet = false;
    } else if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        stream_.End();
    }
    if (quiet) decoder_.Expire(now);
    Collect(now);
    return ready != 0;
}

void TTerminalDriver::ReadInput(int64_t nowMs) {
    // A stop that comes between the poll and the read (a signal is taken as the poll returns)
    // gives the terminal back in the shell's mode: the read would then wait for a whole line,
    // and echo it, a password too. Stops are held off for the read, and after one the terminal
    // is read only once it has been taken again.
    sigset_t stop, before;
    sigemptyset(&stop);
    for (const int signal : {SIGTSTP, SIGTTIN, SIGTTOU}) sigaddset(&stop, signal);
    sigprocmask(SIG_BLOCK, &stop, &before);
    if (TTerminalState::Stops() != stopsTaken_) {
        sigprocmask(SIG_SETMASK, &before, nullptr);
        return;
    }
    char bytes[4096];
    const ssize_t n = read(inFd_, bytes, sizeof bytes);
    const int readErrno = errno;
    sigprocmask(SIG_SETMASK, &before, nullptr);
    errno = readErrno;
    if (n > 0) {
        decoder_.Feed(std::string_view(bytes, static_cast<std::size_t>(n)), nowMs);
        // What was typed may be a password; the decoder keeps its own copy as long as needed.
        explicit_bzero(bytes, static_cast<std::size_t>(n));
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        stream_.End();
    }
}

bool TTerminalDriver::ConsumeSignals(bool held) {
    // Counted before the pipe is read: a signal in between is read now and counted again,
    // which costs one more look and loses nothing.
    wakesTaken_ = TTerminalState::Wakes();
    char signals[64];
    ssize_t n = 0;
    bool resize = false, resume = false;
    while ((n = read(TTerminalState::SignalFd(), signals, sizeof signals)) > 0) {
        for (ssize_t i = 0; i < n; ++i) {
            resize = resize || signals[i] == TTerminalState::resized;
            resume = resume || signals[i] == TTerminalState::continued;
        }
    }
    // A continue is a stop's end only as far as the program can tell: the terminal was given
    // back for a stop, the process was held far beyond its wait, or someone (a shell) changed
    // the terminal's modes meanwhile. A continue with none of these changes nothing.
    const bool givenBack = TTerminalState::Stops() != stopsTaken_;
    resume = resume && (givenBack || held || !TTerminalState::RawModesKept());
    if (resume) {
        // Back from a stop: take the terminal again and draw it all, as someone else may have
        // drawn on it. What was typed meanwhile is kept for the program.
        TTerminalState::EnterRaw(TTerminalState::keepInput);
        stopsTaken_ = TTerminalState::Stops();
        SendSetup(givenBack ? setup_ : retake_);
        ReadFont();
        writer_.Invalidate();
        NoteResumed();
        resize = true;
    }
    if (resize) CheckSize();
    return resume;
}

void TTerminalDriver::CheckSize() {
    const TPoint window = WindowSize(outFd_, info_, sizeByName_);
    // A window too large to draw whole, or for the memory there is, keeps the part drawn, and
    // a change beyond it is none.
    const TPoint size = DrawnSize(window, RoomToMap);
    if (size == screen_.Size()) return;
    screen_.Resize(size.X, size.Y);
    writer_.Resize(size.X, size.Y);
    // A font of another height is what resizes the console's screen.
    ReadFont();
    if (console_) fontSettlesMs_ = clock_.MonotonicMs() + fontSettleMs;
    NoteResize();
}

void TTerminalDriver::Collect(int64_t nowMs) {
    TEvent event;
    while (decoder_.Take(event)) {
        if ((event.What & evMouse) != 0) {
            TPoint& where = event.Mouse.Where;
            where.X = std::min(where.X, screen_.Width() - 1);
            where.Y = std::min(where.Y, screen_.Height() - 1);
        }
        stream_.Push(event, nowMs);
    }
    stream_.AddDueRepeat(nowMs);
}
