#include "saver/wait_ms.h"

#include "platform/runtime/services.h"

void WaitMs(uint16_t milliseconds) {
    // 65535 ms is still below 2^32 microseconds.
    Runtime().MicroWait(uint32_t{milliseconds} * 1000u);
}
