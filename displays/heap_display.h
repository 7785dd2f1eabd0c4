// THeapDisplay: one row showing the total free heap in bytes, right-aligned, redrawn only
// when the figure changes.
#pragma once

#include <cstdint>

#include "platform/views/view.h"

class THeapDisplay : public TView {
  public:
    explicit THeapDisplay(const TRect& bounds);

    // Records the figure it shows in LastAvail.
    void Draw() override;
    void Poll();

    int32_t LastAvail = 0;
};
