#include "platform/runtime/system_services.h"
#include "tests/platform/runtime/sanitized_allocator.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "platform/testing/fake_services.h"

namespace {

TEST(SystemServicesTest, RuntimeIsTheSystemsUntilReplaced) {
    TRuntimeServices& system = Runtime();
    EXPECT_NE(dynamic_cast<TSystemServices*>(&system), nullptr);
    TFakeServices fake;
    EXPECT_EQ(SetRuntime(&fake), &system);
    EXPECT_EQ(&Runtime(), &fake);
    EXPECT_EQ(SetRuntime(nullptr), &fake);
    EXPECT_EQ(&Runtime(), &system);
}

TEST(SystemServicesTest, FreeHeapMovesOnlyWithAllocations) {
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

// Blocks freed one at a time, with the figure read after each free and nothing else allocated
// meanwhile; the size of a block's chunk is what it can hold plus the size word before it.
class FreeHeapTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (sanitizedAllocator) GTEST_SKIP() << "the sanitizer's allocator keeps its own figures";
        // A free next to the top of the heap must not hand memory back to the system.
        mallopt(M_TRIM_THRESHOLD, 64 << 20);
    }

    static int32_t ChunkSize(void* block) {
        return static_cast<int32_t>(malloc_usable_size(block) + sizeof(std::size_t));
    }

    TSystemServices services_;
};

TEST_F(FreeHeapTest, LargeFreedBlocksCountOnce) {
    std::array<void*, 6> blocks{};
    for (void*& block : blocks) block = std::malloc(3000);
    const int32_t sizes = ChunkSize(blocks[1]) + ChunkSize(blocks[3]);
    const int32_t before = services_.FreeHeap();
    std::free(blocks[1]);
    std::free(blocks[3]);
    const int32_t after = services_.FreeHeap();
    for (void* block : {blocks[0], blocks[2], blocks[4], blocks[5]}) std::free(block);
    EXPECT_EQ(after - before, sizes);
}

TEST_F(FreeHeapTest, SmallFreedBlocksCountOnceOrAreCached) {
    constexpr std::size_t count = 40;
    std::array<void*, count> blocks{};
    for (void*& block : blocks) block = std::malloc(40);
    const int32_t chunk = ChunkSize(blocks[0]);
    std::array<int32_t, count + 1> figures{};
    figures[0] = services_.FreeHeap();
    for (std::size_t i = 0; i < count; ++i) {
        std::free(blocks[i]);
        figures[i + 1] = services_.FreeHeap();
    }
    // The thread cache takes the first few of a size and hides them; every one after that is
    // a free block of the heap, counted once. Whatever ran before in this process leaves the
    // heap as it left it, so a free may now and then join a free neighbour or refill a bin
    // unseen; but most add exactly their size, and none adds twice its size.
    std::size_t held = 0;
    while (held < count && figures[held + 1] == figures[held]) ++held;
    ASSERT_LT(held, count) << "no freed block was counted at all";
    std::size_t exact = 0;
    for (std::size_t i = held; i < count; ++i) {
        SCOPED_TRACE(i);
        const int32_t added = figures[i + 1] - figures[i];
        EXPECT_LT(added, 2 * chunk);
        if (added == chunk) ++exact;
    }
    EXPECT_GE(exact, (count - held) * 3 / 4);
}

TEST(SystemServicesTest, OneSeedOneSequenceBelowTheBound) {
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

// Every value below the bound about as often as every other, for bounds the program draws
// below (a grid's sides, the odds of a dot, the colours).
TEST(SystemServicesTest, RandomIsEvenBelowTheBound) {
    TSystemServices s;
    s.Randomize(TTimeOfDay{1, 2, 3, 4});
    for (const uint32_t below : {2u, 3u, 9u, 30u, 80u, 1000u}) {
        SCOPED_TRACE(below);
        std::vector<int> counts(below);
        const int perValue = below >= 1000 ? 400 : 2000;
        for (int i = 0; i < perValue * static_cast<int>(below); ++i) ++counts[s.Random(below)];
        const auto [least, most] = std::minmax_element(counts.begin(), counts.end());
        EXPECT_GT(*least, perValue * 3 / 4);
        EXPECT_LT(*most, perValue * 5 / 4);
    }
}

TEST(SystemServicesTest, ClocksInRangeMonotonicNeverBack) {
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
