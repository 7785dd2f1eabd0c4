// WaitMs: a blocking pause of a number of milliseconds through the runtime's microsecond
// wait, which paces the screensaver.
#pragma once

#include <cstdint>

void WaitMs(uint16_t milliseconds);
