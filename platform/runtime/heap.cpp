#include "platform/runtime/heap.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <type_traits>

// Blocks carry boundary tags: a header of two words in front of each block, the first of which
// holds the size of the block before it while that one is free. A block's size counts its
// header and is a multiple of 16, so that every block's payload is aligned to 16. Each region
// starts with a block that has no free block before it and ends with a used block of size 0,
// so that joining stops at a region's ends.

namespace {

constexpr std::size_t usedFlag = 1, previousUsedFlag = 2, mappedFlag = 4;
constexpr std::size_t flagBits = 15;
constexpr std::size_t headerBytes = 16;
// A free block holds its two list links after its header.
constexpr std::size_t leastBlock = 32;

struct THeader {
    std::size_t PreviousBytes;
    std::size_t BytesAndFlags;

    std::size_t Bytes() const { return BytesAndFlags & ~flagBits; }
    bool Used() const { return (BytesAndFlags & usedFlag) != 0; }
    bool PreviousUsed() const { return (BytesAndFlags & previousUsedFlag) != 0; }
    void Set(std::size_t bytes, std::size_t flags) { BytesAndFlags = bytes | flags; }
    THeader* Next() { return reinterpret_cast<THeader*>(reinterpret_cast<char*>(this) + Bytes()); }
};

THeader* HeaderOf(const void* block) {
    return reinterpret_cast<THeader*>(const_cast<char*>(static_cast<const char*>(block)) -
                                      headerBytes);
}

void* PayloadOf(THeader* header) {
    return reinterpret_cast<char*>(header) + headerBytes;
}

std::size_t PageRounded(std::size_t bytes) {
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return (bytes + page - 1) / page * page;
}

void* MapFromSystem(std::size_t bytes) {
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return memory == MAP_FAILED ? nullptr : memory;
}

// The bin of a free block's size: its highest bit.
int BinOf(std::size_t bytes) {
    return static_cast<int>(std::bit_width(bytes | 1)) - 1;
}

bool servesNew = false;

}  // namespace

struct THeap::TFreeBlock {
    THeader Header;
    TFreeBlock* Next;
    TFreeBlock* Previous;
};

// The region's own header, in front of its first block.
struct THeap::TRegion {
    TRegion* Next;
    std::size_t Bytes;
};
static_assert(sizeof(THeader) == headerBytes);
// Never destroyed, and so it must need no destructor.
static_assert(std::is_trivially_destructible_v<THeap>);

void* THeap::Allocate(std::size_t size) noexcept {
    if (size >= mapApartBytes) {
        if (size > SIZE_MAX / 2) return nullptr;
        const std::size_t bytes = PageRounded(size + headerBytes);
        void* memory = MapFromSystem(bytes);
        if (memory == nullptr) return nullptr;
        auto* header = static_cast<THeader*>(memory);
        header->PreviousBytes = bytes;
        header->Set(0, usedFlag | mappedFlag);
        return PayloadOf(header);
    }
    const std::size_t bytes =
        std::max(leastBlock, (size + headerBytes + alignment - 1) & ~(alignment - 1));
    const std::lock_guard<std::mutex> hold(lock_);
    if (void* block = AllocateFromBins(bytes)) return block;
    if (!MapRegion(bytes)) return nullptr;
    return AllocateFromBins(bytes);
}

void* THeap::AllocateFromBins(std::size_t bytes) noexcept {
    TFreeBlock* found = nullptr;
    const int first = BinOf(bytes);
    for (TFreeBlock* block = bins_[first]; block != nullptr; block = block->Next) {
        if (block->Header.Bytes() >= bytes) {
            found = block;
            break;
        }
    }
    if (found == nullptr) {
        // Every block of a higher bin is large enough.
        const uint64_t higher = first + 1 < binCount ? binsInUse_ >> (first + 1) << (first + 1) : 0;
        if (higher == 0) return nullptr;
        found = bins_[std::countr_zero(higher)];
    }
    Remove(found);
    THeader* header = &found->Header;
    const std::size_t previousUsed = header->BytesAndFlags & previousUsedFlag;
    const std::size_t available = header->Bytes();
    if (available - bytes >= leastBlock) {
        header->Set(bytes, usedFlag | previousUsed);
        auto* rest = reinterpret_cast<TFreeBlock*>(header->Next());
        rest->Header.Set(available - bytes, previousUsedFlag);
        rest->Header.Next()->PreviousBytes = available - bytes;
        Insert(rest);
        freeBytes_ -= bytes;
    } else {
        header->Set(available, usedFlag | previousUsed);
        THeader* next = header->Next();
        next->BytesAndFlags |= previousUsedFlag;
        freeBytes_ -= available;
    }
    return PayloadOf(header);
}

bool THeap::MapRegion(std::size_t bytes) noexcept {
    const std::size_t mapped = PageRounded(std::max(regionBytes, bytes + 3 * headerBytes));
    void* memory = MapFromSystem(mapped);
    if (memory == nullptr) return false;
    static_assert(sizeof(TRegion) == headerBytes);
    auto* region = static_cast<TRegion*>(memory);
    region->Next = regions_;
    region->Bytes = mapped;
    regions_ = region;
    const std::size_t blockBytes = mapped - 2 * headerBytes;
    auto* block = reinterpret_cast<TFreeBlock*>(static_cast<char*>(memory) + headerBytes);
    block->Header.PreviousBytes = 0;
    block->Header.Set(blockBytes, previousUsedFlag);
    THeader* end = block->Header.Next();
    end->PreviousBytes = blockBytes;
    end->Set(0, usedFlag);
    Insert(block);
    freeBytes_ += blockBytes;
    heapBytes_ += blockBytes;
    return true;
}

void THeap::Free(void* block) noexcept {
    if (block == nullptr) return;
    THeader* header = HeaderOf(block);
    // Nothing else checks a block, but a second free would join a block in use to the free
    // ones, and hand it out again.
    if (!header->Used()) std::abort();
    if ((header->BytesAndFlags & mappedFlag) != 0) {
        munmap(header, header->PreviousBytes);
        return;
    }
    const std::lock_guard<std::mutex> hold(lock_);
    std::size_t bytes = header->Bytes();
    freeBytes_ += bytes;
    THeader* next = header->Next();
    if (!next->Used()) {
        Remove(reinterpret_cast<TFreeBlock*>(next));
        bytes += next->Bytes();
    }
    if (!header->PreviousUsed()) {
        auto* previous =
            reinterpret_cast<THeader*>(reinterpret_cast<char*>(header) - header->PreviousBytes);
        Remove(reinterpret_cast<TFreeBlock*>(previous));
        bytes += previous->Bytes();
        header = previous;
    }
    header->Set(bytes, header->BytesAndFlags & previousUsedFlag);
    next = header->Next();
    next->PreviousBytes = bytes;
    next->BytesAndFlags &= ~previousUsedFlag;
    Insert(reinterpret_cast<TFreeBlock*>(header));
}

std::size_t THeap::FreeBytes() const noexcept {
    const std::lock_guard<std::mutex> hold(lock_);
    return freeBytes_;
}

std::size_t THeap::HeapBytes() const noexcept {
    const std::lock_guard<std::mutex> hold(lock_);
    return heapBytes_;
}

std::size_t THeap::BlockBytes(const void* block) noexcept {
    const THeader* header = HeaderOf(block);
    return (header->BytesAndFlags & mappedFlag) != 0 ? 0 : header->Bytes();
}

void THeap::Unmap() noexcept {
    const std::lock_guard<std::mutex> hold(lock_);
    while (regions_ != nullptr) {
        TRegion* region = regions_;
        regions_ = region->Next;
        munmap(region, region->Bytes);
    }
    for (TFreeBlock*& bin : bins_) bin = nullptr;
    binsInUse_ = 0;
    freeBytes_ = 0;
    heapBytes_ = 0;
}

void THeap::Insert(TFreeBlock* block) noexcept {
    const int bin = BinOf(block->Header.Bytes());
    block->Previous = nullptr;
    block->Next = bins_[bin];
    if (block->Next != nullptr) block->Next->Previous = block;
    bins_[bin] = block;
    binsInUse_ |= uint64_t{1} << bin;
}

void THeap::Remove(TFreeBlock* block) noexcept {
    const int bin = BinOf(block->Header.Bytes());
    if (block->Previous != nullptr) {
        block->Previous->Next = block->Next;
    } else {
        bins_[bin] = block->Next;
    }
    if (block->Next != nullptr) block->Next->Previous = block->Previous;
    if (bins_[bin] == nullptr) binsInUse_ &= ~(uint64_t{1} << bin);
}

THeap& RuntimeHeap() {
    // Constant-initialised, so that it serves the allocations made before any constructor
    // runs; and never destroyed, since blocks are freed until the process ends.
    static constinit THeap heap;
    return heap;
}

bool RuntimeHeapServesNew() {
    return servesNew;
}

void SetRuntimeHeapServesNew() {
    servesNew = true;
}
