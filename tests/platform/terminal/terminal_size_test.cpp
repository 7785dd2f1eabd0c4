// The part of a window the screen draws: bounded by the screen's cells, then by the memory the
// process can still take.
#include "platform/terminal/terminal_size.h"

#include <gtest/gtest.h>

#include <cstddef>

#include "platform/core/screen.h"

namespace {

TEST(DrawnSizeTest, KeepsTheRowsThatMemoryAllows) {
    constexpr std::size_t mb = std::size_t{1} << 20;
    struct TCase {
        const char* Name;
        TPoint Window;
        std::size_t RoomBytes;  // the most that can be had; SIZE_MAX for no limit
        TPoint Drawn;
    };
    const TCase cases[] = {
        {"an ordinary window, no limit", {80, 25}, SIZE_MAX, {80, 25}},
        {"an ordinary window under a limit", {80, 25}, 3 * mb, {80, 25}},
        {"the largest window, no limit", {65535, 65535}, SIZE_MAX, {65535, 61}},
        {"the bound's window, no limit", {2000, 2000}, SIZE_MAX, {2000, 2000}},
        // 2000 x 2000 takes some 8.5 MB and 2 MB more is asked for: in 8 MB half the rows fit,
        // in 4 MB an eighth.
        {"the bound's window in 8 MB", {2000, 2000}, 8 * mb, {2000, 1000}},
        {"the bound's window in 4 MB", {2000, 2000}, 4 * mb, {2000, 250}},
        // A row 65535 wide takes some 136 KB.
        {"the largest window in 4 MB", {65535, 65535}, 4 * mb, {65535, 15}},
        {"one long row in nothing", {65535, 1}, 0, {65535, 1}},
        {"any window in nothing keeps a row", {2000, 2000}, 0, {2000, 1}},
        {"no window", {0, 0}, 0, {0, 0}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::size_t asked = 0;
        const TPoint drawn = DrawnSize(c.Window, [&](std::size_t bytes) {
            asked = bytes;
            return bytes <= c.RoomBytes;
        });
        EXPECT_EQ(drawn, c.Drawn);
        // What was asked for covers the screen that was chosen.
        if (drawn.Y > 1) {
            EXPECT_GE(asked, TScreen::BytesFor(drawn));
        }
    }
}

}  // namespace
