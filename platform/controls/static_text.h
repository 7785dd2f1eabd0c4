// TStaticText: text word-wrapped to the view's width; lines after a code 3 are centred.
#pragma once

#include <string>

#include "platform/views/view.h"

class TStaticText : public TView {
  public:
    TStaticText(const TRect& bounds, std::string text);

    void Draw() override;
    const TPalette* GetPalette() const override;
    virtual std::string GetText() const { return Text; }

    std::string Text;
};
