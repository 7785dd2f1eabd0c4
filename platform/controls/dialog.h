// TDialog: a window in the grey dialog colours; Esc gives cmCancel, Enter presses the default
// button, and cmOK, cmCancel, cmYes and cmNo end its modal loop.
#pragma once

#include "platform/views/window.h"

class TDialog : public TWindow {
  public:
    TDialog(const TRect& bounds, std::string title);

    // A dialog keeps its own size when the screen changes: where the screen is smaller it is
    // clipped, never squeezed, and a centred one is centred again.
    void CalcBounds(TRect& bounds, TPoint delta) override;
    const TPalette* GetPalette() const override;
    void HandleEvent(TEvent& event) override;
    bool Valid(uint16_t command) override;
};
