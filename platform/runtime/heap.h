// THeap: the runtime's heap, behind the program's global operator new and delete. It keeps an
// exact count of its free bytes, which the free-memory display shows: every free block, the
// free end of each region included, so that the figure falls by what is allocated and rises
// by what is freed, at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

class THeap {
  public:
    // The least a region maps from the system.
    static constexpr std::size_t regionBytes = std::size_t{1} << 20;
    // Requests from this size on get a mapping of their own, given back when freed; they are
    // never free heap.
    static constexpr std::size_t mapApartBytes = std::size_t{256} << 10;
    static constexpr std::size_t alignment = 16;

    constexpr THeap() = default;
    THeap(const THeap&) = delete;
    THeap& operator=(const THeap&) = delete;

    // A block of at least size bytes aligned to 16, or nullptr when the system gives no more
    // memory. It never calls the new handler.
    void* Allocate(std::size_t size) noexcept;
    // Gives back a block of this heap (nullptr does nothing); neighbouring free blocks are
    // joined. Anything but a block in use (one freed already, whatever was joined to it or
    // handed out over it since, or an address the heap never gave) ends the program.
    void Free(void* block) noexcept;

    // The free bytes: the sum of the sizes of all free blocks.
    std::size_t FreeBytes() const noexcept;
    // HeapBytes, BlockBytes and Unmap are how the heap is looked at from outside, by its tests
    // and by anyone who measures it; the program itself needs only FreeBytes.
    // The bytes of the regions that blocks are carved from: the free ones and those in use.
    std::size_t HeapBytes() const noexcept;
    // The bytes the block holding this allocation takes from the heap (0 for one mapped
    // apart).
    static std::size_t BlockBytes(const void* block) noexcept;

    // Gives every region back to the system; for a heap whose blocks are all gone, such as a
    // test's own. The runtime's heap is never given back: blocks are freed until the very end.
    void Unmap() noexcept;

  private:
    struct TFreeBlock;
    struct TRegion;
    struct TMapped;
    static constexpr int binCount = 64;

    void* AllocateFromBins(std::size_t bytes) noexcept;
    bool MapRegion() noexcept;
    void Insert(TFreeBlock* block) noexcept;
    void Remove(TFreeBlock* block) noexcept;
    // The region an address of a region lies in; the region of a block, or nullptr for one
    // that is not in any.
    static TRegion* RegionAround(const void* address) noexcept;
    TRegion* RegionOf(const void* block) const noexcept;
    void FreeMapped(void* block) noexcept;

    mutable std::mutex lock_;
    TFreeBlock* bins_[binCount] = {};
    uint64_t binsInUse_ = 0;
    TRegion* regions_ = nullptr;
    TMapped* mapped_ = nullptr;
    std::size_t freeBytes_ = 0;
    std::size_t heapBytes_ = 0;
};

// The heap of the program's global operator new, whose free bytes the runtime reports.
THeap& RuntimeHeap();
// True when the program's global operator new and delete are the runtime heap's (a program
// that links them says so before main); otherwise they are the C library's.
bool RuntimeHeapServesNew();
void SetRuntimeHeapServesNew();
