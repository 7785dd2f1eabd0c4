/*
 * Checks that tildes add nothing to a label's length, paired or not, and that its hot letter is
 * the first marked character in upper case, or 0 without one.
 */
#include "platform/core/hot_key.h"

#include <gtest/gtest.h>

namespace {

TEST(HotKeyTest, LengthTextAndHotLetter) {
    const struct {
        const char* Text;
        int Length;
        char Hot;
    } cases[] = {
        {"~F~ile", 4, 'F'},        {"E~x~it", 4, 'X'}, {"~S~ave backup", 11, 'S'},
        {"~Alt-X~ Exit", 10, 'A'}, {"Plain", 5, 0},    {"", 0, 0},
        {"ends in ~", 8, 0},       {"~1~st", 3, '1'},  {"a~b~c~d~", 4, 'B'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(CStrLen(c.Text), c.Length);
        EXPECT_EQ(HotKey(c.Text), c.Hot);
    }
}

}  // namespace
