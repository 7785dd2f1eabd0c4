// The repeats of a held button.
#include "platform/drivers/mouse_repeat.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/platform/drivers/mouse_events.h"

namespace {

// Steps are listed in rising order of AtMs, because the loop below looks only at the next one and
// wants its time to match exactly. A step earlier than the one before it would never be given and
// would hold up those after it.
struct TStep {
    int64_t AtMs;
    TEvent Event;
};

struct TRepeatCase {
    const char* Name;
    std::vector<TStep> Steps;
    int64_t UntilMs;  // the time is looked at every millisecond up to here
    // Each repeat: when, where and with which buttons.
    std::vector<std::pair<int64_t, TPoint>> Repeats;
    // Compared with the buttons of the last repeat only, and ignored by a case that expects no
    // repeats.
    uint8_t Buttons = mbLeftButton;
};

TEST(MouseRepeatTest, FollowsTheEventsOfTheInput) {
    // The times follow from a delay of 400 ms and an interval of 100. A press at 350 first repeats
    // at 750, and looking up to 760 stops before the next one at 850.
    const TRepeatCase cases[] = {
        {"a held press repeats after the delay, then at the interval",
         {{0, Press({3, 4})}},
         650,
         {{400, {3, 4}}, {500, {3, 4}}, {600, {3, 4}}}},
        {"the release ends the repeats",
         {{0, Press({3, 4})}, {450, Release({3, 4})}},
         900,
         {{400, {3, 4}}}},
        {"a release before the delay leaves none",
         {{0, Press({1, 1})}, {399, Release({1, 1})}},
         900,
         {}},
        {"the delay counts from the last press",
         {{0, Press({1, 1})}, {300, Release({1, 1})}, {350, Press({2, 2})}},
         760,
         {{750, {2, 2}}}},
        {"a movement carries the repeats to the pointer",
         {{0, Press({1, 1})}, {450, Move({6, 2}, mbLeftButton)}},
         520,
         {{400, {1, 1}}, {500, {6, 2}}}},
        {"a movement without the button ends them: its release was lost",
         {{0, Press({1, 1})}, {450, Move({6, 2}, 0)}},
         900,
         {{400, {1, 1}}}},
        {"a movement with a button held never starts them",
         {{0, Move({1, 1}, mbLeftButton)}},
         900,
         {}},
        {"a turn of the wheel with the button held keeps them",
         {{0, Press({1, 1})}, {450, Wheel({1, 1}, mbLeftButton)}},
         520,
         {{400, {1, 1}}, {500, {1, 1}}}},
        {"a turn of the wheel alone starts nothing", {{0, Wheel({1, 1}, 0)}}, 900, {}},
        {"a key ends them: the button was let go unseen",
         {{0, Press({1, 1})}, {450, TEvent::Key(kbEnter)}},
         900,
         {{400, {1, 1}}}},
        {"a key then a drag reported still held starts none again",
         {{0, Press({1, 1})}, {100, TEvent::Key(kbEnter)}, {200, Move({2, 1}, mbLeftButton)}},
         900,
         {}},
        {"two buttons repeat together until both are let go",
         {{0, Press({1, 1})},
          {10, Press({1, 1}, mbLeftButton | mbRightButton)},
          {450, Release({1, 1}, mbLeftButton)}},
         520,
         {{410, {1, 1}}, {510, {1, 1}}},
         mbRightButton},
    };
    for (const TRepeatCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TMouseRepeat repeat;
        std::vector<std::pair<int64_t, TPoint>> seen;
        std::size_t next = 0;
        uint8_t lastButtons = 0;
        for (int64_t now = 0; now <= c.UntilMs; ++now) {
            // Events due at this millisecond go in before a repeat is asked for, so a press or
            // release already counts when Take looks at the same time.
            while (next < c.Steps.size() && c.Steps[next].AtMs == now)
                repeat.Follow(c.Steps[next++].Event, now);
            TEvent event;
            if (repeat.Take(now, event)) {
                EXPECT_EQ(event.What, evMouseAuto);
                seen.emplace_back(now, event.Mouse.Where);
                lastButtons = event.Mouse.Buttons;
                // The next repeat is counted from the moment this one was taken.
                EXPECT_EQ(repeat.Deadline(), now + TMouseRepeat::intervalMs);
            }
        }
        EXPECT_EQ(seen, c.Repeats);
        // Without a repeat lastButtons stays 0, which would not match the default of the left
        // button.
        if (!c.Repeats.empty()) {
            EXPECT_EQ(lastButtons, c.Buttons);
        }
    }
}

TEST(MouseRepeatTest, ADeadlineOnlyWhileAButtonIsHeld) {
    TMouseRepeat repeat;
    // With no button held there is no time to wake for, and that is told as -1.
    EXPECT_EQ(repeat.Deadline(), -1);
    repeat.Follow(Press({0, 0}), 1000);
    EXPECT_EQ(repeat.Deadline(), 1000 + TMouseRepeat::delayMs);
    // A program busy for a long time gets one repeat, not the ones it missed.
    TEvent event;
    // The repeat was due at 1400. Taking it at 5000 moves the deadline to 5100, not to 1500, so a
    // second call at the same time finds nothing due.
    EXPECT_TRUE(repeat.Take(5000, event));
    EXPECT_FALSE(repeat.Take(5000, event));
    EXPECT_EQ(repeat.Deadline(), 5000 + TMouseRepeat::intervalMs);
    // The release comes before the repeat due at 5100 and must cancel it.
    repeat.Follow(Release({0, 0}), 5001);
    EXPECT_EQ(repeat.Deadline(), -1);
}

}  // namespace
