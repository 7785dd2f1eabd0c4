/*
 * Checks a fake whose time moves only when told to: advancing it moves the monotonic clock and the
 * time of day together, while setting or jumping the time of day leaves the monotonic clock alone.
 * Random numbers come from a queue first, then from a fixed sequence. Each test makes its own
 * fake; the wait server is set outside it, so the last test puts the former one back.
 */
#include "platform/testing/fake_services.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <vector>

#include "platform/runtime/wait_server.h"

namespace {

struct TTimeCase {
    uint16_t Hour, Minute, Second, Hundredths;
};

void ExpectTime(TFakeServices& s, TTimeCase want) {
    const TTimeOfDay t = s.GetTime();
    EXPECT_EQ(t.Hour, want.Hour);
    EXPECT_EQ(t.Minute, want.Minute);
    EXPECT_EQ(t.Second, want.Second);
    EXPECT_EQ(t.Hundredths, want.Hundredths);
}

// Finer units are cut off, not rounded: 61,239 ms is 1 min 1 s and 23 hundredths, and 999 us more
// leaves the millisecond count unchanged.
TEST(FakeServicesTest, StartsAtNoonAndFollowsTheClock) {
    TFakeServices s;
    ExpectTime(s, {12, 0, 0, 0});
    EXPECT_EQ(s.MonotonicMs(), 0);
    s.Advance(61'239);
    ExpectTime(s, {12, 1, 1, 23});
    EXPECT_EQ(s.MonotonicMs(), 61'239);
    s.AdvanceUs(999);
    EXPECT_EQ(s.NowUs(), 61'239'999);
    EXPECT_EQ(s.MonotonicMs(), 61'239);
}

// 23:59:59.50 plus 600 ms passes midnight by 100 ms, which is 10 hundredths.
TEST(FakeServicesTest, TimeOfDayWrapsAtMidnight) {
    const struct {
        const char* Name;
        TTimeCase Start;
        int64_t AdvanceMs;
        TTimeCase After;
    } cases[] = {
        {"to the next day", {23, 59, 59, 50}, 600, {0, 0, 0, 10}},
        {"a whole day", {8, 30, 0, 0}, 24LL * 3600 * 1000, {8, 30, 0, 0}},
        {"several days", {23, 0, 0, 0}, 3 * 24LL * 3600 * 1000 + 3600LL * 1000, {0, 0, 0, 0}},
        {"within the day", {0, 0, 0, 0}, 3'723'450, {1, 2, 3, 45}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TFakeServices s;
        s.Advance(5000);  // setting the time later than 0 sets it from now
        s.SetTimeOfDay(c.Start.Hour, c.Start.Minute, c.Start.Second, c.Start.Hundredths);
        ExpectTime(s, c.Start);
        s.Advance(c.AdvanceMs);
        ExpectTime(s, c.After);
        EXPECT_EQ(s.MonotonicMs(), 5000 + c.AdvanceMs);
    }
}

TEST(FakeServicesTest, JumpsMoveOnlyTheTimeOfDay) {
    TFakeServices s;
    s.SetTimeOfDay(1, 0, 0);
    s.Advance(1500);
    // A jump back across midnight must wrap upwards: 01:00:01.50 less two hours is 23:00:01.50,
    // not a negative time.
    s.JumpTimeOfDay(-2LL * 3600 * 1000);
    ExpectTime(s, {23, 0, 1, 50});
    EXPECT_EQ(s.MonotonicMs(), 1500);
    s.JumpTimeOfDay(3600 * 1000 + 30'000);
    ExpectTime(s, {0, 0, 31, 50});
    EXPECT_EQ(s.MonotonicMs(), 1500);
    s.AdvanceUs(-10'000);  // the monotonic clock never goes back
    EXPECT_EQ(s.MonotonicMs(), 1500);
}

TEST(FakeServicesTest, RandomTakesQueuedValuesModuloTheBound) {
    TFakeServices s;
    s.RecordRandomBounds(true);
    s.QueueRandom({5, 100, 7, 3, 79});
    EXPECT_EQ(s.Random(10), 5u);
    EXPECT_EQ(s.Random(30), 10u);
    EXPECT_EQ(s.Random(1), 0u);
    // A bound of 0 gives 0 with no division, but still uses up the queued 3; otherwise the next
    // call would return 3 instead of 79.
    EXPECT_EQ(s.Random(0), 0u);
    s.RecordRandomBounds(false);
    EXPECT_EQ(s.Random(80), 79u);
    // Calls are counted with recording off too, so there are five calls but four bounds.
    EXPECT_EQ(s.RandomCalls(), 5);
    EXPECT_EQ(s.RandomBounds(), (std::deque<uint32_t>{10, 30, 1, 0}));
}

TEST(FakeServicesTest, AfterTheQueueAFixedSequence) {
    TFakeServices a;
    TFakeServices b;
    b.Randomize(TTimeOfDay{1, 2, 3, 4});  // the seed does not change the fallback
    std::vector<uint32_t> fromA, fromB;
    for (int i = 0; i < 1000; ++i) {
        // Bounds run from 2 to 91, so the sequences are compared over many ranges.
        const uint32_t bound = static_cast<uint32_t>(i % 90) + 2;
        fromA.push_back(a.Random(bound));
        fromB.push_back(b.Random(bound));
        ASSERT_LT(fromA.back(), bound);
    }
    EXPECT_EQ(fromA, fromB);
    EXPECT_EQ(b.RandomizeCalls(), 1);
    // Not stuck on one value: every cell of an 80-wide row gets picked.
    std::vector<bool> hit(80);
    // The sequence is fixed, so this outcome is the same on each run and cannot fail by chance.
    for (int i = 0; i < 4000; ++i) hit[a.Random(80)] = true;
    EXPECT_EQ(std::count(hit.begin(), hit.end(), true), 80);
}

// The wait is served as the system's: by the wait server in force (a driver), else by moving
// the clock on.
TEST(FakeServicesTest, WaitsGoToTheServerElseAdvance) {
    class TRecordingServer : public TWaitServer {
      public:
        void ServeWait(uint32_t us) override { Served.push_back(us); }
        std::vector<uint32_t> Served;
    } server;
    TFakeServices s;
    s.MicroWait(500);  // not recorded
    s.RecordWaits(true);
    // One more than 16 bits hold, so a wait narrowed to 16 bits would show as 0.
    s.MicroWait(65536);
    EXPECT_EQ(s.NowUs(), 500 + 65536);

    TWaitServer* before = SetWaitServer(&server);
    s.MicroWait(2000);
    // The server is a local object, so it must be out of force before the test ends. Waits then
    // move the clock again.
    SetWaitServer(before);
    EXPECT_EQ(server.Served, (std::vector<uint32_t>{2000}));
    EXPECT_EQ(s.NowUs(), 500 + 65536) << "the server decides how time passes";
    s.MicroWait(100);
    EXPECT_EQ(s.NowUs(), 500 + 65536 + 100);
    // Waits are recorded whichever way they are served, the server's 2000 included.
    EXPECT_EQ(s.Waits(), (std::deque<uint32_t>{65536, 2000, 100}));
}

}  // namespace
