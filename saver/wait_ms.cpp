#include "saver/wait_ms.h"

#include "platform/runtime/services.h"

void WaitMs(uint16_t milliseconds) {
    // The BIOS takes the microseconds split into CX (high word) and DX (low word); 65535 ms
    // is still below 2^32 microseconds.
    const uint32_t micro = uint32_t{milliseconds} * 1000u;
    Runtime().MicroWait(static_cast<uint16_t>(micro >> 16), static_cast<uint16_t>(micro & 0xFFFF));
}
