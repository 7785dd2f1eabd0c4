// A line of screen cells that a view fills before writing it with WriteBuf or WriteLine.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

struct TScreenCell {
    uint8_t Char = ' ';  // code page 437
    uint8_t Attr = 0x07;

    friend constexpr bool operator==(const TScreenCell&, const TScreenCell&) = default;
};

// As wide as the widest window a terminal can report; the cells are allocated as far as they
// are used, and a cell never written is a blank in light grey.
class TDrawBuffer {
  public:
    static constexpr int maxWidth = 65535;

    // Fills count cells from indent with ch (0 keeps the characters) and attr (0 keeps the
    // attributes).
    void MoveChar(int indent, uint8_t ch, uint8_t attr, int count);
    // Copies the text from indent; attr 0 keeps the attributes. Returns the cells written.
    int MoveStr(int indent, std::string_view text, uint8_t attr);
    // Copies a text with "~" marking its highlighted parts: attrs' low byte for the normal
    // parts, high byte for the highlighted ones. Returns the cells written.
    int MoveCStr(int indent, std::string_view text, uint16_t attrs);
    void MoveBuf(int indent, const TScreenCell* cells, int count);
    void PutChar(int indent, uint8_t ch);

    // i is from 0 to maxWidth - 1.
    TScreenCell& operator[](int i) { return Cells(i + 1)[i]; }
    const TScreenCell& operator[](int i) const { return Cells(i + 1)[i]; }
    // The first count cells (at most maxWidth), for writing them out.
    const TScreenCell* Data(int count) const { return Cells(count); }

  private:
    TScreenCell* Cells(int count) const;

    // Grown on first use of a cell, which leaves the buffer logically unchanged.
    mutable std::vector<TScreenCell> cells_;
};
