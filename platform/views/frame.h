// TFrame: the border of a window: a double line while the window is active, a single one
// otherwise, the title centred in the top row and a close icon at its left.
#pragma once

#include "platform/views/view.h"

class TFrame : public TView {
  public:
    explicit TFrame(const TRect& bounds);

    void Draw() override;
    const TPalette* GetPalette() const override;
    // A click on the close icon puts cmClose for the window.
    void HandleEvent(TEvent& event) override;
    void SetState(uint16_t state, bool enable) override;
};
