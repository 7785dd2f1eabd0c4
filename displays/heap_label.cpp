#include "displays/heap_label.h"

namespace {
// The static text's one colour becomes the owner's colour 2, the menu bar's normal text.
constexpr uint8_t cpHeapLabel[] = {2};
constexpr TPalette heapLabelPalette(cpHeapLabel);
}  // namespace

const TPalette* THeapLabel::GetPalette() const {
    return &heapLabelPalette;
}
