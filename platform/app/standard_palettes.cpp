/*
 * TProgram::GetPalette indexes this table by AppPalette, so its order must match apColor,
 * apBlackWhite and apMonochrome.
 */
#include "platform/app/standard_palettes.h"

#include <span>

const TPalette DefaultAppPalettes[3] = {
    TPalette(std::span<const uint8_t>(cpDefaultColor)),
    TPalette(std::span<const uint8_t>(cpDefaultBlackWhite)),
    TPalette(std::span<const uint8_t>(cpDefaultMonochrome)),
};
