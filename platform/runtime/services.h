// The services the views take from the system, behind one seam that tests replace: time of
// day and a monotonic clock, free heap and the memory reserve, random numbers, and the
// microsecond wait.
#pragma once

#include <cstdint>

struct TTimeOfDay {
    uint16_t Hour = 0;
    uint16_t Minute = 0;
    uint16_t Second = 0;
    uint16_t Hundredths = 0;
};

// Milliseconds from a time of day to the next change of its second (at least one).
inline int64_t MsToNextSecond(const TTimeOfDay& time) {
    const int64_t ms = (100 - int64_t{time.Hundredths}) * 10;
    return ms > 0 ? ms : 1;
}

class TRuntimeServices {
  public:
    virtual ~TRuntimeServices() = default;

    virtual TTimeOfDay GetTime() = 0;
    // Milliseconds from an arbitrary start; never goes back.
    virtual int64_t MonotonicMs() = 0;
    // Total free heap bytes: every free block, the free space at the top included.
    virtual int32_t FreeHeap() = 0;
    // True while the memory reserve cannot be taken back.
    virtual bool LowMemory() = 0;
    // Seeds the random source from a time of day.
    virtual void Randomize(const TTimeOfDay& seed) = 0;
    // A random integer from 0 to below - 1 (0 for below 0 or 1).
    virtual uint32_t Random(uint32_t below) = 0;
    // Waits us microseconds.
    virtual void MicroWait(uint32_t us) = 0;
};

// The services in force; the system's own unless a test installed others (both defined in
// system_services.cpp).
TRuntimeServices& Runtime();
// Installs services (nullptr puts the system's back); returns the ones before.
TRuntimeServices* SetRuntime(TRuntimeServices* services);
