// The pace of a loop that polls the terminal for itself and waits through the runtime between
// its passes: the time it asks for is owed rather than slept at once, and paid off in one sleep
// when the screen has something to show (a frame at the earliest after the last one) or when
// the loop has run far ahead with nothing to show. Pure: the time is passed in. Serve is the
// whole of such a wait, as both drivers run it; what differs between them (the clock, the
// screen against what is shown, the sleep on the input) is their THost.
#pragma once

#include <cstdint>

class TFramePacer {
  public:
    // What a driver lends the pacer for one wait.
    class THost {
      public:
        virtual ~THost() = default;
        // The driver's monotonic clock, which the loop's time is owed on.
        virtual int64_t NowUs() = 0;
        // The screen differs from what the terminal shows (asked only when a frame is due).
        virtual bool Changes() = 0;
        // Events wait to be taken: the loop sees them before anything is shown.
        virtual bool EventsWaiting() = 0;
        // The input has ended: there is nothing to wait for.
        virtual bool InputEnded() = 0;
        // A new size is still to be laid out: a frame now would be for the old one.
        virtual bool ResizePending() = 0;
        // Sleeps on the input for up to us, unless input, a signal or a deadline of the
        // driver's own ends it sooner (then true).
        virtual bool SleepOnInput(int64_t us) = 0;
        // Shows the screen: one frame.
        virtual void Show() = 0;
    };

    // The shortest time from one frame to the next: dots that come a few hundredths late look
    // no different, and each frame costs a wake-up and a write.
    static constexpr int64_t frameUs = 1'000'000 / 30;
    // The furthest a loop runs ahead of the time it asked for while nothing changes on screen.
    static constexpr int64_t leadUs = 1'000'000;
    // The furthest a loop falls behind and still catches up; time lost beyond it (a stop, a
    // busy machine) is not made up with a burst of passes.
    static constexpr int64_t lagUs = frameUs;

    // Whether a frame may be shown at the next sleep: a frame's time has passed since the last.
    // Asked first, so that the screen is compared with the terminal only when it matters.
    bool FrameDue() const { return dueUs_ - shownUs_ >= frameUs; }
    // The loop asks to wait us microseconds at nowUs.
    void Owe(int64_t us, int64_t nowUs);
    // How long to sleep at nowUs before the screen is shown (0: show it now), or -1 to go on
    // without sleeping; changes: the screen differs from what the terminal shows.
    int64_t SleepUs(int64_t nowUs, bool changes) const;
    // The sleep ended at nowUs: at its time, or early (input or a signal came), which gives up
    // the rest of the time owed.
    void Woke(int64_t nowUs, bool early);

    // A wait of the loop's, of us microseconds, on host: owes the time, and when the pace asks
    // for it sleeps on the input (at once over when events wait or the input has ended), then
    // shows the screen unless events wait or a new size is to be laid out first, which the loop
    // sees before a frame.
    void Serve(int64_t us, THost& host);

  private:
    bool started_ = false;
    int64_t dueUs_ = 0;    // when the time owed runs out
    int64_t shownUs_ = 0;  // when the last frame was due
};
