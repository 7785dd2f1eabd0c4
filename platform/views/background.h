// TBackground: fills its area with one pattern character in colour 1.
#pragma once

#include "platform/views/view.h"

class TBackground : public TView {
  public:
    TBackground(const TRect& bounds, uint8_t pattern);
    void Draw() override;
    const TPalette* GetPalette() const override;

    uint8_t Pattern;
};
