// The pace of a loop that polls the terminal for itself and waits through the runtime between
// its passes. Each wait is rendered time: the loop runs on without sleeping, rendering ahead of
// the clock, and the time is slept off in one sleep when the screen is damaged (then flushed, a
// frame at the earliest after the last one) or when the loop has rendered far ahead with nothing
// damaged. Pure: the time is passed in. Serve is the whole of such a wait, as both drivers run
// it; what differs between them (the clock, the damage against what is shown, the sleep on the
// input) is their THost.
#pragma once

#include <cstdint>

class TFramePacer {
  public:
    // What a driver lends the pacer for one wait.
    class THost {
      public:
        virtual ~THost() = default;
        // The driver's monotonic clock, which the loop's time is rendered against.
        virtual int64_t NowUs() = 0;
        // The screen is damaged: it differs from what the terminal shows (asked only when a
        // frame is due).
        virtual bool Damaged() = 0;
        // Events wait to be taken: the loop sees them before anything is shown.
        virtual bool EventsWaiting() = 0;
        // The input has ended: there is nothing to wait for.
        virtual bool InputEnded() = 0;
        // A new size is still to be laid out: a frame now would be for the old one.
        virtual bool ResizePending() = 0;
        // Sleeps on the input for up to us, unless input, a signal or a deadline of the
        // driver's own ends it sooner (then true).
        virtual bool SleepOnInput(int64_t us) = 0;
        // Flushes the screen to the terminal: one frame.
        virtual void Flush() = 0;
    };

    // The shortest time from one frame to the next: dots that come a few hundredths late look
    // no different, and each frame costs a wake-up and a write.
    static constexpr int64_t frameUs = 1'000'000 / 30;
    // The furthest a loop renders ahead of the clock while nothing is damaged.
    static constexpr int64_t renderAheadUs = 1'000'000;
    // The furthest a loop's rendering falls behind the clock and still catches up; time lost
    // beyond it (a stop, a busy machine) is not made up with a burst of passes.
    static constexpr int64_t renderBehindUs = frameUs;

    // Whether a frame may be flushed at the next sleep: a frame's time has been rendered since
    // the last. Asked first, so that the screen is compared with the terminal only when it
    // matters.
    bool FrameDue() const { return renderedUs_ - flushedUs_ >= frameUs; }
    // The loop has rendered a pass that stands for us microseconds (the wait it asks for) at
    // nowUs.
    void Render(int64_t us, int64_t nowUs);
    // How long to sleep at nowUs before the screen is flushed (0: flush it now), or -1 to go on
    // without sleeping; damaged: the screen differs from what the terminal shows.
    int64_t SleepUs(int64_t nowUs, bool damaged) const;
    // The sleep before a flush ended at nowUs: at its time, or early (input or a signal came),
    // which gives up the rest of the time rendered ahead.
    void Flushing(int64_t nowUs, bool early);

    // A wait of the loop's, of us microseconds, on host: renders the time, and when the pace
    // asks for it sleeps on the input (at once over when events wait or the input has ended),
    // then flushes the screen unless events wait or a new size is to be laid out first, which
    // the loop sees before a frame.
    void Serve(int64_t us, THost& host);

  private:
    bool started_ = false;
    int64_t renderedUs_ = 0;  // how far the loop has rendered, on the clock
    int64_t flushedUs_ = 0;   // the rendered time of the last frame
};
