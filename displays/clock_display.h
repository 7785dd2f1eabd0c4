// TClockDisplay: one row showing the time of day as HH:MM:SS, redrawn only when the second
// changes.
#pragma once

#include <cstdint>
#include <string>

#include "platform/runtime/services.h"
#include "platform/views/view.h"

class TClockDisplay : public TView {
  public:
    static constexpr std::size_t maxTimeText = 10;

    explicit TClockDisplay(const TRect& bounds);

    void Draw() override;
    virtual std::string TimeToText(uint16_t hours, uint16_t minutes, uint16_t seconds);
    // Reads the time of day and redraws when the second has moved by SecondsStep or more; asks
    // the program to wake for the next change of the second.
    virtual void Poll();

    uint8_t SecondsStep = 1;
    // The time last shown, without its hundredths; all FFFFh before the first poll, so that
    // any second then counts as a change.
    TTimeOfDay ShownTime{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    std::string TimeText;
};
