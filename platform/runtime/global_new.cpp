// The program's global operator new and delete, served by the runtime's heap, whose free
// bytes the free-memory display shows. Kept apart from the heap itself, so that a program
// that wants the C library's (the sanitizer build, whose allocator checks every block) or
// its own simply does not link this.
#include <cstddef>
#include <cstdint>
#include <new>

#include "platform/runtime/heap.h"

namespace {

// Known before main: the memory reserve is then taken from the heap it must make room in.
[[maybe_unused]] const bool registered = [] {
    SetRuntimeHeapServesNew();
    return true;
}();

void* Allocate(std::size_t size) {
    for (;;) {
        if (void* block = RuntimeHeap().Allocate(size)) return block;
        const std::new_handler handler = std::get_new_handler();
        if (handler == nullptr) throw std::bad_alloc();
        handler();
    }
}

void* AllocateOrNull(std::size_t size) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}

// A block aligned beyond the heap's own: the heap's block holding it lies in front, and its
// address is kept in the word just before the aligned one.
void* AllocateAligned(std::size_t size, std::align_val_t align) {
    const auto alignment = static_cast<std::size_t>(align);
    if (alignment <= THeap::alignment) return Allocate(size);
    if (size > SIZE_MAX - alignment) throw std::bad_alloc();
    auto* block = static_cast<char*>(Allocate(size + alignment));
    // The heap's blocks are aligned to 16 and the alignment is a larger power of two, so the
    // step is at least 16: room for the word in front.
    const std::size_t step =
        alignment - (reinterpret_cast<std::uintptr_t>(block) & (alignment - 1));
    char* aligned = block + step;
    reinterpret_cast<void**>(aligned)[-1] = block;
    return aligned;
}

void FreeAligned(void* block, std::align_val_t align) noexcept {
    if (block == nullptr) return;
    if (static_cast<std::size_t>(align) <= THeap::alignment) {
        RuntimeHeap().Free(block);
        return;
    }
    RuntimeHeap().Free(static_cast<void**>(block)[-1]);
}

}  // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t& /*tag*/) noexcept {
    return AllocateOrNull(size);
}
void* operator new[](std::size_t size, const std::nothrow_t& /*tag*/) noexcept {
    return AllocateOrNull(size);
}
void* operator new(std::size_t size, std::align_val_t align) {
    return AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return AllocateAligned(size, align);
}
void* operator new(std::size_t size, std::align_val_t align,
                   const std::nothrow_t& /*tag*/) noexcept {
    try {
        return AllocateAligned(size, align);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t& tag) noexcept {
    return operator new(size, align, tag);
}

void operator delete(void* block) noexcept {
    RuntimeHeap().Free(block);
}
void operator delete[](void* block) noexcept {
    RuntimeHeap().Free(block);
}
void operator delete(void* block, std::size_t /*size*/) noexcept {
    RuntimeHeap().Free(block);
}
void operator delete[](void* block, std::size_t /*size*/) noexcept {
    RuntimeHeap().Free(block);
}
void operator delete(void* block, const std::nothrow_t& /*tag*/) noexcept {
    RuntimeHeap().Free(block);
}
void operator delete[](void* block, const std::nothrow_t& /*tag*/) noexcept {
    RuntimeHeap().Free(block);
}
void operator delete(void* block, std::align_val_t align) noexcept {
    FreeAligned(block, align);
}
void operator delete[](void* block, std::align_val_t align) noexcept {
    FreeAligned(block, align);
}
void operator delete(void* block, std::size_t /*size*/, std::align_val_t align) noexcept {
    FreeAligned(block, align);
}
void operator delete[](void* block, std::size_t /*size*/, std::align_val_t align) noexcept {
    FreeAligned(block, align);
}
void operator delete(void* block, std::align_val_t align, const std::nothrow_t& /*tag*/) noexcept {
    FreeAligned(block, align);
}
void operator delete[](void* block, std::align_val_t align,
                       const std::nothrow_t& /*tag*/) noexcept {
    FreeAligned(block, align);
}
