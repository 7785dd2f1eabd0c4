// What the terminal's description is read into: terminfo's padding taken out of its strings.
#include "platform/terminal/terminal_info.h"

#include <gtest/gtest.h>

namespace {

TEST(StripPaddingTest, LeavesOnlyWhatIsSent) {
    struct TCase {
        const char* Text;
        const char* Stripped;
    };
    const TCase cases[] = {
        {"\x1b[H", "\x1b[H"},
        {"$<5>", ""},
        {"\x1b[H$<2*/>\x1b[J", "\x1b[H\x1b[J"},
        {"a$<1>$<20>b", "ab"},
        {"$<5", "$<5"},  // unclosed: no padding, sent as it is
        {"$5>", "$5>"},  // no '<' after the '$'
        {"x$", "x$"},    // a '$' at the end
        {"$$<3>", "$"},  // the second '$' opens the padding
        {"", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(StripPadding(c.Text), c.Stripped);
    }
}

}  // namespace
