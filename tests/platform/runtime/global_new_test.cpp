// The global operator new and delete of a program that links the runtime's: every form is
// served by the runtime's heap, whose free bytes follow each new and each delete at once; a
// block aligned beyond 16 is aligned and given back whole; and a request no system can meet
// fails as the language says, with bad_alloc or a null pointer.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <new>

#include "platform/runtime/heap.h"

namespace {

TEST(GlobalNewTest, ServedByTheRuntimeHeap) {
    EXPECT_TRUE(RuntimeHeapServesNew());
    const std::size_t before = RuntimeHeap().FreeBytes();
    auto* bytes = new char[1000];
    EXPECT_EQ(before - RuntimeHeap().FreeBytes(), THeap::BlockBytes(bytes));
    delete[] bytes;
    EXPECT_EQ(RuntimeHeap().FreeBytes(), before);
    auto owned = std::make_unique<std::int64_t>(7);
    EXPECT_LT(RuntimeHeap().FreeBytes(), before);
    owned.reset();
    EXPECT_EQ(RuntimeHeap().FreeBytes(), before);
}

TEST(GlobalNewTest, OverAlignedBlocksAreAlignedAndGivenBack) {
    struct alignas(256) TWide {
        char Bytes[300];
    };
    const std::size_t before = RuntimeHeap().FreeBytes();
    for (int i = 0; i < 20; ++i) {
        auto* wide = new TWide;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(wide) % alignof(TWide), 0u);
        delete wide;
        auto* many = new (std::nothrow) TWide[3];
        EXPECT_NE(many, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(many) % alignof(TWide), 0u);
        delete[] many;
    }
    EXPECT_EQ(RuntimeHeap().FreeBytes(), before);
}

TEST(GlobalNewTest, AnImpossibleRequestFails) {
    const std::new_handler handler = std::set_new_handler(nullptr);
    // Built at run time, so that the compiler cannot see the size.
    volatile std::size_t huge = SIZE_MAX / 2 + 1;
    EXPECT_THROW(::operator delete(::operator new(huge)), std::bad_alloc);
    EXPECT_EQ(::operator new(huge, std::nothrow), nullptr);
    EXPECT_EQ(::operator new (huge, std::align_val_t{64}, std::nothrow), nullptr);
    std::set_new_handler(handler);
}

}  // namespace
