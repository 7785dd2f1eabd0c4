#include "platform/runtime/memory.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>

#include "platform/runtime/system_services.h"
#include "tests/platform/runtime/sanitized_allocator.h"

namespace {

// The address space in use now, so that a limit just above it runs out soon.
rlim_t AddressSpaceInUse() {
    unsigned long pages = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm != nullptr) {
        if (std::fscanf(statm, "%lu", &pages) != 1) pages = 0;
        std::fclose(statm);
    }
    return static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
}

// Only ever called in a death test's child; without the limit it would take the machine's memory.
void LimitAddressSpace(rlim_t extra) {
    const rlim_t limit = AddressSpaceInUse() + extra;
    const rlimit lim{limit, limit};
    if (AddressSpaceInUse() == 0 || setrlimit(RLIMIT_AS, &lim) != 0) _exit(100);
}

// A volatile store keeps the optimiser from dropping allocations nobody reads.
void* volatile lastBlock = nullptr;

// Allocates 64 KiB blocks until the program stops; the blocks are chained so none is freed.
void ExhaustWithNew() {
    struct TBlock {
        TBlock* Next;
        char Bytes[65536];
    };
    TBlock* head = nullptr;
    for (;;) {
        auto* b = new TBlock;
        b->Next = head;
        head = b;
        lastBlock = b;
    }
}

void MarkRestored() {
    (void)!write(STDERR_FILENO, "restored ", 9);
}

TEST(MemoryDeathTest, ExhaustedMemoryEndsInHeapOverflow) {
    if (sanitizedAllocator) GTEST_SKIP() << "the sanitizer's allocator reports exhaustion itself";
    EXPECT_EXIT(
        {
            InitMemory();
            SetFatalCleanup(MarkRestored);
            LimitAddressSpace(64 << 20);
            ExhaustWithNew();
        },
        testing::ExitedWithCode(heapOverflowExitCode), "restored Heap overflow error");
}

TEST(MemoryDeathTest, FirstFailureFreesTheReserveSecondKills) {
    EXPECT_EXIT(
        {
            InitMemory();
            const std::new_handler onFailure = std::get_new_handler();
            if (onFailure == nullptr) _exit(1);
            onFailure();  // gives the reserve back and returns, so the allocation is retried
            if (ReserveMissing()) _exit(2);  // ample memory: the reserve is taken back
            onFailure();
            onFailure();
            _exit(3);
        },
        testing::ExitedWithCode(heapOverflowExitCode), "^Heap overflow error\n$");
}

TEST(MemoryDeathTest, ReserveMissingWhileNothingToRetake) {
    if (sanitizedAllocator) GTEST_SKIP() << "the sanitizer's allocator reports exhaustion itself";
    EXPECT_EXIT(
        {
            InitMemory();
            LimitAddressSpace(16 << 20);
            for (std::size_t size = 1 << 20; size >= 16; size /= 2) {
                for (void* p = std::malloc(size); p != nullptr; p = std::malloc(size)) {
                    lastBlock = p;
                }
            }
            std::get_new_handler()();
            // Something else takes the space the reserve left.
            void* taker = std::malloc(memoryReserveSize - 64);
            if (taker == nullptr) _exit(1);
            lastBlock = taker;
            _exit(ReserveMissing() && TSystemServices().LowMemory() ? 0 : 2);
        },
        testing::ExitedWithCode(0), "");
}

TEST(MemoryDeathTest, FatalExitCleansUpOnceEvenIfItFails) {
    EXPECT_EXIT(
        {
            SetFatalCleanup([] {
                MarkRestored();
                FatalExit("cleanup failed", 9);
            });
            FatalExit("first", 4);
        },
        testing::ExitedWithCode(9), "^restored cleanup failed\n$");
}

}  // namespace
