// THeapLabel: the static text before the free-memory figure, drawn in the same colour as the
// status displays.
#pragma once

#include "platform/controls/static_text.h"

class THeapLabel : public TStaticText {
  public:
    using TStaticText::TStaticText;

    const TPalette* GetPalette() const override;
};
