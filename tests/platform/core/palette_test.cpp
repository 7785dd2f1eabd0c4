/*
 * Checks that a palette counts its entries from one and gives 0 for index 0 and for indexes past
 * its size, whether it is made from an array, from a span or with no entries.
 */
#include "platform/core/palette.h"

#include <gtest/gtest.h>

namespace {

constexpr uint8_t entries[] = {0x17, 0x1F, 0x70};

TEST(PaletteTest, IndexesFromOneAndGivesZeroOutside) {
    constexpr TPalette palette(entries);
    // Fails the build if the lookup can no longer run at compile time.
    static_assert(palette[1] == 0x17);
    EXPECT_EQ(palette.Size(), 3u);
    EXPECT_EQ(palette[1], 0x17);
    EXPECT_EQ(palette[2], 0x1F);
    EXPECT_EQ(palette[3], 0x70);
    EXPECT_EQ(palette[0], 0);
    EXPECT_EQ(palette[4], 0);
    EXPECT_EQ(palette[1000], 0);
}

TEST(PaletteTest, AnEmptyPaletteResolvesNothing) {
    const TPalette none;
    EXPECT_EQ(none.Size(), 0u);
    EXPECT_EQ(none[1], 0);
}

TEST(PaletteTest, ASpanSeesTheSameEntries) {
    // The span starts at the second entry, so index 1 is now 0x1F.
    const TPalette part(std::span<const uint8_t>(entries + 1, 2));
    EXPECT_EQ(part.Size(), 2u);
    EXPECT_EQ(part[1], 0x1F);
    EXPECT_EQ(part[2], 0x70);
    EXPECT_EQ(part[3], 0);
}

}  // namespace
