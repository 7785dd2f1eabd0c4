/*
 * Checks the set of enabled commands: what a new one holds, how single commands and whole sets are
 * switched on and off, and how sets compare. Only commands 0 to 255 can be switched off; higher
 * ones stay enabled whatever a set holds.
 */
#include "platform/core/commands.h"

#include <gtest/gtest.h>

namespace {

// Two commands that can be disabled and that nothing else in the framework uses.
constexpr uint16_t cmFirst = 20, cmSecond = 21;

TEST(CommandSetTest, StartsWithEveryCommandEnabled) {
    const TCommandSet all;
    // Runs past 255 to take in commands that the set cannot disable.
    for (int cmd = 0; cmd <= 300; ++cmd) EXPECT_TRUE(all.Has(static_cast<uint16_t>(cmd))) << cmd;
    EXPECT_FALSE(all.IsEmpty());
}

TEST(CommandSetTest, OnlyCommandsUpTo255CanBeDisabled) {
    TCommandSet set;
    for (uint16_t cmd :
         {uint16_t{0}, cmQuit, uint16_t{255}, uint16_t{256}, uint16_t{1000}, uint16_t{65535}}) {
        set.DisableCmd(cmd);
    }
    EXPECT_FALSE(set.Has(0));
    EXPECT_FALSE(set.Has(cmQuit));
    EXPECT_FALSE(set.Has(255));
    // 254 and 256 were not and could not be disabled, so they show the limit from both sides.
    EXPECT_TRUE(set.Has(254));
    EXPECT_TRUE(set.Has(256));
    EXPECT_TRUE(set.Has(1000));
    EXPECT_TRUE(set.Has(65535));
}

TEST(CommandSetTest, AListHoldsOnlyItsCommands) {
    const TCommandSet set{cmQuit, cmClose, 400};
    EXPECT_TRUE(set.Has(cmQuit));
    EXPECT_TRUE(set.Has(cmClose));
    EXPECT_FALSE(set.Has(cmFirst));
    EXPECT_FALSE(set.Has(cmValid));
    EXPECT_TRUE(set.Has(400));              // beyond 255 always enabled
    EXPECT_FALSE(TCommandSet{}.IsEmpty());  // empty braces: the default, all enabled
}

TEST(CommandSetTest, EnablesAndDisablesWholeSets) {
    TCommandSet set{cmQuit};
    set.EnableCmd(TCommandSet{cmFirst, cmSecond});
    EXPECT_EQ(set, (TCommandSet{cmQuit, cmFirst, cmSecond}));
    set.DisableCmd(TCommandSet{cmQuit, cmFirst});
    EXPECT_EQ(set, (TCommandSet{cmSecond}));
    set.DisableCmd(cmSecond);
    // Commands above 255 are still enabled, but they do not count here.
    EXPECT_TRUE(set.IsEmpty());
    EXPECT_NE(set, TCommandSet{cmSecond});
}

}  // namespace
