// View state, options, grow modes and phases.
#pragma once

#include <cstdint>

// State flags.
inline constexpr uint16_t sfVisible = 0x0001, sfCursorVis = 0x0002, sfCursorIns = 0x0004,
                          sfShadow = 0x0008, sfActive = 0x0010, sfSelected = 0x0020,
                          sfFocused = 0x0040, sfDragging = 0x0080, sfDisabled = 0x0100,
                          sfModal = 0x0200, sfDefault = 0x0400, sfExposed = 0x0800;

// Options.
inline constexpr uint16_t ofSelectable = 0x0001, ofTopSelect = 0x0002, ofFirstClick = 0x0004,
                          ofFramed = 0x0008, ofPreProcess = 0x0010, ofPostProcess = 0x0020,
                          ofBuffered = 0x0040, ofTileable = 0x0080, ofCenterX = 0x0100,
                          ofCenterY = 0x0200, ofCentered = 0x0300, ofValidate = 0x0400;

// Grow modes: which edges follow the owner's bottom-right corner when it changes size.
inline constexpr uint8_t gfGrowLoX = 0x01, gfGrowLoY = 0x02, gfGrowHiX = 0x04, gfGrowHiY = 0x08,
                         gfGrowAll = 0x0F, gfGrowRel = 0x10;

// Help contexts.
inline constexpr uint16_t hcNoContext = 0, hcDragging = 1;
