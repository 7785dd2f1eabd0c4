// A line of screen cells that a view fills before writing it with WriteBuf or WriteLine.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

struct TScreenCell {
    uint8_t Char = ' ';  // code page 437
    uint8_t Attr = 0x07;

    friend constexpr bool operator==(const TScreenCell&, const TScreenCell&) = default;
};

class TDrawBuffer {
  public:
    static constexpr int maxWidth = 1024;

    // Fills count cells from indent with ch (0 keeps the characters) and attr (0 keeps the
    // attributes).
    void MoveChar(int indent, uint8_t ch, uint8_t attr, int count);
    // Copies the text from indent; attr 0 keeps the attributes. Returns the cells written.
    int MoveStr(int indent, std::string_view text, uint8_t attr);
    // Copies a text with "~" marking its highlighted parts: attrs' low byte for the normal
    // parts, high byte for the highlighted ones. Returns the cells written.
    int MoveCStr(int indent, std::string_view text, uint16_t attrs);
    void MoveBuf(int indent, const TScreenCell* cells, int count);
    void PutAttribute(int indent, uint8_t attr);
    void PutChar(int indent, uint8_t ch);

    TScreenCell& operator[](int i) { return cells_[static_cast<std::size_t>(i)]; }
    const TScreenCell& operator[](int i) const { return cells_[static_cast<std::size_t>(i)]; }
    const TScreenCell* Data() const { return cells_.data(); }

  private:
    std::array<TScreenCell, maxWidth> cells_{};
};
