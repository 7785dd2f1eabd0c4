// The input as one stream, in the order the terminal sent it: the decoded events, the repeats
// of a held mouse button among them, and after the last one the end of the input. A driver's
// polls take from it. Pure: time is passed in.
#pragma once

#include <cstdint>
#include <deque>

#include "platform/core/event.h"
#include "platform/drivers/mouse_repeat.h"

class TEventStream {
  public:
    void Push(const TEvent& event, int64_t nowMs);
    // Adds the repeat of a held button when one is due at nowMs; true when it did.
    bool AddDueRepeat(int64_t nowMs);
    // When AddDueRepeat next has something to do; -1 when nothing waits on time.
    int64_t Deadline() const;
    // No more input will come; what is queued still is taken first.
    void End() { ended_ = true; }
    bool Ended() const { return ended_; }

    // Takes the next event when its class is in mask; false when none waits or the next one is
    // of another class. Once the input has ended and everything before is taken, every call
    // gives an evInputEnd event, whatever the mask.
    bool Take(TEvent& event, uint16_t mask);
    // True while events wait to be taken (the end of the input is none).
    bool Waiting() const { return !events_.empty(); }

  private:
    std::deque<TEvent> events_;
    TMouseRepeat repeat_;
    bool ended_ = false;
};
