#include "displays/two_digits.h"

#include <gtest/gtest.h>

#include "displays/clock_display.h"

namespace {

TEST(TwoDigitsTest, PadsOneDigitAndKeepsLongerNumbersWhole) {
    const struct {
        uint16_t value;
        const char* text;
    } cases[] = {{0, "00"},  {7, "07"},  {9, "09"},    {10, "10"},
                 {12, "12"}, {59, "59"}, {123, "123"}, {0xFFFF, "65535"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(TwoDigits(c.value), c.text);
    }
}

TEST(ClockTimeToTextTest, JoinsTheThreeFieldsWithColons) {
    const struct {
        uint16_t hours, minutes, seconds;
        const char* text;
    } cases[] = {{7, 5, 9, "07:05:09"},
                 {0, 0, 0, "00:00:00"},
                 {23, 59, 59, "23:59:59"},
                 {100, 0, 0, "100:00:00"},
                 {0xFFFF, 0xFFFF, 0xFFFF, "65535:65535:65535"}};
    TClockDisplay clock(TRect(0, 0, 9, 1));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(clock.TimeToText(c.hours, c.minutes, c.seconds), c.text);
    }
}

}  // namespace
