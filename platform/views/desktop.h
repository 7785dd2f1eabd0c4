// TDeskTop: the group between the menu bar and the status line, holding the background and
// the windows.
#pragma once

#include "platform/views/background.h"
#include "platform/views/group.h"

class TDeskTop : public TGroup {
  public:
    static constexpr uint8_t defaultPattern = 0xB0;  // light shade

    explicit TDeskTop(const TRect& bounds);
    void HandleEvent(TEvent& event) override;

    // Covers the whole extent in defaultPattern from the start.
    TBackground* Background = nullptr;
};

// The desktop of the running program (set by the program), or nullptr.
extern TDeskTop* DeskTop;
