// DrawStatusRow: how the clock and the free-memory display draw their one row of text.
#pragma once

#include <string_view>

#include "platform/views/view.h"

// The text from the left edge in the colour of index 2, blanks after it, cut at the width.
void DrawStatusRow(TView& view, std::string_view text);
