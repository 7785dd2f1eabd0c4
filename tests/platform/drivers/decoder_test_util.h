// Feeding a decoder and reading its events back, for the decoder's tests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/drivers/input_decoder.h"

inline std::vector<TEvent> TakeAll(TInputDecoder& decoder) {
    std::vector<TEvent> events;
    TEvent event;
    while (decoder.Take(event)) events.push_back(event);
    return events;
}

// Everything the bytes give, with time enough afterwards for any lone ESC to settle.
inline std::vector<TEvent> Decode(std::string_view bytes, bool utf8 = true) {
    TInputDecoder decoder(utf8);
    decoder.Feed(bytes, 0);
    decoder.Expire(1000);
    return TakeAll(decoder);
}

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
