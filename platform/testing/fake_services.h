// Runtime services for tests: a time of day and monotonic clock that only move when told, a
// free-heap figure and low-memory flag the test sets, scripted random numbers, and the
// microsecond wait, served as the system's is: by the wait server in force (the headless
// driver), or else by advancing the clock.
#pragma once

#include <deque>
#include <initializer_list>

#include "platform/runtime/services.h"

class TFakeServices : public TRuntimeServices {
  public:
    TTimeOfDay GetTime() override;
    int64_t MonotonicMs() override { return nowUs_ / 1000; }
    int32_t FreeHeap() override { return freeHeap_; }
    bool LowMemory() override { return lowMemory_; }
    void Randomize(const TTimeOfDay& seed) override;
    uint32_t Random(uint32_t below) override;
    void MicroWait(uint32_t us) override;

    // Sets the time of day now; from here it follows the monotonic clock.
    void SetTimeOfDay(int hour, int minute, int second, int hundredths = 0);
    // Moves both clocks forward; the time of day wraps at midnight.
    void Advance(int64_t ms) { AdvanceUs(ms * 1000); }
    void AdvanceUs(int64_t us);
    int64_t NowUs() const { return nowUs_; }
    // Moves the time of day alone (forward or back), as a clock change would.
    void JumpTimeOfDay(int64_t ms);

    void SetFreeHeap(int32_t bytes) { freeHeap_ = bytes; }
    void SetLowMemory(bool low) { lowMemory_ = low; }

    // Values Random returns, each taken modulo its bound; once used up, a fixed-seed generator.
    void QueueRandom(std::initializer_list<uint32_t> values) {
        randoms_.insert(randoms_.end(), values);
    }
    int RandomCalls() const { return randomCalls_; }
    int RandomizeCalls() const { return randomizeCalls_; }
    // The bounds Random was called with, in order (kept only while recording is on).
    void RecordRandomBounds(bool on) { recordBounds_ = on; }
    const std::deque<uint32_t>& RandomBounds() const { return bounds_; }

    // What the microsecond waits asked for.
    const std::deque<uint32_t>& Waits() const { return waits_; }
    void RecordWaits(bool on) { recordWaits_ = on; }

  private:
    int64_t nowUs_ = 0;
    int64_t dayOffsetMs_ = 12LL * 3600 * 1000;  // noon
    int32_t freeHeap_ = 500000;
    bool lowMemory_ = false;
    std::deque<uint32_t> randoms_;
    uint64_t state_ = 0x9E3779B97F4A7C15ull;
    int randomCalls_ = 0;
    int randomizeCalls_ = 0;
    bool recordBounds_ = false;
    std::deque<uint32_t> bounds_;
    bool recordWaits_ = false;
    std::deque<uint32_t> waits_;
};
