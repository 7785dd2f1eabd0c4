/*
 * Replaces the global operator new and delete with versions on malloc and free that keep a running
 * total of the bytes asked for. Allocate stores the size ahead of the block and Release steps back
 * to read it, so both must handle the same pointers. The total is atomic, so threads can allocate
 * at once.
 */
#include "tests/reliability/counting_heap.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> live{0};

// Each block carries its size in front, so that every form of delete can count it off.
constexpr std::size_t header = alignof(std::max_align_t);

void* Allocate(std::size_t size) {
    void* block = std::malloc(size + header);
    if (block == nullptr) throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = size;
    live += size;
    // A header of the strictest fundamental alignment keeps the returned pointer as aligned as
    // malloc's.
    return static_cast<char*>(block) + header;
}

void Release(void* p) noexcept {
    // Deleting null is allowed, and there is no header to step back to.
    if (p == nullptr) return;
    void* block = static_cast<char*>(p) - header;
    live -= *static_cast<std::size_t*>(block);
    std::free(block);
}

}  // namespace

std::size_t LiveHeapBytes() {
    return live;
}

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    // An exception leaving a noexcept function would end the program.
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* p) noexcept {
    Release(p);
}
void operator delete[](void* p) noexcept {
    Release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    Release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    Release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    Release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    Release(p);
}
