// The repeats of a held mouse button: evMouseAuto at the pointer, first after a delay, then at
// a steady pace, until the button is let go. Pure: the events and the time are passed in.
#pragma once

#include <cstdint>

#include "platform/core/event.h"

class TMouseRepeat {
  public:
    static constexpr int64_t delayMs = 400, intervalMs = 100;

    // Follows an event of the input. A press starts the repeats (of every button it reports
    // held) and a release of the last held button ends them. A movement carries them to the
    // pointer and, reporting fewer buttons, ends those: their releases were lost. It never
    // starts them, so no repeat comes before a press's delay. A key ends them all: a button
    // held while typing was let go unseen.
    void Follow(const TEvent& event, int64_t nowMs);
    // When the next repeat is due; -1 while no button is held.
    int64_t Deadline() const { return held_ != 0 ? nextMs_ : -1; }
    // The repeat due at nowMs, if one is; the next is due an interval after it.
    bool Take(int64_t nowMs, TEvent& repeat);

  private:
    uint8_t held_ = 0;
    TPoint where_{0, 0};
    int64_t nextMs_ = 0;
};
