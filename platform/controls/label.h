// TLabel: a static text naming a control; its hot letter, or a click on it, focuses the
// control, and it is highlighted while the control has the focus.
#pragma once

#include "platform/controls/static_text.h"

class TLabel : public TStaticText {
  public:
    TLabel(const TRect& bounds, std::string text, TView* link);

    void Draw() override;
    const TPalette* GetPalette() const override;
    void HandleEvent(TEvent& event) override;

    TView* Link;
    bool Light = false;
};
