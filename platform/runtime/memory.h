// The memory reserve and the heap-overflow exit: an allocation that fails releases the reserve
// and is retried; one that fails with the reserve gone restores the terminal, reports
// "Heap overflow error" and ends the program with exit code 203.
#pragma once

#include <cstddef>

inline constexpr std::size_t memoryReserveSize = 4096;
inline constexpr int heapOverflowExitCode = 203;

// Takes the reserve and installs the allocation-failure handler.
void InitMemory();
// True while the reserve is released and cannot be taken back.
bool ReserveMissing();
// Registers the function that puts the terminal back; called before a fatal exit. It must be
// async-signal-safe.
void SetFatalCleanup(void (*cleanup)());
// Runs the registered cleanup (once), prints the message on stderr and exits with code.
[[noreturn]] void FatalExit(const char* message, int code);
// Whether the process could map bytes more now: asked of the kernel by mapping them, never
// touched, and giving them back. What an address-space or data limit leaves is what it tells.
bool RoomToMap(std::size_t bytes);
