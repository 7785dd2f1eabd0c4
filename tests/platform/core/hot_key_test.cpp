#include "platform/core/hot_key.h"

#include <gtest/gtest.h>

namespace {

TEST(HotKeyTest, LengthTextAndHotLetter) {
    const struct {
        const char* text;
        int length;
        const char* plain;
        char hot;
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
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CStrLen(c.text), c.length);
        EXPECT_EQ(StripTildes(c.text), c.plain);
        EXPECT_EQ(HotKey(c.text), c.hot);
    }
}

}  // namespace
