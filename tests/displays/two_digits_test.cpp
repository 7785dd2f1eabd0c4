/*
 * Checks how numbers become text of at least two digits, singly and then joined as a clock's time.
 */
#include "displays/two_digits.h"

#include <gtest/gtest.h>

#include "displays/clock_display.h"

namespace {

TEST(TwoDigitsTest, PadsOneDigitAndKeepsLongerNumbersWhole) {
    // Two digits is a minimum: 7 gains a zero, while 123 and 65535, the largest uint16_t, stay
    // uncut.
    const struct {
        uint16_t Value;
        const char* Text;
    } cases[] = {{0, "00"},  {7, "07"},  {9, "09"},    {10, "10"},
                 {12, "12"}, {59, "59"}, {123, "123"}, {0xFFFF, "65535"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Value);
        EXPECT_EQ(TwoDigits(c.Value), c.Text);
    }
}

TEST(ClockTimeToTextTest, JoinsTheThreeFieldsWithColons) {
    const struct {
        uint16_t Hours, Minutes, Seconds;
        const char* Text;
    } cases[] = {{7, 5, 9, "07:05:09"},
                 {0, 0, 0, "00:00:00"},
                 {23, 59, 59, "23:59:59"},
                 {100, 0, 0, "100:00:00"},
                 {0xFFFF, 0xFFFF, 0xFFFF, "65535:65535:65535"}};
    // The view is 9 columns wide, yet the longest expected text has 17 characters, so the width
    // must not limit the result.
    TClockDisplay clock(TRect(0, 0, 9, 1));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(clock.TimeToText(c.Hours, c.Minutes, c.Seconds), c.Text);
    }
}

}  // namespace
