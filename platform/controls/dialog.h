// TDialog: a window in the grey dialog colours; Esc gives cmCancel, Enter presses the default
// button, and cmOK, cmCancel, cmYes and cmNo end its modal loop.
#pragma once

#include "platform/views/window.h"

class TDialog : public TWindow {
  public:
    TDialog(const TRect& bounds, std::string title);

    const TPalette* GetPalette() const override;
    void HandleEvent(TEvent& event) override;
    bool Valid(uint16_t command) override;
};
