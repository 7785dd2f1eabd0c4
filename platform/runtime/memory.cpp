#include "platform/runtime/memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/runtime/heap.h"
#include "platform/runtime/write_all.h"

namespace {

// Taken from the heap that serves new, so that giving it back makes room there, but not
// through new, so that taking it back never re-enters the new handler.
void* reserve = nullptr;
bool reserveInRuntimeHeap = false;
void (*fatalCleanup)() = nullptr;
std::atomic<bool> cleanupDone{false};
// How long the message waits for a standard error that takes nothing.
constexpr int fatalWriteMs = 250;

void SetReserveAside() {
    if (reserve != nullptr) return;
    reserveInRuntimeHeap = RuntimeHeapServesNew();
    reserve = reserveInRuntimeHeap ? RuntimeHeap().Allocate(memoryReserveSize)
                                   : std::malloc(memoryReserveSize);
}

// Returning lets operator new retry with the reserve given back to the allocator; only a
// failure with nothing left to give is fatal.
void OnAllocationFailure() {
    if (reserve != nullptr) {
        if (reserveInRuntimeHeap) {
            RuntimeHeap().Free(reserve);
        } else {
            std::free(reserve);
        }
        reserve = nullptr;
        return;
    }
    FatalExit("Heap overflow error", heapOverflowExitCode);
}

}  // namespace

void InitMemory() {
    SetReserveAside();
    std::set_new_handler(OnAllocationFailure);
}

bool ReserveMissing() {
    SetReserveAside();
    return reserve == nullptr;
}

void SetFatalCleanup(void (*cleanup)()) {
    fatalCleanup = cleanup;
}

void FatalExit(const char* message, int code) {
    // Once only: the cleanup itself may fail and come back here.
    if (!cleanupDone.exchange(true) && fatalCleanup != nullptr) fatalCleanup();
    // Standard error is often the terminal, which may take nothing: the process ends anyway.
    WriteSoon(STDERR_FILENO, message, std::strlen(message), fatalWriteMs);
    WriteSoon(STDERR_FILENO, "\n", 1, fatalWriteMs);
    _exit(code);
}

bool RoomToMap(std::size_t bytes) {
    void* room = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (room == MAP_FAILED) return false;
    munmap(room, bytes);
    return true;
}
