#include "platform/drivers/event_stream.h"

void TEventStream::Push(const TEvent& event, int64_t nowMs) {
    repeat_.Follow(event, nowMs);
    events_.push_back(event);
}

bool TEventStream::AddDueRepeat(int64_t nowMs) {
    TEvent repeat;
    if (ended_ || !repeat_.Take(nowMs, repeat)) return false;
    events_.push_back(repeat);
    return true;
}

int64_t TEventStream::Deadline() const {
    return ended_ ? -1 : repeat_.Deadline();
}

bool TEventStream::Take(TEvent& event, uint16_t mask) {
    if (events_.empty()) {
        if (!ended_) return false;
        event = TEvent{};
        event.What = evInputEnd;
        return true;
    }
    if ((events_.front().What & mask) == 0) return false;
    event = events_.front();
    // A key's text may be part of a password: the slot the queue frees is not left holding it.
    events_.front().KeyDown = TKeyEventData{};
    events_.pop_front();
    return true;
}
