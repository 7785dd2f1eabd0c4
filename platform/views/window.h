// TWindow: a group with a frame and a title; cmClose closes it (or ends it with cmCancel when
// it runs modally).
#pragma once

#include <string>

#include "platform/views/frame.h"
#include "platform/views/group.h"

inline constexpr uint8_t wfMove = 0x01, wfGrow = 0x02, wfClose = 0x04, wfZoom = 0x08;
inline constexpr short wnNoNumber = 0;
// The colours a window takes from the application palette.
inline constexpr uint8_t wpBlueWindow = 0, wpCyanWindow = 1, wpGrayWindow = 2;

class TWindow : public TGroup {
  public:
    TWindow(const TRect& bounds, std::string title, short number = wnNoNumber);

    virtual void Close();
    const TPalette* GetPalette() const override;
    void HandleEvent(TEvent& event) override;
    void SetState(uint16_t state, bool enable) override;
    void SizeLimits(TPoint& min, TPoint& max) override;

    std::string Title;
    short Number;
    uint8_t Flags = wfMove | wfGrow | wfClose | wfZoom;
    uint8_t Palette = wpBlueWindow;
    TFrame* Frame = nullptr;
};
