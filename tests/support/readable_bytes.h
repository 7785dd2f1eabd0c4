// Bytes a terminal is sent or sends, written out so that a failing test's message can be read.
#pragma once

#include <string>
#include <string_view>

// The bytes written out readably: ESC as "ESC", other controls in hex.
inline std::string Readable(std::string_view bytes) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == 0x1B) {
            out += "ESC";
        } else if (c < 0x20 || c >= 0x7F) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}
