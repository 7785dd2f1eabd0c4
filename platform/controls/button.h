// TButton: a labelled button with a shadow that issues its command when pressed.
#pragma once

#include <string>

#include "platform/views/view.h"

inline constexpr uint8_t bfNormal = 0x00, bfDefault = 0x01, bfLeftJust = 0x02, bfBroadcast = 0x04,
                         bfGrabFocus = 0x08;

class TButton : public TView {
  public:
    TButton(const TRect& bounds, std::string title, uint16_t command, uint8_t flags);

    void Draw() override;
    const TPalette* GetPalette() const override;
    void HandleEvent(TEvent& event) override;
    void SetState(uint16_t state, bool enable) override;
    // Shows the button pressed for a moment, then issues its command.
    virtual void Press();
    // Takes or gives back the default role (for a focused button).
    void MakeDefault(bool enable);

    std::string Title;
    uint16_t Command;
    uint8_t Flags;
    bool AmDefault;

  private:
    // Draws the button up (with its shadow) or down (moved onto its shadow).
    void DrawState(bool down);
    // Sends a broadcast to the owner, which passes it to every control.
    void TellOwner(uint16_t command);
};
