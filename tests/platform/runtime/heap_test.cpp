// The runtime's heap on a heap of the test's own: its free bytes fall by what each allocation
// takes and rise by what each free gives back, at once and exactly, whatever the size; freed
// neighbours are joined, so that freeing everything leaves one free block per region; and the
// blocks handed out are aligned, apart, and keep what is written in them.
#include "platform/runtime/heap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// A heap of the case's own, given back to the system after it; Base is the suite's kind of
// GoogleTest fixture, plain or parameterised.
template <class TBase>
class TOwnHeap : public TBase {
  protected:
    void TearDown() override { heap.Unmap(); }

    THeap heap;
};

class HeapTest : public TOwnHeap<::testing::Test> {};

struct TSizeCase {
    const char* Name;
    std::size_t Bytes;
};

const TSizeCase sizes[] = {
    {"Nothing", 0},         {"OneByte", 1},
    {"SixteenBytes", 16},   {"FortyBytes", 40},
    {"AKilobyte", 1000},    {"ThreeKilobytes", 3000},
    {"AHundredKB", 100000}, {"JustBelowMappedApart", THeap::mapApartBytes - 1},
};

class HeapSizeTest : public TOwnHeap<::testing::TestWithParam<TSizeCase>> {};

// Freed between two blocks still in use, so that it joins neither; and freed again at the
// end, between free ones, so that it joins both.
TEST_P(HeapSizeTest, FreeGivesBackWhatItTook) {
    const std::size_t bytes = GetParam().Bytes;
    void* before = heap.Allocate(64);
    ASSERT_NE(before, nullptr);
    const std::size_t start = heap.FreeBytes();
    void* block = heap.Allocate(bytes);
    ASSERT_NE(block, nullptr);
    void* after = heap.Allocate(64);
    ASSERT_NE(after, nullptr);
    const std::size_t during = heap.FreeBytes();
    const std::size_t blockBytes = THeap::BlockBytes(block);
    EXPECT_EQ(start - during, blockBytes + THeap::BlockBytes(after));
    EXPECT_GE(blockBytes, bytes + 16) << "a block holds its size and its header";
    EXPECT_LT(blockBytes, bytes + 16 + 32) << "a block no larger than it needs";
    heap.Free(block);
    EXPECT_EQ(heap.FreeBytes(), during + blockBytes);
    heap.Free(after);
    EXPECT_EQ(heap.FreeBytes(), start);
    heap.Free(before);
    EXPECT_EQ(heap.FreeBytes(), heap.HeapBytes());
}

INSTANTIATE_TEST_SUITE_P(, HeapSizeTest, ::testing::ValuesIn(sizes),
                         [](const ::testing::TestParamInfo<TSizeCase>& param) {
                             return std::string(param.param.Name);
                         });

// After everything was freed in any order, what is free can be taken again in the largest
// blocks the regions serve, to the last byte, with no new region: nothing was left split.
TEST_F(HeapTest, FreeingEverythingLeavesOneBlock) {
    std::mt19937 random(17);
    std::vector<void*> blocks;
    for (int i = 0; i < 2000; ++i) blocks.push_back(heap.Allocate(random() % 700));
    const std::size_t all = heap.HeapBytes();
    ASSERT_LT(all, THeap::regionBytes) << "the blocks needed more than one region";
    std::shuffle(blocks.begin(), blocks.end(), random);
    for (void* block : blocks) heap.Free(block);
    EXPECT_EQ(heap.FreeBytes(), all);
    std::vector<void*> parts;
    while (heap.FreeBytes() > 0 && parts.size() < 5) {
        parts.push_back(heap.Allocate(std::min(heap.FreeBytes() - 16, THeap::mapApartBytes - 1)));
        ASSERT_EQ(heap.HeapBytes(), all) << "a new region was needed for part " << parts.size();
    }
    EXPECT_EQ(heap.FreeBytes(), 0u);
    EXPECT_EQ(parts.size(), 4u);
    for (void* part : parts) heap.Free(part);
}

// Blocks mapped apart are never free heap: neither their allocation nor their free moves the
// figure.
TEST_F(HeapTest, LargeBlocksLeaveTheFigureAlone) {
    void* small = heap.Allocate(10);
    const std::size_t start = heap.FreeBytes();
    void* large = heap.Allocate(THeap::mapApartBytes);
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(THeap::BlockBytes(large), 0u);
    std::memset(large, 0xA5, THeap::mapApartBytes);
    EXPECT_EQ(heap.FreeBytes(), start);
    heap.Free(large);
    EXPECT_EQ(heap.FreeBytes(), start);
    heap.Free(small);
}

// Random allocations and frees of every size below the mapped ones, growing past one region:
// at every step the free bytes and the blocks in use add up to the heap, each block is
// aligned, and a pattern written into each block is still there when it is freed.
TEST_F(HeapTest, FreeAndUsedAlwaysAddUp) {
    struct TLive {
        unsigned char* Block;
        std::size_t Bytes;
        unsigned char Mark;
    };
    std::mt19937 random(5);
    std::vector<TLive> live;
    std::size_t used = 0;
    for (int step = 0; step < 20000; ++step) {
        if (live.empty() || random() % 100 < 55) {
            const std::size_t bytes =
                random() % 8 == 0 ? random() % (THeap::mapApartBytes - 1) : random() % 300;
            auto* block = static_cast<unsigned char*>(heap.Allocate(bytes));
            ASSERT_NE(block, nullptr);
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(block) % THeap::alignment, 0u);
            const auto mark = static_cast<unsigned char>(step);
            std::memset(block, mark, bytes);
            live.push_back({block, bytes, mark});
            used += THeap::BlockBytes(block);
        } else {
            const std::size_t at = random() % live.size();
            const TLive gone = live[at];
            live[at] = live.back();
            live.pop_back();
            for (std::size_t i = 0; i < gone.Bytes; ++i)
                ASSERT_EQ(gone.Block[i], gone.Mark) << "step " << step << ", byte " << i;
            used -= THeap::BlockBytes(gone.Block);
            heap.Free(gone.Block);
        }
        ASSERT_EQ(heap.FreeBytes() + used, heap.HeapBytes()) << "step " << step;
    }
    EXPECT_GT(heap.HeapBytes(), THeap::regionBytes) << "the run never needed a second region";
    for (const TLive& block : live) heap.Free(block.Block);
    EXPECT_EQ(heap.FreeBytes(), heap.HeapBytes());
}

// A block freed twice, whatever became of it in between: left alone, joined to a free
// neighbour on either side or both, or covered by a block handed out since; and addresses the
// heap never gave. Each ends the program, and the same steps without the last free do not.
struct TBadFreeCase {
    const char* Name;
    // Returns what the last step frees.
    void* (*Steps)(THeap& heap);
};

const TBadFreeCase badFrees[] = {
    {"Alone",
     [](THeap& heap) {
         heap.Allocate(100);
         void* b = heap.Allocate(100);
         heap.Allocate(100);
         heap.Free(b);
         return b;
     }},
    {"JoinedToTheOneBefore",
     [](THeap& heap) {
         void* a = heap.Allocate(100);
         void* b = heap.Allocate(100);
         heap.Allocate(100);
         heap.Free(a);
         heap.Free(b);
         return b;
     }},
    {"JoinedToTheOneAfter",
     [](THeap& heap) {
         heap.Allocate(100);
         void* b = heap.Allocate(100);
         void* c = heap.Allocate(100);
         heap.Allocate(100);
         heap.Free(c);
         heap.Free(b);
         return c;
     }},
    {"JoinedOnBothSides",
     [](THeap& heap) {
         void* a = heap.Allocate(100);
         void* b = heap.Allocate(100);
         void* c = heap.Allocate(100);
         heap.Allocate(100);
         heap.Free(a);
         heap.Free(c);
         heap.Free(b);
         return b;
     }},
    {"CoveredSince",
     [](THeap& heap) {
         void* a = heap.Allocate(100);
         void* b = heap.Allocate(100);
         heap.Allocate(100);
         heap.Free(a);
         heap.Free(b);
         // Over both, b's old header in the middle of what it holds.
         void* d = heap.Allocate(200);
         std::memset(d, 0xFF, 200);
         return b;
     }},
    {"MappedApart",
     [](THeap& heap) {
         void* big = heap.Allocate(THeap::mapApartBytes);
         heap.Free(big);
         return big;
     }},
    {"InsideABlockInUse",
     [](THeap& heap) { return static_cast<void*>(static_cast<char*>(heap.Allocate(100)) + 32); }},
    {"Misaligned",
     [](THeap& heap) { return static_cast<void*>(static_cast<char*>(heap.Allocate(100)) + 1); }},
    {"NeverTheHeaps",
     [](THeap& heap) {
         heap.Allocate(100);
         alignas(16) static char elsewhere[64];
         return static_cast<void*>(elsewhere + 16);
     }},
};

class HeapFreeDeathTest : public ::testing::TestWithParam<TBadFreeCase> {};

TEST_P(HeapFreeDeathTest, EndsTheProgram) {
    EXPECT_DEATH(
        {
            THeap heap;
            void* again = GetParam().Steps(heap);
            heap.Free(again);
        },
        "");
}

TEST_P(HeapFreeDeathTest, NotWithoutLastFree) {
    EXPECT_EXIT(
        {
            THeap heap;
            GetParam().Steps(heap);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(, HeapFreeDeathTest, ::testing::ValuesIn(badFrees),
                         [](const ::testing::TestParamInfo<TBadFreeCase>& param) {
                             return std::string(param.param.Name);
                         });

}  // namespace
