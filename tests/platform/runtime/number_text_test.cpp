/*
 * Checks the conversions between text and integers, each way against a table of cases and then
 * both chained, so that whatever IntToStr writes StrToInt must read back.
 */
#include "platform/runtime/number_text.h"

#include <gtest/gtest.h>

namespace {

// Leading spaces, one sign and a $ for hexadecimal are accepted, so "-$10" gives -16; "$80000000"
// is refused rather than wrapped to a negative.
TEST(NumberTextTest, StrToIntReadsOnlyWholeNumbers) {
    const struct {
        const char* Text;
        bool Ok;
        int32_t Value;
    } cases[] = {
        {"10", true, 10},
        {"900", true, 900},
        {"0030", true, 30},
        {"+30", true, 30},
        {" 30", true, 30},
        {"   7", true, 7},
        {"$1E", true, 30},
        {"$1e", true, 30},
        {"-5", true, -5},
        {"-$10", true, -16},
        {"0", true, 0},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"$7FFFFFFF", true, 2147483647},
        {"", false, 0},
        {" ", false, 0},
        {"abc", false, 0},
        {"30 ", false, 0},
        {"1e2", false, 0},
        {"3 0", false, 0},
        {"$", false, 0},
        {"+", false, 0},
        {"-", false, 0},
        {"- 5", false, 0},
        {"+-5", false, 0},
        {"\t5", false, 0},
        {"$G", false, 0},
        {"12a", false, 0},
        {"99999999999", false, 0},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"$80000000", false, 0},
        {"000000000000000000001", true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.Text << '"');
        // No case expects 12345, so a refused text that still wrote to the result would show.
        int32_t value = 12345;
        EXPECT_EQ(StrToInt(c.Text, value), c.Ok);
        EXPECT_EQ(value, c.Ok ? c.Value : 12345);
    }
}

// The width is a minimum that counts the sign: -42 in 5 gets two spaces, while 12345 in 3 keeps
// all its digits.
TEST(NumberTextTest, IntToStrPadsOnTheLeftToTheWidth) {
    const struct {
        int64_t Value;
        int Width;
        const char* Text;
    } cases[] = {
        {0, 0, "0"},
        {5, 3, "  5"},
        {-42, 5, "  -42"},
        {12345, 3, "12345"},
        {500000, 9, "   500000"},
        {2147483647, 0, "2147483647"},
        {-7, -3, "-7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Value << " in " << c.Width);
        EXPECT_EQ(IntToStr(c.Value, c.Width), c.Text);
    }
}

TEST(NumberTextTest, TextAndNumberRoundTrip) {
    for (int32_t v : {0, 1, -1, 10, 900, 65535, -32768, 2147483647, -2147483647 - 1}) {
        int32_t back = 0;
        // Width 12 exceeds the eleven characters of "-2147483648", so each text starts with at
        // least one space for StrToInt to skip.
        ASSERT_TRUE(StrToInt(IntToStr(v, 12), back)) << v;
        EXPECT_EQ(back, v);
    }
}

}  // namespace
