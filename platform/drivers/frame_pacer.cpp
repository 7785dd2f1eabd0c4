/*
 * Each wait moves the rendered time on, one sleep lets the clock catch up with it, and the next
 * frame is counted from there.
 */
#include "platform/drivers/frame_pacer.h"

#include <algorithm>

void TFramePacer::Render(int64_t us, int64_t nowUs) {
    if (!started_) {
        started_ = true;
        renderedUs_ = nowUs;
        // The first change is shown as soon as it is due.
        flushedUs_ = nowUs - frameUs;
    } else if (renderedUs_ < nowUs - renderBehindUs) {
        renderedUs_ = nowUs;
    }
    renderedUs_ += std::max<int64_t>(us, 0);
}

int64_t TFramePacer::SleepUs(int64_t nowUs, bool damaged) const {
    const int64_t aheadUs = renderedUs_ - nowUs;
    // With waits of 10000 us, a damaged screen is due at the fourth after a flush: 40000 against
    // 33333.
    if (aheadUs >= renderAheadUs || (damaged && FrameDue())) return std::max<int64_t>(aheadUs, 0);
    return -1;
}

void TFramePacer::Flushing(int64_t nowUs, bool early) {
    // The minimum keeps a loop already behind the clock from being moved forward.
    if (early) renderedUs_ = std::min(renderedUs_, nowUs);
    flushedUs_ = renderedUs_;
}

void TFramePacer::Serve(int64_t us, THost& host) {
    const int64_t nowUs = host.NowUs();
    Render(us, nowUs);
    const bool damaged = FrameDue() && host.Damaged();
    const int64_t sleepUs = SleepUs(nowUs, damaged);
    if (sleepUs < 0) return;
    // Tested in this order, so that no sleep starts when events already wait.
    const bool early = host.InputEnded() || host.EventsWaiting() || host.SleepOnInput(sleepUs);
    Flushing(host.NowUs(), early);
    if (!host.EventsWaiting() && !host.ResizePending()) host.Flush();
}
