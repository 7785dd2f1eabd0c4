/*
 * Checks three readings of a label with tilde marks: its length without them, its plain text, and
 * its hot letter in upper case, or 0 if no character is marked.
 */
#include "platform/core/hot_key.h"

#include <gtest/gtest.h>

namespace {

TEST(HotKeyTest, LengthTextAndHotLetter) {
    const struct {
        const char* Text;
        int Length;
        const char* Plain;
        // With several marked parts the first one decides, so a~b~c~d~ gives B.
        char Hot;
    } cases[] = {
        {"~F~ile", 4, "File", 'F'},
        {"E~x~it", 4, "Exit", 'X'},
        {"~S~ave backup", 11, "Save backup", 'S'},
        {"~Alt-X~ Exit", 10, "Alt-X Exit", 'A'},
        {"Plain", 5, "Plain", 0},
        {"", 0, "", 0},
        {"ends in ~", 8, "ends in ", 0},
        {"~1~st", 3, "1st", '1'},
        {"a~b~c~d~", 4, "abcd", 'B'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(CStrLen(c.Text), c.Length);
        EXPECT_EQ(StripTildes(c.Text), c.Plain);
        EXPECT_EQ(HotKey(c.Text), c.Hot);
    }
}

}  // namespace
