// TClockDisplay: one row showing the time of day as HH:MM:SS, redrawn only when the second
// changes.
#pragma once

#include <cstdint>
#include <string>

#include "platform/views/view.h"

// The time last shown, laid out as a date and time; only the time part is ever stored.
struct TShownTime {
    uint16_t Year = 0xFFFF;
    uint16_t Month = 0xFFFF;
    uint16_t Day = 0xFFFF;
    uint16_t Hour = 0xFFFF;
    uint16_t Minute = 0xFFFF;
    uint16_t Second = 0xFFFF;
};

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
    TShownTime ShownTime;
    std::string TimeText;
};
