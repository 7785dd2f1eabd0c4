/*
 * Builds one row in a buffer and writes it to the view in one call.
 */
#include "displays/status_row.h"

#include <algorithm>

#include "platform/core/draw_buffer.h"

void DrawStatusRow(TView& view, std::string_view text) {
    const int width = std::min(view.Size.X, TDrawBuffer::maxWidth);
    if (width <= 0) return;
    const auto attr = static_cast<uint8_t>(view.GetColor(2) & 0xFF);
    TDrawBuffer buf;
    // Blanks go first, so a shorter text leaves no old characters behind.
    buf.MoveChar(0, ' ', attr, width);
    buf.MoveStr(0, text.substr(0, static_cast<std::size_t>(width)), attr);
    view.WriteLine(0, 0, width, 1, buf);
}
