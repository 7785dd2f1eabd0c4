// The runtime services of the machine the program runs on.
#pragma once

#include "platform/runtime/services.h"

class TSystemServices : public TRuntimeServices {
  public:
    TTimeOfDay GetTime() override;
    int64_t MonotonicMs() override;
    int32_t FreeHeap() override;
    bool LowMemory() override;
    void Randomize(const TTimeOfDay& seed) override;
    uint32_t Random(uint32_t below) override;
    void MicroWait(uint32_t us) override;
};
