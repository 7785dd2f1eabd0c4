#include "displays/clock_display.h"

#include "displays/status_row.h"
#include "displays/two_digits.h"
#include "platform/app/program.h"
#include "platform/runtime/services.h"

TClockDisplay::TClockDisplay(const TRect& bounds) : TView(bounds) {}

void TClockDisplay::Draw() {
    DrawStatusRow(*this, TimeText);
}

std::string TClockDisplay::TimeToText(uint16_t hours, uint16_t minutes, uint16_t seconds) {
    return TwoDigits(hours) + ":" + TwoDigits(minutes) + ":" + TwoDigits(seconds);
}

void TClockDisplay::Poll() {
    const TTimeOfDay now = Runtime().GetTime();
    // Shown to the second: the next look is due when the second of the day changes.
    TProgram::RequestWakeUp(Runtime().MonotonicMs() + MsToNextSecond(now));
    // Unsigned 16-bit on purpose: the step from 59 to 0 wraps to a large difference and so
    // still counts as a change.
    const auto step = static_cast<uint16_t>(now.Second - ShownTime.Second);
    if (step < SecondsStep) return;
    ShownTime.Hour = now.Hour;
    ShownTime.Minute = now.Minute;
    ShownTime.Second = now.Second;
    TimeText = TimeToText(now.Hour, now.Minute, now.Second).substr(0, maxTimeText);
    DrawView();
}
