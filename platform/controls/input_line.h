// TInputLine: a one-line text field holding at most MaxLen characters (code page 437).
#pragma once

#include <string>

#include "platform/views/view.h"

class TInputLine : public TView {
  public:
    TInputLine(const TRect& bounds, int maxLen);

    void Draw() override;
    const TPalette* GetPalette() const override;
    void HandleEvent(TEvent& event) override;
    void SetState(uint16_t state, bool enable) override;
    // Replaces the text (cut to MaxLen) and selects it all.
    void SetText(std::string_view text);
    void SelectAll(bool enable);

    std::string Data;
    int MaxLen;
    int CurPos = 0;
    int FirstPos = 0;
    int SelStart = 0;
    int SelEnd = 0;

  private:
    // Removes the selected text and puts the cursor where it was.
    void DeleteSelection();
    // Puts a typed character at the cursor, over the selection or the next character.
    void InsertChar(uint8_t ch);
    // Scrolls so that the cursor stays in view and no room is wasted at the end.
    void AdjustFirstPos();
    int Length() const { return static_cast<int>(Data.size()); }
};
