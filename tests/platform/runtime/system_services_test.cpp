#include "platform/runtime/system_services.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/runtime/fake_services.h"

namespace {

TEST(SystemServicesTest, RuntimeIsTheSystemsUntilATestInstallsOthers) {
    TRuntimeServices& system = Runtime();
    EXPECT_NE(dynamic_cast<TSystemServices*>(&system), nullptr);
    TFakeServices fake;
    EXPECT_EQ(SetRuntime(&fake), &system);
    EXPECT_EQ(&Runtime(), &fake);
    EXPECT_EQ(SetRuntime(nullptr), &fake);
    EXPECT_EQ(&Runtime(), &system);
}

TEST(SystemServicesTest, FreeHeapMovesWithAllocationsAndStaysOtherwise) {
    TSystemServices s;
    // Small blocks come from the heap proper; large ones are mapped apart and would not count.
    void* volatile warm = std::malloc(64);
    std::free(warm);
    const int32_t before = s.FreeHeap();
    EXPECT_EQ(s.FreeHeap(), before);
    void* volatile block = std::malloc(8000);
    const int32_t during = s.FreeHeap();
    EXPECT_NE(during, before);
    EXPECT_EQ(s.FreeHeap(), during);
    std::free(block);
    EXPECT_NE(s.FreeHeap(), during);
    EXPECT_GT(before, 0);
}

TEST(SystemServicesTest, TheSameSeedGivesTheSameNumbersBelowTheBound) {
    TSystemServices s;
    const TTimeOfDay seed{10, 20, 30, 40};
    auto draw = [&] {
        s.Randomize(seed);
        std::vector<uint32_t> v;
        for (int i = 0; i < 500; ++i) v.push_back(s.Random(80));
        return v;
    };
    const std::vector<uint32_t> first = draw();
    EXPECT_EQ(draw(), first);
    for (uint32_t v : first) ASSERT_LT(v, 80u);
    s.Randomize(TTimeOfDay{10, 20, 30, 41});
    std::vector<uint32_t> other;
    for (int i = 0; i < 500; ++i) other.push_back(s.Random(80));
    EXPECT_NE(other, first);
    EXPECT_EQ(s.Random(0), 0u);
    EXPECT_EQ(s.Random(1), 0u);
}

TEST(SystemServicesTest, TheTimeOfDayIsInRangeAndTheMonotonicClockNeverGoesBack) {
    TSystemServices s;
    const TTimeOfDay t = s.GetTime();
    EXPECT_LT(t.Hour, 24);
    EXPECT_LT(t.Minute, 60);
    EXPECT_LT(t.Second, 60);
    EXPECT_LT(t.Hundredths, 100);
    int64_t last = s.MonotonicMs();
    for (int i = 0; i < 1000; ++i) {
        const int64_t now = s.MonotonicMs();
        ASSERT_GE(now, last);
        last = now;
    }
}

}  // namespace
