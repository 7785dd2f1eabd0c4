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
//
// What a block's header says is not enough to tell a second free: a block joined to a free
// neighbour keeps its old header inside the larger block, and one handed out over it since
// holds whatever its owner wrote there. So each region (all of one size, aligned to it) starts
// with a bit for every 16 bytes of it, set where a block in use starts; the blocks mapped
// apart are on a list of their own. Free takes only an address found so.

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

std::size_t Misalignment(const void* memory, std::size_t bytes) {
    return reinterpret_cast<std::uintptr_t>(memory) % bytes;
}

// bytes (a power of two, a multiple of the page) at an address that is a multiple of it. The
// system places a mapping below the last one, so where the first try is not aligned, the
// aligned place just below it is most often free, and asked for; only where that fails too is
// twice as much mapped and what lies outside the aligned part given back. A process near an
// address-space limit thus needs no more room than the mapping.
void* MapAligned(std::size_t bytes) {
    auto* memory = static_cast<char*>(MapFromSystem(bytes));
    if (memory == nullptr || Misalignment(memory, bytes) == 0) return memory;
    munmap(memory, bytes);
    void* below = memory - Misalignment(memory, bytes);
    memory = static_cast<char*>(
        mmap(below, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    if (memory != MAP_FAILED && Misalignment(memory, bytes) == 0) return memory;
    if (memory != MAP_FAILED) munmap(memory, bytes);
    memory = static_cast<char*>(MapFromSystem(2 * bytes));
    if (memory == nullptr) return nullptr;
    const std::size_t head = (bytes - Misalignment(memory, bytes)) % bytes;
    if (head > 0) munmap(memory, head);
    munmap(memory + head + bytes, bytes - head);
    return memory + head;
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

// The region's own header, then a bit for each 16 bytes of the region, then its first block.
struct THeap::TRegion {
    TRegion* Next;
    std::size_t Bytes;

    static constexpr std::size_t units = regionBytes / headerBytes;
    static constexpr std::size_t bitsBytes = units / 8;
    // Where the first block's header lies.
    static constexpr std::size_t blocksFrom = headerBytes + bitsBytes;

    uint64_t* Bits() { return reinterpret_cast<uint64_t*>(this + 1); }
    std::size_t UnitOf(const THeader* header) const {
        return static_cast<std::size_t>(reinterpret_cast<const char*>(header) -
                                        reinterpret_cast<const char*>(this)) /
               headerBytes;
    }
    // Whether a block in use starts at header; and to mark one so or not.
    bool InUse(const THeader* header) {
        const std::size_t unit = UnitOf(header);
        return (Bits()[unit / 64] >> (unit % 64) & 1) != 0;
    }
    void Mark(const THeader* header, bool inUse) {
        const std::size_t unit = UnitOf(header);
        const uint64_t bit = uint64_t{1} << (unit % 64);
        uint64_t& word = Bits()[unit / 64];
        word = inUse ? word | bit : word & ~bit;
    }
};

// A block mapped apart: its place on the heap's list, then its header, then what it holds.
struct THeap::TMapped {
    TMapped* Next;
    TMapped* Previous;
};

static_assert(sizeof(THeader) == headerBytes);
// Never destroyed, and so it must need no destructor.
static_assert(std::is_trivially_destructible_v<THeap>);

void* THeap::Allocate(std::size_t size) noexcept {
    if (size >= mapApartBytes) {
        if (size > SIZE_MAX / 2) return nullptr;
        const std::size_t bytes = PageRounded(size + 2 * headerBytes);
        void* memory = MapFromSystem(bytes);
        if (memory == nullptr) return nullptr;
        auto* mapped = static_cast<TMapped*>(memory);
        auto* header = reinterpret_cast<THeader*>(mapped + 1);
        header->PreviousBytes = bytes;
        header->Set(0, usedFlag | mappedFlag);
        const std::lock_guard<std::mutex> hold(lock_);
        mapped->Previous = nullptr;
        mapped->Next = mapped_;
        if (mapped_ != nullptr) mapped_->Previous = mapped;
        mapped_ = mapped;
        return PayloadOf(header);
    }
    const std::size_t bytes =
        std::max(leastBlock, (size + headerBytes + alignment - 1) & ~(alignment - 1));
    const std::lock_guard<std::mutex> hold(lock_);
    if (void* block = AllocateFromBins(bytes)) return block;
    if (!MapRegion()) return nullptr;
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
    RegionAround(header)->Mark(header, true);
    return PayloadOf(header);
}

bool THeap::MapRegion() noexcept {
    static_assert(sizeof(TRegion) == headerBytes && sizeof(TMapped) == headerBytes);
    static_assert(TRegion::bitsBytes % headerBytes == 0);
    // The largest block a region serves fits in one beside its header, bits and end.
    static_assert(mapApartBytes + 2 * headerBytes + TRegion::blocksFrom + headerBytes <=
                  regionBytes);
    // Its bits start zero: no block in use.
    void* memory = MapAligned(regionBytes);
    if (memory == nullptr) return false;
    auto* region = static_cast<TRegion*>(memory);
    region->Next = regions_;
    region->Bytes = regionBytes;
    regions_ = region;
    const std::size_t blockBytes = regionBytes - TRegion::blocksFrom - headerBytes;
    auto* block = reinterpret_cast<TFreeBlock*>(static_cast<char*>(memory) + TRegion::blocksFrom);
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
    // Nothing else checks a block, but a second free would join a block in use to the free
    // ones, and hand it out again: only a block in use is taken, and nothing is read before
    // the address is known to be one.
    if (reinterpret_cast<std::uintptr_t>(block) % alignment != 0) std::abort();
    const std::lock_guard<std::mutex> hold(lock_);
    TRegion* region = RegionOf(block);
    if (region == nullptr) {
        FreeMapped(block);
        return;
    }
    THeader* header = HeaderOf(block);
    if (!region->InUse(header)) std::abort();
    region->Mark(header, false);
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

THeap::TRegion* THeap::RegionAround(const void* address) noexcept {
    auto* byte = const_cast<char*>(static_cast<const char*>(address));
    return reinterpret_cast<TRegion*>(byte - reinterpret_cast<std::uintptr_t>(byte) % regionBytes);
}

THeap::TRegion* THeap::RegionOf(const void* block) const noexcept {
    // A block's header lies within a region, past its bits, and before its end.
    TRegion* around = RegionAround(HeaderOf(block));
    const auto* header = reinterpret_cast<const char*>(HeaderOf(block));
    const auto* from = reinterpret_cast<const char*>(around) + TRegion::blocksFrom;
    if (header < from ||
        header >= reinterpret_cast<const char*>(around) + regionBytes - headerBytes)
        return nullptr;
    for (TRegion* region = regions_; region != nullptr; region = region->Next) {
        if (region == around) return region;
    }
    return nullptr;
}

void THeap::FreeMapped(void* block) noexcept {
    TMapped* mapped = mapped_;
    while (mapped != nullptr && PayloadOf(reinterpret_cast<THeader*>(mapped + 1)) != block) {
        mapped = mapped->Next;
    }
    if (mapped == nullptr) std::abort();
    if (mapped->Previous != nullptr) {
        mapped->Previous->Next = mapped->Next;
    } else {
        mapped_ = mapped->Next;
    }
    if (mapped->Next != nullptr) mapped->Next->Previous = mapped->Previous;
    munmap(mapped, reinterpret_cast<THeader*>(mapped + 1)->PreviousBytes);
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
