// AppPalettes: the application's colour, black-and-white and monochrome palettes, the
// standard ones followed by the nine screensaver entries 64 to 72.
#pragma once

#include <array>

#include "platform/core/palette.h"

extern const std::array<TPalette, 3> AppPalettes;
