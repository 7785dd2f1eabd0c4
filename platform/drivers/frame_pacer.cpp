/*
 * Serve adds each wait to dueUs_, and once that runs a frame ahead of shownUs_ and the screen
 * differs, it sleeps off the lead. After a frame, with waits of 10 ms, the fourth (40 ms against
 * 33.3) does so.
 */
#include "platform/drivers/frame_pacer.h"

#include <algorithm>

void TFramePacer::Owe(int64_t us, int64_t nowUs) {
    if (!started_) {
        started_ = true;
        dueUs_ = nowUs;
        // The first change is shown as soon as it is due.
        shownUs_ = nowUs - frameUs;
    } else if (dueUs_ < nowUs - lagUs) {
        dueUs_ = nowUs;
    }
    dueUs_ += std::max<int64_t>(us, 0);
}

int64_t TFramePacer::SleepUs(int64_t nowUs, bool changes) const {
    const int64_t lead = dueUs_ - nowUs;
    if (lead >= leadUs || (changes && FrameDue())) return std::max<int64_t>(lead, 0);
    return -1;
}

void TFramePacer::Woke(int64_t nowUs, bool early) {
    // The minimum only gives up time ahead; a loop already behind keeps its lag.
    if (early) dueUs_ = std::min(dueUs_, nowUs);
    // Taken from the due time, not the clock, so oversleeping does not delay later frames.
    shownUs_ = dueUs_;
}

void TFramePacer::Serve(int64_t us, THost& host) {
    const int64_t nowUs = host.NowUs();
    Owe(us, nowUs);
    const bool changes = FrameDue() && host.Changes();
    const int64_t sleepUs = SleepUs(nowUs, changes);
    if (sleepUs < 0) return;
    const bool early = host.InputEnded() || host.EventsWaiting() || host.SleepOnInput(sleepUs);
    Woke(host.NowUs(), early);
    if (!host.EventsWaiting() && !host.ResizePending()) host.Show();
}
