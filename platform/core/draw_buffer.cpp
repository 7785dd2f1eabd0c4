/*
 * Fills a line of cells with characters, attributes or ready-made cells, clipping to columns 0 to
 * maxWidth - 1. Writes go through operator[], which calls Cells to allocate up to the column
 * touched.
 */
#include "platform/core/draw_buffer.h"

#include <algorithm>

namespace {

constexpr bool InRange(int i) {
    return i >= 0 && i < TDrawBuffer::maxWidth;
}

}  // namespace

// Grows but never shrinks. Growth can move the storage, so a pointer or reference from an earlier
// call may not outlive a wider one. The lower bound of 1 means that even a count of 0 yields a
// real cell.
TScreenCell* TDrawBuffer::Cells(int count) const {
    const auto wanted = static_cast<std::size_t>(std::clamp(count, 1, maxWidth));
    if (cells_.size() < wanted) cells_.resize(wanted);
    return cells_.data();
}

void TDrawBuffer::MoveChar(int indent, uint8_t ch, uint8_t attr, int count) {
    // Wide arithmetic, so that a huge count cannot wrap the end round below the start.
    const long long end = std::min<long long>(static_cast<long long>(indent) + count, maxWidth);
    // Allocates the whole run at once, so the loop does not grow the buffer cell by cell.
    if (end > 0) Cells(static_cast<int>(end));
    for (int i = std::max(indent, 0); i < end; ++i) {
        if (ch != 0) (*this)[i].Char = ch;
        if (attr != 0) (*this)[i].Attr = attr;
    }
}

// Characters left of column 0 are passed over, not shifted in: "abcd" at -2 puts "cd" in columns 0
// and 1 and returns 2.
int TDrawBuffer::MoveStr(int indent, std::string_view text, uint8_t attr) {
    int written = 0;
    int i = indent;
    for (char c : text) {
        if (i >= maxWidth) break;
        if (i >= 0) {
            (*this)[i].Char = static_cast<uint8_t>(c);
            if (attr != 0) (*this)[i].Attr = attr;
            ++written;
        }
        ++i;
    }
    return written;
}

// A tilde switches the attribute and takes no column: "~F~ile" with 0x7470 draws F in 0x74, the
// rest in 0x70, and returns 4. Unlike in MoveStr, an attribute of 0 is stored.
int TDrawBuffer::MoveCStr(int indent, std::string_view text, uint16_t attrs) {
    const auto normal = static_cast<uint8_t>(attrs & 0xFF);
    const auto highlight = static_cast<uint8_t>(attrs >> 8);
    bool highlighted = false;
    int written = 0;
    int i = indent;
    for (char c : text) {
        if (c == '~') {
            highlighted = !highlighted;
            continue;
        }
        if (i >= maxWidth) break;
        if (i >= 0) {
            (*this)[i].Char = static_cast<uint8_t>(c);
            (*this)[i].Attr = highlighted ? highlight : normal;
            ++written;
        }
        ++i;
    }
    return written;
}

void TDrawBuffer::MoveBuf(int indent, const TScreenCell* cells, int count) {
    if (cells == nullptr) return;
    for (int k = 0; k < count; ++k) {
        const int i = indent + k;
        if (i >= maxWidth) break;
        if (i >= 0) (*this)[i] = cells[k];
    }
}

void TDrawBuffer::PutChar(int indent, uint8_t ch) {
    if (InRange(indent)) (*this)[indent].Char = ch;
}
